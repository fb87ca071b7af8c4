#include "main_window/hide_tags.h"

#include "core/commands.h"

namespace hide_tags {

void register_commands(QWidget* main_window) { (void)main_window; }

}  // namespace hide_tags
