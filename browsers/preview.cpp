#include "browsers/preview.h"

#include <QDir>
#include <QProcess>

#include "browsers/browser_choice.h"
#include "browsers/browser_files.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

namespace preview {

void preview_page(QWidget* owner, const std::function<void()>& before_start) {
    QByteArray browser = browser_files::read_default_path();
    if (browser_files::program_of(browser).isEmpty()) {
        if (browser_choice::show_browser_dialog(owner) != browser_choice::chooser_end::chosen) {
            return;
        }
        // A default that could not be stored leaves no browser to start.
        browser = browser_files::read_default_path();
        if (browser_files::program_of(browser).isEmpty()) return;
    }

    // Never over the file of an open page, which may be named like the preview copy.
    const QString preview_file = page_files::preview_copy_of(pages().current_page());
    if (!preview_file.isEmpty()) {
        file_io::write_result written;
        {
            busy_pointer busy;
            written = file_io::write_from_scratch(
                preview_file, pages().page_text_now(pages().current_page()).bytes(),
                file_io::file_kind::editors_own_file);
        }
        if (written) page_files::note_preview_written(preview_file);
        // The browser still starts, on whatever the file holds: the user now knows why.
        if (!written) {
            message_box::warn(QStringLiteral("The page could not be written to its preview copy "
                                             "\"%1\" (%2).")
                                  .arg(QDir::toNativeSeparators(preview_file), written.error),
                              QStringLiteral("Preview"));
        }
    }
    if (before_start) before_start();
    start_browser(browser, preview_file);
}

bool start_browser(const QByteArray& path_field, const QString& preview_file) {
    const QString program = browser_files::program_of(path_field);
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, {preview_file});
}

}  // namespace preview
