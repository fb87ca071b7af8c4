/*
 * Turns an editing command over a page's raw bytes into a single replacement plus the selection to
 * show afterwards, and leaves the page itself unmodified. Commands that take a selection clamp it
 * to the page first, so later indexing can rely on it. Indenting and outdenting widen it to whole
 * lines with touched_lines, walk those with line_starts and record an insertion or removal for a
 * changed line; line_edit then carries the selection across these records. The comment and case
 * commands work out the new selection directly from the lengths they add or drop.
 */
#include "text/line_edits.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <vector>

namespace line_edits {

namespace {

// The width of a tab in the editor, in blanks: what Outdent takes from a line indented with
// blanks on a page indented with tabs.
constexpr qsizetype tab_width = 8;
// How much of the page page_indentation reads.
constexpr qsizetype indentation_sample = 64 * 1024;

bool is_break(char c) {
    return c == '\n' || c == '\r';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A position between the CR and the LF of a pair comes back unchanged, because the byte before it
// counts as a break.
qsizetype line_start(const QByteArray& page, qsizetype position) {
    while (position > 0 && !is_break(page[position - 1])) --position;
    return position;
}

qsizetype line_end(const QByteArray& page, qsizetype position) {
    while (position < page.size() && !is_break(page[position])) ++position;
    return position;
}

// The position after the line end at position (CR LF counts as one line end).
qsizetype after_break(const QByteArray& page, qsizetype position) {
    // At the end of the page there is no break to step over, and the unchanged position lets a
    // line-by-line loop end there.
    if (position >= page.size()) return position;
    if (page[position] == '\r') {
        ++position;
        if (position < page.size() && page[position] == '\n') ++position;
        return position;
    }
    return page[position] == '\n' ? position + 1 : position;
}

// The length is bounded by what remains after the already clamped start, so the start has to come
// first. On a 10-byte page {12, 5} becomes {10, 0} and {8, 5} becomes {8, 2}.
selection clamped(const QByteArray& page, selection chosen) {
    chosen.start = std::clamp<qsizetype>(chosen.start, 0, page.size());
    chosen.length = std::clamp<qsizetype>(chosen.length, 0, page.size() - chosen.start);
    return chosen;
}

// The starts of the lines in [from, to] (to is the end of the last line's content).
std::vector<qsizetype> line_starts(const QByteArray& page, qsizetype from, qsizetype to) {
    // from is taken as a line start without a check, so the result has at least one entry, even
    // for an empty page. For "a\nb" with from 0 and to 3, the break at 1 adds the start 2, and the
    // next line end, 3, stops the loop.
    std::vector<qsizetype> starts{from};
    for (qsizetype at = line_end(page, from); at < to; at = line_end(page, at)) {
        at = after_break(page, at);
        starts.push_back(at);
    }
    return starts;
}

// Where a position lands when insertions (or removals, as negative counts) are made at line
// starts before it. A selection's start keeps the new indentation of its own line inside it;
// its end and a bare caret move with the text.
struct line_change {
    // Counted in the page as it was before the edit. Changes are listed in ascending order, which
    // moved relies on to stop early.
    qsizetype at;
    qsizetype inserted;  // negative: removed
};

// Adds up the counts of the changes before position. With a tab inserted at 0 and at 4, position 6
// becomes 8; position 4 becomes 6, or 5 with keep_before, which leaves it in front of the second
// tab.
qsizetype moved(qsizetype position, const std::vector<line_change>& changes, bool keep_before) {
    qsizetype shift = 0;
    for (const line_change& change : changes) {
        if (change.at > position || (keep_before && change.at == position)) break;
        // Four blanks taken at 10 are recorded as -4, so positions 10 to 13 have lost their byte
        // and land where the line now starts.
        if (change.inserted < 0 && position < change.at - change.inserted)
            return change.at + shift;  // inside what was taken away
        shift += change.inserted;
    }
    return position + shift;
}

edit line_edit(selection lines, selection chosen, const std::vector<line_change>& changes,
               const QByteArray& text) {
    // Both ends of a selection are moved separately and the length is their difference, since they
    // may shift by different amounts.
    edit result{lines.start, lines.length, text, {}};
    if (chosen.length == 0) {
        result.after.start = moved(chosen.start, changes, false);
    } else {
        result.after.start = moved(chosen.start, changes, true);
        result.after.length =
            moved(chosen.start + chosen.length, changes, false) - result.after.start;
    }
    return result;
}

// The other case of an 8-bit page's byte, read as Windows-1252, or the byte itself.
char eight_bit_case(unsigned char byte, letter_case to) {
    // Windows-1252's letters of 80..9F and the one pair that crosses into them.
    static constexpr std::array<std::pair<unsigned char, unsigned char>, 4> pairs{
        {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}}};
    // The table has to come first: the upper case of 0xFF is U+0178, beyond Latin-1, but
    // Windows-1252 holds it at 0x9F.
    for (const auto& [upper, lower] : pairs) {
        if (to == letter_case::upper && byte == lower) return char(upper);
        if (to == letter_case::lower && byte == upper) return char(lower);
    }
    // Latin-1 has control characters in this range, so its case rules say nothing about the
    // Windows-1252 characters here.
    if (byte >= 0x80 && byte < 0xA0) return char(byte);
    const QChar character{char16_t(byte)};  // Latin-1
    const QChar other = to == letter_case::upper ? character.toUpper() : character.toLower();
    // Another case that needs more than one byte cannot be stored: 0xB5, the micro sign, has the
    // capital U+039C and so stays 0xB5.
    return other.unicode() <= 0xFF ? char(other.unicode()) : char(byte);
}

// The length of the well-formed UTF-8 sequence at position and its code point, or 0.
int utf8_sequence(const QByteArray& text, qsizetype position, char32_t& code) {
    // position must lie inside text, as the first byte is read without a check. code may hold a
    // partial value when 0 is returned, so it counts only with a non-zero length.
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(position);
    int length = 0;
    if (first < 0x80) {
        code = first;
        return 1;
    }
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
    } else {
        return 0;
    }
    // Has to precede the loop, which would otherwise read past the end when the text stops inside
    // a sequence.
    if (position + length > text.size()) return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(position + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        code = (code << 6) | (byte(position + i) & 0x3F);
    }
    // The smallest code point that needs this length. E0 80 80 decodes to 0 and is refused as
    // overlong; ED A0 80 decodes to the surrogate U+D800.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

selection touched_lines(const QByteArray& page, selection chosen) {
    chosen = clamped(page, chosen);
    const qsizetype first = line_start(page, chosen.start);
    qsizetype end = chosen.start + chosen.length;
    if (chosen.length > 0 && is_break(page[end - 1])) {
        // Ends at the start of a line: the line before is the last one touched.
        --end;
        // A CR LF pair takes two steps back: "ab\r\n" selected from 0 to 4 ends at 2. The test
        // against chosen.start keeps the end from passing the start when the selection begins
        // between CR and LF.
        if (page[end] == '\n' && end > chosen.start && page[end - 1] == '\r') --end;
    } else {
        end = line_end(page, end);
    }
    return {first, std::max(end, first) - first};
}

std::optional<edit> toggle_comment(const QByteArray& page, selection chosen) {
    chosen = clamped(page, chosen);
    static const QByteArray open = "<!--";
    static const QByteArray close = "-->";
    qsizetype from = chosen.start;
    qsizetype to = chosen.start + chosen.length;
    if (chosen.length == 0) {
        const selection line = touched_lines(page, chosen);
        from = line.start;
        to = line.start + line.length;
    }
    // The part that has to be one comment: the stretch without the blanks around it.
    qsizetype inner_from = from;
    qsizetype inner_to = to;
    // Breaks are trimmed too, so a selection that includes the line end after a comment still
    // counts as that comment. A stretch of nothing but blanks leaves both positions at its end.
    while (inner_from < inner_to && (is_blank(page[inner_from]) || is_break(page[inner_from])))
        ++inner_from;
    while (inner_to > inner_from && (is_blank(page[inner_to - 1]) || is_break(page[inner_to - 1])))
        --inner_to;
    const QByteArray inner = page.mid(inner_from, inner_to - inner_from);
    // The size test keeps the two marks from sharing dashes, as in "<!-->". The first closing mark
    // must also be the last, so "<!-- a --><!-- b -->" is not taken for one comment.
    const bool one_comment = inner.size() >= open.size() + close.size() && inner.startsWith(open) &&
                             inner.endsWith(close) &&
                             inner.indexOf(close, open.size()) == inner.size() - close.size();
    const bool line_mode = chosen.length == 0;
    const qsizetype caret = chosen.start;
    if (one_comment) {
        qsizetype open_length = open.size();
        qsizetype close_length = close.size();
        const qsizetype body_length = inner.size() - open_length - close_length;
        // In "<!-- -->" the body is a single blank. The opening mark takes it, and the test for
        // the closing mark then finds 0 bytes left, so the blank is not counted twice.
        if (body_length >= 1 && inner[open_length] == ' ') ++open_length;
        if (body_length - (open_length - open.size()) >= 1 &&
            inner[inner.size() - close_length - 1] == ' ')
            ++close_length;
        const QByteArray body = inner.mid(open_length, inner.size() - open_length - close_length);
        edit result{inner_from, inner.size(), body, {}};
        if (line_mode) {
            const qsizetype close_at = inner_to - close_length;
            qsizetype at = caret;
            // The zones are tested from the back. With "<!-- ab -->" at 0, open_length is 5,
            // close_length 4 and inner_to 11: a caret at 11 goes to 2, one at 8 to the text's end,
            // 2, one at 6 to 1, and one at 3 to 0.
            if (caret >= inner_to)
                at = caret - open_length - close_length;
            else if (caret >= close_at)
                at = close_at - open_length;
            else if (caret >= inner_from + open_length)
                at = caret - open_length;
            else if (caret > inner_from)
                at = inner_from;
            result.after = {at, 0};
        } else {
            result.after = {chosen.start, chosen.length - open_length - close_length};
        }
        return result;
    }
    if (line_mode) {
        // Around the line's text, its indentation and trailing blanks left outside.
        const qsizetype text_from = inner_from;
        const qsizetype text_to = inner_to;
        QByteArray text = "<!-- " + page.mid(text_from, text_to - text_from) + " -->";
        edit result{text_from, text_to - text_from, text, {}};
        // The opening mark adds 5 bytes and the closing one 4. A caret at the text's end moves by
        // 5 and so stays inside the comment, one beyond it moves by 9, and one in the indentation
        // stays.
        qsizetype at = caret;
        if (text_from == text_to)
            at = text_from + 5;  // between the blanks of an empty comment
        else if (caret > text_to)
            at = caret + 9;
        else if (caret >= text_from)
            at = caret + 5;
        result.after = {at, 0};
        return result;
    }
    // The selection is wrapped untrimmed and the result is selected with its marks, so that a
    // repeated command sees them.
    const QByteArray text = "<!-- " + page.mid(from, to - from) + " -->";
    return edit{from, to - from, text, {from, text.size()}};
}

QByteArray page_indentation(const QByteArray& page) {
    // Limits where a line may begin, not where it ends: a line begun inside the sample is read to
    // its end.
    const qsizetype end = std::min(page.size(), indentation_sample);
    int tab_lines = 0;
    int blank_lines = 0;
    qsizetype fewest_blanks = 0;
    for (qsizetype at = 0; at < end;) {
        if (page[at] == '\t') {
            ++tab_lines;
        } else if (page[at] == ' ') {
            qsizetype blanks = 0;
            while (at + blanks < page.size() && page[at + blanks] == ' ') ++blanks;
            const bool holds_text = at + blanks < page.size() && !is_break(page[at + blanks]);
            // A single blank does not count as indentation, nor do blanks with nothing after them,
            // which would distort the smallest step.
            if (blanks >= 2 && holds_text) {
                ++blank_lines;
                fewest_blanks = fewest_blanks == 0 ? blanks : std::min(fewest_blanks, blanks);
            }
        }
        at = after_break(page, line_end(page, at));
    }
    // A tie, as on a page without indentation, gives a tab. Lines indented by 4, 8 and 2 blanks
    // give a step of 2; a smallest indentation of 12 is cut to tab_width.
    if (blank_lines > tab_lines) return QByteArray(std::min(fewest_blanks, tab_width), ' ');
    return QByteArrayLiteral("\t");
}

std::optional<edit> indent_lines(const QByteArray& page, selection chosen,
                                 const QByteArray& indentation) {
    chosen = clamped(page, chosen);
    if (indentation.isEmpty()) return std::nullopt;
    const selection lines = touched_lines(page, chosen);
    const qsizetype end = lines.start + lines.length;
    std::vector<line_change> changes;
    QByteArray text;
    text.reserve(lines.length + indentation.size());
    qsizetype copied = lines.start;
    for (const qsizetype start : line_starts(page, lines.start, end)) {
        const qsizetype stop = line_end(page, start);
        bool holds_text = false;
        for (qsizetype at = start; at < stop && !holds_text; ++at) holds_text = !is_blank(page[at]);
        // The skipped line's bytes are not lost: copied stays behind, so the next append takes
        // them along.
        if (!holds_text) continue;
        text.append(page.constData() + copied, start - copied);
        text.append(indentation);
        copied = start;
        changes.push_back({start, indentation.size()});
    }
    if (changes.empty()) return std::nullopt;
    // Without this last piece the replacement would drop everything after the last insertion.
    text.append(page.constData() + copied, end - copied);
    return line_edit(lines, chosen, changes, text);
}

std::optional<edit> outdent_lines(const QByteArray& page, selection chosen,
                                  const QByteArray& indentation) {
    chosen = clamped(page, chosen);
    const selection lines = touched_lines(page, chosen);
    const qsizetype end = lines.start + lines.length;
    // The number of blanks one step may take. The lower bound of 1 covers an indentation that
    // contains no blank.
    const qsizetype most_blanks = indentation == "\t" || indentation.isEmpty()
                                      ? tab_width
                                      : std::max<qsizetype>(1, indentation.count(' '));
    std::vector<line_change> changes;
    QByteArray text;
    text.reserve(lines.length);
    qsizetype copied = lines.start;
    for (const qsizetype start : line_starts(page, lines.start, end)) {
        qsizetype removed = 0;
        // A leading tab is a full step whatever indentation is, so pages that mix both can be
        // outdented. With a step of 4, a line with 6 blanks keeps 2 and one with 3 loses them all.
        if (start < page.size() && page[start] == '\t') {
            removed = 1;
        } else {
            while (removed < most_blanks && start + removed < page.size() &&
                   page[start + removed] == ' ')
                ++removed;
        }
        if (removed == 0) continue;
        text.append(page.constData() + copied, start - copied);
        copied = start + removed;
        changes.push_back({start, -removed});
    }
    if (changes.empty()) return std::nullopt;
    text.append(page.constData() + copied, end - copied);
    return line_edit(lines, chosen, changes, text);
}

std::optional<edit> change_case(const QByteArray& page, selection chosen, letter_case to,
                                page_format::encoding encoding) {
    chosen = clamped(page, chosen);
    if (chosen.length == 0) return std::nullopt;
    // Decoding sees just the selected bytes, so a sequence cut by the selection's edge is not
    // completed from the page; its bytes are copied one by one.
    const QByteArray before = page.mid(chosen.start, chosen.length);
    QByteArray after;
    after.reserve(before.size());
    if (encoding == page_format::encoding::eight_bit) {
        for (const char byte : before)
            after.append(eight_bit_case(static_cast<unsigned char>(byte), to));
    } else {
        for (qsizetype at = 0; at < before.size();) {
            char32_t code = 0;
            const int length = utf8_sequence(before, at, code);
            if (length == 0) {
                after.append(before[at++]);  // not UTF-8: kept as it is
                continue;
            }
            const char32_t other =
                to == letter_case::upper ? QChar::toUpper(code) : QChar::toLower(code);
            after.append(QString::fromUcs4(&other, 1).toUtf8());
            at += length;
        }
    }
    if (after == before) return std::nullopt;
    // The new length comes from after, because a case change can alter the byte count: the
    // two-byte U+0131 becomes the one-byte "I".
    return edit{chosen.start, chosen.length, after, {chosen.start, after.size()}};
}

}  // namespace line_edits
