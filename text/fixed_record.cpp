/*
 * Cuts fixed-width records and fields out of a byte array by position alone, padding short fields
 * with blanks.
 */
#include "text/fixed_record.h"

namespace fixed_record {

QByteArray field(const QByteArray& text, qsizetype width) {
    if (text.size() >= width) return text.left(width);
    return text + QByteArray(width - text.size(), ' ');
}

QByteArray read_field(const QByteArray& record, qsizetype offset, qsizetype width) {
    // A record that ends early gives a short or empty piece, which field() fills up to the full
    // width.
    return field(record.mid(offset, width), width);
}

QByteArray record(const QByteArray& file, qsizetype size, qsizetype n) {
    // With 25 bytes and size 10 there are 2 whole records, so n = 3 gives an empty result.
    if (n < 1 || n > record_count(file, size)) return {};
    return file.mid((n - 1) * size, size);
}

qsizetype record_count(const QByteArray& file, qsizetype size) {
    // The size must not be 0; a cut record at the end is not counted.
    return file.size() / size;
}

}  // namespace fixed_record
