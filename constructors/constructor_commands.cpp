#include "constructors/constructor_commands.h"

#include "core/commands.h"

namespace constructor_commands {

void register_commands(QWidget* main_window) { (void)main_window; }

}  // namespace constructor_commands
