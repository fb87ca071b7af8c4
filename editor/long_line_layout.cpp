#include "editor/long_line_layout.h"

#include <Qsci/qsciscintillabase.h>

#include <QFontMetricsF>
#include <algorithm>

#include "editor/eight_bit_characters.h"
#include "text/page_format.h"

namespace {

using sci = QsciScintillaBase;

// The names the widget shows control characters by: C0 in every page, C1 (U+0080 to U+009F)
// in a UTF-8 page. DEL is an ordinary character of the font there.
const char* const control_names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                       "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
const char* const c1_names[32] = {"PAD", "HOP",  "BPH", "NBH", "IND", "NEL", "SSA", "ESA",
                                  "HTS", "HTJ",  "VTS", "PLD", "PLU", "RI",  "SS2", "SS3",
                                  "DCS", "PU1",  "PU2", "STS", "CCH", "MW",  "SPA", "EPA",
                                  "SOS", "SGCI", "SCI", "CSI", "ST",  "OSC", "PM",  "APC"};

bool is_control(unsigned char c) {
    return c < 0x20;
}

// The character a valid UTF-8 sequence of length bytes stands for.
char32_t decode_utf8(const unsigned char* p, int length) {
    switch (length) {
        case 2:
            return char32_t(p[0] & 0x1f) << 6 | (p[1] & 0x3f);
        case 3:
            return char32_t(p[0] & 0x0f) << 12 | char32_t(p[1] & 0x3f) << 6 | (p[2] & 0x3f);
        case 4:
            return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3f) << 12 |
                   char32_t(p[2] & 0x3f) << 6 | (p[3] & 0x3f);
        default:
            return p[0];
    }
}

}  // namespace

long_line_layout::long_line_layout(QsciScintillaBase* document) : document_(document) {}

void long_line_layout::set_font(const QFont& font) {
    font_ = font;
    // Without shaping and kerning a run is as wide as its characters, so widths add up.
    font_.setStyleStrategy(QFont::StyleStrategy(font_.styleStrategy() | QFont::PreferNoShaping));
    font_.setKerning(false);
    const QFontMetricsF metrics(font_);
    // The line height and baseline the widget's view has for the font.
    ascent_ = std::round(metrics.ascent());
    shaped_font_ = font;
    line_height_ = std::max<qreal>(1, document_->SendScintilla(sci::SCI_TEXTHEIGHT, 0UL));
    blank_ = metrics.horizontalAdvance(QLatin1Char(' '));
    for (int c = 0; c < 256; ++c) {
        eight_bit_[c] = metrics.horizontalAdvance(QChar(char16_t(c)));
    }
    // A blob is as wide as the widget makes it: its name in the font as the widget measures
    // text (kerned), a blank's room before it and the rounded edges.
    const QFontMetricsF kerned(font);
    const auto blob_width = [&kerned](const QString& name) {
        return kerned.horizontalAdvance(name) + blob_padding;
    };
    for (int c = 0; c < 32; ++c) {
        control_widths_[c] = blob_width(QString::fromLatin1(control_names[c]));
        c1_widths_[c] = blob_width(QString::fromLatin1(c1_names[c]));
    }
    for (int c = 0x80; c < 0x100; ++c) hex_widths_[c - 0x80] = blob_width(hex_name(uchar(c)));
    separator_widths_[0] = blob_width(QStringLiteral("LS"));
    separator_widths_[1] = blob_width(QStringLiteral("PS"));
    set_plain_bytes();
    advances_.clear();
    indexed_.clear();
}

void long_line_layout::set_utf8(bool utf8) {
    if (utf8 == utf8_) return;
    utf8_ = utf8;
    set_plain_bytes();
    indexed_.clear();
}

void long_line_layout::set_plain_bytes() {
    for (int c = 0; c < 256; ++c) plain_[c] = !is_control(uchar(c)) && (c < 0x80 || !utf8_);
}

qreal long_line_layout::advance(char32_t c) const {
    if (c < 0x80) return eight_bit_[c];
    const auto found = advances_.constFind(c);
    if (found != advances_.constEnd()) return *found;
    const qreal width = QFontMetricsF(font_).horizontalAdvance(QString::fromUcs4(&c, 1));
    advances_.insert(c, width);
    return width;
}

QString long_line_layout::hex_name(unsigned char byte) {
    return QLatin1Char('x') + QString::number(byte, 16).toUpper();
}

long_line_layout::glyph long_line_layout::blob(const QString& name, qreal width, int length) {
    glyph g;
    g.kind = glyph::blob;
    g.shown = name;
    g.width = width;
    g.length = length;
    return g;
}

long_line_layout::glyph long_line_layout::glyph_at(qsizetype position) const {
    const qsizetype available = std::min<qsizetype>(4, length() - position);
    if (available <= 0) return {};
    return glyph_in(read(position, available), available);
}

long_line_layout::glyph long_line_layout::glyph_in(const char* data, qsizetype available) const {
    if (available <= 0) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char c = p[0];
    if (c == '\t') {
        glyph g;
        g.kind = glyph::tab;
        g.width = blank_ * tab_width;
        return g;
    }
    if (is_control(c)) return blob(QString::fromLatin1(control_names[c]), control_widths_[c], 1);
    glyph g;
    if (!utf8_ || c < 0x80) {
        g.code = c;
        g.width = eight_bit_[c];
        if (const char16_t instead = eight_bit_characters::drawn_instead(c); instead && !utf8_) {
            g.code = instead;
            g.over_box = true;
        }
        return g;
    }
    const int step = page_format::utf8_step_length(data, std::min<qsizetype>(available, 4), 0);
    if (step <= 1) return blob(hex_name(c), hex_widths_[c - 0x80], 1);
    g.length = step;
    g.code = decode_utf8(p, step);
    if (g.code < 0xa0)
        return blob(QString::fromLatin1(c1_names[g.code - 0x80]), c1_widths_[g.code - 0x80], step);
    if (g.code == 0x2028 || g.code == 0x2029) {
        return blob(g.code == 0x2028 ? QStringLiteral("LS") : QStringLiteral("PS"),
                    separator_widths_[g.code - 0x2028], step);
    }
    g.width = advance(g.code);
    return g;
}

qsizetype long_line_layout::length() const {
    return document_->SendScintilla(sci::SCI_GETLENGTH);
}

qsizetype long_line_layout::line_count() const {
    return document_->SendScintilla(sci::SCI_GETLINECOUNT);
}

qsizetype long_line_layout::line_of(qsizetype position) const {
    return document_->SendScintilla(sci::SCI_LINEFROMPOSITION,
                                    static_cast<unsigned long>(position));
}

qsizetype long_line_layout::line_start(qsizetype line) const {
    return document_->SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

qsizetype long_line_layout::line_end(qsizetype line) const {
    return document_->SendScintilla(sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
}

const char* long_line_layout::read(qsizetype position, qsizetype count) const {
    return reinterpret_cast<const char*>(document_->SendScintilla(
        sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), static_cast<long>(count)));
}

qreal long_line_layout::width_between(qsizetype from, qsizetype to) const {
    if (to <= from) return 0;
    const qsizetype margin = std::min<qsizetype>(3, length() - to);
    const auto* p = reinterpret_cast<const unsigned char*>(read(from, to - from + margin));
    // Four sums, so that the additions need not wait for each other.
    qreal sums[4] = {0, 0, 0, 0};
    const qsizetype count = to - from;
    for (qsizetype i = 0; i < count;) {
        while (i + 4 <= count && plain_[p[i]] && plain_[p[i + 1]] && plain_[p[i + 2]] &&
               plain_[p[i + 3]]) {
            sums[0] += eight_bit_[p[i]];
            sums[1] += eight_bit_[p[i + 1]];
            sums[2] += eight_bit_[p[i + 2]];
            sums[3] += eight_bit_[p[i + 3]];
            i += 4;
        }
        if (i >= count) break;
        const unsigned char c = p[i];
        if (plain_[c]) {
            sums[0] += eight_bit_[c];
            ++i;
        } else {
            const glyph g = glyph_in(reinterpret_cast<const char*>(p + i), to - from + margin - i);
            sums[1] += g.width;
            i += g.length;
        }
    }
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

void long_line_layout::build_chunks(qsizetype from, qsizetype to, std::vector<chunk>& out) const {
    while (from < to) {
        qsizetype end = std::min(from + chunk_bytes, to);
        if (utf8_ && end < to) {
            // A chunk ends at a character start.
            const qsizetype back = std::max(from + 1, end - 3);
            const char* p = read(back, end - back + 4);
            end = back + page_format::utf8_character_start(p, end - back + 4, end - back);
            if (end <= from) end = std::min(from + chunk_bytes, to);
        }
        out.push_back({end - from, width_between(from, end)});
        from = end;
    }
}

const long_line_layout::line_index* long_line_layout::index_of(qsizetype line) const {
    const qsizetype start = line_start(line);
    const qsizetype bytes = line_end(line) - start;
    if (bytes <= indexed_line_bytes) return nullptr;
    for (const line_index& index : indexed_) {
        if (index.start == start && index.length == bytes) return &index;
    }
    // A line no longer as it was when indexed is indexed anew.
    indexed_.erase(std::remove_if(indexed_.begin(), indexed_.end(),
                                  [&](const line_index& i) { return i.start == start; }),
                   indexed_.end());
    if (qsizetype(indexed_.size()) >= kept_indexes) indexed_.erase(indexed_.begin());
    line_index index{start, bytes, {}};
    index.chunks.reserve(size_t(bytes / chunk_bytes + 1));
    build_chunks(start, start + bytes, index.chunks);
    indexed_.push_back(std::move(index));
    return &indexed_.back();
}

void long_line_layout::text_changed(qsizetype position, qsizetype removed, qsizetype inserted) {
    const qsizetype moved = inserted - removed;
    for (auto it = indexed_.begin(); it != indexed_.end();) {
        line_index& index = *it;
        const qsizetype end = index.start + index.length;
        if (end < position) {
            ++it;
            continue;
        }
        if (index.start > position + removed) {
            index.start += moved;
            ++it;
            continue;
        }
        // The change lies in this line: when the line is still one line, only the chunks
        // around the change are measured again.
        const qsizetype line = line_of(index.start);
        const bool same_line = position >= index.start && position + removed <= end &&
                               line_start(line) == index.start &&
                               line_end(line) - index.start == index.length + moved;
        if (!same_line) {
            it = indexed_.erase(it);
            continue;
        }
        // The chunks from one before the change to one after it.
        qsizetype chunk_from = index.start;
        size_t first = 0;
        while (first + 1 < index.chunks.size() &&
               chunk_from + index.chunks[first].bytes <= position) {
            chunk_from += index.chunks[first].bytes;
            ++first;
        }
        if (first > 0) {
            --first;
            chunk_from -= index.chunks[first].bytes;
        }
        size_t last = first;
        qsizetype chunk_to = chunk_from + index.chunks[first].bytes;
        while (last + 1 < index.chunks.size() && chunk_to <= position + removed + 3) {
            ++last;
            chunk_to += index.chunks[last].bytes;
        }
        std::vector<chunk> fresh;
        build_chunks(chunk_from, chunk_to + moved, fresh);
        index.chunks.erase(index.chunks.begin() + qsizetype(first),
                           index.chunks.begin() + qsizetype(last) + 1);
        index.chunks.insert(index.chunks.begin() + qsizetype(first), fresh.begin(), fresh.end());
        index.length += moved;
        ++it;
    }
}

std::pair<qsizetype, qreal> long_line_layout::walk_start(qsizetype line, qreal x) const {
    const line_index* index = index_of(line);
    if (!index) return {line_start(line), 0};
    qsizetype at = index->start;
    qreal left = 0;
    for (const chunk& c : index->chunks) {
        if (left + c.width > x) break;
        left += c.width;
        at += c.bytes;
    }
    return {std::min(at, index->start + index->length), left};
}

qreal long_line_layout::x_of(qsizetype position) const {
    const qsizetype line = line_of(position);
    const line_index* index = index_of(line);
    qsizetype at = line_start(line);
    qreal x = 0;
    if (index) {
        for (const chunk& c : index->chunks) {
            if (at + c.bytes > position) break;
            at += c.bytes;
            x += c.width;
        }
    }
    return x + width_between(at, std::min(position, line_end(line)));
}

qsizetype long_line_layout::position_at_x(qsizetype line, qreal x) const {
    const auto [from, left] = walk_start(line, x);
    const qsizetype end = line_end(line);
    qsizetype found = from;
    qreal at_x = left;
    for_each_glyph(from, end, [&](qsizetype position, const glyph& g) {
        if (at_x + g.width / 2 > x) {
            found = position;
            return false;
        }
        at_x += g.width;
        found = position + g.length;
        return true;
    });
    return found;
}

qreal long_line_layout::line_width(qsizetype line) const {
    if (const line_index* index = index_of(line)) {
        qreal width = 0;
        for (const chunk& c : index->chunks) width += c.width;
        return width;
    }
    return width_between(line_start(line), line_end(line));
}
