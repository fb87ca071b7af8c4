#include "core/text_codec.h"

#include "core/main_module.h"

namespace text_codec {
namespace {

QByteArray to_eight_bit(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x100) {
            bytes.append(static_cast<char>(unit));
            continue;
        }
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
    return encoding == page_format::encoding::utf8 ? text.toUtf8() : to_eight_bit(text);
}

QString to_qstring(const QByteArray& text, page_format::encoding encoding) {
    return encoding == page_format::encoding::utf8 ? QString::fromUtf8(text)
                                                   : QString::fromLatin1(text);
}

QByteArray from_qstring(const QString& text) {
    return from_qstring(text, main_module::pages().current().page_encoding);
}

QString to_qstring(const QByteArray& text) {
    return to_qstring(text, main_module::pages().current().page_encoding);
}

QString number_with_blank(long long number) {
    const QString digits = QString::number(number);
    // The minus sign takes the place of the blank; 0 counts as positive and gives " 0".
    return number < 0 ? digits : QLatin1Char(' ') + digits;
}

}  // namespace text_codec
