#pragma once

// The web pages and projects last opened or saved, ten of each, most recent first, kept in
// the user's settings ($XDG_CONFIG_HOME/elvarin/elvarin.conf) and shown in the File menu's
// Recent Web Pages and Recent Projects.

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace recent_files {

enum class kind { web_pages, projects };
inline constexpr int max_entries = 10;

QStringList entries(kind list);
// Puts the file's full path at the top of the list (once), dropping the oldest beyond ten.
void remember(kind list, const QString& path);
void forget(kind list, const QString& path);

// Refills menu with the list's entries, numbered 1 to 10, each named recent<N> and opening
// its file through open; the menu is disabled while the list is empty.
void fill_menu(QMenu* menu, kind list, const std::function<void(const QString&)>& open);

}  // namespace recent_files
