/*
 * Ties the find and findnext menu commands to the Find dialog and its repeat search; main_window
 * and editor are held as plain pointers, so both must exist whenever a handler runs.
 */
#include "main_window/find_commands.h"

#include <QWidget>

#include "kit/commands.h"
#include "main_window/find_dialog.h"

namespace find_commands {

void register_commands(QWidget* main_window, page_editor* editor) {
    commands::register_handler(QStringLiteral("find"), main_window, [main_window, editor] {
        find_dialog::show_over(main_window, *editor);
    });
    commands::register_handler(QStringLiteral("findnext"), main_window, [main_window, editor] {
        find_dialog::find_again(main_window, *editor);
    });
}

}  // namespace find_commands
