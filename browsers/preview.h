#pragma once

// Preview: the editor's text goes to the current page's preview file, and the default browser
// (read afresh from its file) is started on it. A failing step is skipped and the next one
// runs; a preview copy that cannot be written is reported with its name and the reason.

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace preview {

// Previews the current page. With no default browser, Locate Your Browser is shown over owner
// first; Cancel there ends the preview with nothing written or started. before_start runs just
// before the browser is started.
void preview_page(QWidget* owner, const std::function<void()>& before_start = {});

// Starts the program a path field names, without a shell and without waiting, with the preview
// file as its one argument. False when nothing could be started.
bool start_browser(const QByteArray& path_field, const QString& preview_file);

}  // namespace preview
