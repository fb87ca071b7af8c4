#pragma once

// The editor's own file choosers: linked drive, directory and file lists, an optional filter
// list and name box, OK and Cancel. One chooser serves every use; the kinds differ only in
// the texts and rules of their row in the chooser table.
//
// Each kind is one kept window: OK and Cancel hide it, so its directory, filter and name box
// survive until the next showing; the close box (or Escape) discards it, and so does OK after
// a load error. Choosing directories never changes the process's working directory.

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
// discarded, after a double click only hidden), or stay open (the action has told the user
// why, and the user may choose again or cancel).
enum class ok_outcome { hide, load_error, stay };

// Runs on OK (and on a double click) once the chooser's own checks have passed, with the full
// path and the name: the selected file's name, or the name box text where the chooser has an
// editable name box.
using ok_action = std::function<ok_outcome(const QString& path, const QString& name)>;
using cancel_action = std::function<void()>;

// How a showing ended.
enum class ending { ok, cancel, close_box };

// Shows the chooser of the given kind modally over owner, then runs owner's activation step.
ending show(kind which, QWidget* owner, ok_action on_ok, cancel_action on_cancel = {});

// While an OK action runs: whether it was started by a double click in the file list rather
// than by the OK button.
bool ok_by_double_click();

// The kept window of a kind, or nullptr when it does not exist (tests).
QWidget* existing(kind which);

// The name offered by the Save As chooser for a page name: the name itself when it ends in
// ".htm" or ".html" (in any case), otherwise the name followed by ".htm".
QString offered_page_file_name(const QString& page_name);

}  // namespace file_chooser
