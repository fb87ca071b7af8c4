#include "main_window/page_format_commands.h"

#include <array>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "kit/commands.h"
#include "main_window/hide_tags.h"
#include "text/project.h"

namespace page_format_commands {
namespace {

using namespace main_module;

void set_encoding(page_editor& editor, page_format::encoding encoding) {
    pages().current().page_encoding = encoding;
    pages().apply_page_format(editor_text::kept);
    editor.show_caret();
}

// The page's line end becomes end, and so does every line end already in it, as one change
// that Undo takes back; the caret and selection stay on the same text.
void set_line_end(page_editor& editor, page_format::line_end end) {
    // The conversion is a change of the page with its tags, which hidden mode cannot take.
    if (pages().tags_hidden()) hide_tags::restore(editor);
    pages().current().page_line_end = end;
    pages().apply_page_format(editor_text::kept);
    const qsizetype start = editor.selection_start();
    std::array<qsizetype, 2> selection{start, start + editor.selection_length()};
    const page_format::converted_text converted =
        page_format::convert_line_ends(editor.text_bytes(), end, selection);
    if (!converted.changed) return;
    undo_history::push_undo(editor);
    editor.set_text_bytes(converted.text);
    editor.select_range(selection[0], selection[1] - selection[0]);
    editor.show_caret();
    undo_history::store_change(editor);
}

}  // namespace

void register_commands(QWidget* main_window, page_editor* editor) {
    using page_format::encoding;
    using page_format::line_end;
    commands::register_handler(QStringLiteral("eightbit"), main_window,
                               [editor] { set_encoding(*editor, encoding::eight_bit); });
    commands::register_handler(QStringLiteral("utf8"), main_window,
                               [editor] { set_encoding(*editor, encoding::utf8); });
    commands::register_handler(QStringLiteral("crlfends"), main_window,
                               [editor] { set_line_end(*editor, line_end::cr_lf); });
    commands::register_handler(QStringLiteral("lfends"), main_window,
                               [editor] { set_line_end(*editor, line_end::lf); });
    commands::register_handler(QStringLiteral("crends"), main_window,
                               [editor] { set_line_end(*editor, line_end::cr); });
}

}  // namespace page_format_commands
