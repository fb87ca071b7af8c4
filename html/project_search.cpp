/*
 * Finds and replaces text in the bytes of a page with Qt regular expressions, and gives results as
 * byte positions. A search holds two compiled patterns, one for UTF-8 pages and one for pages read
 * byte by byte as Latin-1. For a page, the bytes are turned into a QString, the pattern runs over
 * it, and match positions are mapped back to bytes and checked against the tag or text ranges the
 * HTML reader reports. Finding and replacing share that one loop and differ in the callback they
 * pass. A search or replacement that is not valid leaves the page as it was.
 */
#include "html/project_search.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "html/reader/html_reader.h"
#include "text/text_codec.h"

namespace project_search {
namespace {

using page_format::encoding;

// Neither a word character on both sides: where a whole word may start or end.
constexpr QLatin1StringView word_edge("(?:(?<!\\w)|(?!\\w))");
// CR LF, LF and a lone CR are line ends for "^", "$", "." and "\R" alike.
constexpr QLatin1StringView line_ends("(*ANYCRLF)");

// A page as the pattern engine reads it: its text, and the way back from a position in the
// text to the byte it stands for.
class subject {
  public:
    // Keeps a pointer into page and no copy, so the page must outlive the subject and stay
    // unchanged. With eight-bit or pure ASCII bytes, each byte becomes one unit and positions need
    // no mapping.
    subject(const QByteArray& page, encoding page_encoding)
        : data_(page.constData()), size_(page.size()) {
        const bool plain = page_encoding == encoding::eight_bit ||
                           std::all_of(page.begin(), page.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (plain) {
            text_ = QString::fromLatin1(page);
            return;
        }
        one_to_one_ = false;
        decode_utf8();
    }

    const QString& text() const { return text_; }

    // Starts at the nearest mark at or before unit and steps on character by character: unit 130
    // starts from marks_[2], the character holding unit 128. A unit in the middle of a surrogate
    // pair gives the byte after that character, and the end of the text gives the page size.
    qsizetype byte_at(qsizetype unit) const {
        if (one_to_one_) return unit;
        if (unit >= text_.size()) return size_;
        const auto [start, byte] = marks_[size_t(unit / mark_every)];
        qsizetype u = start;
        qsizetype b = byte;
        while (u < unit) {
            const auto [units, bytes] = step(b);
            u += units;
            b += bytes;
        }
        return b;
    }

  private:
    // A larger value saves memory for marks but lengthens the walk in byte_at, which runs twice
    // for each match on a page that is not one to one.
    static constexpr qsizetype mark_every = 64;

    // The text units and bytes of the character at byte b: a valid sequence decodes to one
    // unit, or two beyond U+FFFF; any other byte is U+FFFD on its own.
    std::pair<int, int> step(qsizetype b) const {
        if (static_cast<unsigned char>(data_[b]) < 0x80) return {1, 1};
        // A length of 0 is taken to mean that no valid sequence begins here, so the byte stands
        // alone. decode_utf8 and byte_at must both step with this function, or the marks and the
        // text would disagree.
        const int length = page_format::utf8_sequence_length(data_, size_, b);
        if (length == 0) return {1, 1};
        return {length == 4 ? 2 : 1, length};
    }

    void decode_utf8() {
        text_.resize(size_);  // no character takes more units than bytes
        char16_t* out = reinterpret_cast<char16_t*>(text_.data());
        const auto* in = reinterpret_cast<const unsigned char*>(data_);
        qsizetype u = 0;
        qsizetype next_mark = 0;
        for (qsizetype b = 0; b < size_;) {
            const auto [units, bytes] = step(b);
            // The character holding each unit at a multiple of mark_every.
            while (next_mark < u + units) {
                // A pair at units 63 and 64 is stored for mark 64 as (63, b). The walk in byte_at
                // therefore starts on a whole character, never inside one.
                marks_.emplace_back(u, b);
                next_mark += mark_every;
            }
            if (bytes == 1) {
                out[u] = in[b] < 0x80 ? char16_t(in[b]) : char16_t(0xFFFD);
            } else {
                // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for
                // three, 0x07 for four. For E2 82 AC the code goes 0x2, 0x82, 0x20AC, each later
                // byte adding six bits.
                char32_t code = in[b] & (0xFF >> (bytes + 1));
                for (int i = 1; i < bytes; ++i) code = (code << 6) | (in[b + i] & 0x3F);
                if (units == 2) {
                    out[u] = QChar::highSurrogate(code);
                    out[u + 1] = QChar::lowSurrogate(code);
                } else {
                    out[u] = char16_t(code);
                }
            }
            u += units;
            b += bytes;
        }
        text_.truncate(u);
    }

    const char* data_;
    qsizetype size_;
    QString text_;
    // While true, a unit index is a byte index and marks_ stays empty.
    bool one_to_one_ = true;
    std::vector<std::pair<qsizetype, qsizetype>> marks_;  // (unit, byte) of a character's start
};

QRegularExpression::PatternOptions pattern_options(bool match_case) {
    // The Unicode option makes \w count accented and non-Latin letters as word characters, which
    // word_edge depends on. Multiline lets "^" and "$" match at each line end and not just at the
    // ends of the page.
    QRegularExpression::PatternOptions options =
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
    if (!match_case) options |= QRegularExpression::CaseInsensitiveOption;
    return options;
}

QString full_pattern(const QString& body, bool whole_word) {
    if (!whole_word) return line_ends + body;
    // The line end setting has to be the very first thing in the pattern for the engine to accept
    // it. The group keeps alternatives together: without it, "a|b" would have the left edge apply
    // to "a" alone and the right edge to "b" alone.
    return line_ends + word_edge + QStringLiteral("(?:") + body + QLatin1Char(')') + word_edge;
}

// shift is the length of what was put before the typed pattern, and the place shown counts from 1.
// With a shift of 10, an engine offset of 14 is reported as character 5.
QString compile_error(const QRegularExpression& expression, qsizetype shift) {
    return QStringLiteral("The pattern does not compile: %1 (at character %2).")
        .arg(expression.errorString())
        .arg(std::max<qsizetype>(expression.patternErrorOffset() - shift, 0) + 1);
}

// How the search left a page.
struct loop_end {
    outcome result = outcome::done;
    // The byte where the failed attempt began when the result is too_long, otherwise -1.
    qsizetype stopped_at = -1;
};

// Calls visit(match, byte start, byte end) for every match in scope, in order, until it
// returns false.
template <typename Visit>
loop_end for_each_match(const search& wanted, const QByteArray& page, encoding page_encoding,
                        control* progress, Visit visit) {
    const subject s(page, page_encoding);
    const QString& text = s.text();
    const QRegularExpression& expression = wanted.expression(page_encoding);
    // Empty when the scope is anywhere, in which case the loop does not consult it. Otherwise the
    // ranges are sorted by start, which lets next_bound move forward only.
    const std::vector<range> bounds = scope_bounds(page, wanted.where(), page_encoding);
    const bool text_scope = wanted.where() == scope::outside_tags;
    size_t next_bound = 0;
    const qsizetype units = text.size();
    // The end position itself is tried too, so an empty match such as "$" is found there.
    for (qsizetype offset = 0; offset <= units;) {
        // Looked at between attempts only, so one long attempt runs to its end or to the engine's
        // limit before a cancel takes effect.
        if (progress && progress->cancel.load(std::memory_order_relaxed)) {
            return {outcome::cancelled};
        }
        // The text is valid UTF-16 by its making (a byte that is no UTF-8 reads as U+FFFD), and
        // the engine's own check would read the rest of it again at every match.
        const QRegularExpressionMatch found =
            expression.match(text, offset, QRegularExpression::NormalMatch,
                             QRegularExpression::DontCheckSubjectStringMatchOption);
        // A match attempt that goes beyond the engine's limit leaves the match invalid.
        if (!found.isValid()) return {outcome::too_long, s.byte_at(offset)};
        if (!found.hasMatch()) break;
        const qsizetype first = found.capturedStart();
        const qsizetype last = found.capturedEnd();
        // The next offset is settled before a match can be skipped below, so each "continue" still
        // makes progress. After a match with text the search goes on right at its end: "a*" on
        // "aab" matches units 0 to 2, then is empty at 2 and at 3.
        if (last > first) {
            offset = last;
        } else if (last == units) {
            // An empty match at the very end would be found again forever, so the offset goes past
            // units and ends the loop.
            offset = units + 1;
        } else {
            // After an empty match the search must step over a whole character. One unit would
            // land between the halves of a surrogate pair or between CR and LF.
            const bool pair =
                (text[last] == u'\r' && last + 1 < units && text[last + 1] == u'\n') ||
                text[last].isHighSurrogate();
            offset = last + (pair ? 2 : 1);
        }
        // An empty match between the CR and the LF of a line end would split it.
        if (first == last && first > 0 && first < units && text[first - 1] == u'\r' &&
            text[first] == u'\n') {
            continue;
        }
        const qsizetype start = s.byte_at(first);
        const qsizetype end = s.byte_at(last);
        if (wanted.where() != scope::anywhere) {
            while (next_bound < bounds.size() && bounds[next_bound].end < start) ++next_bound;
            // At most two bounds hold start: one that ends there and one that begins there. An
            // empty match lies in a tag strictly between its "<" and its end, in text anywhere
            // from its start to its end.
            bool in_bounds = false;
            for (size_t b = next_bound; b < bounds.size() && bounds[b].start <= start; ++b) {
                const range& r = bounds[b];
                // A match with text must end inside the same range it starts in. For an empty
                // match, a text range 10 to 20 accepts positions 10 and 20, while a tag 10 to 20
                // accepts 11 to 19.
                in_bounds = start == end
                                ? (text_scope ? start <= r.end : r.start < start && start < r.end)
                                : end <= r.end;
                if (in_bounds) break;
            }
            if (!in_bounds) continue;
        }
        // A visit that returns false still counts as done, and the progress then jumps to the end
        // of the page.
        if (!visit(found, start, end)) break;
        if (progress) progress->done.store(progress->base + end, std::memory_order_relaxed);
    }
    if (progress) progress->done.store(progress->base + page.size(), std::memory_order_relaxed);
    return {};
}

}  // namespace

// Rewrites a typed pattern so that it matches a page whose bytes are read as Latin-1. Characters
// up to U+00FF pass through; the rest become the bytes an eight-bit page holds for them. The euro
// sign, byte 0x80 in Windows-1252, becomes U+0080. The scan tracks classes, escapes and quoting,
// because each needs a different spelling of the same bytes.
QString eight_bit_pattern(const QString& pattern) {
    QString out;
    out.reserve(pattern.size());
    bool in_class = false;
    bool quoted = false;  // between \Q and \E
    // The pattern text for a character that is not Latin-1.
    const auto convert = [&](char32_t code, bool escaped) {
        const QString character = QString::fromUcs4(&code, 1);
        const QByteArray bytes = text_codec::search_bytes(character, encoding::eight_bit);
        if (bytes.size() == 1) {
            if (escaped) out += QLatin1Char('\\');
            out += QChar(static_cast<unsigned char>(bytes[0]));
        } else if (in_class) {
            out += character;  // finds nothing in a page of bytes, as it should
        } else if (quoted) {
            // Between \Q and \E everything is literal, so a group or escapes added here would
            // themselves be searched for.
            out += QString::fromLatin1(bytes);
        } else {
            // The group makes a quantifier after the character repeat all of its bytes and not
            // just the last one.
            out += QStringLiteral("(?:") + QRegularExpression::escape(QString::fromLatin1(bytes)) +
                   QLatin1Char(')');
        }
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        char32_t code = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < pattern.size() && pattern[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, pattern[i + 1]);
            length = 2;
        }
        // Inside a quotation only \E has a meaning; brackets and other backslashes are copied
        // without changing the state.
        if (quoted) {
            if (c == u'\\' && i + 1 < pattern.size() && pattern[i + 1] == u'E') {
                quoted = false;
                out += QStringLiteral("\\E");
                ++i;
            } else if (code < 0x100) {
                out += c;
            } else {
                convert(code, false);
                // The loop adds one itself, so this skips just the second half of a surrogate
                // pair.
                i += length - 1;
            }
            continue;
        }
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar next = pattern[i + 1];
            if (next == u'Q') {
                quoted = true;
                out += QStringLiteral("\\Q");
                ++i;
                continue;
            }
            char32_t escaped = next.unicode();
            qsizetype escaped_length = 1;
            if (next.isHighSurrogate() && i + 2 < pattern.size() &&
                pattern[i + 2].isLowSurrogate()) {
                escaped = QChar::surrogateToUcs4(next, pattern[i + 2]);
                escaped_length = 2;
            }
            // Copying the backslash and its character together keeps "\[" and "\]" from opening or
            // closing a class, and keeps the second backslash of "\\" from escaping what follows.
            if (escaped < 0x100) {
                out += c;
                out += next;
            } else {
                convert(escaped, true);
            }
            // Passes over the escaped character; the loop's own step accounts for the backslash.
            i += escaped_length;
            continue;
        }
        if (code >= 0x100) {
            convert(code, false);
            i += length - 1;
            continue;
        }
        if (!in_class && c == u'[') {
            in_class = true;
            out += c;
            // A "]" right at the start (or after "^") is a member of the class.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'^') out += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == u']') out += pattern[++i];
            continue;
        }
        if (in_class && c == u']') in_class = false;
        out += c;
    }
    return out;
}

// Prepares both patterns at once, so one search can run over pages of either encoding. When a
// pattern does not compile, error_ is set and the constructor returns before the group count is
// read.
search::search(const options& wanted) : where_(wanted.where) {
    const QRegularExpression::PatternOptions flags = pattern_options(wanted.match_case);
    if (!wanted.regular_expression) {
        // The text as Find looks for it: an 8-bit page's bytes read as Windows-1252.
        const QByteArray bytes = text_codec::search_bytes(wanted.find, encoding::eight_bit);
        const QString eight_bit = QRegularExpression::escape(QString::fromLatin1(bytes));
        eight_bit_.setPattern(full_pattern(eight_bit, wanted.whole_word));
        eight_bit_.setPatternOptions(flags);
        utf8_.setPattern(full_pattern(QRegularExpression::escape(wanted.find), wanted.whole_word));
        utf8_.setPatternOptions(flags);
    } else {
        // The typed pattern is compiled by itself first, since wrapping can hide a mistake: "a)(b"
        // is wrong alone but balanced inside "(?:" and ")". It also lets the error place refer to
        // what was typed.
        const QRegularExpression alone(wanted.find, flags);
        if (!alone.isValid()) {
            error_ = compile_error(alone, 0);
            return;
        }
        utf8_.setPattern(full_pattern(wanted.find, wanted.whole_word));
        utf8_.setPatternOptions(flags);
        eight_bit_.setPattern(full_pattern(eight_bit_pattern(wanted.find), wanted.whole_word));
        eight_bit_.setPatternOptions(flags);
    }
    for (const QRegularExpression* expression : {&utf8_, &eight_bit_}) {
        if (!expression->isValid()) {
            error_ = compile_error(*expression, line_ends.size());
            return;
        }
    }
    // Compiles now and not at the first match, so the cost is paid once before any page is
    // searched.
    utf8_.optimize();
    eight_bit_.optimize();
    // The wrapping and the converted characters use only groups that do not capture, so the count
    // and the numbers are those of the typed pattern.
    groups_ = utf8_.captureCount();
}

namespace {

// What the reader tells of a page's tags and text, as byte ranges.
class bounds_sink : public html::html_sink {
  public:
    explicit bounds_sink(scope where) : where_(where) {}

    void element_start(const html::element_start_event& e) override {
        // An element of another origin adds nothing here, as just the written ones are taken to
        // have a tag in the page.
        if (where_ == scope::inside_tags && e.origin == html::element_origin::written) {
            add(e.range);
        }
    }
    void element_end(const html::element_end_event& e) override {
        // An element may also end for other reasons than an end tag, and the cause is then no
        // range to search in.
        if (where_ == scope::inside_tags && e.cause_kind == html::token_kind::end_tag) {
            add(e.cause);
        }
    }
    void text(html::place, std::string_view, html::byte_range range, bool) override {
        if (where_ == scope::outside_tags) add(range);
    }

    // In order, those that touch joined (a run of text and the reference behind it, the same
    // end tag closing several elements).
    std::vector<range> bounds() {
        // Both the joining below and the forward walk in for_each_match need ascending starts.
        std::sort(ranges_.begin(), ranges_.end(),
                  [](const range& a, const range& b) { return a.start < b.start; });
        std::vector<range> joined;
        for (const range& r : ranges_) {
            // Text ranges 5 to 9 and 9 to 14 become 5 to 14, so a match may run across them. The
            // same two as tags stay apart, so no match spans "<b><i>", while two equal tag ranges
            // overlap and become one.
            const bool touches =
                !joined.empty() && (where_ == scope::outside_tags ? r.start <= joined.back().end
                                                                  : r.start < joined.back().end);
            if (touches) {
                // A range may lie wholly inside the one before it, so the end must not move back.
                joined.back().end = std::max(joined.back().end, r.end);
            } else {
                joined.push_back(r);
            }
        }
        return joined;
    }

  private:
    void add(html::byte_range r) {
        // Drops empty ranges, which could hold no match with text.
        if (r.end > r.start) ranges_.push_back({qsizetype(r.start), qsizetype(r.end)});
    }

    scope where_;
    std::vector<range> ranges_;
};

}  // namespace

// An empty result means no limit for scope anywhere, but for the other scopes it means there is
// nowhere to match. Callers have to tell the two apart by the scope.
std::vector<range> scope_bounds(QByteArrayView page, scope where, encoding page_encoding) {
    if (where == scope::anywhere) return {};
    bounds_sink sink(where);
    html::reader_options options;
    options.encoding = page_encoding == encoding::utf8 ? html::page_encoding::utf8
                                                       : html::page_encoding::windows_1252;
    // The reader reports to sink while read() runs, so the ranges are complete only after it
    // returns.
    html::html_reader reader(std::string_view(page.data(), size_t(page.size())), sink, options);
    reader.read();
    return sink.bounds();
}

page_result find_in_page(const search& wanted, const QByteArray& page, encoding page_encoding,
                         control* progress, qsizetype most) {
    page_result out;
    if (!wanted.valid()) return out;
    const bool utf8 = page_encoding == encoding::utf8;
    const char* data = page.constData();
    const qsizetype size = page.size();
    // Lines and columns are counted on from one match to the next.
    qsizetype at = 0;
    qsizetype line = 1;
    qsizetype column = 1;
    const loop_end end = for_each_match(
        wanted, page, page_encoding, progress,
        [&](const QRegularExpressionMatch&, qsizetype start, qsizetype stop) {
            // Tested when one more match turns up, so cut_short is set only if there really are
            // more than most, and not when the page has exactly that many.
            if (qsizetype(out.matches.size()) >= most) {
                out.cut_short = true;
                return false;
            }
            for (; at < start; ++at) {
                const char c = data[at];
                if (c == '\n' || (c == '\r' && (at + 1 == size || data[at + 1] != '\n'))) {
                    ++line;
                    column = 1;
                } else if (c != '\r' && !(utf8 && (static_cast<unsigned char>(c) & 0xC0) == 0x80)) {
                    ++column;
                }
            }
            out.matches.push_back({start, stop - start, line, column});
            return true;
        });
    out.result = end.result;
    out.stopped_at = end.stopped_at;
    // A page that was cancelled or ran into the engine's limit gives no partial list. Stopping at
    // most matches is a done result and keeps them.
    if (end.result != outcome::done) out.matches.clear();
    return out;
}

// Splits the replacement into literal text and group references, in order. Without groups the
// whole text is one literal part, with "$" and "\" standing for themselves.
replacement::replacement(const QString& text, bool with_groups) {
    if (!with_groups) {
        parts_.push_back({text});
        return;
    }
    QString typed;
    const auto group = [&](int number) {
        // The literal text gathered so far must go in ahead of the group, or the parts would
        // change order.
        if (!typed.isEmpty()) parts_.push_back({typed});
        typed.clear();
        parts_.push_back({{}, number});
    };
    const auto digit = [&](qsizetype i) {
        return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            if (next >= u'0' && next <= u'9') {
                // A backslash takes a single digit, so "\12" is group 1 followed by "2", whereas
                // "$12" is group 12.
                group(next.unicode() - '0');
            } else if (next == u'n') {
                typed += QLatin1Char('\n');
            } else if (next == u'r') {
                typed += QLatin1Char('\r');
            } else if (next == u't') {
                typed += QLatin1Char('\t');
            } else {
                typed += next;
            }
        } else if (c == u'$' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'$') {
                typed += c;
                ++i;
            } else if (next == u'&') {
                group(0);
                ++i;
            } else if (digit(i + 1)) {
                int number = next.unicode() - '0';
                ++i;
                // Two digits at most: "$123" is group 12 followed by "3".
                if (digit(i + 1)) {
                    number = number * 10 + (text[i + 1].unicode() - '0');
                    ++i;
                }
                group(number);
            } else if (next == u'{') {
                qsizetype close = i + 2;
                while (digit(close)) ++close;
                // Braces set the number off from digits behind it, as in "${1}0". Without a digit
                // or the closing brace, the "$" is literal and the rest is read on as usual.
                if (close > i + 2 && close < text.size() && text[close] == u'}') {
                    group(text.mid(i + 2, close - i - 2).toInt());
                    i = close;
                } else {
                    typed += c;
                }
            } else {
                typed += c;
            }
        } else {
            typed += c;
        }
    }
    if (!typed.isEmpty()) parts_.push_back({typed});
}

// Returns an empty string when every reference can be met. Group 0, the whole match, passes even
// for a pattern without groups.
QString replacement::error(int group_count) const {
    for (const part& p : parts_) {
        if (p.group > group_count) {
            return group_count == 0 ? QStringLiteral(
                                          "The replacement uses group %1, but the pattern has no "
                                          "groups.")
                                          .arg(p.group)
                                    : QStringLiteral(
                                          "The replacement uses group %1, but the pattern has "
                                          "only %2.")
                                          .arg(p.group)
                                          .arg(group_count);
        }
    }
    return {};
}

// Builds the new page by copying the stretches between matches and writing the parts in place of
// each match. The positions in offsets are carried over to the new text as the matches go by.
replaced_page replace_in_page(const search& wanted, const replacement& with, const QByteArray& page,
                              encoding page_encoding, std::span<qsizetype> offsets,
                              control* progress, qsizetype size_limit) {
    replaced_page out;
    if (!wanted.valid() || !with.error(wanted.group_count()).isEmpty()) {
        out.text = page;
        return out;
    }
    // The typed parts as the page stores typed text.
    std::vector<QByteArray> typed;
    // Stays index for index with the parts, holding an empty entry for each group. Encoding once
    // here spares doing it at every match.
    for (const replacement::part& p : with.parts()) {
        typed.push_back(p.group < 0 ? text_codec::from_qstring(p.text, page_encoding)
                                    : QByteArray());
    }
    // A group's bytes are found from its place in the text the engine read.
    const subject* read = nullptr;
    std::optional<subject> groups_subject;
    // Group 0 does not count, since its bytes are the match range already at hand. Only numbered
    // groups need the page decoded a second time.
    const bool uses_groups = std::any_of(with.parts().begin(), with.parts().end(),
                                         [](const replacement::part& p) { return p.group > 0; });
    if (uses_groups) {
        groups_subject.emplace(page, page_encoding);
        read = &*groups_subject;
    }
    std::vector<bool> moved(offsets.size(), false);
    QByteArray& result = out.text;
    result.reserve(page.size());
    qsizetype copied = 0;  // the page before this byte is in the result
    bool too_large = false;
    const loop_end end =
        for_each_match(wanted, page, page_encoding, progress,
                       [&](const QRegularExpressionMatch& found, qsizetype start, qsizetype stop) {
                           const qsizetype gap_at = result.size();
                           // An offset before the match shifts with the text, one inside it goes
                           // to the start of the replacement, and one at or after its end waits
                           // for a later match. If bytes 10 to 15 become two bytes, offset 12
                           // turns into 10, and offset 20 into 12 + (20 - 15) = 17 at the end.
                           for (size_t i = 0; i < offsets.size(); ++i) {
                               if (moved[i] || offsets[i] >= stop) continue;
                               offsets[i] = gap_at + (std::min(offsets[i], start) - copied);
                               moved[i] = true;
                           }
                           result.append(page.constData() + copied, start - copied);
                           for (size_t i = 0; i < with.parts().size(); ++i) {
                               const int group = with.parts()[i].group;
                               if (group < 0) {
                                   result.append(typed[i]);
                               } else if (group == 0) {
                                   result.append(page.constData() + start, stop - start);
                               } else if (found.capturedStart(group) >= 0) {
                                   const qsizetype from = read->byte_at(found.capturedStart(group));
                                   const qsizetype to = read->byte_at(found.capturedEnd(group));
                                   result.append(page.constData() + from, to - from);
                               }
                           }
                           copied = stop;
                           ++out.count;
                           // Adds the rest of the page as it stands, which is the final size if no
                           // match follows, so the work stops as soon as the limit is passed.
                           if (result.size() + (page.size() - copied) > size_limit) {
                               too_large = true;
                               return false;
                           }
                           return true;
                       });
    if (too_large || end.result != outcome::done) {
        out.result = too_large ? outcome::too_large : end.result;
        out.stopped_at = end.stopped_at;
        out.count = 0;
        out.text = page;
        return out;
    }
    if (out.count == 0) {
        out.text = page;
        return out;
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
        // Has to run before the tail is appended, while result.size() and copied still mark the
        // same place in the new and the old page. An offset beyond the page is brought back to its
        // end.
        if (!moved[i]) offsets[i] = result.size() + (std::min(offsets[i], page.size()) - copied);
    }
    result.append(page.constData() + copied, page.size() - copied);
    return out;
}

// Cuts out the part of a line around a match for showing, and tells where the match lies in it.
// start and length are bytes of the page; the place given back is in units of the shown text.
shown_line line_of_match(QByteArrayView page, encoding page_encoding, qsizetype start,
                         qsizetype length) {
    constexpr qsizetype before = 60;
    constexpr qsizetype in_all = 160;
    const bool utf8 = page_encoding == encoding::utf8;
    const auto line_end = [&](qsizetype i) { return page[i] == '\n' || page[i] == '\r'; };
    const auto continuation = [&](qsizetype i) {
        return utf8 && i < page.size() && (static_cast<unsigned char>(page[i]) & 0xC0) == 0x80;
    };
    qsizetype from = start;
    while (from > 0 && start - from < before && !line_end(from - 1)) --from;
    while (from < start && continuation(from)) ++from;
    // True when the 60 bytes ran out before the line did, which calls for an ellipsis in front.
    const bool cut_before = from > 0 && !line_end(from - 1);
    qsizetype match_end = start;
    // A match over several lines is shown up to its first line end.
    while (match_end < start + length && match_end < page.size() && !line_end(match_end)) {
        ++match_end;
    }
    // The limit of 160 bytes holds back only the text behind the match. A longer match is still
    // shown to match_end, with nothing after it.
    qsizetype to = match_end;
    while (to < page.size() && to - from < in_all && !line_end(to)) ++to;
    while (to > match_end && continuation(to)) --to;
    const bool cut_after = to < page.size() && !line_end(to);

    const auto shown = [&](qsizetype a, qsizetype b) {
        QString text = text_codec::to_qstring(page.sliced(a, b - a).toByteArray(), page_encoding);
        for (QChar& c : text) {
            // Each control becomes exactly one other unit, such as U+0001 becoming U+2401, so
            // lengths measured on the text stay right.
            if (c == u'\t') {
                c = u' ';
            } else if (c.unicode() < 0x20) {
                c = QChar(0x2400 + c.unicode());  // the control's picture
            }
        }
        return text;
    };
    shown_line out;
    if (cut_before) out.text = QStringLiteral("\u2026");
    out.text += shown(from, start);
    // Measured after the ellipsis and the text before are in, so it counts decoded units and
    // includes the ellipsis. This is why the three pieces are decoded one at a time.
    out.match_start = out.text.size();
    out.text += shown(start, match_end);
    out.match_length = out.text.size() - out.match_start;
    out.text += shown(match_end, to);
    if (cut_after) out.text += QStringLiteral("\u2026");
    return out;
}

}  // namespace project_search
