/*
 * Binds the command names changebrowser and preview to the Web Browsers window and the page
 * preview, with main_window as the owner of what they open.
 */
#include "browsers/browser_commands.h"

#include <QWidget>

#include "browsers/browser_list.h"
#include "browsers/preview.h"
#include "kit/commands.h"

namespace browser_commands {

void register_commands(QWidget* main_window) {
    commands::register_handler(QStringLiteral("changebrowser"), main_window,
                               [main_window] { browser_list::show_command(main_window); });
    commands::register_handler(QStringLiteral("preview"), main_window,
                               [main_window] { preview::preview_page(main_window); });
}

}  // namespace browser_commands
