#pragma once

// Files dropped onto the main window from a file manager: each opens as the files named on
// the command line open (a web page as Open Web Page loads it, into a page of its own; a
// project file as Open Project opens it). Text and addresses that are not local files are
// refused, and so is a drop that offers only to move the files.

#include <QStringList>

class QDropEvent;
class QMimeData;
class QWidget;

namespace file_drops {

// The local files a drop carries, in the order given; empty when it carries none.
QStringList dropped_files(const QMimeData* data);

// For the window's drag enter, drag move and drop events: accepts a drop of files as a copy
// (the file manager then keeps them where they are), ignores any other. A drop accepted opens
// its files once the drop itself has ended, with window as the context.
void follow_drag(QDropEvent* event);
void drop(QDropEvent* event, QWidget* window);

// Opens the files: hidden tags come back first, as before every command of the File menu; when
// the pages they would replace hold unsaved changes, the user is asked first, as by Open Web
// Page or Open Project.
void open_dropped(const QStringList& files);

}  // namespace file_drops
