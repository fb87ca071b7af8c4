#pragma once

// Files of fixed-size records: record n (from 1) starts at byte (n - 1) * size, no header.
// Text fields are 8-bit, left-aligned, filled with blanks to their width and cut when longer.

#include <QByteArray>

namespace fixed_record {

// text filled with blanks to width, or cut to its first width bytes.
QByteArray field(const QByteArray& text, qsizetype width);

// The field at offset of a record, taken whole (filling blanks included).
QByteArray read_field(const QByteArray& record, qsizetype offset, qsizetype width);

// Record n (from 1) of a file's bytes; empty when the file has no such whole record.
QByteArray record(const QByteArray& file, qsizetype size, qsizetype n);

qsizetype record_count(const QByteArray& file, qsizetype size);

}  // namespace fixed_record
