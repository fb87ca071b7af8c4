#pragma once

// The boundary between Qt strings and page text. A page is 8-bit text, one byte per
// character, shown as Latin-1; a character that has no 8-bit form enters the page as an HTML
// numeric character reference (the euro sign becomes "&#8364;"), never as "?".

#include <QByteArray>
#include <QString>

namespace text_codec {

QByteArray from_qstring(const QString& text);
QString to_qstring(const QByteArray& text);

// " 12" for 12, "-3" for -3: how numbers are written into captions and messages.
QString number_with_blank(long long number);

}  // namespace text_codec
