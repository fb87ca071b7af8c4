#include "main_window/file_drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

#include "files/file_io.h"
#include "files/load_question.h"
#include "main_window/command_line.h"
#include "main_window/hide_tags.h"

namespace file_drops {
namespace {

// Only a copy (or a link) leaves the dropped files where they are: a file manager deletes
// what a drop accepted as a move.
bool accept_as_copy(QDropEvent* event) {
    if (dropped_files(event->mimeData()).isEmpty()) return false;
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    return false;
}

}  // namespace

QStringList dropped_files(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // A file of another machine (file://host/...) is not the file of that path here.
        if (!url.isLocalFile() ||
            (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))) {
            continue;
        }
        // The name's bytes, also those that are not UTF-8.
        const QByteArray name =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!name.isEmpty()) files.append(file_io::decode_name(name));
    }
    return files;
}

void follow_drag(QDropEvent* event) {
    if (!accept_as_copy(event)) event->ignore();
}

void drop(QDropEvent* event, QWidget* window) {
    if (!accept_as_copy(event)) {
        event->ignore();
        return;
    }
    // Opened after the drop has ended: a message box (a load error) would otherwise hold the
    // file manager's drag until it is answered.
    const QStringList files = dropped_files(event->mimeData());
    QMetaObject::invokeMethod(
        window, [files] { open_dropped(files); }, Qt::QueuedConnection);
}

void open_dropped(const QStringList& files) {
    hide_tags::file_menu_opened();
    // A project replaces every page; web pages replace the current page only, the further ones
    // going into new pages.
    const bool project = std::any_of(files.begin(), files.end(), command_line::is_project_file);
    if (!load_question::confirm_replacing_unsaved(project ? load_question::load_kind::project
                                                          : load_question::load_kind::web_page)) {
        return;
    }
    command_line::open_files(files);
}

}  // namespace file_drops
