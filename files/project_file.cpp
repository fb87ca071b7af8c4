/*
 * Turns the page table into the fixed-size records of a project file and back, and runs the
 * commands that save and open projects. Saving first gets each page into a file of its own, then
 * builds all records in memory before writing them. Loading reads the pages into a separate list
 * and prepares the first one's document, and only then replaces the page table, so a failure or
 * Cancel leaves the pages as they were. load_project shows no message itself: its callers report
 * the error and add the file to the recent projects.
 */
#include "files/project_file.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <new>
#include <optional>
#include <vector>

#include "files/file_chooser.h"
#include "files/file_identity.h"
#include "files/file_io.h"
#include "files/load_error.h"
#include "files/load_progress.h"
#include "files/load_question.h"
#include "files/page_files.h"
#include "files/recent_files.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/fixed_record.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace project_file {

using namespace main_module;

namespace {

bool has_control_byte(const QByteArray& bytes) {
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 on would be negative and pass for control bytes;
        // the cast keeps the letters they encode acceptable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

// A name cut to its field is cut between characters, never inside one.
QByteArray name_field(const QString& name) {
    QByteArray bytes = file_io::encode_name(name);
    if (bytes.size() > field_width) {
        // bytes[end] is the first byte to be dropped. While it is a UTF-8 continuation byte, the
        // cut would split a character, so end moves back. With 49 ASCII bytes and a two-byte
        // character, end goes from 50 to 49 and the whole character is left out.
        qsizetype end = field_width;
        while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
        bytes.truncate(end);
    }
    return fixed_record::field(bytes, field_width);
}

// Blanks at the start or inside stay; a field of nothing but blanks gives an empty result.
QByteArray without_trailing_blanks(const QByteArray& field) {
    qsizetype end = field.size();
    while (end > 0 && field[end - 1] == ' ') --end;
    return field.left(end);
}

// A page of a project file being loaded, before it goes into the page table.
struct loaded_page {
    QString name;
    QString path;
    QByteArray text;
    QString temp_path;
};

// Gives nothing in two cases that load_project tells apart by detail: left as it was, the record
// holds no usable path; filled in, the page's file or its directory is at fault.
std::optional<loaded_page> read_page(const QByteArray& record, const QString& project_directory,
                                     QString* detail, const file_io::read_progress& progress) {
    const QByteArray path_bytes =
        without_trailing_blanks(fixed_record::read_field(record, field_width, field_width));
    if (path_bytes.isEmpty() || has_control_byte(path_bytes)) return std::nullopt;

    loaded_page page;
    page.name = file_io::decode_name(
        without_trailing_blanks(fixed_record::read_field(record, 0, field_width)));
    page.path = file_io::decode_name(path_bytes);
    // A relative path counts from the project file's place, not from the working directory:
    // "../b/x.htm" in a project in /w/a becomes /w/b/x.htm.
    if (!page.path.startsWith(QLatin1Char('/')))
        page.path = QDir::cleanPath(project_directory + QLatin1Char('/') + page.path);

    // Read first: a page file that is there is looked up once, not once more beforehand.
    QString reason;
    if (std::optional<QByteArray> text =
            file_io::read_whole(page.path, &reason, progress, load_progress::piece())) {
        page.text = std::move(*text);
    } else {
        const auto failed = [&] {
            if (detail) *detail = load_error::detail(page.path, reason);
            return std::nullopt;
        };
        if (file_io::exists(page.path)) return failed();  // too big, a folder, not readable
        // Opened empty, and made by its first save; its directory must exist.
        if (!file_io::is_directory(QFileInfo(page.path).absolutePath())) return failed();
    }
    page.temp_path = loaded_preview_path(page.path, page.name);
    return page;
}

}  // namespace

std::optional<QByteArray> path_field(const QString& page_path, const QString& project_directory) {
    const QByteArray full = file_io::encode_name(page_path);
    // read_page refuses a path with such bytes, so it is not written in the first place.
    if (has_control_byte(full)) return std::nullopt;
    // The limit counts encoded bytes, not characters: 50 bytes just fit, and a name with accented
    // letters reaches the limit sooner than its length suggests.
    if (full.size() <= field_width) return fixed_record::field(full, field_width);
    // For a project in /w/site, the page /w/site/en/x.htm is held as "en/x.htm". It may also climb
    // with "..", which read_page resolves again.
    const QByteArray relative =
        file_io::encode_name(QDir(project_directory).relativeFilePath(QDir::cleanPath(page_path)));
    if (relative.size() <= field_width) return fixed_record::field(relative, field_width);
    return std::nullopt;
}

// Each page needs a file before this is called: an empty path would become a field of blanks,
// which read_page refuses on loading. The first page whose path cannot be held ends the work, and
// no partial bytes are returned.
std::optional<QByteArray> project_bytes(const QString& project_directory, int* too_long_page) {
    QByteArray bytes;
    bytes.reserve(qsizetype(pages().page_count()) * record_size);
    for (int page = 1; page <= pages().page_count(); ++page) {
        const std::optional<QByteArray> path =
            path_field(pages().page(page).page_file_path, project_directory);
        if (!path) {
            if (too_long_page) *too_long_page = page;
            return std::nullopt;
        }
        bytes += name_field(pages().page(page).page_name);
        bytes += *path;
    }
    return bytes;
}

bool write_project(const QString& path) {
    int too_long = 0;
    // All records are made before the file is touched, so a path that does not fit leaves an
    // earlier project file as it was.
    const std::optional<QByteArray> bytes =
        project_bytes(QFileInfo(path).absolutePath(), &too_long);
    if (!bytes) {
        message_box::warn(
            QStringLiteral("The path of the file of %1 is too long to be kept in the project file, "
                           "even counted from the project's folder. Please save the project "
                           "nearer to its pages, or save the page under a shorter path.")
                .arg(page_caption(too_long)),
            QStringLiteral("Path Too Long"));
        return false;
    }
    file_io::write_result written;
    {
        // The block takes the busy pointer away before any error message is shown.
        busy_pointer busy;
        written = file_io::write_from_scratch(path, *bytes);
    }
    if (!written) {
        page_files::report_write_error(QStringLiteral("project"), path, written.error);
        return false;
    }
    recent_files::remember(recent_files::kind::projects, path);
    return true;
}

bool load_project(const QString& path, QString* detail, bool* cancelled) {
    // Cleared first, so that an early failure is not taken for a Cancel.
    if (cancelled) *cancelled = false;
    busy_pointer busy;
    QString reason;
    const std::optional<QByteArray> bytes = file_io::read_whole(path, &reason);
    if (!bytes) {
        if (detail) *detail = load_error::detail(path, reason);
        return false;
    }
    const qsizetype count = fixed_record::record_count(*bytes, record_size);
    // Only whole records count: 300 bytes are three pages, while 250 are refused for the 50 left
    // over. An empty file is refused by its own test, as its size leaves no remainder.
    if (bytes->isEmpty() || bytes->size() % record_size != 0 || count > max_pages) {
        if (detail) {
            *detail = load_error::detail(
                path, QStringLiteral("A project file holds 1 to %1 records of %2 bytes; this "
                                     "one holds %3 bytes.")
                          .arg(max_pages)
                          .arg(record_size)
                          .arg(bytes->size()));
        }
        return false;
    }

    // Every page is read, and the first put into a document of its own, before the page table
    // changes: a long load shows its progress, and a Cancel leaves everything as it was. The
    // bar has a step for each page read and one for the first page put into the editor.
    constexpr qint64 step = 1000;
    // With three pages the bar runs to 4000: reading fills it to 3000, and preparing the first
    // page's document takes the last 1000.
    load_progress progress(QStringLiteral("Open Project"), path, (count + 1) * step,
                           pages().view_widget());
    const auto given_up = [&] {
        if (cancelled) *cancelled = true;
        return false;
    };
    const QString project_directory = QFileInfo(path).absolutePath();
    std::vector<loaded_page> loaded;
    loaded.reserve(size_t(count));
    for (qsizetype n = 1; n <= count; ++n) {
        const qint64 before = (n - 1) * step;
        std::optional<loaded_page> page =
            read_page(fixed_record::record(*bytes, record_size, n), project_directory, detail,
                      [&](qint64 read, qint64 size) {
                          // Halfway through the second page this gives 1000 + 500 = 1500.
                          // Multiplying before dividing keeps the fraction, and a size of 0 counts
                          // as a full step instead of dividing by zero.
                          return progress.tell(before + (size > 0 ? read * step / size : step));
                      });
        // Has to come before the test for a missing page: a read cut short by Cancel can come back
        // empty too, and would be reported as a damaged file.
        if (progress.cancelled()) return given_up();
        if (!page) {
            // An empty detail means that read_page found no usable path in the record, so the
            // project file is named as the one at fault.
            if (detail && detail->isEmpty()) {
                *detail = load_error::detail(
                    path, QStringLiteral("Record %1 names no page file.").arg(n));
            }
            return false;
        }
        loaded.push_back(std::move(*page));
    }
    // The widget's document of the first page may find the memory gone (an address-space
    // limit, a full machine): the project is then refused, and the pages stay as they were.
    std::optional<text_rope> first;
    page_format::encoding first_encoding{};
    bool prepared = false;
    try {
        first.emplace(loaded.front().text);
        first_encoding = page_format::detect_encoding(loaded.front().text);
        prepared = pages().prepare_text(
            *first, first_encoding,
            [&](qsizetype done) {
                return progress.tell(count * step + done * step / first->size());
            },
            load_progress::piece());
    } catch (const std::bad_alloc&) {
        prepared = false;
    }
    if (!prepared) {
        // A failed preparation may also be the user's Cancel, which is no error and gets no
        // detail.
        if (progress.cancelled()) return given_up();
        if (detail) {
            *detail =
                load_error::detail(loaded.front().path,
                                   QStringLiteral("Not enough memory to hold the file (%1 bytes).")
                                       .arg(loaded.front().text.size()));
        }
        return false;
    }
    // What the replaced pages held stays one Undo away.
    for (int n = 1; n <= std::min(pages().page_count(), int(count)); ++n)
        main_module::pages().snapshot_before_replacing(n);
    // The pages kept keep their histories; pages beyond them start afresh.
    pages().resize(int(count));
    // No step from here on can refuse the load. The table now has one page for each entry of
    // loaded, page n taking entry n - 1.
    for (int n = 1; n <= pages().page_count(); ++n) {
        loaded_page& page = loaded[size_t(n - 1)];
        web_page& taken = pages().page(n);
        taken.page_name = page.name;
        taken.page_temp_path = page.temp_path;
        if (n == 1) {  // the text prepared, in its format
            taken.page_encoding = first_encoding;
            taken.page_line_end = page_format::detect_line_end(page.text);
            // The same text and encoding that prepare_text was given, so the page agrees with the
            // document prepared from them.
            taken.page_text = *first;
        } else {
            // The format is detected before the next statement moves the text away.
            detect_page_format(n, page.text);  // an empty text gives a new page's format
            taken.page_text = std::move(page.text);
        }
        // Comes after the page has its new text, which is passed on as the saved state together
        // with the path.
        file_identity::mark_saved(n, page.path, taken.page_text);
        // Redo steps left in a kept history belong to the text just replaced.
        main_module::pages().page(n).history.forget_redo();
    }
    // What the editor still shows belongs to the replaced pages, so it is dropped rather than
    // kept.
    pages().switch_to_page(1, shown_text::drop, caret_at::start);
    return true;
}

QString loaded_preview_path(const QString& page_path, const QString& page_name) {
    const qsizetype start = page_path.size() - page_name.size();
    // The name must be the whole last part of the path: "a.htm" fits /w/a.htm, but "b.htm" does
    // not fit /w/ab.htm, where the character before it is "a". A name longer than the path fails
    // endsWith, so the negative start is never used as an index.
    const bool name_ends_path = !page_name.isEmpty() && page_path.endsWith(page_name) &&
                                (start == 0 || page_path[start - 1] == QLatin1Char('/'));
    if (name_ends_path) return page_files::preview_path(page_path, page_name);
    return file_io::join_path(QFileInfo(page_path).absolutePath(),
                              QStringLiteral("zk~htmtemp.htm"));
}

namespace {

void show_project_load_error(bool by_double_click, const QString& detail) {
    message_box::warn(by_double_click
                          ? QStringLiteral("There was an error loading the file. The file may not "
                                           "be an Elvarin project file.")
                          : QStringLiteral("There was an error loading the file. The file may not "
                                           "be an Elvarin project file or it may have been "
                                           "corrupted."),
                      QStringLiteral("Error"), detail);
}

}  // namespace

bool open_project_file(const QString& path) {
    QString detail;
    bool cancelled = false;
    if (load_project(path, &detail, &cancelled)) {
        recent_files::remember(recent_files::kind::projects, path);
        return true;
    }
    // The user gave the load up, so there is nothing to report, and the recent projects stay as
    // they are.
    if (cancelled) return false;
    show_project_load_error(false, detail);
    // A file that is there but cannot be loaded stays among the recent projects; only a missing
    // one is taken out.
    if (!file_io::exists(path)) recent_files::forget(recent_files::kind::projects, path);
    return false;
}

void save_project_as_command(QWidget* owner) {
    // Comes before the loop, so that the check for unsaved pages takes in the text now in the
    // editor.
    pages().store_page();
    bool told = false;
    for (int page = 1; page <= pages().page_count(); ++page) {
        // A page goes into the project by its own file, as that file holds it.
        if (!pages().page(page).page_file_path.isEmpty() && !pages().page_unsaved(page)) continue;
        // The explanation is shown once, however many pages need saving.
        if (!told) {
            message_box::inform(
                QStringLiteral("You will have to save the individual web pages "
                               "before saving the project file."));
            told = true;
        }
        // The page is brought up first, so that the user sees which one the chooser is about to
        // save.
        pages().switch_to_page(page);
        // Cancel, or closing the chooser by its close box, ends the command.
        if (page_files::save_as_command(owner) != file_chooser::ending::ok) return;
    }
    file_chooser::show(file_chooser::kind::project_saveas_dialog, owner,
                       [](const QString& path, const QString&) {
                           // write_project has already said what went wrong; the chooser stays
                           // open for another name or folder.
                           return write_project(path) ? file_chooser::ok_outcome::hide
                                                      : file_chooser::ok_outcome::stay;
                       });
}

void open_project_command(QWidget* owner) {
    file_chooser::show(
        file_chooser::kind::project_open_dialog, owner, [](const QString& path, const QString&) {
            // Asked only once a file has been chosen, and before anything is loaded; a no closes
            // the chooser and keeps the pages.
            if (!load_question::confirm_replacing_unsaved(load_question::load_kind::project)) {
                return file_chooser::ok_outcome::hide;
            }
            QString detail;
            bool cancelled = false;
            if (load_project(path, &detail, &cancelled)) {
                recent_files::remember(recent_files::kind::projects, path);
                return file_chooser::ok_outcome::hide;
            }
            // A load given up leaves the pages as they were, and the chooser goes.
            if (cancelled) return file_chooser::ok_outcome::hide;
            // The wording depends on whether the file was chosen by a double click; the detail is
            // the same.
            show_project_load_error(file_chooser::ok_by_double_click(), detail);
            return file_chooser::ok_outcome::load_error;
        });
}

}  // namespace project_file
