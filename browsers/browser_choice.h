#pragma once

// Changes of the browser list and of the default browser, and what the Locate Your Browser
// chooser does with the program the user picked. The list lives in browser_files until the exit
// writes it; every change of the default writes the default record at once.

#include <QByteArray>
#include <QString>

#include "files/file_chooser.h"

class QWidget;

namespace browser_choice {

enum class add_result { added, not_saved, list_full, path_too_long };

// Appends a browser (even one already listed) and makes it the default. Refused, with nothing
// changed, when 20 are listed or when the path does not fit its 100-byte field (a cut path
// would name another file). not_saved: listed and the default for this run, but the default
// file could not be written, as a message has told.
add_result add_browser(const QByteArray& name, const QByteArray& path);

// Makes listed browser slot (1-based) the default.
void make_default(int slot);

// Removes listed browser slot (1-based). The default moves to a neighbour whether or not the
// removed browser was the default: the one after it, else the one before it, else none.
void delete_browser(int slot);

// With 20 browsers listed: tells the user that no more can be added, and returns true.
bool refuse_when_full();

// The chooser's OK (and double click) for the picked program's full path and file name: lists
// it, makes it the default and says so (added, or not_saved). With 20 browsers listed the
// chooser closes as if cancelled (list_full); a path too long for its field keeps the chooser
// open for another choice (path_too_long).
add_result browser_dialog_ok(const QString& path, const QString& name);

// How Locate Your Browser ended: a browser chosen (listed and made the default), or none
// after Cancel or a full list, or none after the close box.
enum class chooser_end { chosen, cancelled, closed_by_box };
// Shows Locate Your Browser modally over owner.
chooser_end show_browser_dialog(QWidget* owner);

}  // namespace browser_choice
