/*
 * Ties the "print" command to the print dialog, which it shows over the main window it was given.
 */
#include "files/print_commands.h"

#include <QWidget>

#include "files/print_dialog.h"
#include "kit/commands.h"

namespace print_commands {

void register_commands(QWidget* main_window) {
    commands::register_handler(QStringLiteral("print"), main_window,
                               [main_window] { print_dialog::show_over(main_window); });
}

}  // namespace print_commands
