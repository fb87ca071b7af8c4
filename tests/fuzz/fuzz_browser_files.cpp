// The two browser-file readers: any list file and any default file give 0 to 20 browsers
// with whole fields, and nothing crashes. The first input byte splits the rest between the
// two files.

#include <cstdint>

#include "browsers/browser_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace browser_files;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.isEmpty() ? 0 : qsizetype(uint8_t(input[0])) * input.size() / 256;
    const QByteArray rest = input.mid(1);
    fuzz_support::reset_state();
    fuzz_support::put_file(QStringLiteral("zk~allbrowsers.zk"), rest.mid(split));
    fuzz_support::put_file(QStringLiteral("zk~browser.zk"), rest.left(split));
    browser_files::load_from(fuzz_support::sandbox());
    fuzz_support::require(browser_count >= 0 && browser_count <= max_browsers,
                          "browser_count in 0..20");
    fuzz_support::require(browser_count == std::min<qsizetype>(rest.mid(split).size() / 130, 20),
                          "whole records counted");
    for (int i = 1; i <= browser_count; ++i) {
        fuzz_support::require(browser_name[i].size() == 30 && browser_path[i].size() == 100,
                              "list fields taken whole");
    }
    fuzz_support::require(default_browser_name.isEmpty() || default_browser_name.size() == 20,
                          "default name field whole");
    fuzz_support::require(default_browser_path.isEmpty() || default_browser_path.size() == 100,
                          "default path field whole");
    (void)browser_files::program_of(browser_files::read_default_path());
    return 0;
}
