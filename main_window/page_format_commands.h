#pragma once

// Edit > Encoding and Line Ends: the current page's encoding and the line end that Enter and
// generated texts put into it. Switching changes no byte and takes no undo level.

class QWidget;
class page_editor;

namespace page_format_commands {

void register_commands(QWidget* main_window, page_editor* editor);

}  // namespace page_format_commands
