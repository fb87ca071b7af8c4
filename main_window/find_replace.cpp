#include "main_window/find_replace.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace find_replace {
namespace {

constexpr std::array<char, 256> lower_table = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        table[c] = static_cast<char>(capital ? c + 0x20 : c);
    }
    return table;
}();

QByteArray as_searched(const QByteArray& text, bool match_case) {
    return match_case ? text : lower_case(text);
}

}  // namespace

QByteArray lower_case(const QByteArray& text) {
    QByteArray lowered(text.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(text.constData());
    char* out = lowered.data();
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = lower_table[in[i]];
    return lowered;
}

namespace {

// The first place at or after from where needle occurs in text with letters compared
// lower-cased, or -1. Reads the text in place: nothing is copied or lower-cased but the
// needle, and each byte is looked at a bounded number of times for every letter of needle.
qsizetype find_ignoring_case(QByteArrayView text, QByteArrayView needle, qsizetype from) {
    const QByteArray lowered = lower_case(needle.toByteArray());
    const auto first = static_cast<unsigned char>(lowered.front());
    // The bytes a match can start with: the first letter and each capital that lower-cases to it.
    unsigned char starts[3];
    int start_count = 0;
    for (int c = 0; c < 256; ++c) {
        if (static_cast<unsigned char>(lower_table[c]) == first) starts[start_count++] = c;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype last_start = text.size() - lowered.size();
    // The next place of each starting byte, moved on only once it is passed.
    qsizetype next[3];
    const auto find_from = [&](int which, qsizetype at) {
        const void* hit =
            at <= last_start ? std::memchr(data + at, starts[which], last_start - at + 1) : nullptr;
        next[which] = hit ? static_cast<const unsigned char*>(hit) - data : -1;
    };
    for (int which = 0; which < start_count; ++which) find_from(which, from);
    for (;;) {
        int nearest = -1;
        for (int which = 0; which < start_count; ++which) {
            if (next[which] >= 0 && (nearest < 0 || next[which] < next[nearest])) nearest = which;
        }
        if (nearest < 0) return -1;
        const qsizetype at = next[nearest];
        qsizetype i = 1;
        while (i < lowered.size() && lower_table[data[at + i]] == lowered[i]) ++i;
        if (i == lowered.size()) return at;
        find_from(nearest, at + 1);
    }
}

}  // namespace

qsizetype search_step(const QByteArray& text, const QByteArray& find, qsizetype from,
                      bool match_case) {
    const qsizetype start = std::max<qsizetype>(from, 1) - 1;
    if (find.isEmpty()) return start < text.size() ? start + 1 : 0;
    if (start + find.size() > text.size()) return 0;
    const qsizetype at =
        match_case ? text.indexOf(find, start) : find_ignoring_case(text, find, start);
    return at < 0 ? 0 : at + 1;
}

replace_all_result replace_all(const QByteArray& text, const QByteArray& find,
                               const QByteArray& replacement, qsizetype from, bool match_case,
                               qsizetype size_limit) {
    const qsizetype length = text.size();
    const qsizetype find_length = find.size();
    const qsizetype replacement_length = replacement.size();
    const qsizetype start = std::min(std::max<qsizetype>(from, 1) - 1, length);
    // What the search sees of an inserted replacement: all of it but its first character.
    const QByteArray seen_tail = as_searched(replacement.mid(1), match_case);
    const QByteArray needle = as_searched(find, match_case);

    replace_all_result run;
    if (search_step(text, find, from, match_case) == 0) {
        run.text = text;
        return run;
    }
    if (find.isEmpty()) {
        if (replacement_length > 0) {
            run.result = outcome::endless_empty_find;
            return run;
        }
        // Empty over empty: a match at every position from the start on, nothing changes.
        run.text = text;
        run.count = length - start;
        run.caret = length - 1;
        return run;
    }
    if (seen_tail.contains(needle)) {
        run.result = outcome::endless_replacement;
        return run;
    }

    const QByteArray haystack = as_searched(text, match_case);
    QByteArray& result = run.text;
    result.reserve(length);
    result.append(text.constData(), start);
    qsizetype pos = start;  // the original text from pos on follows the result
    bool behind_replacement = false;
    for (;;) {
        qsizetype in_tail = -1;
        if (behind_replacement && !seen_tail.isEmpty()) {
            // An occurrence that begins inside the last replacement reaches into the text
            // behind it, since the replacement's tail cannot hold a whole one.
            QByteArray window = seen_tail;
            window.append(haystack.constData() + pos, std::min(find_length - 1, length - pos));
            in_tail = window.indexOf(needle);
        }
        if (in_tail >= 0) {
            const qsizetype replaced_tail = seen_tail.size() - in_tail;
            result.chop(replaced_tail);
            result.append(replacement);
            pos += find_length - replaced_tail;
        } else {
            const qsizetype at = haystack.indexOf(needle, pos);
            if (at < 0) break;
            result.append(text.constData() + pos, at - pos);
            result.append(replacement);
            pos = at + find_length;
        }
        ++run.count;
        run.caret = result.size();
        if (result.size() + (length - pos) > size_limit) {
            run = {outcome::too_large, {}, 0, -1};
            return run;
        }
        if (replacement_length == 0) {
            // The search goes on one character after the removed occurrence, which is the
            // character that now stands in its place.
            if (pos >= length) break;
            result.append(text.at(pos));
            ++pos;
        }
        behind_replacement = replacement_length > 0;
    }
    result.append(text.constData() + pos, length - pos);
    return run;
}

}  // namespace find_replace
