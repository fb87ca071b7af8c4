#include "files/print_commands.h"

#include "core/commands.h"

namespace print_commands {

void register_commands(QWidget* main_window) { (void)main_window; }

}  // namespace print_commands
