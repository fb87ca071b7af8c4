#include "main_window/find_commands.h"

#include "core/commands.h"

namespace find_commands {

void register_commands(QWidget* main_window) { (void)main_window; }

}  // namespace find_commands
