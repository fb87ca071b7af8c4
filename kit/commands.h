#pragma once

// The menu commands by entry name. The main window builds one QAction (or QMenu) per entry of
// its menu tree and registers it here; each library registers the handlers of the commands it
// owns. Code anywhere can then reach an entry's state ("restoretags", "preview") by its name,
// and the main window connects an action to whatever handler carries its name.
//
// A handler lives as long as the context object it was registered with, as a connection
// does: when the context is destroyed, the handler is dropped with it.
//
// A name without a handler is a fault in the editor, never a user's doing: running one stops
// the editor in debug builds and under the tests (strict mode), and is logged otherwise.

#include <QString>
#include <functional>

class QAction;
class QKeySequence;
class QObject;

namespace commands {

using handler = std::function<void()>;

// Registers run under name for as long as context lives; replaces an earlier handler.
void register_handler(const QString& name, QObject* context, handler run);
bool has_handler(const QString& name);
// Reports a name without a handler as a fault (see above); true when it has one.
bool require_handler(const QString& name);
// Runs the handler registered under name; a name without one is a fault (see above).
void run(const QString& name);

// Strict mode turns a missing handler into a fatal error. On in debug builds; the tests turn
// it on for every build.
void set_strict(bool strict);
bool strict();

// Registers action under its objectName for as long as context (the window that built it)
// lives. Each window keeps its own entries: the latest window's is the one reached by name,
// and the end of another window leaves it in place.
void register_action(QAction* action, QObject* context);
// The entry registered under name by the latest window still there, or null.
QAction* action(const QString& name);

// Sets an entry's state; does nothing when the entry was not built (a test without menus).
void set_enabled(const QString& name, bool enabled);
void set_visible(const QString& name, bool visible);
void set_checked(const QString& name, bool checked);
bool is_enabled(const QString& name);
// Whether key is the shortcut of an entry, enabled or not: a disabled entry's key reaches the
// focused widget, which must not take it for a typed character.
bool is_entry_key(const QKeySequence& key);

}  // namespace commands
