#include "main_window/page_format_commands.h"

#include <array>

#include "editor/main_module.h"
#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "kit/commands.h"
#include "main_window/hide_tags.h"
#include "text/project.h"

namespace page_format_commands {
namespace {

using namespace main_module;

void set_encoding(page_format::encoding encoding) {
    pages().current().page_encoding = encoding;
    apply_page_format(editor_text::kept);
    editor->show_caret();
}

// The page's line end becomes end, and so does every line end already in it, as one change
// that Undo takes back; the caret and selection stay on the same text.
void set_line_end(page_format::line_end end) {
    // The conversion is a change of the page with its tags, which hidden mode cannot take.
    if (tags_hidden) hide_tags::restore();
    pages().current().page_line_end = end;
    apply_page_format(editor_text::kept);
    const qsizetype start = editor->selection_start();
    std::array<qsizetype, 2> selection{start, start + editor->selection_length()};
    const page_format::converted_text converted =
        page_format::convert_line_ends(editor->text_bytes(), end, selection);
    if (!converted.changed) return;
    undo_history::push_undo(pages().current_page());
    editor->set_text_bytes(converted.text);
    editor->select_range(selection[0], selection[1] - selection[0]);
    editor->show_caret();
    undo_history::store_change();
}

}  // namespace

void register_commands(QWidget* main_window) {
    using page_format::encoding;
    using page_format::line_end;
    commands::register_handler(QStringLiteral("eightbit"), main_window,
                               [] { set_encoding(encoding::eight_bit); });
    commands::register_handler(QStringLiteral("utf8"), main_window,
                               [] { set_encoding(encoding::utf8); });
    commands::register_handler(QStringLiteral("crlfends"), main_window,
                               [] { set_line_end(line_end::cr_lf); });
    commands::register_handler(QStringLiteral("lfends"), main_window,
                               [] { set_line_end(line_end::lf); });
    commands::register_handler(QStringLiteral("crends"), main_window,
                               [] { set_line_end(line_end::cr); });
}

}  // namespace page_format_commands
