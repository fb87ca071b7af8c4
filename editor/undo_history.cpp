#include "editor/undo_history.h"

#include "editor/page_editor.h"
#include "text/project.h"

namespace undo_history {

using namespace main_module;

void follow(page_editor& editor) {
    QObject::connect(&editor, &page_editor::input_about_to_change, &editor,
                     [&editor] { push_undo(editor); });
    // A key that changed nothing leaves the page as it was: whether it is saved follows from
    // its text alone.
    QObject::connect(&editor, &page_editor::input_done, &editor,
                     [&editor] { store_change(editor); });
}

void push_undo(page_editor& editor) {
    if (pages().tags_hidden()) return;
    web_page& changed = pages().current();
    changed.history.forget_redo();
    const text_rope text = editor.text();
    changed.history.push_level(text, editor.selection_start());
    changed.page_text = text;
}

void store_change(page_editor& editor) {
    if (pages().tags_hidden()) return;
    web_page& page = pages().current();
    page.page_text = editor.text();
    page.page_caret = editor.selection_start();
}

namespace {

void show_state(page_editor& editor, web_page& page, const page_history::redo_state& state) {
    editor.set_text(state.text);
    editor.set_selection_start(state.caret);
    // The view follows the caret to the change, where the next keystroke lands.
    editor.show_caret();
    page.page_text = state.text;
    page.page_caret = state.caret;
}

}  // namespace

// The blanked text of hidden mode is no state to go back from: Undo waits for the tags.
void undo(page_editor& editor) {
    web_page& page = pages().current();
    if (pages().tags_hidden()) return;
    if (!page.history.can_undo()) {
        pages().notify_page_state();  // an Undo entry left enabled by New is disabled now
        return;
    }
    show_state(editor, page, page.history.step_back({editor.text(), editor.selection_start()}));
}

void redo(page_editor& editor) {
    web_page& page = pages().current();
    if (pages().tags_hidden() || !page.history.can_redo()) return;
    show_state(editor, page, page.history.step_forward());
}

}  // namespace undo_history
