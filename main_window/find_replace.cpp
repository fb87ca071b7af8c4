#include "main_window/find_replace.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace find_replace {
namespace {

// An 8-bit page's letters as Windows-1252 reads them: ASCII, the Latin-1 capitals C0..DE (not
// D7), and S, OE and Z with caron or diaeresis at 8A, 8C, 8E, whose small letters are 10 above,
// and Y with diaeresis at 9F, whose small letter is FF.
constexpr std::array<char, 256> lower_table = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        table[c] = static_cast<char>(capital ? c + 0x20 : c);
    }
    table[0x8A] = char(0x9A);
    table[0x8C] = char(0x9C);
    table[0x8E] = char(0x9E);
    table[0x9F] = char(0xFF);
    return table;
}();

// The first character of a UTF-8 text that starts at or after position.
qsizetype next_character(const QByteArray& text, qsizetype position) {
    const qsizetype start =
        page_format::utf8_character_start(text.constData(), text.size(), position);
    if (start == position) return position;
    return start + page_format::utf8_step_length(text.constData(), text.size(), start);
}

}  // namespace

QByteArray lower_case(const QByteArray& text, page_format::encoding encoding) {
    QByteArray lowered(text.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(text.constData());
    char* out = lowered.data();
    if (encoding == page_format::encoding::eight_bit) {
        for (qsizetype i = 0; i < text.size(); ++i) out[i] = lower_table[in[i]];
        return lowered;
    }
    // ASCII capitals, and the Latin-1 capitals U+00C0..U+00DE (not U+00D7), which are C3 80..9E
    // in UTF-8: their small letters are C3 A0..BE.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char c = in[i];
        if (c >= 'A' && c <= 'Z') {
            out[i] = char(c + 0x20);
        } else if (i > 0 && in[i - 1] == 0xC3 && c >= 0x80 && c <= 0x9E && c != 0x97) {
            out[i] = char(c + 0x20);
        } else {
            out[i] = char(c);
        }
    }
    return lowered;
}

namespace {

// The lower-case form of text[at], as lower_case gives it for the whole text.
unsigned char lowered_at(const unsigned char* text, qsizetype at, page_format::encoding encoding) {
    const unsigned char c = text[at];
    if (encoding == page_format::encoding::eight_bit) return uchar(lower_table[c]);
    if ((c >= 'A' && c <= 'Z') ||
        (at > 0 && text[at - 1] == 0xC3 && c >= 0x80 && c <= 0x9E && c != 0x97)) {
        return c + 0x20;
    }
    return c;
}

// Finds needle in a text with letters compared lower-cased, reading the text in place: nothing
// is copied or lower-cased but the needle. Searches from places that only grow (as Replace All
// makes them) look at each byte a bounded number of times for every letter of the needle.
class caseless_search {
  public:
    caseless_search(QByteArrayView text, const QByteArray& needle, page_format::encoding encoding)
        : data_(reinterpret_cast<const unsigned char*>(text.data())),
          encoding_(encoding),
          lowered_(lower_case(needle, encoding)),
          last_start_(text.size() - lowered_.size()) {
        // The bytes a match can start with: those that lower-case to the needle's first byte
        // where they stand (a UTF-8 Latin-1 capital's second byte does so only after C3).
        const auto first = static_cast<unsigned char>(lowered_.front());
        for (int c = 0; c < 256; ++c) {
            const unsigned char pair[2] = {0xC3, uchar(c)};
            if (lowered_at(pair, 1, encoding) == first ||
                lowered_at(pair + 1, 0, encoding) == first) {
                starts_[start_count_++] = uchar(c);
            }
        }
    }

    // The first place at or after from, or -1.
    qsizetype find(qsizetype from) {
        for (int which = 0; which < start_count_; ++which) {
            if (next_[which] != -1 && next_[which] < from) find_from(which, from);
        }
        for (;;) {
            int nearest = -1;
            for (int which = 0; which < start_count_; ++which) {
                if (next_[which] >= 0 && (nearest < 0 || next_[which] < next_[nearest])) {
                    nearest = which;
                }
            }
            if (nearest < 0) return -1;
            const qsizetype at = next_[nearest];
            qsizetype i = 0;
            while (i < lowered_.size() &&
                   lowered_at(data_, at + i, encoding_) == uchar(lowered_[i])) {
                ++i;
            }
            if (i == lowered_.size()) return at;
            find_from(nearest, at + 1);
        }
    }

  private:
    void find_from(int which, qsizetype at) {
        const void* hit = at <= last_start_ ? std::memchr(data_ + at, starts_[which],
                                                          size_t(last_start_ - at + 1))
                                            : nullptr;
        next_[which] = hit ? static_cast<const unsigned char*>(hit) - data_ : -1;
    }

    const unsigned char* data_;
    page_format::encoding encoding_;
    QByteArray lowered_;
    qsizetype last_start_;
    unsigned char starts_[4] = {};
    int start_count_ = 0;
    // The next place of each starting byte (-1: none; -2: not looked for yet), moved on only
    // once it is passed.
    qsizetype next_[4] = {-2, -2, -2, -2};
};

}  // namespace

qsizetype search_step(const QByteArray& text, const QByteArray& find, qsizetype from,
                      bool match_case, page_format::encoding encoding) {
    qsizetype start = std::max<qsizetype>(from, 1) - 1;
    if (encoding == page_format::encoding::utf8) start = next_character(text, start);
    if (find.isEmpty()) return start < text.size() ? start + 1 : 0;
    if (start + find.size() > text.size()) return 0;
    const qsizetype at =
        match_case ? text.indexOf(find, start) : caseless_search(text, find, encoding).find(start);
    return at < 0 ? 0 : at + 1;
}

replace_all_result replace_all(const QByteArray& text, const QByteArray& find,
                               const QByteArray& replacement, qsizetype from, bool match_case,
                               qsizetype size_limit, page_format::encoding encoding) {
    const auto as_searched = [&](const QByteArray& bytes, bool exact) {
        return exact ? bytes : lower_case(bytes, encoding);
    };
    const qsizetype length = text.size();
    const qsizetype find_length = find.size();
    const qsizetype replacement_length = replacement.size();
    const qsizetype start = std::min(std::max<qsizetype>(from, 1) - 1, length);
    // What the search sees of an inserted replacement: all of it but its first character.
    const QByteArray seen_tail = as_searched(replacement.mid(1), match_case);
    const QByteArray needle = as_searched(find, match_case);

    replace_all_result run;
    if (search_step(text, find, from, match_case, encoding) == 0) {
        run.text = text;
        return run;
    }
    if (find.isEmpty()) {
        if (replacement_length > 0) {
            run.result = outcome::endless_empty_find;
            return run;
        }
        // Empty over empty: a match at every character from the start on, nothing changes.
        run.text = text;
        if (encoding == page_format::encoding::utf8) {
            const qsizetype first = next_character(text, start);
            run.count = page_format::utf8_character_count(text.mid(first));
            run.caret = page_format::utf8_character_start(text.constData(), length, length - 1);
        } else {
            run.count = length - start;
            run.caret = length - 1;
        }
        return run;
    }
    if (seen_tail.contains(needle)) {
        run.result = outcome::endless_replacement;
        return run;
    }

    // The text is searched in place, never lower-cased as a whole: a copy of the page less.
    caseless_search caseless(text, find, encoding);
    const auto find_from = [&](qsizetype at) {
        return match_case ? text.indexOf(find, at) : caseless.find(at);
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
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
            const qsizetype reach = std::min(find_length - 1, length - pos);
            for (qsizetype at = pos; at < pos + reach; ++at) {
                window.append(char(match_case ? bytes[at] : lowered_at(bytes, at, encoding)));
            }
            in_tail = window.indexOf(needle);
        }
        if (in_tail >= 0) {
            const qsizetype replaced_tail = seen_tail.size() - in_tail;
            result.chop(replaced_tail);
            result.append(replacement);
            pos += find_length - replaced_tail;
        } else {
            const qsizetype at = find_from(pos);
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
