#pragma once

class QWidget;

namespace tag_dialog_commands {

// Registers the handlers of this library's menu commands (core/commands.h); main_window is
// the owner of the dialogs they open.
void register_commands(QWidget* main_window);

}  // namespace tag_dialog_commands
