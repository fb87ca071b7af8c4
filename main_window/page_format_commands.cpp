#include "main_window/page_format_commands.h"

#include "core/commands.h"
#include "core/main_module.h"
#include "core/page_editor.h"

namespace page_format_commands {
namespace {

using namespace main_module;

void set_encoding(page_format::encoding encoding) {
    pages().current().page_encoding = encoding;
    apply_page_format(editor_text::kept);
    editor->show_caret();
}

void set_line_end(page_format::line_end end) {
    pages().current().page_line_end = end;
    apply_page_format(editor_text::kept);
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
