// The page loader: any regular file, of any size, loads into the page byte for byte, also
// through a symbolic link; a directory, a pipe, a device or a dangling link is refused and
// leaves the page as it was. The first input byte picks the kind of file, the rest is its
// content.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdint>

#include "editor/page_editor.h"
#include "files/page_files.h"
#include "fuzz_support.h"
#include "text/project.h"

namespace {

enum class kind { regular, large, link_to_regular, directory, pipe, device, dangling_link, count };

// A page beyond the first read's size: the content repeated to at least 64 KB plus a tail.
QByteArray large_content(const QByteArray& content) {
    if (content.isEmpty()) return QByteArray(70000, '\0');
    QByteArray large;
    while (large.size() < 65536) large += content;
    return large + content.left(content.size() / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace main_module;
    page_editor* const editor = &fuzz_support::editor();
    if (size == 0) return 0;
    const auto shape = kind(data[0] % uint8_t(kind::count));
    QByteArray content(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (shape == kind::large) content = large_content(content);

    fuzz_support::reset_state();
    editor->set_text_bytes("before the load");
    pages().page(1).page_text = editor->text();
    const QString path = fuzz_support::sandbox() + QStringLiteral("/page.htm");
    const QByteArray name = QFile::encodeName(path);
    QFile::remove(path);
    QDir(path).removeRecursively();
    switch (shape) {
        case kind::regular:
        case kind::large:
            fuzz_support::put_file(QStringLiteral("page.htm"), content);
            break;
        case kind::link_to_regular:
            fuzz_support::put_file(QStringLiteral("target.htm"), content);
            fuzz_support::require(::symlink("target.htm", name.constData()) == 0, "link made");
            break;
        case kind::directory:
            fuzz_support::require(QDir().mkpath(path), "directory made");
            break;
        case kind::pipe:
            fuzz_support::require(::mkfifo(name.constData(), 0600) == 0, "pipe made");
            break;
        case kind::device:
            fuzz_support::require(::symlink("/dev/zero", name.constData()) == 0, "link made");
            break;
        case kind::dangling_link:
            fuzz_support::require(::symlink("nowhere.htm", name.constData()) == 0, "link made");
            break;
        case kind::count:
            break;
    }

    const bool loaded = page_files::load_into_current_page(path, QStringLiteral("page.htm"));
    fuzz_support::require(pages().page_count() == 1 && pages().current_page() == 1, "one page");
    if (shape == kind::regular || shape == kind::large || shape == kind::link_to_regular) {
        fuzz_support::require(loaded, "a regular file loads");
        fuzz_support::require(editor->text_bytes() == content, "the editor holds the file's bytes");
        fuzz_support::require(QByteArray(pages().page(1).page_text) == content,
                              "the page holds the file's bytes");
        fuzz_support::require(pages().page(1).page_name == QStringLiteral("page.htm"),
                              "the page takes the name");
    } else {
        fuzz_support::require(!loaded, "only a regular file loads");
        fuzz_support::require(editor->text_bytes() == "before the load", "the editor is untouched");
        fuzz_support::require(QByteArray(pages().page(1).page_text) == "before the load",
                              "the page is untouched");
        fuzz_support::require(pages().page(1).page_name == QStringLiteral("Untitled"),
                              "the name is untouched");
    }
    return 0;
}
