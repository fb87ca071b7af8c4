/*
 * Binds the file menu's command names to the page and project functions that carry them out, with
 * the main window passed along as owner, and keeps the two recent-file submenus filled by a shared
 * refresh step.
 */
#include "files/file_commands.h"

#include <QMenu>
#include <QWidget>

#include "files/load_question.h"
#include "files/page_files.h"
#include "files/project_file.h"
#include "files/recent_files.h"
#include "kit/commands.h"

namespace file_commands {

// A null main_window still gets the five handlers registered, but no submenu is filled. Call it
// once per window, since a further call connects another refresh.
void register_commands(QWidget* main_window) {
    commands::register_handler(QStringLiteral("open"), main_window,
                               [main_window] { page_files::open_command(main_window); });
    commands::register_handler(QStringLiteral("save"), main_window,
                               [main_window] { page_files::save_command(main_window); });
    commands::register_handler(QStringLiteral("saveas"), main_window,
                               [main_window] { page_files::save_as_command(main_window); });
    commands::register_handler(QStringLiteral("openproject"), main_window,
                               [main_window] { project_file::open_project_command(main_window); });
    commands::register_handler(QStringLiteral("saveprojectas"), main_window, [main_window] {
        project_file::save_project_as_command(main_window);
    });

    // Recent Web Pages and Recent Projects show the lists as they are when the File menu opens.
    if (!main_window) return;
    QMenu* pages = main_window->findChild<QMenu*>(QStringLiteral("recentpages"));
    QMenu* projects = main_window->findChild<QMenu*>(QStringLiteral("recentprojects"));
    QMenu* file = main_window->findChild<QMenu*>(QStringLiteral("file"));
    if (!pages || !projects || !file) return;
    // Holds the menu pointers by value, because the connection below runs it long after this
    // function has returned.
    const auto refresh = [pages, projects] {
        recent_files::fill_menu(pages, recent_files::kind::web_pages,
                                [](const QString& path) { page_files::open_recent(path); });
        recent_files::fill_menu(projects, recent_files::kind::projects, [](const QString& path) {
            // Declining the question leaves the current project as it is; a recent page is handed
            // on without a question here.
            if (load_question::confirm_replacing_unsaved(load_question::load_kind::project)) {
                project_file::open_project_file(path);
            }
        });
    };
    refresh();
    // With main_window as context, the connection ends when the window is destroyed.
    QObject::connect(file, &QMenu::aboutToShow, main_window, refresh);
}

}  // namespace file_commands
