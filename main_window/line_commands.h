#pragma once

// The Edit menu's line commands: Toggle Comment, Indent Lines, Outdent Lines, Upper Case and
// Lower Case. Each changes one stretch of the page in one step that one Undo takes back; none
// does anything while the tags are hidden.

class QWidget;
class page_editor;

namespace line_commands {

void register_commands(QWidget* main_window, page_editor* editor);

}  // namespace line_commands
