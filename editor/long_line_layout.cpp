/*
 * Converts between byte positions and horizontal positions in the lines of a Scintilla document by
 * adding up character widths from tables filled for one font. Plain text is summed from single
 * widths and pair kernings, while pieces with characters that need shaping are cut into runs and
 * laid out by Qt. Lines longer than indexed_line_bytes get an index of chunk widths, so a lookup
 * skips whole chunks and measures inside one. set_font has to come before any measuring, and
 * text_changed has to follow each edit, because the kept indexes and runs hold document positions.
 * Many const methods fill these caches as they go.
 */
#include "editor/long_line_layout.h"

#include <Qsci/qsciscintillabase.h>

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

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

// Whether the widget's layout of c depends on the characters around it: right-to-left letters
// and digits, the marks that combine with the letter before them, the embedding and isolate
// controls, and the scripts whose letters join or reorder (Devanagari to Myanmar, Khmer, the
// joiners).
bool needs_shaping(char32_t c) {
    // Everything below the combining marks, so all of Latin-1, leaves at once. The marks from
    // U+0300 to U+036F are caught by the next test.
    if (c < 0x300) return false;
    if (c < 0x370) return true;
    if ((c >= 0x900 && c < 0x10a0) || (c >= 0x1780 && c < 0x1800) || c == 0x200c || c == 0x200d) {
        return true;
    }
    switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirNSM:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            return false;
    }
}

// How many bytes from text start the widget's next piece of a long run: up to length_wanted,
// ending after a blank, else before a byte below 'A', else at a character start.
qsizetype safe_piece(const unsigned char* text, qsizetype length, qsizetype length_wanted) {
    // A rest that fits is taken whole, without looking for a place to cut.
    if (length <= length_wanted) return length;
    qsizetype after_blank = -1;
    qsizetype before_punctuation = -1;
    qsizetype last_start = 0;
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
    // For "ab cdef" with 4 wanted, the blank at 2 sets before_punctuation to 2 and the c at 3 sets
    // after_blank to 3, so the piece is the 3 bytes "ab ". The last candidate of each kind wins,
    // which makes the piece as long as possible.
    for (qsizetype j = 0; j < length_wanted;) {
        const unsigned char c = text[j];
        if (j > 0) {
            if (blank(text[j - 1]) && !blank(c)) after_blank = j;
            if (c < 'A') before_punctuation = j;
        }
        last_start = j;
        // Steps by the lead byte alone. Continuation bytes and bytes that cannot lead a sequence
        // count as one, so the loop advances on malformed text too.
        j += c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 1;
    }
    if (after_blank >= 0) return after_blank;
    if (before_punctuation >= 0) return before_punctuation;
    // At least 1, so that a caller cutting piece after piece moves on even when the first
    // character alone fills the wanted length.
    return std::max<qsizetype>(last_start, 1);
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

// Refills every table that depends on the font and drops the widths measured in the old one. Two
// fonts are kept: font_ without kerning for the width of single characters, and shaped_font_ as
// given for pairs and shaped runs.
void long_line_layout::set_font(const QFont& font) {
    font_ = font;
    // Without shaping and kerning a run is as wide as its characters, so widths add up.
    font_.setStyleStrategy(QFont::StyleStrategy(font_.styleStrategy() | QFont::PreferNoShaping));
    font_.setKerning(false);
    const QFontMetricsF metrics(font_);
    // The line height and baseline the widget's view has for the font.
    ascent_ = std::round(metrics.ascent());
    shaped_font_ = font;
    // The height is asked of the widget and not of the metrics, so the widget must already have
    // the font when this runs. It is held to at least 1.
    line_height_ = std::max<qreal>(1, document_->SendScintilla(sci::SCI_TEXTHEIGHT, 0UL));
    blank_ = metrics.horizontalAdvance(QLatin1Char(' '));
    // Each byte is measured as the code point of the same number, which serves both the ASCII half
    // of a UTF-8 page and all of an eight-bit page.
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
    // Only bytes from 0x80 up can be malformed UTF-8, so the table starts there and is indexed by
    // the byte less 0x80.
    for (int c = 0x80; c < 0x100; ++c) hex_widths_[c - 0x80] = blob_width(hex_name(uchar(c)));
    separator_widths_[0] = blob_width(QStringLiteral("LS"));
    separator_widths_[1] = blob_width(QStringLiteral("PS"));
    set_plain_bytes();
    advances_.clear();
    shaped_words_.clear();
    // NaN stands for a pair not measured yet, since 0 is an ordinary kerning. The first character
    // of the pair selects the row of 256.
    kerning_.assign(size_t(256 * 256), std::numeric_limits<float>::quiet_NaN());
    other_kerning_.clear();
    forget();
}

// The encoding decides which bytes are characters by themselves, so that table is made again.
// Widths and kernings in the font are the same in both encodings and stay.
void long_line_layout::set_utf8(bool utf8) {
    if (utf8 == utf8_) return;
    utf8_ = utf8;
    set_plain_bytes();
    forget();
}

// A plain byte is a whole character whose width is a table lookup. Controls, the tab among them,
// are not plain, nor are bytes from 0x80 up in a UTF-8 page, where they are parts of longer
// sequences.
void long_line_layout::set_plain_bytes() {
    for (int c = 0; c < 256; ++c) plain_[c] = !is_control(uchar(c)) && (c < 0x80 || !utf8_);
}

// Kerning is the width of the pair in the kerned font less the two widths alone: a pair 15 wide
// made of two characters 8 wide gives -1. The result is stored before it is returned, so a pair is
// laid out once while its entry is kept.
qreal long_line_layout::measure_kerning(char32_t a, char32_t b) const {
    const char32_t pair[2] = {a, b};
    const auto alone = [this](char32_t c) {
        return !utf8_ && c < 256 ? eight_bit_[c] : advance(c);
    };
    const float kerned =
        float(QFontMetricsF(shaped_font_).horizontalAdvance(QString::fromUcs4(pair, 2)) - alone(a) -
              alone(b));
    if (a < 256 && b < 256) {
        kerning_[size_t(a) << 8 | b] = kerned;
    } else {
        // Pairs outside the square table go to a hash keyed by the first character in the upper 32
        // bits and the second in the lower. It is emptied when full, which costs only measuring
        // again.
        if (other_kerning_.size() >= 100000) other_kerning_.clear();
        other_kerning_.insert(quint64(a) << 32 | b, kerned);
    }
    return kerned;
}

// The unkerned width of one character, measured on first use and then kept by code point until the
// font changes.
qreal long_line_layout::advance(char32_t c) const {
    if (c < 0x80) return eight_bit_[c];
    const auto found = advances_.constFind(c);
    if (found != advances_.constEnd()) return *found;
    const qreal width = QFontMetricsF(font_).horizontalAdvance(QString::fromUcs4(&c, 1));
    advances_.insert(c, width);
    return width;
}

// The byte 0x9C becomes "x9C". It is called for bytes from 0x80 up, so there are two digits each
// time.
QString long_line_layout::hex_name(unsigned char byte) {
    return QLatin1Char('x') + QString::number(byte, 16).toUpper();
}

// The width must already include the padding, as the width tables do. The length is the number of
// document bytes the blob stands for.
long_line_layout::glyph long_line_layout::blob(const QString& name, qreal width, int length) {
    glyph g;
    g.kind = glyph::blob;
    g.shown = name;
    g.width = width;
    g.length = length;
    return g;
}

long_line_layout::glyph long_line_layout::glyph_at(qsizetype position) const {
    // The character and the one after it, for the kerning between them.
    const qsizetype available = std::min<qsizetype>(8, length() - position);
    if (available <= 0) return {};
    return glyph_in(read(position, available), available);
}

// Classifies the character at data and gives its width including the kerning with its successor.
// The available bytes should reach past the character: when the successor is absent or cut off, no
// kerning is added and the width differs from that in the full text.
long_line_layout::glyph long_line_layout::glyph_in(const char* data, qsizetype available) const {
    if (available <= 0) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char c = p[0];
    if (c == '\t') {
        glyph g;
        g.kind = glyph::tab;
        // A tab has one width wherever it stands, so widths still add up without knowing the
        // column.
        g.width = blank_ * tab_width;
        return g;
    }
    if (is_control(c)) return blob(QString::fromLatin1(control_names[c]), control_widths_[c], 1);
    glyph g;
    if (!utf8_ || c < 0x80) {
        g.code = c;
        g.width = eight_bit_[c];
        // The kerning of a pair is counted in the width of its first character. If "AV" is kerned
        // by -1 and A is 8 wide, A counts as 7 and V keeps its own width.
        if (const char32_t next = kerned_at(p + 1, available - 1)) g.width += kerning(c, next);
        // Only the drawn code changes. The width stays that of the byte itself, so it agrees with
        // width_between, which reads the same table.
        if (const char16_t instead = eight_bit_characters::drawn_instead(c); instead && !utf8_) {
            g.code = instead;
            g.over_box = true;
        }
        return g;
    }
    const int step = page_format::utf8_step_length(data, std::min<qsizetype>(available, 4), 0);
    // A byte that starts no valid sequence is shown alone by its hex name, and decoding resumes at
    // the next byte.
    if (step <= 1) return blob(hex_name(c), hex_widths_[c - 0x80], 1);
    g.length = step;
    g.code = decode_utf8(p, step);
    // The bytes C2 85 decode to U+0085, index 5, which is NEL. Valid sequences of two bytes or
    // more begin at U+0080, so the index cannot be negative.
    if (g.code < 0xa0)
        return blob(QString::fromLatin1(c1_names[g.code - 0x80]), c1_widths_[g.code - 0x80], step);
    if (g.code == 0x2028 || g.code == 0x2029) {
        return blob(g.code == 0x2028 ? QStringLiteral("LS") : QStringLiteral("PS"),
                    separator_widths_[g.code - 0x2028], step);
    }
    g.width = advance(g.code);
    // A character to shape gets its bare width without kerning, as its real place comes from the
    // run it belongs to.
    g.shaped = needs_shaping(g.code);
    if (!g.shaped) {
        if (const char32_t next = kerned_at(p + step, available - step)) {
            g.width += kerning(g.code, next);
        }
    }
    return g;
}

// Gives the character at p if the one before it can be kerned with it, else 0. Controls, blobs,
// characters to shape and sequences cut off by the end of the bytes all give 0. NUL is a control
// itself, so 0 is free to mean none.
char32_t long_line_layout::kerned_at(const unsigned char* p, qsizetype available) const {
    if (available <= 0) return 0;
    const unsigned char c = p[0];
    if (!utf8_ || c < 0x80) return plain_[c] ? c : 0;
    const auto* data = reinterpret_cast<const char*>(p);
    const int step = page_format::utf8_step_length(data, std::min<qsizetype>(available, 4), 0);
    if (step <= 1 || step > available) return 0;
    const char32_t code = decode_utf8(p, step);
    if (code < 0xa0 || code == 0x2028 || code == 0x2029 || needs_shaping(code)) return 0;
    return code;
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

// The end lies before the line's break characters, so they are not part of any width.
qsizetype long_line_layout::line_end(qsizetype line) const {
    return document_->SendScintilla(sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
}

// The pointer leads into the widget's own text and is no copy. It must not be used after the text
// changes.
const char* long_line_layout::read(qsizetype position, qsizetype count) const {
    return reinterpret_cast<const char*>(document_->SendScintilla(
        sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), static_cast<long>(count)));
}

// Adds up the widths from one character start to another as if nothing needed shaping; x_within
// keeps shaped runs away from it. As each width includes the kerning with the next character, the
// widths of adjoining ranges add up to that of the whole.
qreal long_line_layout::width_between(qsizetype from, qsizetype to) const {
    if (to <= from) return 0;
    // The character after to as well, for its kerning with the last one.
    const qsizetype margin = std::min<qsizetype>(4, length() - to);
    const auto* p = reinterpret_cast<const unsigned char*>(read(from, to - from + margin));
    // Four sums, so that the additions need not wait for each other.
    qreal sums[4] = {0, 0, 0, 0};
    const qsizetype count = to - from;
    const qsizetype available = count + margin;
    // A plain character's kerning with the one after it.
    const auto kerned = [&](qsizetype k) -> qreal {
        const char32_t next = kerned_at(p + k + 1, available - k - 1);
        return next ? kerning(p[k], next) : 0;
    };
    for (qsizetype i = 0; i < count;) {
        // Four plain bytes at a time. The first three are followed by bytes known to be plain, so
        // their kerning is looked up directly, while the fourth may be followed by anything and
        // goes through kerned_at.
        while (i + 4 <= count && plain_[p[i]] && plain_[p[i + 1]] && plain_[p[i + 2]] &&
               plain_[p[i + 3]]) {
            sums[0] += eight_bit_[p[i]] + kerning(p[i], p[i + 1]);
            sums[1] += eight_bit_[p[i + 1]] + kerning(p[i + 1], p[i + 2]);
            sums[2] += eight_bit_[p[i + 2]] + kerning(p[i + 2], p[i + 3]);
            sums[3] += eight_bit_[p[i + 3]] + kerned(i + 3);
            i += 4;
        }
        // The loop above may have used up the range exactly, and the byte at count belongs to the
        // margin.
        if (i >= count) break;
        const unsigned char c = p[i];
        if (plain_[c]) {
            sums[0] += eight_bit_[c] + kerned(i);
            ++i;
        } else {
            // A tab, a blob or a longer character is decoded in full and may take several bytes.
            const glyph g = glyph_in(reinterpret_cast<const char*>(p + i), to - from + margin - i);
            sums[1] += g.width;
            i += g.length;
        }
    }
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// Appends chunks that cover the range without gaps. Each is measured as a piece of its own, so
// shaped runs end at chunk borders, and lookups must pass the same borders to x_within to get the
// same widths.
void long_line_layout::build_chunks(qsizetype from, qsizetype to, std::vector<chunk>& out) const {
    if (to > from) measured_bytes_ += to - from;
    while (from < to) {
        qsizetype end = std::min(from + chunk_bytes, to);
        if (utf8_ && end < to) {
            // A chunk ends at a character start.
            const qsizetype back = std::max(from + 1, end - 3);
            const char* p = read(back, end - back + 4);
            end = back + page_format::utf8_character_start(p, end - back + 4, end - back);
            if (end <= from) end = std::min(from + chunk_bytes, to);
        }
        out.push_back({end - from, x_within(from, end, end)});
        from = end;
    }
}

// Returns null for a line short enough to measure directly. The pointer leads into indexed_ and
// holds only until the next call that indexes, drops or changes a line.
const long_line_layout::line_index* long_line_layout::index_of(qsizetype line) const {
    const qsizetype start = line_start(line);
    const qsizetype bytes = line_end(line) - start;
    if (bytes <= indexed_line_bytes) return nullptr;
    // An index is recognised by start and length alone. An edit that keeps both is not noticed
    // here, which is why text_changed has to hear of it.
    for (const line_index& index : indexed_) {
        if (index.start == start && index.length == bytes) return &index;
    }
    // A line no longer as it was when indexed is indexed anew.
    indexed_.erase(std::remove_if(indexed_.begin(), indexed_.end(),
                                  [&](const line_index& i) { return i.start == start; }),
                   indexed_.end());
    // When the store is full, the index made longest ago goes first, however recently it was used.
    if (qsizetype(indexed_.size()) >= kept_indexes) indexed_.erase(indexed_.begin());
    line_index index{start, bytes, {}};
    index.chunks.reserve(size_t(bytes / chunk_bytes + 1));
    build_chunks(start, start + bytes, index.chunks);
    indexed_.push_back(std::move(index));
    return &indexed_.back();
}

// To be called once the document holds the new text, as the line bounds are read from it below.
// The position and removed describe the old text: removing 2 bytes and inserting 5 moves what
// follows by 3.
void long_line_layout::text_changed(qsizetype position, qsizetype removed, qsizetype inserted) {
    const qsizetype moved = inserted - removed;
    // The shaped runs of the pieces the change touches, and of those after it, are found anew.
    for (auto it = shaped_.begin(); it != shaped_.end();) {
        // A piece that ends right at the position goes too, since the inserted text may now follow
        // its last character.
        it = it.value().end >= position ? shaped_.erase(it) : std::next(it);
    }
    for (auto it = indexed_.begin(); it != indexed_.end();) {
        line_index& index = *it;
        const qsizetype end = index.start + index.length;
        if (end < position) {
            ++it;
            continue;
        }
        // A line that starts beyond the removed text is unchanged and only shifts. One starting
        // exactly at the end of it goes on to the test below, as its line break may have been
        // removed.
        if (index.start > position + removed) {
            index.start += moved;
            ++it;
            continue;
        }
        // The change lies in this line: when the line is still one line, only the chunks
        // around the change are measured again.
        const qsizetype line = line_of(index.start);
        // A line break added or removed shows as a different start or length. An index that fails
        // here is dropped and built again when the line is next needed.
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
        // The chunk before is measured again because its width includes the kerning of its last
        // character with the first one of the chunk after it.
        if (first > 0) {
            --first;
            chunk_from -= index.chunks[first].bytes;
        }
        size_t last = first;
        qsizetype chunk_to = chunk_from + index.chunks[first].bytes;
        // With chunks of 1000 bytes and 2 bytes removed at 1500, first is 0 and chunk_to goes from
        // 1000 to 2000, where it stops, being past 1505. A following chunk is taken in only when
        // the change ends within 3 bytes of it or beyond.
        while (last + 1 < index.chunks.size() && chunk_to <= position + removed + 3) {
            ++last;
            chunk_to += index.chunks[last].bytes;
        }
        std::vector<chunk> fresh;
        // chunk_to still counts in the old text, so moved turns it into the new one. The number of
        // fresh chunks may differ from the number replaced, and sizes become uneven, so lookups
        // add up the bytes of each chunk.
        build_chunks(chunk_from, chunk_to + moved, fresh);
        index.chunks.erase(index.chunks.begin() + qsizetype(first),
                           index.chunks.begin() + qsizetype(last) + 1);
        index.chunks.insert(index.chunks.begin() + qsizetype(first), fresh.begin(), fresh.end());
        index.length += moved;
        ++it;
    }
}

// Gives the start and left edge of the chunk in which x falls. With three chunks 100 wide and x at
// 250, that is the third chunk with left edge 200. An x beyond the line gives its end and full
// width.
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

// Skips the chunks that end at or before the position, then measures within the next one. A
// position inside the line break is taken as the end of the line.
qreal long_line_layout::x_of(qsizetype position) const {
    const qsizetype line = line_of(position);
    const line_index* index = index_of(line);
    const qsizetype end = line_end(line);
    qsizetype at = line_start(line);
    qsizetype piece_end = end;
    qreal x = 0;
    if (index) {
        for (const chunk& c : index->chunks) {
            piece_end = at + c.bytes;
            if (piece_end > position) break;
            at = piece_end;
            x += c.width;
        }
    }
    return x + x_within(at, std::min(piece_end, end), std::min(position, end));
}

qsizetype long_line_layout::position_at_x(qsizetype line, qreal x) const {
    const auto [from, left] = walk_start(line, x);
    const qsizetype end = line_end(line);
    qsizetype found = from;
    qreal at_x = left;
    for_each_unit(from, end,
                  [&](qsizetype position, qreal width, const glyph& g, const shaped_run* run) {
                      if (run && at_x + width > x) {
                          // The character boundary of the run nearest to x, as the shaped text
                          // places its boundaries.
                          shaped(*run);
                          const char* bytes = read(run->start, run->length);
                          qreal nearest = std::abs(at_x - x);
                          found = position;
                          // All boundaries are compared, as in right-to-left text they need not
                          // grow with the byte position. At equal distance the earlier byte is
                          // kept.
                          for (qsizetype i = 0; i < run->length;) {
                              i += glyph_in(bytes + i, run->length - i).length;
                              const qreal distance = std::abs(at_x + run->x[size_t(i)] - x);
                              if (distance < nearest) {
                                  nearest = distance;
                                  found = position + i;
                              }
                          }
                          return false;
                      }
                      // The middle of the character decides. For one 8 wide starting at 10, an x
                      // of 13 gives the position before it and 15 the one after it.
                      if (!run && at_x + width / 2 > x) {
                          found = position;
                          return false;
                      }
                      at_x += width;
                      // Keeps found at the end of what was passed, so an x beyond the text gives
                      // the end of the line.
                      found = position + (run ? run->length : g.length);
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
    return x_within(line_start(line), line_end(line), line_end(line));
}

// Shaped runs.

long_line_layout::piece long_line_layout::piece_at(qsizetype position) const {
    const qsizetype line = line_of(position);
    const qsizetype end = line_end(line);
    piece found{line_start(line), end, nullptr};
    if (const line_index* index = index_of(line)) {
        for (const chunk& c : index->chunks) {
            found.end = std::min(end, found.start + c.bytes);
            if (found.end > position) break;
            found.start = found.end;
        }
    }
    found.runs = shaped_runs(found.start, found.end);
    return found;
}

// The piece runs from from to end, and to is the place asked for within it. Both borders are
// needed, since runs are found for whole pieces. With 30 of plain text before a run and to at 20
// inside the run, the result is 50.
qreal long_line_layout::x_within(qsizetype from, qsizetype end, qsizetype to) const {
    const std::vector<shaped_run>* runs = shaped_runs(from, end);
    if (!runs) return width_between(from, to);
    qreal x = 0;
    qsizetype at = from;
    for (const shaped_run& run : *runs) {
        if (run.start >= to) break;
        x += width_between(at, run.start);
        if (to < run.start + run.length) return x + shaped(run).x[size_t(to - run.start)];
        x += run.width;
        at = run.start + run.length;
    }
    return x + width_between(at, to);
}

const std::vector<long_line_layout::shaped_run>* long_line_layout::shaped_runs(qsizetype from,
                                                                               qsizetype to) const {
    if (!utf8_ || to <= from) return nullptr;
    const auto kept = shaped_.constFind(from);
    // Pieces are kept by their start, so the end must be compared as well.
    if (kept != shaped_.constEnd() && kept->end == to) {
        return kept->runs.empty() ? nullptr : &kept->runs;
    }
    // The first bytes of the characters that may need shaping (see needs_shaping): marks
    // from U+0300, U+0590 to U+2FFF, the presentation forms from U+FB1D, and those past U+FFFF.
    // Greek, Cyrillic and the Chinese, Japanese and Korean scripts have none of them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(read(from, to - from));
    const auto may_shape = [](unsigned char c) {
        return c == 0xcc || c == 0xcd || (c >= 0xd6 && c <= 0xe2) || c == 0xef || c >= 0xf0;
    };
    // Continuation bytes lie from 0x80 to 0xBF and cannot match, so every byte can be tested
    // without decoding.
    if (std::none_of(bytes, bytes + (to - from), may_shape)) return nullptr;
    if (shaped_.size() >= 1024) shaped_.clear();
    // An empty result is kept too, so that the piece is not decoded again. The reference stays in
    // use during add_runs, which therefore must not add entries to shaped_.
    piece_runs& found = shaped_[from];
    found = {to, {}};
    add_runs(from, to, found.runs);
    return found.runs.empty() ? nullptr : &found.runs;
}

void long_line_layout::add_runs(qsizetype from, qsizetype to, std::vector<shaped_run>& runs) const {
    const qsizetype margin = std::min<qsizetype>(3, length() - to);
    // Copied, so the bytes stay good whatever read_styles_ does with the document.
    const QByteArray bytes(read(from, to - from + margin), to - from + margin);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    bool any = false;  // characters of other scripts may need no shaping at all
    for (qsizetype at = from; at < to && !any;) {
        const glyph g = glyph_in(bytes.constData() + (at - from), to + margin - at);
        any = g.shaped;
        at += g.length;
    }
    if (!any) return;
    std::vector<uint8_t> styles;
    if (read_styles_) read_styles_(from, to, styles);
    // Styles that were not delivered count as 0, so without a reader the text is of one colour.
    styles.resize(size_t(to - from), 0);
    // A run of one colour from start to end, cut as the widget cuts its runs; the pieces with a
    // character to shape are shaped.
    const auto add = [&](qsizetype start, qsizetype end) {
        const auto add_piece = [&](qsizetype a, qsizetype b) {
            for (qsizetype at = a; at < b;) {
                const glyph g = glyph_in(bytes.constData() + (at - from), to + margin - at);
                if (g.shaped) {
                    shaped_run run;
                    // The whole piece becomes the run, not only the characters to shape, as its
                    // characters are laid out together.
                    run.start = a;
                    run.length = b - a;
                    run.width = word_widths(bytes.constData() + (a - from), b - a);
                    runs.push_back(std::move(run));
                    return;
                }
                at += g.length;
            }
        };
        if (end - start < 300) {
            add_piece(start, end);
            return;
        }
        // 400 bytes of two-byte letters without blanks are cut into four pieces of 98 and one of
        // 8, since the last character start below 100 is 98.
        qsizetype at = start;
        while (end - at > 100) {
            const qsizetype next = at + safe_piece(data + (at - from), end - at, 100);
            if (next >= end) break;
            add_piece(at, next);
            at = next;
        }
        add_piece(at, end);
    };
    qsizetype start = from;
    for (qsizetype at = from; at < to;) {
        const glyph g = glyph_in(bytes.constData() + (at - from), to + margin - at);
        const bool alone = g.kind != glyph::character;  // a blob or a tab stands on its own
        if (at > start && (alone || styles[size_t(at - from)] != styles[size_t(at - from - 1)])) {
            add(start, at);
            start = at;
        }
        at += g.length;
        // In "ab", tab, "cd" the ranges 0 to 2 and 3 to 5 are added and the tab is left out. Runs
        // thus hold characters only, which text_of relies on.
        if (alone) start = at;
    }
    if (start < to) add(start, to);
}

// Each entry of ends pairs the byte and the UTF-16 unit at which a character ends. One four-byte
// character gives 4 and 2, as it takes two units.
QString long_line_layout::text_of(const char* bytes, qsizetype length,
                                  std::vector<std::pair<qsizetype, int>>* ends) const {
    QString text;
    for (qsizetype at = 0; at < length;) {
        const glyph g = glyph_in(bytes + at, length - at);
        if (QChar::requiresSurrogates(g.code)) {
            text += QChar(QChar::highSurrogate(g.code));
            text += QChar(QChar::lowSurrogate(g.code));
        } else {
            text += QChar(char16_t(g.code));
        }
        at += g.length;
        if (ends) ends->emplace_back(at, int(text.size()));
    }
    return text;
}

qreal long_line_layout::word_widths(const char* bytes, qsizetype length) const {
    qreal sum = 0;
    qsizetype word = 0;  // where the word began
    const auto end_word = [&](qsizetype at) {
        if (at > word) {
            // The lookup borrows the bytes without copying. The insertion below makes a real copy,
            // since the key outlives them.
            const QByteArray key = QByteArray::fromRawData(bytes + word, at - word);
            auto found = shaped_words_.constFind(key);
            if (found == shaped_words_.constEnd()) {
                QTextLayout layout(text_of(bytes + word, at - word), shaped_font_);
                layout.beginLayout();
                const QTextLine line = layout.createLine();
                layout.endLayout();
                if (shaped_words_.size() >= 100000) shaped_words_.clear();
                found = shaped_words_.insert(QByteArray(bytes + word, at - word),
                                             line.naturalTextWidth());
            }
            sum += *found;
        }
    };
    // A word with the blanks after it: a blank is drawn in the font of the word before it.
    for (qsizetype at = 1; at < length; ++at) {
        if (bytes[at - 1] != ' ' || bytes[at] == ' ') continue;
        end_word(at);
        word = at;
    }
    end_word(length);
    return sum;
}

// Lays the run out when a place inside it is first needed; until then its width is enough. A
// filled x marks the run as done.
const long_line_layout::shaped_run& long_line_layout::shaped(const shaped_run& run) const {
    if (!run.x.empty()) return run;
    run.x.assign(size_t(run.length) + 1, 0);
    const char* bytes = read(run.start, run.length);
    std::vector<std::pair<qsizetype, int>> ends;  // each character's end: byte, UTF-16 unit
    run.text = text_of(bytes, run.length, &ends);
    // Laid out left to right as the page is, the font kerned and shaped as the widget's.
    QTextLayout layout(run.text, shaped_font_);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    qsizetype at = 0;
    for (const auto& [end, unit] : ends) {
        // The last boundary is the run's width and not the layout's, so that what follows the run
        // joins it without a jump.
        const qreal x = end == run.length ? run.width : line.cursorToX(unit);
        // Every byte of a character gets the place of the character's end. Two characters of 2
        // bytes ending at 7 and 13 give 0, 7, 7, 13, 13.
        for (; at < end; ++at) run.x[size_t(at) + 1] = x;
    }
    return run;
}
