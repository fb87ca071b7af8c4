// The project loader: any project file either loads 1 to 100 pages or is refused, and a
// refused file leaves the page table exactly as it was.

#include <QFile>
#include <cstdint>
#include <optional>

#include "editor/page_editor.h"
#include "files/project_file.h"
#include "fuzz_support.h"
#include "text/project.h"

namespace {

struct page_table_state {
    int count;
    int current;
    QList<QByteArray> texts;
    QStringList names, files, previews;
    QByteArray editor_text;

    static page_table_state take() {
        using namespace main_module;
        page_editor* const editor = &fuzz_support::editor();
        page_table_state state{pages().page_count(), pages().current_page(), {}, {}, {}, {},
                               editor->text_bytes()};
        for (int p = 1; p <= pages().page_count(); ++p) {
            state.texts << QByteArray(pages().page(p).page_text);
            state.names << pages().page(p).page_name;
            state.files << pages().page(p).page_file_path;
            state.previews << pages().page(p).page_temp_path;
        }
        return state;
    }
    bool operator==(const page_table_state&) const = default;
};

// A missing page file is created empty, so the input may not name files elsewhere on the
// machine. Absolute paths, the form the editor itself writes, are kept: each is moved under
// the sandbox, which is then the root they name. A path that climbs out with ".." is skipped.
std::optional<QByteArray> under_sandbox(QByteArray input) {
    const QByteArray root = QFile::encodeName(fuzz_support::sandbox());
    for (qsizetype at = 50; at < input.size(); at += 100) {
        const QByteArray field = input.mid(at, 50);
        if (field.contains("..")) return std::nullopt;
        if (!field.startsWith('/')) continue;
        const QByteArray moved = (root + field).left(50);
        input.replace(at, moved.size(), moved);
    }
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialise();
    fuzz_support::put_file(QStringLiteral("index.htm"), "<HTML>index</HTML>\r\n");
    fuzz_support::put_file(QStringLiteral("about.htm"), QByteArray("about\0page\n", 11));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace main_module;
    page_editor* const editor = &fuzz_support::editor();
    const std::optional<QByteArray> sandboxed =
        under_sandbox(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!sandboxed) return 0;
    const QByteArray& input = *sandboxed;
    fuzz_support::reset_state();
    pages().page(1).page_text = QByteArray("before the load");
    editor->set_text_bytes("before the load");
    fuzz_support::put_file(QStringLiteral("site.zkj"), input);
    const page_table_state before = page_table_state::take();
    const bool loaded =
        project_file::load_project(fuzz_support::sandbox() + QStringLiteral("/site.zkj"));
    fuzz_support::require(pages().page_count() >= 1 && pages().page_count() <= max_pages,
                          "pages().page_count() in 1..100");
    fuzz_support::require(
        pages().current_page() >= 1 && pages().current_page() <= pages().page_count(),
        "pages().current_page() in range");
    if (loaded) {
        fuzz_support::require(input.size() % 100 == 0 && pages().page_count() == input.size() / 100,
                              "one page per record");
        fuzz_support::require(editor->text_bytes() == QByteArray(pages().page(1).page_text),
                              "page 1 shown");
        for (int page = 1; page <= pages().page_count(); ++page) {
            fuzz_support::require(
                pages().page(page).page_temp_path.startsWith(fuzz_support::sandbox() + '/'),
                "every page file in the sandbox");
        }
    } else {
        fuzz_support::require(page_table_state::take() == before, "a refused file changes nothing");
    }
    return 0;
}
