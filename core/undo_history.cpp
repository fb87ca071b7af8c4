#include "core/undo_history.h"

#include "core/commands.h"
#include "core/main_module.h"
#include "core/page_editor.h"

namespace undo_history {

using namespace main_module;

namespace {

// A new top level for page holding text and caret; at the limit the oldest level goes.
void push_level(int page, const text_rope& text, qsizetype caret) {
    if (undo_depth[page] < max_undo_depth) {
        ++undo_depth[page];
    } else {
        for (int level = 1; level < max_undo_depth; ++level) {
            undo_text[level][page] = std::move(undo_text[level + 1][page]);
            undo_caret[level][page] = undo_caret[level + 1][page];
        }
    }
    undo_text[undo_depth[page]][page] = text;
    undo_caret[undo_depth[page]][page] = caret;
}

}  // namespace

// While tags are hidden the editor shows blanked text that is thrown away when they come
// back: no snapshot and no page slot may keep it.
void push_undo(int page) {
    if (tags_hidden) return;
    forget_redo(page);
    set_undo_enabled(true);
    const text_rope text = editor->text();
    push_level(page, text, editor->selection_start());
    page_text[page] = text;
}

void snapshot_before_replacing(int page) {
    if (tags_hidden || undo_depth[page] < 1) return;
    const bool current = page == current_page;
    const text_rope text = current ? editor->text() : page_text[page];
    if (text == undo_text[undo_depth[page]][page]) return;
    push_level(page, text, current ? editor->selection_start() : page_caret[page]);
    if (current) set_undo_enabled(true);
}

void store_change() {
    if (!tags_hidden) store_page();
}

// The blanked text of hidden mode is no state to go back from: Undo waits for the tags.
void undo() {
    if (tags_hidden) return;
    const int page = current_page;
    if (undo_depth[page] > 1) {
        const int depth = undo_depth[page];
        redo_states[page].push_back({editor->text(), editor->selection_start()});
        set_redo_enabled(true);
        editor->set_text(undo_text[depth][page]);
        editor->set_selection_start(undo_caret[depth][page]);
        // The view follows the caret to the change, where the next keystroke lands.
        editor->show_caret();
        page_text[page] = undo_text[depth][page];
        page_caret[page] = undo_caret[depth][page];
        --undo_depth[page];
    }
    if (undo_depth[page] == 1) set_undo_enabled(false);
}

void redo() {
    const int page = current_page;
    if (tags_hidden || redo_states[page].empty()) return;
    const redo_state state = std::move(redo_states[page].back());
    redo_states[page].pop_back();
    editor->set_text(state.text);
    editor->set_selection_start(state.caret);
    editor->show_caret();
    page_text[page] = state.text;
    page_caret[page] = state.caret;
    // The level Undo restored from is still in place: it is the state before this one.
    ++undo_depth[page];
    set_undo_enabled(true);
    set_redo_enabled(!redo_states[page].empty());
}

void forget_redo(int page) {
    redo_states[page].clear();
    set_redo_enabled(!redo_states[current_page].empty());
}

void key_hook_character() {
    push_undo(current_page);
}

void key_hook_delete() {
    push_undo(current_page);
}

// A key that changed nothing leaves the page as it was: whether it is saved follows from its
// text alone.
void key_hook_release() {
    store_change();
}

void update_undo_command() {
    set_undo_enabled(undo_depth[current_page] > 1);
    set_redo_enabled(!redo_states[current_page].empty());
}

}  // namespace undo_history
