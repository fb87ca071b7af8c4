#pragma once

class QWidget;

namespace file_commands {

// Registers the handlers of this library's menu commands (core/commands.h) and fills the
// recent-file submenus of the File menu; main_window is the owner of the dialogs they open.
void register_commands(QWidget* main_window);

}  // namespace file_commands
