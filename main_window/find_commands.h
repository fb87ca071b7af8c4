#pragma once

class QWidget;
class page_editor;

namespace find_commands {

// Registers the handlers of this library's menu commands (core/commands.h); main_window is
// the owner of the dialogs they open.
void register_commands(QWidget* main_window, page_editor* editor);

}  // namespace find_commands
