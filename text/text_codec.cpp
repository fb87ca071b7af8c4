/*
 * Converts between Qt strings and page bytes. UTF-8 goes through Qt's conversions; 8-bit pages go
 * through the Windows-1252 table, which is not applied the same way in each direction. Byte 80 is
 * shown as a euro sign, but from_qstring writes that sign as the reference &#8364;, and only
 * search_bytes maps it back to byte 80.
 */
#include "text/text_codec.h"

namespace text_codec {
namespace {

// The characters of bytes 80..9F as Windows-1252 reads them; the undefined ones are themselves.
constexpr char16_t windows_1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte 80..9F whose Windows-1252 character unit is, or 0.
char windows_1252_byte(char16_t unit) {
    // The table's undefined entries, such as 0x0081, lie below 0x100 and stop here. 0 can mean not
    // found because the bytes found start at 0x80.
    if (unit < 0x100) return 0;
    for (int i = 0; i < 32; ++i) {
        if (windows_1252_high[i] == unit) return static_cast<char>(0x80 + i);
    }
    return 0;
}

}  // namespace

char16_t eight_bit_character(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? windows_1252_high[byte - 0x80] : char16_t(byte);
}

namespace {

QString from_eight_bit(const QByteArray& text) {
    QString shown = QString::fromLatin1(text);
    char16_t* units = reinterpret_cast<char16_t*>(shown.data());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Latin-1 gave each byte a unit of equal value, so 0x80 picks entry 0; one unit replaces
        // one, and the length stays.
        if (units[i] >= 0x80 && units[i] <= 0x9F) units[i] = windows_1252_high[units[i] - 0x80];
    }
    return shown;
}

enum class for_search { no, yes };

QByteArray to_eight_bit(const QString& text, for_search search) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x100) {
            bytes.append(static_cast<char>(unit));
            continue;
        }
        if (search == for_search::yes) {
            if (const char byte = windows_1252_byte(unit)) {
                bytes.append(byte);
                continue;
            }
        }
        // A surrogate pair gives one reference: D83D DE00 becomes 0x1F600, written &#128512;, and
        // the extra ++i passes its low half. An unpaired surrogate keeps its own value.
        char32_t code_point = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            code_point = QChar::surrogateToUcs4(unit, text.at(i + 1).unicode());
            ++i;
        }
        bytes.append("&#").append(QByteArray::number(static_cast<uint>(code_point))).append(';');
    }
    return bytes;
}

}  // namespace

QByteArray from_qstring(const QString& text, page_format::encoding encoding) {
    return encoding == page_format::encoding::utf8 ? text.toUtf8()
                                                   : to_eight_bit(text, for_search::no);
}

QString to_qstring(const QByteArray& text, page_format::encoding encoding) {
    return encoding == page_format::encoding::utf8 ? QString::fromUtf8(text) : from_eight_bit(text);
}

QByteArray search_bytes(const QString& text, page_format::encoding encoding) {
    return encoding == page_format::encoding::utf8 ? text.toUtf8()
                                                   : to_eight_bit(text, for_search::yes);
}

QString number_with_blank(long long number) {
    const QString digits = QString::number(number);
    // page_caption relies on this blank, adding none of its own after "Web Page".
    return number < 0 ? digits : QLatin1Char(' ') + digits;
}

}  // namespace text_codec
