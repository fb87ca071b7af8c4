#include "tag_dialogs/tag_dialog_commands.h"

#include "core/commands.h"

namespace tag_dialog_commands {

void register_commands(QWidget* main_window) { (void)main_window; }

}  // namespace tag_dialog_commands
