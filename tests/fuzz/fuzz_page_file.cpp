// The page loader: any file loads into the page byte for byte.

#include <cstdint>

#include "core/main_module.h"
#include "core/page_editor.h"
#include "files/page_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace main_module;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz_support::reset_state();
    fuzz_support::put_file(QStringLiteral("page.htm"), input);
    const bool loaded = page_files::load_into_current_page(
        fuzz_support::sandbox() + QStringLiteral("/page.htm"), QStringLiteral("page.htm"));
    fuzz_support::require(loaded, "a readable file loads");
    fuzz_support::require(editor->text_bytes() == input, "the editor holds the file's bytes");
    fuzz_support::require(QByteArray(page_text[current_page]) == input, "the page holds the file's bytes");
    fuzz_support::require(page_count == 1 && current_page == 1, "one page");
    return 0;
}
