#pragma once

// The editor's own file choosers: linked drive, directory and file lists, an optional filter
// list and name box, OK and Cancel. One chooser serves every use; the kinds differ only in
// the texts and rules of their row in the chooser table.

#include <QString>
#include <functional>

class QWidget;

namespace file_chooser {

enum class kind {
    open_dialog,
    saveas_dialog,
    project_open_dialog,
    project_saveas_dialog,
    browser_dialog,
    local_file,
};

// How the OK action went: hide the chooser, or a load error (after OK the chooser is then
// discarded, after a double click only hidden).
enum class ok_outcome { hide, load_error };

// Runs on OK (and on a double click) once the chooser's own checks have passed, with the full
// path and the name box text.
using ok_action = std::function<ok_outcome(const QString& path, const QString& name)>;
using cancel_action = std::function<void()>;

// Shows the chooser of the given kind modally over owner. Kept between showings (directory,
// filter and name box survive) unless discarded.
void show(kind which, QWidget* owner, ok_action on_ok, cancel_action on_cancel = {});

}  // namespace file_chooser
