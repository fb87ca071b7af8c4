/*
 * Keeps two capped lists of file names in the user's settings and turns either of them into menu
 * entries. Nothing is cached here: entries reads a list from the settings, and remember and forget
 * change that copy and write it back whole through store. Both make the path absolute before
 * comparing it, which is how a file keeps a single place in its list.
 */
#include "files/recent_files.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include "files/file_io.h"
#include "files/user_settings.h"

namespace recent_files {
namespace {

QString key(kind list) {
    return list == kind::web_pages ? QStringLiteral("recent/web_pages")
                                   : QStringLiteral("recent/projects");
}

// Kept as the names' bytes, so that a name that is not UTF-8 comes back as it went in.
void store(kind list, QStringList paths) {
    while (paths.size() > max_entries) paths.removeLast();
    QVariantList names;
    for (const QString& path : paths) names.append(file_io::encode_name(path));
    QSettings stored(user_settings::open());
    stored.setValue(key(list), names);
}

}  // namespace

QStringList entries(kind list) {
    QStringList paths;
    for (const QVariant& name : user_settings::open().value(key(list)).toList()) {
        const QByteArray bytes = name.toByteArray();
        if (!bytes.isEmpty() && paths.size() < max_entries)
            paths.append(file_io::decode_name(bytes));
    }
    return paths;
}

void remember(kind list, const QString& path) {
    const QString full = file_io::absolute_path(path);
    QStringList paths = entries(list);
    // Removing before prepending moves a known file up instead of repeating it: with a, b, c
    // stored, remembering c gives c, a, b.
    paths.removeAll(full);
    paths.prepend(full);
    store(list, paths);
}

void forget(kind list, const QString& path) {
    QStringList paths = entries(list);
    if (paths.removeAll(file_io::absolute_path(path)) > 0) store(list, paths);
}

void fill_menu(QMenu* menu, kind list, const std::function<void(const QString&)>& open) {
    menu->clear();
    const QStringList paths = entries(list);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString number = QString::number(i + 1);
        QString shown = QDir::toNativeSeparators(paths[i]);
        // A single ampersand in an action's text marks the menu key, so those in a path are
        // doubled to show as themselves.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // 1 to 9 get their digit as the menu key, 10 its 0.
        const QString key_number = i < 9 ? QLatin1Char('&') + number : QStringLiteral("1&0");
        QAction* entry = menu->addAction(key_number + QLatin1Char(' ') + shown);
        entry->setObjectName(QStringLiteral("recent") + number);
        // The lambda outlives paths and this call, so it holds copies of the path and of open.
        const QString path = paths[i];
        QObject::connect(entry, &QAction::triggered, menu, [open, path] { open(path); });
    }
    menu->menuAction()->setEnabled(!paths.isEmpty());
}

}  // namespace recent_files
