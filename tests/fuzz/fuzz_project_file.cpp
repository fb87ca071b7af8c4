// The project loader: any project file either loads 1 to 100 pages or is refused, and a
// refused file leaves the page table exactly as it was.

#include <cstdint>

#include "core/main_module.h"
#include "core/page_editor.h"
#include "files/project_file.h"
#include "fuzz_support.h"

namespace {

struct page_table_state {
    int count;
    int current;
    QList<QByteArray> texts;
    QStringList names, files, previews;
    QByteArray editor_text;

    static page_table_state take() {
        using namespace main_module;
        page_table_state state{page_count, current_page, {}, {}, {}, {}, editor->text_bytes()};
        for (int p = 1; p <= max_pages; ++p) {
            state.texts << QByteArray(page_text[p]);
            state.names << page_name[p];
            state.files << page_file_path[p];
            state.previews << page_temp_path[p];
        }
        return state;
    }
    bool operator==(const page_table_state&) const = default;
};

// A missing page file is created empty: only files named below the sandbox are fuzzed, so
// that no input makes files elsewhere on the machine.
bool stays_in_sandbox(const QByteArray& input) {
    for (qsizetype at = 50; at < input.size(); at += 100) {
        const QByteArray path = input.mid(at, 50);
        if (path.startsWith('/') || path.contains("..") || path.contains('~')) return false;
    }
    return true;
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
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!stays_in_sandbox(input)) return 0;
    fuzz_support::reset_state();
    page_text[1] = QByteArray("before the load");
    editor->set_text_bytes("before the load");
    fuzz_support::put_file(QStringLiteral("site.zkj"), input);
    const page_table_state before = page_table_state::take();
    const bool loaded = project_file::load_project(fuzz_support::sandbox() + QStringLiteral("/site.zkj"));
    fuzz_support::require(page_count >= 1 && page_count <= max_pages, "page_count in 1..100");
    fuzz_support::require(current_page >= 1 && current_page <= page_count, "current_page in range");
    if (loaded) {
        fuzz_support::require(input.size() % 100 == 0 && page_count == input.size() / 100,
                              "one page per record");
        fuzz_support::require(editor->text_bytes() == QByteArray(page_text[1]), "page 1 shown");
    } else {
        fuzz_support::require(page_table_state::take() == before, "a refused file changes nothing");
    }
    return 0;
}
