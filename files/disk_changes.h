#pragma once

// Pages whose own files another program changes: a save over such a file asks first, the
// editor offers to reload them when it comes back to the front, and a page file of which an
// interrupted save left a backup says so when it is opened or saved.

#include <QString>

class QWidget;

namespace disk_changes {

// Whether a save of page may write to path: true unless path is the page's own file, another
// program has changed it since the page loaded or saved it, and the user answers No.
bool may_write_over_own_file(int page, const QString& path);

// Asks, once for each change, about every page whose own file has changed on disk since the
// page loaded or saved it; Yes loads the file into the page as Open Web Page does (the old
// text one Undo away). A deleted page file asks nothing. One stat per page while nothing has
// changed; a file is read only when its status says it may have changed.
void offer_reloads();

// Watches the main window: each time it becomes active, with no modal dialog up, the pages'
// files are looked at (offer_reloads, run from the event loop).
void watch(QWidget* main_window);

// Tells of every backup that an interrupted save of the file at path left behind, and keeps
// them (file_io::take_interrupted_saves). Where the save stopped while it wrote the file over,
// which holds a mix now, it asks whether to put the copy from before that save back (Yes, the
// default, writes it into the file).
void report_interrupted_saves(const QString& path);

}  // namespace disk_changes
