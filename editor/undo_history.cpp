#include "editor/undo_history.h"

#include "editor/main_module.h"
#include "editor/page_editor.h"

namespace undo_history {

using namespace main_module;

// While tags are hidden the editor shows blanked text that is thrown away when they come
// back: no snapshot and no page may keep it.
void push_undo(int page) {
    if (tags_hidden) return;
    web_page& changed = pages().page(page);
    changed.history.forget_redo();
    const text_rope text = editor->text();
    changed.history.push_level(text, editor->selection_start());
    changed.page_text = text;
}

void snapshot_before_replacing(int page) {
    if (tags_hidden) return;
    web_page& replaced = pages().page(page);
    const bool current = page == pages().current_page();
    const text_rope text = current ? editor->text() : replaced.page_text;
    if (text == replaced.history.undo_text(replaced.history.undo_depth())) return;
    replaced.history.push_level(text, current ? editor->selection_start() : replaced.page_caret);
}

void store_change() {
    if (!tags_hidden) store_page();
}

namespace {

void show_state(web_page& page, const page_history::redo_state& state) {
    editor->set_text(state.text);
    editor->set_selection_start(state.caret);
    // The view follows the caret to the change, where the next keystroke lands.
    editor->show_caret();
    page.page_text = state.text;
    page.page_caret = state.caret;
}

}  // namespace

// The blanked text of hidden mode is no state to go back from: Undo waits for the tags.
void undo() {
    web_page& page = pages().current();
    if (tags_hidden) return;
    if (!page.history.can_undo()) {
        pages().notify_page_state();  // an Undo entry left enabled by New is disabled now
        return;
    }
    show_state(page, page.history.step_back({editor->text(), editor->selection_start()}));
}

void redo() {
    web_page& page = pages().current();
    if (tags_hidden || !page.history.can_redo()) return;
    show_state(page, page.history.step_forward());
}

void forget_redo(int page) {
    pages().page(page).history.forget_redo();
}

void key_hook_character() {
    push_undo(pages().current_page());
}

void key_hook_delete() {
    push_undo(pages().current_page());
}

// A key that changed nothing leaves the page as it was: whether it is saved follows from its
// text alone.
void key_hook_release() {
    store_change();
}

}  // namespace undo_history
