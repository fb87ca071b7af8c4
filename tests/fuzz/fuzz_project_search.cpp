// Find in Project over any page and any pattern: a pattern compiles or says why; a search ends
// (or reports a pattern that takes too long); its matches lie in the page in order, without
// overlapping; each match put back in brackets gives exactly the page with brackets at the
// listed places, and each match replaced by itself the page as it was. Input: a flag byte
// (bit 0: UTF-8 page, 1: pattern, 2: match case, 3: whole word, bits 4 and 5: the scope), the
// pattern's length in bytes (0 to 31), then the pattern (UTF-8) and the page.

#include <cstdint>

#include "fuzz_support.h"
#include "html/project_search.h"

using namespace project_search;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const page_format::encoding encoding =
        (data[0] & 1) ? page_format::encoding::utf8 : page_format::encoding::eight_bit;
    options wanted;
    wanted.regular_expression = data[0] & 2;
    wanted.match_case = data[0] & 4;
    wanted.whole_word = data[0] & 8;
    wanted.where = static_cast<scope>(((data[0] >> 4) & 3) % 3);
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QByteArray pattern = rest.left(data[1] % 32);
    const QByteArray page = rest.mid(pattern.size());
    wanted.find = QString::fromUtf8(pattern);

    const search prepared(wanted);
    if (!prepared.valid()) {
        fuzz_support::require(!prepared.error().isEmpty(), "a pattern that fails says why");
        return 0;
    }
    const page_result found = find_in_page(prepared, page, encoding);
    if (found.result == outcome::too_long) return 0;
    fuzz_support::require(found.result == outcome::done, "a search ends");
    QByteArray expected;
    qsizetype copied = 0;
    for (const match& m : found.matches) {
        fuzz_support::require(
            m.start >= copied && m.length >= 0 && m.start + m.length <= page.size(),
            "matches lie in the page, in order");
        expected += page.mid(copied, m.start - copied) + '[' + page.mid(m.start, m.length) + ']';
        copied = m.start + m.length;
    }
    expected += page.mid(copied);
    const replaced_page bracketed =
        replace_in_page(prepared, replacement(QStringLiteral("[$0]"), true), page, encoding);
    fuzz_support::require(bracketed.result == outcome::done, "a replacement ends");
    fuzz_support::require(bracketed.text == expected, "each match in brackets, nothing else");
    fuzz_support::require(bracketed.count == qsizetype(found.matches.size()),
                          "as many replaced as found");
    const replaced_page same =
        replace_in_page(prepared, replacement(QStringLiteral("$0"), true), page, encoding);
    fuzz_support::require(same.text == page, "each match by itself gives the page back");
    return 0;
}
