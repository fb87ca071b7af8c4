#pragma once

// The menu tree of the main window, declared once as data. Every entry becomes a QAction (or
// a QMenu) whose objectName is its entry name. Fixed tag commands carry their texts here;
// every other command runs the handler registered under its name (core/commands.h).

#include <QString>
#include <span>

class QMenuBar;
class page_editor;
class QObject;

namespace menu_tree {

enum class entry_kind {
    menu,     // a menu or submenu (a menu with an empty parent sits on the bar)
    command,  // runs the handler registered under its name (on the bar: acts at once)
    insert,   // fixed texts through insert_tag_pair
    wrap,     // fixed texts through wrap_tag_pair
    radio,    // a command shown checked or not; radio entries that follow each other in one
              // menu are one group, of which one is checked
    toggle,   // a command shown checked or not, on its own
    separator,
};

struct entry {
    const char* name;
    const char* parent;  // "" for the menu bar
    entry_kind kind;
    const char* caption;
    const char* shortcut = "";  // several keys apart by "; ", the one the menu shows first
    const char* open_tag = "";
    const char* close_tag = "";
};

std::span<const entry> entries();

// Builds the whole tree into bar, registers every action by name, and connects each command
// to its handler (looked up when the command runs, so handlers may be registered later). The
// connections and the handlers registered here live as long as context.
void build(QMenuBar* bar, QObject* context, page_editor* editor);

// Reports every command entry that has no handler (core/commands.h: fatal in strict mode).
void require_handlers();

}  // namespace menu_tree
