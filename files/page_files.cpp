#include "files/page_files.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>

#include "core/dialog_support.h"
#include "core/main_module.h"
#include "core/message_box.h"
#include "core/page_editor.h"

namespace page_files {

using namespace main_module;

bool open_into_current_page(const QString& path) {
    const QFileInfo info(path);
    if (load_into_current_page(info.absoluteFilePath(), info.fileName())) return true;
    show_load_error();
    return false;
}

bool load_into_current_page(const QString& path, const QString& file_name) {
    std::optional<QByteArray> content;
    {
        busy_pointer busy;
        content = file_io::read_whole(path);
        if (content) editor->set_text_bytes(*content);
    }
    if (!content) return false;

    const int page = current_page;
    page_text[page] = editor->text();  // the same text, shared
    page_name[page] = file_name;
    if (page_button) page_button->setText(page_caption(page));
    delete_preview_copy(page);
    page_temp_path[page] = preview_path(path, file_name);
    // A loaded page counts as not saved: the next Save asks for a file, offering its name.
    page_file_path[page].clear();
    return true;
}

void show_load_error() {
    message_box::warn(QStringLiteral("There was an error loading the file. The file may be too "
                                     "big (above 32K) or not in a format Elvarin can read."),
                      QStringLiteral("Error"));
}

bool save_current_page_as(const QString& path, const QString& name) {
    const int page = current_page;
    delete_preview_copy(page);
    file_io::write_result written;
    {
        busy_pointer busy;
        written = write_page_file(path, editor->text_bytes());
    }
    if (!written) {
        page_file_path[page].clear();
        report_write_error(QStringLiteral("web page"), path, written.error);
        return false;
    }
    page_file_path[page] = path;
    page_name[page] = name;
    page_temp_path[page] = preview_path(path, name);
    return true;
}

void open_command(QWidget* owner) {
    file_chooser::show(file_chooser::kind::open_dialog, owner,
                       [](const QString& path, const QString& name) {
                           if (load_into_current_page(path, name))
                               return file_chooser::ok_outcome::hide;
                           show_load_error();
                           return file_chooser::ok_outcome::load_error;
                       });
}

void save_command(QWidget* owner) {
    const int page = current_page;
    if (page_file_path[page].isEmpty()) {
        save_as_command(owner);
        return;
    }
    const QString path = page_file_path[page];
    const file_io::write_result written = write_page_file(path, editor->text_bytes());
    if (!written) {
        page_file_path[page].clear();
        report_write_error(QStringLiteral("web page"), path, written.error);
    }
}

file_chooser::ending save_as_command(QWidget* owner) {
    return file_chooser::show(
        file_chooser::kind::saveas_dialog, owner,
        [](const QString& path, const QString& name) {
            // A failed write leaves the chooser open, to choose another place or Cancel.
            if (!save_current_page_as(path, name)) return file_chooser::ok_outcome::stay;
            save_cancelled = 0;
            return file_chooser::ok_outcome::hide;
        },
        [] { save_cancelled = 1; });
}

file_io::write_result write_page_file(const QString& path, const QByteArray& text) {
    return file_io::write_from_scratch(path, text);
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

// Only unlinked, never opened first: a link planted at the preview path is removed, and the
// file it points to stays untouched.
void delete_preview_copy(int page) {
    if (!page_temp_path[page].isEmpty()) file_io::remove_file(page_temp_path[page]);
}

}  // namespace page_files
