// Page files and project files: opening and saving a large page, opening a project of a
// hundred pages, each against the same bytes read or written with plain file calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <vector>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "files/project_file.h"
#include "main_window/main_window.h"
#include "text/project.h"

namespace bench {
namespace {

using namespace main_module;

QByteArray plain_read(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    QByteArray bytes(info.st_size, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got <= 0) break;
        done += got;
    }
    ::close(fd);
    return bytes;
}

void plain_write(const QString& path, const QByteArray& bytes, bool sync) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put <= 0) break;
        done += put;
    }
    if (sync) ::fsync(fd);
    ::close(fd);
}

void page_open_and_save(main_window& window) {
    section("Page files");
    const QString directory = make_temp_dir();
    const QString path = directory + QStringLiteral("/big.htm");
    const QByteArray page = make_page(10 * 1024 * 1024);
    write_file(path, page);

    // Each time into an empty page: opening the same bytes again would find nothing to change.
    const double open = median_us(
        9, [&] { page_files::open_into_current_page(path); },
        [&] { window.editor()->set_text_bytes({}); });
    if (window.editor()->text_bytes() != page) std::puts("the opened page differs from its file!");
    const double read = median_us(9, [&] {
        if (plain_read(path).size() != page.size()) std::puts("short read");
    });
    report("open a page, 10 MB", open, "open + read + close", read, 3.0);
    // What the editor widget alone costs to take the text: it copies it into a document of
    // its own, indexes its lines and makes room for its colouring.
    const double widget = median_us(
        9, [&] { window.editor()->set_text_bytes(page); },
        [&] { window.editor()->set_text_bytes({}); });
    report("  of which the widget taking the 10 MB text", widget, "open + read + close", read);
    // Reading the page's encoding and line end: a pass that checks it is UTF-8 and one that
    // counts its line ends.
    const double format = median_us(9, [&] {
        if (page_format::detect_encoding(page) == page_format::encoding::utf8 ||
            page_format::detect_line_end(page) != page_format::line_end::cr_lf) {
            std::puts("the sample page is read as another format!");
        }
    });
    report("  of which finding its encoding and line end", format, "open + read + close", read);

    const QString saved = directory + QStringLiteral("/saved.htm");
    const QString plain = directory + QStringLiteral("/plain.htm");
    const double save = median_us(9, [&] {
        pages().current().page_file_path = saved;
        page_files::save_command(&window);
    });
    if (file_io::read_whole(saved) != page) std::puts("the saved file differs from the page!");
    const double durable = median_us(9, [&] { plain_write(plain, page, true); });
    report("save a page, 10 MB (temp file, fsync, rename)", save, "open + write + fsync + close",
           durable, 3.0);
    // What a user's own copy costs: cp, then the copy synced to disk.
    const double copied = median_us(9, [&] {
        QProcess::execute(QStringLiteral("cp"), {saved, plain});
        const int fd = ::open(QFile::encodeName(plain).constData(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    });
    report("save a page, 10 MB, against cp", save, "cp + fsync of the copy", copied, 1.5);

    // A file with a second name is written in place, behind a synced backup of its old content.
    const QString linked = directory + QStringLiteral("/linked.htm");
    write_file(linked, page);
    ::link(QFile::encodeName(linked).constData(),
           QFile::encodeName(directory + QStringLiteral("/second-name.htm")).constData());
    const double in_place = median_us(9, [&] {
        pages().current().page_file_path = linked;
        page_files::save_command(&window);
    });
    if (file_io::read_whole(linked) != page) std::puts("the page saved in place differs!");
    report("save a hard-linked page, 10 MB (backup, write in place)", in_place,
           "open + write + fsync + close", durable, 4.0);
}

void project_open() {
    section("Project files");
    const QString directory = make_temp_dir();
    QByteArray records;
    QStringList paths;
    for (int n = 1; n <= 100; ++n) {
        const QString name = QStringLiteral("page%1.htm").arg(n);
        const QString path = directory + QLatin1Char('/') + name;
        write_file(path, make_page(100 * 1024));
        paths.append(path);
        records += name.toLatin1().leftJustified(50, ' ') + path.toLatin1().leftJustified(50, ' ');
    }
    const QString project = directory + QStringLiteral("/site.zkj");
    write_file(project, records);
    const double open = median_us(21, [&] {
        if (!project_file::load_project(project)) std::puts("the project did not load!");
    });
    // The pages are held together, as a project holds them: each in memory of its own.
    std::vector<QByteArray> held;
    const double read = median_us(
        21,
        [&] {
            for (const QString& path : paths) held.push_back(plain_read(path));
        },
        [&] { held.clear(); });
    report("open a project of 100 pages of 100 KB", open, "read the 100 files", read, 2.0);
}

}  // namespace

void run_files(main_window& window) {
    if (wanted("files")) page_open_and_save(window);
    if (wanted("project")) project_open();
    main_module::pages().resize(1);
    main_module::pages().switch_to_page(1, main_module::shown_text::drop);
    window.editor()->set_text_bytes({});
}

}  // namespace bench
