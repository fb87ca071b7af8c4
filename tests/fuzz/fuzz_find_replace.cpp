// Find and Replace over any page: the search step and Replace All agree with the reference loop
// (one search, one replacement, on one character after the occurrence's start),
// and an endless loop is reported, never made. Input: a flag byte (bit 0: match case), the
// search position, the find and replacement lengths (0 to 7), then find, replacement and page.

#include <cstdint>

#include "fuzz_support.h"
#include "main_window/find_replace.h"
#include "support/reference_find_replace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const bool match_case = data[0] & 1;
    const qsizetype find_size = data[2] % 8;
    const qsizetype replacement_size = data[3] % 8;
    const QByteArray rest(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    const QByteArray find = rest.left(find_size);
    const QByteArray replacement = rest.mid(find.size(), replacement_size);
    const QByteArray page = rest.mid(find.size() + replacement.size());
    const qsizetype from = 1 + data[1] % (page.size() + 2);

    fuzz_support::require(find_replace::lower_case(page).size() == page.size(),
                          "lower case keeps the length");
    fuzz_support::require(find_replace::search_step(page, find, from, match_case) ==
                              reference_find_replace::search(page, find, from, match_case),
                          "the search step finds the first occurrence");

    // A run that ends makes at most one replacement per character of the page, and one more.
    bool endless = false;
    const find_replace::replace_all_result expected = reference_find_replace::replace_all(
        page, find, replacement, from, match_case, page.size() + 2, &endless);
    const find_replace::replace_all_result run =
        find_replace::replace_all(page, find, replacement, from, match_case);
    if (endless) {
        fuzz_support::require(run.result == find_replace::outcome::endless_empty_find ||
                                  run.result == find_replace::outcome::endless_replacement,
                              "an endless run is reported");
        return 0;
    }
    fuzz_support::require(run.result == find_replace::outcome::done, "an ending run is made");
    fuzz_support::require(run.text == expected.text, "the text of the reference loop");
    fuzz_support::require(run.count == expected.count, "the count of the reference loop");
    fuzz_support::require(run.caret == expected.caret, "the caret of the reference loop");
    return 0;
}
