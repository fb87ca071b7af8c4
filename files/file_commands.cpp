#include "files/file_commands.h"

#include "core/commands.h"
#include "files/page_files.h"
#include "files/project_file.h"

namespace file_commands {

void register_commands(QWidget* main_window) {
    commands::register_handler(QStringLiteral("open"),
                               [main_window] { page_files::open_command(main_window); });
    commands::register_handler(QStringLiteral("save"),
                               [main_window] { page_files::save_command(main_window); });
    commands::register_handler(QStringLiteral("saveas"),
                               [main_window] { page_files::save_as_command(main_window); });
    commands::register_handler(QStringLiteral("openproject"),
                               [main_window] { project_file::open_project_command(main_window); });
    commands::register_handler(QStringLiteral("saveprojectas"), [main_window] {
        project_file::save_project_as_command(main_window);
    });
}

}  // namespace file_commands
