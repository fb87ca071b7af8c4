#include "files/page_files.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QDir>
#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "files/disk_changes.h"
#include "files/file_identity.h"
#include "files/load_error.h"
#include "files/load_progress.h"
#include "files/load_question.h"
#include "files/moved_page_links.h"
#include "files/recent_files.h"
#include "files/recovery.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"

namespace page_files {

using namespace main_module;

namespace {
// The preview copies this run of the editor wrote (device and inode): the only ones that Exit,
// Delete Web Page, Open Web Page and Save As remove.
std::vector<std::pair<quint64, quint64>> written_previews;

std::optional<std::pair<quint64, quint64>> entry_at(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::lstat(file_io::encode_name(path).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return std::pair{quint64(info.st_dev), quint64(info.st_ino)};
}
}  // namespace

bool open_into_current_page(const QString& path) {
    const QString absolute = file_io::absolute_path(path);
    const QString name = absolute.mid(absolute.lastIndexOf(QLatin1Char('/')) + 1);
    QString reason;
    bool cancelled = false;
    if (load_into_current_page(absolute, name, &reason, &cancelled)) return true;
    if (!cancelled) load_error::show(absolute, reason);
    return false;
}

void start_new_file(const QString& path) {
    const int page = pages().current_page();
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    reset_page_format(page);  // a file that is not there yet starts as a new page
    pages().apply_page_format();
    pages().show_new_text(text_rope());
    pages().page(page).page_name = name;
    pages().show_caption(page_caption(page));
    pages().page(page).page_temp_path = preview_path(path, name);
    // Its own file from the start; saved while it stays as empty as the file is not there.
    file_identity::mark_saved(page, path, text_rope());
    main_module::pages().page(page).history.forget_redo();
}

void open_recent(const QString& path) {
    if (!load_question::confirm_replacing_unsaved(load_question::load_kind::web_page)) return;
    if (open_into_current_page(path)) {
        recent_files::remember(recent_files::kind::web_pages, path);
    } else if (!file_io::exists(path)) {
        recent_files::forget(recent_files::kind::web_pages, path);
    }
}

bool load_into_current_page(const QString& path, const QString& file_name, QString* reason,
                            bool* cancelled) {
    if (cancelled) *cancelled = false;
    // First, so that a copy put back is what the page gets.
    disk_changes::report_interrupted_saves(path);
    std::optional<QByteArray> content;
    {
        busy_pointer busy;
        // The file is read and then put into a document of its own, in pieces, with the
        // progress box of a long load between them; the page changes only once both are done,
        // and a Cancel leaves it as it was.
        load_progress progress(QStringLiteral("Open Web Page"), path, 0, pages().view_widget());
        content = file_io::read_whole(
            path, reason,
            [&](qint64 read, qint64 size) {
                progress.set_work(2 * size);
                return progress.tell(read);
            },
            load_progress::piece());
        if (content) {
            const qint64 read = content->size();
            // The copies a load makes (the page's text, the widget's document) may find the
            // memory gone, under an address-space limit or on a full machine: the load is then
            // refused, and the page stays as it was.
            std::optional<text_rope> text;
            page_format::encoding encoding{};
            bool prepared = false;
            try {
                text.emplace(*content);
                progress.set_work(2 * read);
                encoding = page_format::detect_encoding(*content);
                prepared = pages().prepare_text(
                    *text, encoding, [&](qsizetype done) { return progress.tell(read + done); },
                    load_progress::piece());
            } catch (const std::bad_alloc&) {
                prepared = false;
            }
            if (!prepared) {
                if (!progress.cancelled() && reason) {
                    *reason =
                        QStringLiteral("Not enough memory to hold the file (%1 bytes).").arg(read);
                }
                content.reset();
            } else {
                const int page = pages().current_page();
                main_module::pages().snapshot_before_replacing(page);
                pages().page(page).page_encoding = encoding;
                pages().page(page).page_line_end = page_format::detect_line_end(*content);
                pages().apply_page_format();
                pages().show_new_text(*text);
            }
        }
        if (progress.cancelled()) {
            if (cancelled) *cancelled = true;
            return false;
        }
    }
    if (!content) return false;

    const int page = pages().current_page();
    main_module::pages().page(page).history.forget_redo();
    pages().page(page).page_name = file_name;
    pages().show_caption(page_caption(page));
    delete_own_preview_copy(page, path);
    pages().page(page).page_temp_path = preview_path(path, file_name);
    // The file is the page's own from now on, and the page holds what it holds.
    file_identity::mark_saved(page, path, pages().page(page).page_text);
    return true;
}

bool save_current_page_as(const QString& path, const QString& name) {
    const int page = pages().current_page();
    const text_rope text = pages().page_text_now(page);
    disk_changes::report_interrupted_saves(path);
    delete_own_preview_copy(page);
    recovery::keep_before_saving();
    file_io::write_result written;
    {
        busy_pointer busy;
        written = write_page_file(path, text.bytes());
    }
    if (!written) {
        report_write_error(QStringLiteral("web page"), path, written.error);
        return false;
    }
    file_identity::mark_saved(page, path, text);
    recovery::page_saved();
    pages().page(page).page_name = name;
    pages().page(page).page_temp_path = preview_path(path, name);
    recent_files::remember(recent_files::kind::web_pages, path);
    return true;
}

void open_command(QWidget* owner) {
    file_chooser::show(
        file_chooser::kind::open_dialog, owner, [](const QString& path, const QString& name) {
            if (!load_question::confirm_replacing_unsaved(load_question::load_kind::web_page)) {
                return file_chooser::ok_outcome::hide;
            }
            QString reason;
            bool cancelled = false;
            if (load_into_current_page(path, name, &reason, &cancelled)) {
                recent_files::remember(recent_files::kind::web_pages, path);
                return file_chooser::ok_outcome::hide;
            }
            // A load given up leaves the page as it was, and the chooser goes.
            if (cancelled) return file_chooser::ok_outcome::hide;
            load_error::show(path, reason);
            return file_chooser::ok_outcome::load_error;
        });
}

void save_command(QWidget* owner) {
    const int page = pages().current_page();
    if (pages().page(page).page_file_path.isEmpty()) {
        save_as_command(owner);
        return;
    }
    // A page with its own file goes straight back to it, changed or not.
    const QString path = pages().page(page).page_file_path;
    if (!disk_changes::may_write_over_own_file(page, path)) return;
    disk_changes::report_interrupted_saves(path);
    recovery::keep_before_saving();
    const text_rope text = pages().page_text_now(page);
    const file_io::write_result written = write_page_file(path, text.bytes());
    if (!written) {
        report_write_error(QStringLiteral("web page"), path, written.error);
        return;
    }
    file_identity::mark_saved(page, path, text);
    recovery::page_saved();
}

file_chooser::ending save_as_command(QWidget* owner) {
    const int page = pages().current_page();
    const QString old_path = pages().page(page).page_file_path;
    QString saved_to;
    const file_chooser::ending ending =
        file_chooser::show(file_chooser::kind::saveas_dialog, owner,
                           [page, &saved_to](const QString& path, const QString& name) {
                               if (!may_replace(page, path)) return file_chooser::ok_outcome::stay;
                               if (!disk_changes::may_write_over_own_file(page, path))
                                   return file_chooser::ok_outcome::stay;
                               // A failed write leaves the chooser open, to choose another place or
                               // Cancel.
                               if (!save_current_page_as(path, name))
                                   return file_chooser::ok_outcome::stay;
                               saved_to = path;
                               return file_chooser::ok_outcome::hide;
                           });
    // Asked once the chooser is gone: the other pages' links to the old file.
    if (!saved_to.isEmpty()) moved_page_links::offer(page, old_path, saved_to);
    return ending;
}

file_io::write_result write_page_file(const QString& path, const QByteArray& text) {
    return file_io::write_from_scratch(path, text, file_io::file_kind::users_file);
}

void report_write_error(const QString& what, const QString& path, const QString& reason) {
    message_box::warn(QStringLiteral("The %1 could not be saved in the file \"%2\" (%3).\n\n"
                                     "Nothing was written to that file; the %1 is not saved.")
                          .arg(what, QDir::toNativeSeparators(path), reason),
                      QStringLiteral("Error"));
}

QString preview_path(const QString& path, const QString& name) {
    return path.left(path.size() - name.size()) + QStringLiteral("zk~htmtemp.htm");
}

bool may_replace(int page, const QString& path) {
    // A folder in the way is no file to replace: the save tells why it cannot go there.
    if (!file_io::exists(path) || file_io::is_directory(path) ||
        file_io::same_file(path, pages().page(page).page_file_path)) {
        return true;
    }
    return message_box::ask(QStringLiteral("%1 already exists. Do you want to replace it?")
                                .arg(QDir::toNativeSeparators(path)),
                            QStringLiteral("Save Web Page As"), QMessageBox::No);
}

bool is_file_of_open_page(const QString& path) {
    for (int page = 1; page <= pages().page_count(); ++page) {
        if (file_io::same_file(path, pages().page(page).page_file_path)) return true;
    }
    return false;
}

QString preview_copy_of(int page) {
    const QString& path = pages().page(page).page_temp_path;
    if (path.isEmpty() || !is_file_of_open_page(path)) return path;
    // Beside it, under the first free name of zk~htmtemp2.htm, zk~htmtemp3.htm ...
    const QString stem = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (int n = 2;; ++n) {
        const QString other = stem + QStringLiteral("zk~htmtemp%1.htm").arg(n);
        if (!is_file_of_open_page(other)) return other;
    }
}

void note_preview_written(const QString& path) {
    if (const auto entry = entry_at(path)) written_previews.push_back(*entry);
}

// Only unlinked, never opened first: a link planted at the preview path is no file this run
// wrote, and stays, as does the file it points to. The file of an open page is never a
// preview copy.
void delete_own_preview_copy(int page, const QString& kept) {
    const QString copy = preview_copy_of(page);
    const auto entry = entry_at(copy);
    if (!entry || file_io::same_file(copy, kept)) return;
    const auto known = std::find(written_previews.begin(), written_previews.end(), *entry);
    if (known == written_previews.end()) return;
    if (file_io::remove_file(copy)) written_previews.erase(known);
}

}  // namespace page_files
