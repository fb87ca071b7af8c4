/*
 * Works out from a page's bytes which encoding and line end it uses, converts line ends, and steps
 * through UTF-8 text. detect_encoding asks in a fixed order: the byte-order mark, then the charset
 * found by prescan, then whether the bytes themselves are multi-byte UTF-8. prescan is a cursor
 * that moves forward over the start of the page, and its methods share that position, so each must
 * leave it where the next expects it. Stepping, counting and finding a character's start rest on
 * utf8_sequence_length, so they agree on what is valid.
 */
#include "text/page_format.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace page_format {
namespace {

// What a browser reads of a page before it knows its charset.
constexpr qsizetype prescan_limit = 1024;

bool is_space(unsigned char c) {
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

unsigned char lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
}

bool is_letter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The bytes a browser reads for its charset pre-scan, and a cursor over them.
class prescan {
  public:
    // Keeps a pointer into text, not a copy, so text must outlive the object.
    explicit prescan(const QByteArray& text)
        : data_(reinterpret_cast<const unsigned char*>(text.constData())),
          size_(std::min(text.size(), prescan_limit)) {}

    // Branches on the markup at the cursor. Apart from the comment branch, which continues past
    // its end, they leave at_ on the last byte dealt with for the shared ++at_ to step over.
    QByteArray run() {
        while (at_ < size_) {
            if (starts_with("<!--")) {
                // Searching from the comment's own dashes lets "<!-->" close itself.
                const qsizetype end = find("-->", at_ + 2);
                if (end < 0) return {};
                at_ = end + 3;
                continue;
            }
            // The byte after the name tells this tag from a longer name such as "<metadata", which
            // the next branch handles as an ordinary tag.
            if (starts_with_lower("<meta") && at_ + 5 < size_ &&
                (is_space(data_[at_ + 5]) || data_[at_ + 5] == '/')) {
                at_ += 5;
                // A tag without a usable charset does not end the scan; the cursor is then at its
                // ">" or at the end of the window.
                if (std::optional<QByteArray> charset = meta_charset()) return *charset;
            } else if (data_[at_] == '<' && at_ + 1 < size_ &&
                       (is_letter(data_[at_ + 1]) ||
                        (data_[at_ + 1] == '/' && at_ + 2 < size_ && is_letter(data_[at_ + 2])))) {
                while (at_ < size_ && !is_space(data_[at_]) && data_[at_] != '>') ++at_;
                // Attributes of other tags are read just to get past them, so a "<meta" or ">"
                // inside a quoted value is not mistaken for markup.
                while (attribute()) {
                }
            } else if (starts_with("<!") || starts_with("</") || starts_with("<?")) {
                const qsizetype end = find(">", at_ + 2);
                if (end < 0) return {};
                at_ = end;
            }
            ++at_;
        }
        return {};
    }

  private:
    bool starts_with(const char* prefix) const {
        const auto length = qsizetype(std::strlen(prefix));
        return at_ + length <= size_ && std::memcmp(data_ + at_, prefix, size_t(length)) == 0;
    }
    bool starts_with_lower(const char* prefix) const {
        const auto length = qsizetype(std::strlen(prefix));
        if (at_ + length > size_) return false;
        for (qsizetype i = 0; i < length; ++i) {
            if (lower(data_[at_ + i]) != static_cast<unsigned char>(prefix[i])) return false;
        }
        return true;
    }
    qsizetype find(const char* what, qsizetype from) const {
        // Wraps the window without copying it, so no match can reach beyond size_. The result is
        // an index like at_, or -1.
        const QByteArray view =
            QByteArray::fromRawData(reinterpret_cast<const char*>(data_), size_);
        return view.indexOf(what, from);
    }

    // The attributes of a <meta> tag: its charset when the tag declares one.
    std::optional<QByteArray> meta_charset() {
        QList<QByteArray> seen;
        bool got_pragma = false;
        // Unset means that no charset was seen, true that it came from content and counts only
        // together with http-equiv, false that it came from a charset attribute and stands alone.
        std::optional<bool> need_pragma;
        QByteArray charset;
        while (std::optional<std::pair<QByteArray, QByteArray>> found = attribute()) {
            const auto& [name, value] = *found;
            // The first of several attributes with the same name wins.
            if (seen.contains(name)) continue;
            seen.append(name);
            if (name == "http-equiv") {
                if (value == "content-type") got_pragma = true;
            } else if (name == "content") {
                // content does not replace a charset already found, whereas the charset attribute
                // below overwrites one from content, so a non-empty charset attribute wins in
                // either order.
                if (charset.isEmpty()) {
                    const QByteArray from_content = charset_in_content(value);
                    if (!from_content.isEmpty()) {
                        charset = from_content;
                        need_pragma = true;
                    }
                }
            } else if (name == "charset") {
                charset = value;
                need_pragma = false;
            }
        }
        // Judged after the loop because http-equiv may follow content in the tag.
        if (!need_pragma || (*need_pragma && !got_pragma)) return std::nullopt;
        charset = charset.trimmed();
        if (charset.isEmpty()) return std::nullopt;
        return charset;
    }

    // One attribute, its name and value lower-cased; none at the tag's ">" or the end.
    std::optional<std::pair<QByteArray, QByteArray>> attribute() {
        while (at_ < size_ && (is_space(data_[at_]) || data_[at_] == '/')) ++at_;
        // The ">" is not consumed, so the caller's loop ends here and run steps over it.
        if (at_ >= size_ || data_[at_] == '>') return std::nullopt;
        QByteArray name;
        QByteArray value;
        for (;; ++at_) {
            if (at_ >= size_) return std::nullopt;
            const unsigned char c = data_[at_];
            // An "=" with no name before it falls through and becomes the name's first character.
            if (c == '=' && !name.isEmpty()) {
                ++at_;
                return std::pair{name, read_value()};
            }
            if (is_space(c)) break;
            if (c == '/' || c == '>') return std::pair{name, value};
            name.append(char(lower(c)));
        }
        while (at_ < size_ && is_space(data_[at_])) ++at_;
        if (at_ >= size_ || data_[at_] != '=') return std::pair{name, value};
        ++at_;
        return std::pair{name, read_value()};
    }

    QByteArray read_value() {
        while (at_ < size_ && is_space(data_[at_])) ++at_;
        QByteArray value;
        if (at_ >= size_) return value;
        const unsigned char first = data_[at_];
        // Quotes let a value hold spaces and ">". The closing quote is consumed, so the next
        // attribute starts behind it.
        if (first == '"' || first == '\'') {
            for (++at_; at_ < size_ && data_[at_] != first; ++at_)
                value.append(char(lower(data_[at_])));
            if (at_ < size_) ++at_;
            return value;
        }
        // The value is empty, and the ">" is left in place so that it still ends the tag.
        if (first == '>') return value;
        for (; at_ < size_ && !is_space(data_[at_]) && data_[at_] != '>'; ++at_) {
            value.append(char(lower(data_[at_])));
        }
        return value;
    }

    // The charset named in a Content-Type value ("text/html; charset=utf-8").
    static QByteArray charset_in_content(const QByteArray& content) {
        qsizetype at = 0;
        for (;;) {
            const qsizetype found = content.indexOf("charset", at);
            if (found < 0) return {};
            at = found + 7;
            while (at < content.size() && is_space(uchar(content[at]))) ++at;
            // The word without "=" after it is no declaration, and the search goes on behind it.
            // In "text/html; charset=utf-8" the word is at 11, the "=" at 18, and the value starts
            // at 19.
            if (at < content.size() && content[at] == '=') break;
        }
        ++at;
        while (at < content.size() && is_space(uchar(content[at]))) ++at;
        if (at >= content.size()) return {};
        const char first = content[at];
        if (first == '"' || first == '\'') {
            const qsizetype end = content.indexOf(first, at + 1);
            // An opening quote without its partner gives no charset, not the rest of the value.
            return end < 0 ? QByteArray() : content.mid(at + 1, end - at - 1);
        }
        qsizetype end = at;
        while (end < content.size() && !is_space(uchar(content[end])) && content[end] != ';') ++end;
        return content.mid(at, end - at);
    }

    const unsigned char* data_;
    qsizetype size_;
    qsizetype at_ = 0;
};

// The labels under which browsers know UTF-8; a page that declares UTF-16 while it can be
// pre-scanned as ASCII is read as UTF-8 too.
bool is_utf8_label(const QByteArray& label) {
    // The comparison is exact, so label has to be lower-cased and trimmed, as declared_charset
    // delivers it.
    static const char* const labels[] = {
        "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8",   "utf-8",    "utf8",
        "x-unicode20utf8",   "csunicode",     "iso-10646-ucs-2", "ucs-2",    "unicode",
        "unicodefeff",       "unicodefffe",   "utf-16",          "utf-16be", "utf-16le",
    };
    return std::any_of(std::begin(labels), std::end(labels),
                       [&](const char* known) { return label == known; });
}

}  // namespace

converted_text convert_line_ends(const QByteArray& text, line_end end,
                                 std::span<qsizetype> offsets) {
    const QByteArray wanted = line_end_bytes(end);
    const char* const data = text.constData();
    const qsizetype size = text.size();
    QByteArray out;
    out.reserve(size);
    // New positions go into a copy, because the loop keeps comparing the original offsets with
    // positions in text.
    std::vector<qsizetype> moved(offsets.begin(), offsets.end());
    bool changed = false;
    qsizetype from = 0;
    // The <= allows a pass over the empty line after a final line end; without it an offset at the
    // very end of the text would not be moved.
    while (from <= size) {
        qsizetype at = from;
        while (at < size && data[at] != '\r' && data[at] != '\n') ++at;
        const qsizetype length = at == size                                                    ? 0
                                 : (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n') ? 2
                                                                                               : 1;
        const qsizetype line_start = out.size();
        out.append(data + from, at - from);
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            // An offset in a line's content keeps its distance from the line's start. Converting
            // "a\nb" to CR LF moves offset 2 to 3, where the second line now starts.
            if (offsets[i] >= from && offsets[i] < at) moved[i] = line_start + offsets[i] - from;
            // The last line has a line end of length 0; max widens the range to one byte, so an
            // offset equal to size is caught as well.
            if (offsets[i] >= at && offsets[i] < at + std::max<qsizetype>(length, 1))
                moved[i] = out.size();
        }
        if (at == size) break;
        // Lengths are compared first, so memcmp reads no more bytes than wanted holds.
        if (length != wanted.size() || std::memcmp(data + at, wanted.constData(), length) != 0)
            changed = true;
        out.append(wanted);
        from = at + length;
    }
    // Written back even when the text is unchanged, since an offset inside a CR LF pair has still
    // moved to the pair's start.
    std::copy(moved.begin(), moved.end(), offsets.begin());
    if (!changed) return {text, false};
    return {out, true};
}

QByteArray line_end_bytes(line_end end) {
    switch (end) {
        case line_end::lf:
            return QByteArrayLiteral("\n");
        case line_end::cr:
            return QByteArrayLiteral("\r");
        case line_end::cr_lf:
            break;
    }
    return QByteArrayLiteral("\r\n");
}

QByteArray declared_charset(const QByteArray& text) {
    return prescan(text).run();
}

encoding detect_encoding(const QByteArray& text) {
    if (text.startsWith("\xEF\xBB\xBF")) return encoding::utf8;
    const QByteArray charset = declared_charset(text);
    // A declaration outranks the content: a page that names some other charset is 8-bit even if
    // its bytes are valid UTF-8.
    if (!charset.isEmpty()) return is_utf8_label(charset) ? encoding::utf8 : encoding::eight_bit;
    return is_multibyte_utf8(text) ? encoding::utf8 : encoding::eight_bit;
}

line_end detect_line_end(const QByteArray& text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = text.size();
    if (size == 0) return line_end::cr_lf;
    // Counted a block at a time in byte-wide counters, without a branch or a call per line:
    // the compiler counts many bytes at once (a page of 100 MB holds millions of lines). Each
    // byte is counted with the one before it: CR LF pairs end there.
    constexpr qsizetype block = 255;
    // The loop starts at 1 and counts a CR through the byte after it, so an LF in the first byte
    // and a CR in the last have to be counted here. Both reads need the test for an empty text
    // above.
    qsizetype line_feeds = data[0] == '\n';
    qsizetype returns = data[size - 1] == '\r';
    qsizetype pairs = 0;
    for (qsizetype from = 1; from < size; from += block) {
        const qsizetype to = std::min(size, from + block);
        // A counter rises by at most 1 per byte and a block has at most 255 bytes, so none can
        // wrap. A larger block could lose counts.
        unsigned char lf = 0, cr = 0, cr_lf = 0;
        for (qsizetype at = from; at < to; ++at) {
            const unsigned char c = data[at], before = data[at - 1];
            lf += c == '\n';
            cr += before == '\r';
            cr_lf += (c == '\n') & (before == '\r');
        }
        line_feeds += lf;
        returns += cr;
        pairs += cr_lf;
    }
    // "a\r\nb\n" has 2 line feeds, 1 return and 1 pair, so 1 lone LF and no lone CR; the tie
    // between pairs and lone LF goes to CR LF.
    const qsizetype lone_lf = line_feeds - pairs;
    const qsizetype lone_cr = returns - pairs;
    if (pairs >= lone_lf && pairs >= lone_cr) return line_end::cr_lf;
    return lone_lf >= lone_cr ? line_end::lf : line_end::cr;
}

// position must lie within the data, as the lead byte is read without a check. Continuation bytes,
// C0, C1 and F5 to FF cannot lead a sequence and give 0.
int utf8_sequence_length(const char* data, qsizetype size, qsizetype position) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const unsigned char lead = bytes[position];
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80;   // the range of the second byte, narrowed against overlong
    unsigned char high = 0xBF;  // forms, surrogates and values beyond U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 9F BF would encode U+07FF, which fits in two bytes, and ED A0 80 would be the
        // surrogate U+D800; the limits on the second byte shut out both without decoding.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (position + length > size) return 0;
    if (bytes[position + 1] < low || bytes[position + 1] > high) return 0;
    for (int i = 2; i < length; ++i) {
        if (!is_continuation(bytes[position + i])) return 0;
    }
    return length;
}

int utf8_step_length(const char* data, qsizetype size, qsizetype position) {
    const int length = utf8_sequence_length(data, size, position);
    // The length is tested before the bytes behind it, so nothing past a valid sequence is read.
    // EF BF BE is U+FFFE and F0 9F BF BE is U+1FFFE, and both give a step of 1.
    const auto* s = reinterpret_cast<const unsigned char*>(data + position);
    const bool noncharacter =
        (length == 3 && s[0] == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF)) ||
        (length == 4 && (s[1] & 0x0F) == 0x0F && s[2] == 0xBF && (s[3] == 0xBE || s[3] == 0xBF));
    // At least 1 in every case, so a loop that adds the result moves forward.
    return length == 0 || noncharacter ? 1 : length;
}

bool is_multibyte_utf8(const QByteArray& text) {
    const char* data = text.constData();
    const qsizetype size = text.size();
    bool multibyte = false;
    qsizetype at = 0;
    while (at < size) {
        // Eight ASCII bytes at a time: most of a page is markup.
        if (at + 8 <= size) {
            // The mask tests the top bit of eight bytes at once, and memcpy allows a word at any
            // alignment. When a bit is set, one sequence is checked below and the fast path is
            // tried again after it.
            quint64 word;
            std::memcpy(&word, data + at, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        const int length = utf8_sequence_length(data, size, at);
        if (length == 0) return false;
        if (length > 1) multibyte = true;
        at += length;
    }
    return multibyte;
}

qsizetype utf8_character_start(const char* data, qsizetype size, qsizetype position) {
    // A position at either end or outside the text comes back unchanged, before any byte is read
    // there.
    if (position <= 0 || position >= size || !is_continuation(uchar(data[position]))) {
        return position;
    }
    // Three bytes back suffice for a sequence of at most four. For position 2 in E2 82 AC the
    // search passes 82 and stops at E2, whose step of 3 covers it, so the result is 0. In EF BF BE
    // the step is 1, so position 2 stands for itself.
    for (qsizetype lead = position - 1; lead >= std::max<qsizetype>(0, position - 3); --lead) {
        if (!is_continuation(uchar(data[lead]))) {
            return lead + utf8_step_length(data, size, lead) > position ? lead : position;
        }
    }
    return position;
}

qsizetype utf8_character_count(const QByteArray& text) {
    qsizetype count = 0;
    // A byte that belongs to no valid sequence counts as one character: "a", E2 82 AC and FF make
    // 3.
    for (qsizetype at = 0; at < text.size(); ++count) {
        at += utf8_step_length(text.constData(), text.size(), at);
    }
    return count;
}

}  // namespace page_format
