#include "main_window/session_end.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "browsers/browser_files.h"
#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/disk_changes.h"
#include "files/file_identity.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "files/recovery.h"
#include "kit/message_box.h"
#include "main_window/page_management.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

namespace session_end {
namespace {

// SIGTERM, SIGHUP and SIGINT reach the event loop through this pair: the handler only writes
// a byte.
int signal_pipe[2] = {-1, -1};

// Set once such a signal has been dealt with: the editor is ending, and a question it was
// asking has no answer.
bool terminating = false;

void on_end_signal(int) {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[0], &byte, 1);
    errno = saved_errno;
}

// The files every end deals with: the preview copies go, the browser list is written (a
// failure is reported where the user is there to read it).
void put_away_files(bool report) {
    for (int page = 1; page <= pages().page_count(); ++page)
        page_files::delete_own_preview_copy(page);
    const file_io::write_result written = browser_files::write_list_file();
    if (!written && report) browser_files::report_not_saved(browser_list_path, written.error);
}

// An end nobody is asked about: what the user has not agreed to lose is kept for the next
// start, and the end's files are put away.
void end_unasked() {
    if (!pages().exit_confirmed()) recovery::keep_unsaved_pages();
    put_away_files(false);
}

void terminated() {
    end_unasked();
    // Nobody is there to read a message box: a folder that could not take the pages is named
    // where the end of the editor is seen, and the status says that not all went well.
    int status = 0;
    if (!pages().exit_confirmed() &&
        (!recovery::keeping_problem().isEmpty() || !recovery::all_kept())) {
        const QString problem = recovery::keeping_problem();
        std::fprintf(stderr, "elvarin: %s\n",
                     problem.isEmpty() ? "the unsaved pages could not all be kept"
                                       : problem.toLocal8Bit().constData());
        status = 1;
    }
    // Every running event loop ends now; one that starts later (the main loop, when the
    // signal came during a question at start-up) ends at its first turn.
    terminating = true;
    QCoreApplication::exit(status);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [status] { QCoreApplication::exit(status); },
        Qt::QueuedConnection);
}

// The application quits without a signal: after Exit or a Yes at the session's end everything
// is done; otherwise (the session's end could not ask, or nothing asked at all) the end is one
// that nobody was asked about.
void quitting() {
    if (!pages().exit_confirmed() && !terminating) end_unasked();
}

// A Yes at the desktop session's end answers that end only, and another program may still
// cancel it; the session does not tell the editor when it does. The user's next key press,
// click, input-method commit or drop in any of the editor's windows shows that the editor is
// still in use, and from then on an end from outside keeps the unsaved pages again.
class session_yes_watch;
QPointer<session_yes_watch> session_yes;

class session_yes_watch : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::InputMethod:
            case QEvent::Drop:
                pages().set_exit_confirmed(false);
                QCoreApplication::instance()->removeEventFilter(this);
                session_yes.clear();
                deleteLater();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void hold_session_yes_until_back() {
    if (session_yes) return;
    session_yes = new session_yes_watch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(session_yes);
}

// The page as the start-up project holds it before anything was done with it.
bool untouched_start_page() {
    return pages().page_count() == 1 && pages().page(1).page_file_path.isEmpty() &&
           !pages().page_unsaved(1) && !pages().page(1).history.can_undo();
}

// A name as one short line of the list: control characters (a line break in a file's name)
// shown as such, and the middle of a long one left out.
QString shown_name(const QString& name) {
    constexpr qsizetype longest = 100;
    QString shown;
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        shown += unit < 0x20 || (unit >= 0x7f && unit < 0xa0) || unit == 0x2028 || unit == 0x2029
                     ? QChar(QChar::ReplacementCharacter)
                     : c;
    }
    if (shown.size() <= longest) return shown;
    return shown.left(60) + QChar(0x2026) + shown.right(longest - 61);
}

QString recovered_line(const recovery::recovered_page& page) {
    QString line = page.file.isEmpty() ? shown_name(page.name)
                                       : shown_name(page.name) + QStringLiteral(" (") +
                                             shown_name(page.file) + QLatin1Char(')');
    if (line.isEmpty()) line = shown_name(page.source);
    if (!page.damage.isEmpty())
        line += QStringLiteral(" - damaged: ") + page.damage + QStringLiteral(" (") +
                shown_name(page.source) + QLatin1Char(')');
    return line;
}

void take_back(const recovery::recovered_page& page) {
    if (!untouched_start_page()) page_management::append_untitled_page();
    const int n = pages().current_page();
    web_page& taken = pages().current();
    // The recovery file keeps the bytes alone: the page's encoding and line end are read
    // from them again, as when a file is opened.
    detect_page_format(n, page.text);
    pages().apply_page_format();
    pages().show_new_text(text_rope(page.text));
    taken.page_caret = 0;
    taken.page_name = page.name.isEmpty() ? QStringLiteral("Untitled") : page.name;
    // The page keeps its own file; it is saved only while that file holds its very text.
    const std::optional<QByteArray> on_disk =
        page.file.isEmpty() ? std::nullopt : file_io::read_whole(page.file);
    file_identity::mark_saved(n, page.file, on_disk ? text_rope(*on_disk) : text_rope());
}

}  // namespace

QStringList unsaved_pages() {
    QStringList captions;
    for (int page = 1; page <= pages().page_count(); ++page) {
        if (pages().page_unsaved(page)) captions.append(page_caption(page));
    }
    return captions;
}

bool confirm_exit() {
    const QStringList unsaved = unsaved_pages();
    QString text = QStringLiteral("Are you sure you want to exit Elvarin?");
    if (!unsaved.isEmpty()) {
        text += QStringLiteral("\n\nThese pages have unsaved changes:\n") +
                unsaved.join(QLatin1Char('\n'));
    }
    return message_box::ask(text, QStringLiteral("Exit Elvarin"),
                            unsaved.isEmpty() ? QMessageBox::NoButton : QMessageBox::No);
}

void put_away() {
    pages().set_exit_confirmed(true);
    put_away_files(true);
    recovery::discard();
}

bool ending_from_outside(bool may_ask) {
    if (pages().exit_confirmed()) return true;
    if (!may_ask) {
        recovery::keep_unsaved_pages();
        return true;
    }
    if (!unsaved_pages().isEmpty() && !confirm_exit()) return false;
    put_away();
    hold_session_yes_until_back();
    return true;
}

void watch(QWidget* main_window) {
    if (signal_pipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) == 0) {
        ::fcntl(signal_pipe[0], F_SETFL, O_NONBLOCK);
        auto* notifier = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, main_window);
        QObject::connect(notifier, &QSocketNotifier::activated, main_window, [] {
            char byte;
            [[maybe_unused]] const ssize_t read = ::read(signal_pipe[1], &byte, 1);
            terminated();
        });
        struct sigaction action = {};
        action.sa_handler = on_end_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            // Started under nohup, or in the background of a script, the editor was told to
            // let the terminal's hang-up and Ctrl+C pass; it does.
            struct sigaction before = {};
            if (signal != SIGTERM && ::sigaction(signal, nullptr, &before) == 0 &&
                before.sa_handler == SIG_IGN) {
                continue;
            }
            ::sigaction(signal, &action, nullptr);
        }
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(application, &QGuiApplication::commitDataRequest, main_window,
                         [](QSessionManager& manager) {
                             if (!ending_from_outside(manager.allowsInteraction())) {
                                 manager.cancel();
                             }
                             manager.release();
                         });
    }
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, main_window,
                     [] { quitting(); });
    recovery::start_journal(main_window);
}

void offer_recovered_pages() {
    const std::vector<recovery::recovered_page> left = recovery::left_behind();
    if (left.empty()) return;
    // A page whose editor ended while it saved the page in place: that file may hold a mix of
    // the two texts, and the copy from before the save is offered back first, so that each
    // page taken back finds its file as it is to stay.
    QStringList files;
    for (const recovery::recovered_page& page : left) {
        if (!page.file.isEmpty() && !files.contains(page.file)) files << page.file;
    }
    for (const QString& file : files) disk_changes::report_interrupted_saves(file);
    if (terminating) return;
    QStringList lines;
    for (const recovery::recovered_page& page : left) lines.append(recovered_line(page));
    // The question below the list, outside it: a long list scrolls, the question stays in view.
    const bool take = message_box::show_message(
                          QStringLiteral("Elvarin was ended before these pages were saved:\n\n") +
                              lines.join(QLatin1Char('\n')),
                          QStringLiteral("Recover Pages"), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Warning,
                          QStringLiteral("Do you want to open them again? They stay unsaved "
                                         "until you save them."),
                          QMessageBox::Yes) == QMessageBox::Yes;
    if (terminating) return;
    if (!take) {
        recovery::remove(left);
        return;
    }
    const int first_page = untouched_start_page() ? 1 : pages().page_count() + 1;
    int taken = 0;
    for (const recovery::recovered_page& page : left) {
        if (!untouched_start_page() && pages().page_count() >= max_pages) break;
        take_back(page);
        ++taken;
    }
    recovery::adopt(std::vector<recovery::recovered_page>(left.begin(), left.begin() + taken),
                    first_page);
    pages().switch_to_page(std::min(first_page, pages().page_count()));
}

}  // namespace session_end
