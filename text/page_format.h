#pragma once

// How a page's bytes are read and how new text enters it: its encoding and its line end. Both
// are found when a file is loaded and can be switched by the user. Switching the encoding
// never changes a byte that is already in the page; choosing a line end converts the page's
// line ends to it (convert_line_ends).

#include <QByteArray>
#include <span>

namespace page_format {

enum class encoding {
    eight_bit,  // one byte per character, shown as Latin-1
    utf8,       // UTF-8; bytes that form no valid sequence stay single bytes
};

enum class line_end { cr_lf, lf, cr };

// The bytes of a line end: "\r\n", "\n" or "\r".
QByteArray line_end_bytes(line_end end);

// How generated text is written for a page: typed characters in the page's encoding, and the
// page's line end between lines.
struct text_format {
    encoding page_encoding = encoding::eight_bit;
    QByteArray line_end = QByteArrayLiteral("\r\n");
};

// UTF-8 when the text starts with the byte-order mark, or declares UTF-8 in a <meta charset>
// or <meta http-equiv="Content-Type" content="...; charset=..."> within its first 1024 bytes
// (read the way browsers pre-scan a page), or declares no charset there, holds at least one
// multi-byte sequence and is valid UTF-8 throughout. Every other text is 8-bit.
encoding detect_encoding(const QByteArray& text);

// The charset a page declares in its first 1024 bytes, lower-cased and trimmed; empty when it
// declares none.
QByteArray declared_charset(const QByteArray& text);

// The text with every line end (CR LF, lone LF, lone CR) made end, in one pass. Each of
// offsets (byte offsets into text) is moved to the same place in the result; one inside a
// CR LF pair goes to the start of its line end. changed is false when the text already had
// only that line end (the result is then the same text).
struct converted_text {
    QByteArray text;
    bool changed = false;
};
converted_text convert_line_ends(const QByteArray& text, line_end end,
                                 std::span<qsizetype> offsets = {});

// The line end most lines of the text end with (CR LF, lone LF, lone CR); CR LF when the text
// has none or on a tie, LF before CR.
line_end detect_line_end(const QByteArray& text);

// The length of the valid UTF-8 sequence that starts at text[position], or 0 when none does
// (an ASCII byte is a sequence of 1).
int utf8_sequence_length(const char* data, qsizetype size, qsizetype position);
// The bytes the editor steps over as one character at text[position]: a valid sequence, except
// the noncharacters U+FFFE and U+FFFF of every plane, which the widget shows and steps over
// byte by byte; 1 for any other byte.
int utf8_step_length(const char* data, qsizetype size, qsizetype position);
// Whether the text is valid UTF-8 throughout (no overlong forms, surrogates or values beyond
// U+10FFFF) and holds at least one multi-byte sequence.
bool is_multibyte_utf8(const QByteArray& text);
// The start of the character that position is in: position itself, or the start of the
// sequence the editor steps over as one that it lies inside.
qsizetype utf8_character_start(const char* data, qsizetype size, qsizetype position);
// The number of characters as the editor steps over them (see utf8_step_length).
qsizetype utf8_character_count(const QByteArray& text);

}  // namespace page_format
