/*
 * Keeps two tables keyed by entry name, one of handlers and one of menu actions, and looks up or
 * changes entries through them. Registering a name again replaces its earlier entry, and an
 * unknown name gives an empty handler, a null action or false.
 */
#include "core/commands.h"

#include <QAction>
#include <QHash>
#include <QPointer>

namespace commands {
namespace {

// Built on first use, so a handler can be registered even during static initialisation.
QHash<QString, handler>& handlers() {
    static QHash<QString, handler> table;
    return table;
}

// A QPointer turns null when its action is destroyed, so a dead entry reads as one never built.
QHash<QString, QPointer<QAction>>& actions() {
    static QHash<QString, QPointer<QAction>> table;
    return table;
}

}  // namespace

void register_handler(const QString& name, handler run) { handlers().insert(name, std::move(run)); }

handler find_handler(const QString& name) { return handlers().value(name); }

// The object name must be set before this call, as it becomes the key.
void register_action(QAction* action) { actions().insert(action->objectName(), action); }

void forget_actions() { actions().clear(); }

QAction* action(const QString& name) { return actions().value(name).data(); }

void set_enabled(const QString& name, bool enabled) {
    if (QAction* entry = action(name)) entry->setEnabled(enabled);
}

void set_visible(const QString& name, bool visible) {
    if (QAction* entry = action(name)) entry->setVisible(visible);
}

bool is_enabled(const QString& name) {
    QAction* entry = action(name);
    return entry && entry->isEnabled();
}

}  // namespace commands
