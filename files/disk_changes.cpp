/*
 * Compares the files of open pages with their recorded state and asks the user before a changed
 * file is loaded or written over. Activating the window or the application queues one check, which
 * goes through the pages, asks about each newly changed file and reloads it on Yes. Copies left by
 * interrupted saves are reported on request and before each reload. Events still run while a
 * question is up, so the check refuses a second start and tests the page again after the answer.
 */
#include "files/disk_changes.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include "files/file_identity.h"
#include "files/file_io.h"
#include "files/load_error.h"
#include "files/recovery.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"

using namespace main_module;

namespace disk_changes {
namespace {

bool reload(int page) {
    const QString path = pages().page(page).page_file_path;
    // First, so that a copy put back is what the page gets.
    report_interrupted_saves(path);
    QString reason;
    // The file is read before the page is touched, so a failed read leaves the page's text and
    // history alone.
    std::optional<QByteArray> content;
    {
        busy_pointer busy;
        content = file_io::read_whole(path, &reason);
    }
    if (!content) {
        load_error::show(path, reason);
        return false;
    }
    // The snapshot has to be taken while the old text is still in place; redo steps that led on
    // from that text would not fit the new one.
    main_module::pages().snapshot_before_replacing(page);
    main_module::pages().page(page).history.forget_redo();
    detect_page_format(page, *content);
    web_page& reloaded = pages().page(page);
    // The current page's text goes through the editor. Another page only has its stored text
    // replaced, with the caret at 0, as its old place may lie past the end of a shorter file.
    if (page == pages().current_page()) {
        pages().apply_page_format();
        pages().show_new_text(text_rope(*content));
    } else {
        reloaded.page_text = text_rope(*content);
        reloaded.page_caret = 0;
    }
    file_identity::mark_saved(page, path, reloaded.page_text);
    // The page holds its file again: its recovery file goes.
    recovery::page_saved();
    return true;
}

// An activation while a question of the check is up comes back here: it waits its turn.
bool checking = false;

class activation_watch : public QObject {
  public:
    explicit activation_watch(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    void check_soon() {
        // Window and application can both report one switch to the editor: the second request
        // finds the first still queued.
        if (queued_) return;
        queued_ = true;
        // Run from the event loop, once the activation has been dealt with. With this as context,
        // Qt drops the call if the watcher is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the questions, so that an activation during them can queue again.
                // Under a dialog or an open menu the check is dropped, and a later activation
                // brings it back.
                queued_ = false;
                if (window_ && window_->isActiveWindow() && !QApplication::activeModalWidget() &&
                    !QApplication::activePopupWidget()) {
                    offer_reloads();
                }
            },
            Qt::QueuedConnection);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::ActivationChange &&
            window_->isActiveWindow()) {
            check_soon();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> window_;
    bool queued_ = false;
};

}  // namespace

bool may_write_over_own_file(int page, const QString& path) {
    web_page& written = pages().page(page);
    if (written.page_file_path.isEmpty() || !file_io::same_file(path, written.page_file_path))
        return true;
    file_identity::page_file& identity = written.page_file_identity;
    // Only a result of changed leads to the question; any other lets the save go on.
    if (file_identity::compare(identity.as_loaded, path) != file_identity::on_disk::changed)
        return true;
    return message_box::ask(
        QStringLiteral("%1 has been changed by another program since it was opened or "
                       "saved. Do you want to replace it?")
            .arg(QDir::toNativeSeparators(path)),
        QStringLiteral("Save Web Page"), QMessageBox::No);
}

void offer_reloads() {
    // Hidden tags hold the page's text aside: the next activation after Restore Tags asks.
    if (checking || pages().tags_hidden() || pages().exit_confirmed()) return;
    checking = true;
    for (int page = 1; page <= pages().page_count(); ++page) {
        // A copy, because it is compared with the page's path after the question, when this number
        // may belong to another page.
        const QString path = pages().page(page).page_file_path;
        if (path.isEmpty()) continue;
        file_identity::page_file& identity = pages().page(page).page_file_identity;
        if (identity.last_offered.exists &&
            file_identity::status_of(path).same_status(identity.last_offered)) {
            continue;  // asked about already
        }
        file_identity::file_state now;
        if (file_identity::compare(identity.as_loaded, path, &now) !=
            file_identity::on_disk::changed) {
            continue;
        }
        // Set before the question, so that a No counts too: the same change is not asked about at
        // each activation, but a further one is.
        identity.last_offered = now;
        // With unsaved edits the default answer is No, so that a quick Enter does not discard
        // them.
        const bool unsaved = pages().page_unsaved(page);
        const bool yes =
            message_box::show_message(
                QStringLiteral("%1 has been changed by another program. Do you want to reload it?")
                    .arg(QDir::toNativeSeparators(path)),
                QStringLiteral("Elvarin"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                {}, unsaved ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
        // The page list may have changed while the question was up.
        if (yes && page <= pages().page_count() && pages().page(page).page_file_path == path &&
            !pages().tags_hidden()) {
            // A failed read has shown its own error by then, and the loop goes on with the next
            // page.
            reload(page);
        }
    }
    checking = false;
}

void watch(QWidget* main_window) {
    // The window owns the watcher, and the connection below ends with it, so nothing has to be
    // undone by hand.
    auto* watcher = new activation_watch(main_window);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(application, &QGuiApplication::applicationStateChanged, watcher,
                         [watcher](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive) watcher->check_soon();
                         });
    }
}

void report_interrupted_saves(const QString& path) {
    for (const file_io::interrupted_save& save : file_io::take_interrupted_saves(path)) {
        const QString told =
            QStringLiteral(
                "An earlier save of %1 was interrupted. A copy of the "
                "file as it was before that save is kept in %2.")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(save.backup));
        // Only a file that is part new and part old needs a decision; in the other states the user
        // is just told where the copy is.
        if (save.state != file_io::interrupted_save::file_state::mixed) {
            message_box::warn(told, QStringLiteral("Elvarin"));
            continue;
        }
        // The save stopped while it wrote the file over: part new, part old.
        const bool put_back =
            message_box::show_message(
                told + QStringLiteral(" The file now holds part of what that save was writing "
                                      "and part of what it held before.\n\nDo you want to put "
                                      "back the copy from before that save?"),
                QStringLiteral("Elvarin"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                {}, QMessageBox::Yes) == QMessageBox::Yes;
        if (!put_back) continue;
        const file_io::write_result written = file_io::put_back(path, save.backup);
        if (!written) {
            message_box::warn(QStringLiteral("The copy from before that save could not be put "
                                             "back into %1 (%2). It is still kept in %3.")
                                  .arg(QDir::toNativeSeparators(path), written.error,
                                       QDir::toNativeSeparators(save.backup)),
                              QStringLiteral("Error"));
        }
    }
}

}  // namespace disk_changes
