#include "kit/commands.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <QPointer>

namespace commands {
namespace {

struct registration {
    QPointer<QObject> context;
    handler run;
};

QHash<QString, registration>& handlers() {
    static QHash<QString, registration> table;
    return table;
}

struct action_registration {
    QPointer<QObject> context;
    QPointer<QAction> action;
};

// Each name's entries, one per window that built one, the latest last.
QHash<QString, QList<action_registration>>& actions() {
    static QHash<QString, QList<action_registration>> table;
    return table;
}

#ifdef QT_NO_DEBUG
bool strict_mode = false;
#else
bool strict_mode = true;
#endif

// The handler under name, or null when there is none or its context has gone.
const registration* find(const QString& name) {
    const auto found = handlers().constFind(name);
    if (found == handlers().constEnd() || !found->context) return nullptr;
    return &*found;
}

}  // namespace

void register_handler(const QString& name, QObject* context, handler run) {
    Q_ASSERT(context);
    handlers().insert(name, {context, std::move(run)});
    // Dropped with its context, so that nothing it captured is reached after the context is
    // gone; a later registration under the same name by another context stays.
    QObject::connect(context, &QObject::destroyed, context, [name, context] {
        const auto found = handlers().find(name);
        if (found != handlers().end() && (!found->context || found->context == context)) {
            handlers().erase(found);
        }
    });
}

bool has_handler(const QString& name) {
    return find(name) != nullptr;
}

bool require_handler(const QString& name) {
    if (has_handler(name)) return true;
    if (strict_mode) qFatal("the command \"%s\" has no handler", qPrintable(name));
    qCritical("the command \"%s\" has no handler", qPrintable(name));
    return false;
}

void run(const QString& name) {
    if (!require_handler(name)) return;
    // A copy: the handler may replace itself or destroy its context while it runs.
    const handler run = find(name)->run;
    run();
}

void set_strict(bool strict) {
    strict_mode = strict;
}

bool strict() {
    return strict_mode;
}

void register_action(QAction* action, QObject* context) {
    Q_ASSERT(context);
    QList<action_registration>& entries = actions()[action->objectName()];
    entries.removeIf([context](const action_registration& entry) {
        return !entry.context || !entry.action || entry.context == context;
    });
    entries.append({context, action});
}

QAction* action(const QString& name) {
    const auto found = actions().constFind(name);
    if (found == actions().constEnd()) return nullptr;
    // The latest window's entry whose window is still there: another window's end takes only
    // its own entries away.
    for (auto entry = found->crbegin(); entry != found->crend(); ++entry) {
        if (entry->context && entry->action) return entry->action.data();
    }
    return nullptr;
}

void set_enabled(const QString& name, bool enabled) {
    if (QAction* entry = action(name)) entry->setEnabled(enabled);
}

void set_visible(const QString& name, bool visible) {
    if (QAction* entry = action(name)) entry->setVisible(visible);
}

void set_checked(const QString& name, bool checked) {
    if (QAction* entry = action(name)) entry->setChecked(checked);
}

bool is_enabled(const QString& name) {
    QAction* entry = action(name);
    return entry && entry->isEnabled();
}

bool is_entry_key(const QKeySequence& key) {
    for (const QList<action_registration>& entries : std::as_const(actions())) {
        for (const action_registration& entry : entries) {
            if (!entry.context || !entry.action) continue;
            if (entry.action->shortcuts().contains(key)) return true;
        }
    }
    return false;
}

}  // namespace commands
