// The bytes of a recovery file, and its checksum.

#include <QLocale>
#include <QStringList>
#include <cstring>

#include "files/file_io.h"
#include "files/recovery.h"
#include "text/content_hash.h"

namespace recovery {
namespace {

// Files of the first format have neither length nor checksum; those of the second have the
// checksum below. Both are still read; the editor writes the third, whose checksum is the
// text's content hash.
constexpr char first_format_line[] = "Elvarin recovered page 1\n";
constexpr char second_format_line[] = "Elvarin recovered page 2\n";
constexpr char format_line[] = "Elvarin recovered page 3\n";
static_assert(sizeof first_format_line == sizeof format_line &&
              sizeof second_format_line == sizeof format_line);

// The checksum of the second format: FNV-1a over eight bytes at a time, then the length.
quint64 second_format_checksum(const QByteArray& text) {
    constexpr quint64 fnv_prime = 0x100000001b3ull;
    quint64 hash = 0xcbf29ce484222325ull;
    qsizetype at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        quint64 word;
        std::memcpy(&word, text.constData() + at, 8);
        hash = (hash ^ word) * fnv_prime;
    }
    quint64 pending = 0;
    for (int shift = 0; at < text.size(); ++at, shift += 8)
        pending |= quint64(static_cast<unsigned char>(text[at])) << shift;
    hash = (hash ^ pending) * fnv_prime;
    hash = (hash ^ quint64(text.size())) * fnv_prime;
    // The end of splitmix64: every bit of the state reaches every bit of the value.
    hash = (hash ^ (hash >> 30)) * 0xbf58476d1ce4e5b9ull;
    hash = (hash ^ (hash >> 27)) * 0x94d049bb133111ebull;
    return hash ^ (hash >> 31);
}

// Names are bytes: the editor's own mapping keeps those that are not UTF-8.
QByteArray name_line(const QString& name) {
    // Percent-encoding turns a newline inside a name into %0A, so a name can't end its line early.
    // An empty name leaves an empty line.
    return file_io::encode_name(name).toPercentEncoding() + '\n';
}

QString name_from(const QByteArray& line) {
    return file_io::decode_name(QByteArray::fromPercentEncoding(line));
}

// The longest page name and file path an editor writes: a name is a file's name or one typed
// on one line, a path is one the system can open.
constexpr qsizetype longest_name = 1024;
constexpr qsizetype longest_path = 4096;

bool writable_name(const QByteArray& bytes) {
    if (bytes.size() > longest_name) return false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool writable_path(const QByteArray& bytes) {
    return bytes.size() <= longest_path && !bytes.contains('\0') &&
           (bytes.isEmpty() || bytes.startsWith('/'));
}

// A name or path no editor writes (someone else wrote into the state folder) is dropped, and
// the page is reported as damaged; its text is still offered.
void refuse_odd_names(recovered_page& page) {
    QStringList odd;
    if (!writable_name(file_io::encode_name(page.name))) {
        page.name.clear();
        odd << QStringLiteral(
            "its page name has line breaks or control characters, or is too long");
    }
    if (!writable_path(file_io::encode_name(page.file))) {
        page.file.clear();
        odd << QStringLiteral("its file path has a NUL byte, is not a whole path, or is too long");
    }
    if (odd.isEmpty()) return;
    if (!page.damage.isEmpty()) odd.prepend(page.damage);
    page.damage = odd.join(QStringLiteral("; "));
}

QString cut_short(qsizetype got, qsizetype expected) {
    const QLocale c = QLocale::c();
    return QStringLiteral("cut short, only %1 of %2 bytes could be read")
        .arg(c.toString(got), c.toString(expected));
}

}  // namespace

QByteArray encode_header(const QString& name, const QString& file, qsizetype length, quint64 sum) {
    return QByteArray(format_line) + name_line(name) + name_line(file) +
           QByteArray::number(length) + ' ' + QByteArray::number(sum, 16) + '\n';
}

QByteArray encode(const QString& name, const QString& file, const QByteArray& text) {
    return encode_header(name, file, text.size(), content_hash::of(text)) + text;
}

std::optional<recovered_page> decode(const QByteArray& bytes) {
    const bool first_format = bytes.startsWith(first_format_line);
    const bool second_format = bytes.startsWith(second_format_line);
    if (!first_format && !second_format && !bytes.startsWith(format_line)) return std::nullopt;
    const qsizetype start = qsizetype(sizeof format_line) - 1;
    recovered_page page;
    const auto header_cut = [&page] {
        page.damage = QStringLiteral("cut short before its text");
        refuse_odd_names(page);
        return page;
    };
    const qsizetype name_end = bytes.indexOf('\n', start);
    if (name_end < 0) return header_cut();
    page.name = name_from(bytes.mid(start, name_end - start));
    const qsizetype file_end = bytes.indexOf('\n', name_end + 1);
    if (file_end < 0) return header_cut();
    page.file = name_from(bytes.mid(name_end + 1, file_end - name_end - 1));
    if (first_format) {
        page.text = bytes.mid(file_end + 1);
        refuse_odd_names(page);
        return page;
    }
    const qsizetype sizes_end = bytes.indexOf('\n', file_end + 1);
    if (sizes_end < 0) return header_cut();
    const QList<QByteArray> sizes = bytes.mid(file_end + 1, sizes_end - file_end - 1).split(' ');
    bool length_read = false;
    bool sum_read = false;
    const qsizetype length = sizes.value(0).toLongLong(&length_read);
    const quint64 expected_sum = sizes.value(1).toULongLong(&sum_read, 16);
    page.text = bytes.mid(sizes_end + 1);
    if (!length_read || !sum_read || sizes.size() != 2 || length < 0) {
        page.damage = QStringLiteral("its header is damaged");
    } else if (page.text.size() < length) {
        page.damage = cut_short(page.text.size(), length);
    } else {
        const quint64 sum =
            second_format ? second_format_checksum(page.text) : content_hash::of(page.text);
        if (page.text.size() != length || sum != expected_sum)
            page.damage = QStringLiteral("its text does not match its checksum");
    }
    refuse_odd_names(page);
    return page;
}

}  // namespace recovery
