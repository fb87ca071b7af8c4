#pragma once

// Find and Replace written out as plain, slow loops, for the tests and the fuzz target to hold
// find_replace's search step and Replace All against: a search one character after each
// occurrence's start, one replacement after the other.

#include <QByteArray>
#include <algorithm>

#include "main_window/find_replace.h"

namespace reference_find_replace {

// A character as the search compares it: as it is when matching case, else A-Z and the
// Latin-1 capitals (but for the multiplication sign) made small, and the Windows-1252 capitals
// of bytes 8A, 8C, 8E (small 16 above) and 9F (small y with diaeresis, FF).
inline char folded(char c, bool match_case) {
    const auto u = static_cast<unsigned char>(c);
    if (match_case) return c;
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return char(u + 32);
    if (u == 0x8A || u == 0x8C || u == 0x8E) return char(u + 16);
    if (u == 0x9F) return char(0xFF);
    return c;
}

// The search step: the first position p at or after from (1-based) where the find text starts
// at a character of the text; 0 if there is none.
inline qsizetype search(const QByteArray& text, const QByteArray& find, qsizetype from,
                        bool match_case) {
    for (qsizetype p = std::max<qsizetype>(from, 1); p <= text.size(); ++p) {
        if (p - 1 + find.size() > text.size()) return 0;
        bool same = true;
        for (qsizetype i = 0; i < find.size() && same; ++i) {
            same = folded(text[p - 1 + i], match_case) == folded(find[i], match_case);
        }
        if (same) return p;
    }
    return 0;
}

// Replace All, one replacement after the other, stopped after rounds replacements; *endless
// is true if it was stopped so, false if it ended on its own.
inline find_replace::replace_all_result replace_all(QByteArray text, const QByteArray& find,
                                                    const QByteArray& replacement, qsizetype from,
                                                    bool match_case, qsizetype rounds,
                                                    bool* endless) {
    find_replace::replace_all_result run;
    *endless = true;
    for (qsizetype round = 0; round < rounds; ++round) {
        const qsizetype found_at = search(text, find, from, match_case);
        if (found_at == 0) {
            *endless = false;
            break;
        }
        text = text.left(found_at - 1) + replacement + text.mid(found_at - 1 + find.size());
        run.caret = found_at - 1 + replacement.size();
        from = found_at + 1;
        ++run.count;
    }
    run.text = text;
    return run;
}

}  // namespace reference_find_replace
