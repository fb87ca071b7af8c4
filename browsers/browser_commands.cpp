#include "browsers/browser_commands.h"

#include "core/commands.h"

namespace browser_commands {

void register_commands(QWidget* main_window) { (void)main_window; }

}  // namespace browser_commands
