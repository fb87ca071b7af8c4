/*
 * Sends every line command down one path: a function turns the page and the selection into an
 * optional edit, and run() applies that edit to the editor.
 */
#include "main_window/line_commands.h"

#include <QString>
#include <functional>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "kit/commands.h"
#include "text/line_edits.h"
#include "text/project.h"

namespace line_commands {

namespace {

using line_edits::selection;
using command =
    std::function<std::optional<line_edits::edit>(const QByteArray& page, selection chosen)>;

void run(page_editor* editor, const command& make_edit) {
    if (main_module::pages().tags_hidden()) return;
    const std::optional<line_edits::edit> edit =
        make_edit(editor->text_view(), {editor->selection_start(), editor->selection_length()});
    // Leaving before push_undo keeps the history, the selection and the scroll position untouched
    // when there is nothing to change.
    if (!edit) return;
    // push_undo has to come while the editor still holds the old text, and store_change once it
    // holds the new.
    undo_history::push_undo(*editor);
    editor->select_range(edit->start, edit->length);
    editor->replace_selection(edit->text);
    // This range counts in the changed page, the one above in the old: when 5 bytes replace 3 at
    // 10, what followed at 13 now begins at 15.
    editor->select_range(edit->after.start, edit->after.length);
    editor->show_caret();
    undo_history::store_change(*editor);
}

}  // namespace

void register_commands(QWidget* main_window, page_editor* editor) {
    using line_edits::letter_case;
    const auto add = [&](const char* name, command make_edit) {
        // The handler keeps its own copy of make_edit, since the parameter is gone when the
        // command runs.
        commands::register_handler(QString::fromLatin1(name), main_window,
                                   [editor, make_edit] { run(editor, make_edit); });
    };
    add("togglecomment", &line_edits::toggle_comment);
    add("indentlines", [](const QByteArray& page, selection chosen) {
        return line_edits::indent_lines(page, chosen, line_edits::page_indentation(page));
    });
    add("outdentlines", [](const QByteArray& page, selection chosen) {
        return line_edits::outdent_lines(page, chosen, line_edits::page_indentation(page));
    });
    // The encoding is asked for at each run, so the command follows the editor's current one.
    add("uppercase", [editor](const QByteArray& page, selection chosen) {
        return line_edits::change_case(page, chosen, letter_case::upper, editor->encoding());
    });
    add("lowercase", [editor](const QByteArray& page, selection chosen) {
        return line_edits::change_case(page, chosen, letter_case::lower, editor->encoding());
    });
}

}  // namespace line_commands
