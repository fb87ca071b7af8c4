#pragma once

// The menu commands by entry name. The main window builds one QAction (or QMenu) per entry of
// its menu tree and registers it here; each library registers the handlers of the commands it
// owns. Code anywhere can then reach an entry's state ("undo", "restoretags", "preview") by
// its name, and the main window connects an action to whatever handler carries its name.

#include <QString>
#include <functional>

class QAction;

namespace commands {

using handler = std::function<void()>;

void register_handler(const QString& name, handler run);
// Empty when no library has registered one.
handler find_handler(const QString& name);

void register_action(QAction* action);
void forget_actions();
QAction* action(const QString& name);

// Sets an entry's state; does nothing when the entry was not built (a test without menus).
void set_enabled(const QString& name, bool enabled);
void set_visible(const QString& name, bool visible);
bool is_enabled(const QString& name);

}  // namespace commands
