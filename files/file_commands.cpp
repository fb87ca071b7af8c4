#include "files/file_commands.h"

#include "core/commands.h"

namespace file_commands {

void register_commands(QWidget* main_window) { (void)main_window; }

}  // namespace file_commands
