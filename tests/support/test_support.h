#pragma once

// Helpers shared by the editor's tests: answering message boxes, driving modal dialogs,
// and running the keystrokes the editor queues for itself.

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

#include "kit/message_box.h"

class page_editor;
class QWidget;

namespace test_support {

// Records every message box and answers it: with the queued answers first, then with
// default_answer (Yes where Yes is offered, otherwise OK).
class message_recorder {
  public:
    message_recorder();
    ~message_recorder();
    QList<message_box::request> boxes;
    QList<QMessageBox::StandardButton> answers;
};

// Delivers every queued event (the caret keystrokes after an insertion, and what they cause).
void run_queued_events();

// Runs action on the first visible top-level widget named name once it is shown (polls the
// event loop). Call before the command that opens it. A window that never shows fails the test:
// after timeout_ms while the test still runs, in stray_windows() at the test's cleanup, and at
// the latest when the process ends. A window that action leaves open (a failed check returns
// early from it) is ended, a dialog with done(QDialog::Rejected) since some dialogs ignore
// Escape and the close box, and fails the test unless it has failed already.
void when_shown(const QString& name, std::function<void(QWidget*)> action, int timeout_ms = 5000);

// Waits until widget's window is the active window and widget has the keyboard focus, so that
// the keys sent next reach it: a window shown a moment ago may still be getting its activation,
// which moves the focus again. False after timeout_ms.
[[nodiscard]] bool wait_for_focus(QWidget* widget, int timeout_ms = 5000);

// Gives widget the keyboard focus as a user does by clicking its window (activating the window
// first where no window is active, as after a dialog closed) and waits for it as above.
[[nodiscard]] bool focus(QWidget* widget, int timeout_ms = 5000);

// Presses Cancel on the load progress box ("load_progress") once its bar has come to at_value
// (looked at between the pieces of the load), for as long as this object lives. value() is
// the bar's value when Cancel was pressed, -1 while it has not been; title() the box's title.
class load_cancel {
  public:
    explicit load_cancel(int at_value);
    ~load_cancel();
    int value() const { return value_; }
    QString title() const { return title_; }

  private:
    std::unique_ptr<class QTimer> watch_;
    int value_ = -1;
    QString title_;
};

// A new session's project (one empty page named "Untitled") and no kept dialogs: what a test
// of the pages starts from.
void start_fresh();

// A page editor as the main window would hold it (its accessibility and undo history attached),
// showing the pages of a fresh project (start_fresh).
std::unique_ptr<page_editor> make_editor();

// Sends a typed character (press and release) to widget, as a user would.
void type_text(QWidget* widget, const QString& text);
void press_key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Top-level widgets still shown that are not in the allowed list, and every window that a
// when_shown still waits for (the wait ends here): a check for cleanup().
QStringList stray_windows(const QStringList& allowed = {});

// The seed of a random test: the value of the environment variable when it is set (to replay a
// run), otherwise a fresh one. Printed either way, with the variable that replays it. A value
// that is no seed ends the test process with a message: a replay must not quietly become a new
// run.
quint32 random_seed(const char* variable = "ELVARIN_SEED");

// A count a test can be given through the environment (steps, rounds): the variable's value when
// it is set, otherwise otherwise. A value that is no count ends the process as above.
int environment_count(const char* variable, int otherwise);

// Writes bytes to the file at path, replacing it; a file that cannot be written fails the test.
void write_file(const QString& path, const QByteArray& bytes);
// The bytes of the file at path; "<unreadable>" when it cannot be read.
QByteArray read_file(const QString& path);

// Makes a fresh, empty temporary directory and returns its path (removed at process exit).
QString make_temp_dir();

// The page has path as its own file, taken as the file now is (as if the page had loaded it),
// so that a save asks nothing about another program having changed it.
void take_own_file(int page, const QString& path);

}  // namespace test_support
