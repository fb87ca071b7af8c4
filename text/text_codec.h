#pragma once

// The boundary between Qt strings and page text, for every path by which text enters a page
// or leaves it (typing, the clipboard, dialog fields, Find, printing), in the encoding the
// caller names (the page's). In an 8-bit page each character is one byte, shown as Latin-1; a
// character that has no 8-bit form enters the page as an HTML numeric character reference (the euro
// sign becomes "&#8364;"), never as "?". In a UTF-8 page characters enter as UTF-8.

#include <QByteArray>
#include <QString>

#include "text/page_format.h"

namespace text_codec {

QByteArray from_qstring(const QString& text, page_format::encoding encoding);
QString to_qstring(const QByteArray& text, page_format::encoding encoding);
// The bytes that text, as the editor hands page text out, stands for: what Find compares with
// the page. In an 8-bit page the Windows-1252 characters of bytes 80..9F are those bytes (a
// typed euro sign finds byte 80); everything else as from_qstring gives it.
QByteArray search_bytes(const QString& text, page_format::encoding encoding);

// The character byte stands for in an 8-bit page, as shown and as copied: Latin-1, with
// bytes 80..9F read as Windows-1252 (the five it leaves undefined stay themselves).
char16_t eight_bit_character(unsigned char byte);

// " 12" for 12, "-3" for -3: how numbers are written into captions and messages.
QString number_with_blank(long long number);

}  // namespace text_codec
