/*
 * Keeps the session's browsers and default in memory and moves them to and from two files of
 * fixed-width records. load_from has to run first, because it sets both paths, and while a path is
 * empty the matching write reports success without touching the disk. write_list_file compares the
 * records in memory with browser_list_read, the list as last read or written, to see whether this
 * session changed it, and the file with the same bytes to see whether someone else did. The
 * default goes to disk through write_default_record and comes back afresh through
 * read_default_path.
 */
#include "browsers/browser_files.h"

#include <QDir>
#include <QFile>

#include "files/file_io.h"
#include "kit/message_box.h"
#include "text/fixed_record.h"
#include "text/project.h"

namespace browser_files {

void reset() {
    browser_list_path.clear();
    browser_file_path.clear();
    browser_count = 0;
    browser_name.fill({});
    browser_path.fill({});
    default_browser_name.clear();
    default_browser_path.clear();
    browser_list_read.clear();
}
namespace {

// The result of the creating write is not checked: if the file still cannot be read, the caller
// gets an empty array, which loads as no browsers.
QByteArray read_or_create(const QString& path) {
    if (!file_io::exists(path))
        file_io::write_from_scratch(path, {}, file_io::file_kind::editors_own_file);
    return file_io::read_whole(path).value_or(QByteArray());
}

QByteArray whole_records(const QByteArray& list) {
    // Drops an incomplete record at the end: of 300 bytes, 300 % 130 = 40 are cut and two records
    // (260 bytes) stay.
    return list.left(list.size() - list.size() % list_record_size);
}

QList<QByteArray> records_of(const QByteArray& list) {
    QList<QByteArray> records;
    for (qsizetype at = 0; at + list_record_size <= list.size(); at += list_record_size)
        records.append(list.mid(at, list_record_size));
    return records;
}

// The records of a that b does not hold, each counted as often as it occurs.
QList<QByteArray> without(QList<QByteArray> a, const QList<QByteArray>& b) {
    // removeOne takes out a single equal record, so X, X without X leaves one X. A record of b
    // that a lacks changes nothing.
    for (const QByteArray& record : b) a.removeOne(record);
    return a;
}

}  // namespace

QByteArray list_in_memory() {
    // The clamp keeps the loop inside the arrays, whose last slot is max_browsers.
    const int count = std::clamp(browser_count, 0, max_browsers);
    QByteArray list;
    list.reserve(count * list_record_size);
    for (int i = 1; i <= count; ++i) {
        list += fixed_record::field(browser_name[i], list_name_width);
        list += fixed_record::field(browser_path[i], list_path_width);
    }
    // The records beyond the twenty shown stay behind them, as read.
    list += browser_list_read.mid(max_browsers * list_record_size);
    return list;
}

QByteArray merged_list(const QByteArray& read, const QByteArray& ours, const QByteArray& now) {
    const QList<QByteArray> read_records = records_of(read);
    const QList<QByteArray> our_records = records_of(ours);
    // Example: read is A B C, ours is A C D and now is A B C E. This editor deleted B, so now
    // becomes A C E; it added D, which goes in at min(20 - 1, 3) = 3, giving A C E D.
    QList<QByteArray> merged = without(records_of(now), without(read_records, our_records));
    const QList<QByteArray> added = without(our_records, read_records);
    // Leaves room for the added records within the first twenty. With 25 records left and one
    // added, it goes in at index 19 as the twentieth, and the former twentieth moves behind it.
    qsizetype at = std::clamp<qsizetype>(max_browsers - added.size(), 0, merged.size());
    for (const QByteArray& record : added) merged.insert(at++, record);
    return merged.join();
}

void load_at_start_up() {
    load_from(main_module::working_directory());
}

void load_from(const QString& directory) {
    browser_file_path = file_io::join_path(directory, QStringLiteral("zk~browser.zk"));
    browser_list_path = file_io::join_path(directory, QStringLiteral("zk~allbrowsers.zk"));

    const QByteArray list = read_or_create(browser_list_path);
    browser_list_read = whole_records(list);
    browser_count = static_cast<int>(
        std::min<qsizetype>(fixed_record::record_count(list, list_record_size), max_browsers));
    // Runs over all twenty slots, not just the listed ones, so that a shorter list leaves no
    // entries of an earlier load behind.
    for (int i = 1; i <= max_browsers; ++i) {
        const QByteArray record = fixed_record::record(list, list_record_size, i);
        browser_name[i] = i <= browser_count ? fixed_record::read_field(record, 0, list_name_width)
                                             : QByteArray();
        browser_path[i] = i <= browser_count
                              ? fixed_record::read_field(record, list_name_width, list_path_width)
                              : QByteArray();
    }

    const QByteArray record =
        fixed_record::record(read_or_create(browser_file_path), default_record_size, 1);
    default_browser_name.clear();
    default_browser_path.clear();
    if (!record.isEmpty()) {
        default_browser_name = fixed_record::read_field(record, 0, default_name_width);
        default_browser_path =
            fixed_record::read_field(record, default_name_width, default_path_width);
    }
}

file_io::write_result write_list_file() {
    if (browser_list_path.isEmpty()) return {true, {}};
    const QByteArray ours = list_in_memory();
    // Unchanged records mean no write, so a session that only looked at the list cannot overwrite
    // what another editor stored meanwhile.
    if (ours == browser_list_read) return {true, {}};
    const QByteArray now =
        whole_records(file_io::read_whole(browser_list_path).value_or(QByteArray()));
    const QByteArray list =
        now == browser_list_read ? ours : merged_list(browser_list_read, ours, now);
    // If this write fails, browser_list_read keeps its old value, so a later call still sees the
    // change and tries again.
    file_io::write_result written =
        file_io::write_from_scratch(browser_list_path, list, file_io::file_kind::editors_own_file);
    // From here on the file is what this editor read: a later write starts from it.
    if (written) browser_list_read = list;
    return written;
}

file_io::write_result write_default_record() {
    if (browser_file_path.isEmpty()) return {true, {}};
    QByteArray bytes = fixed_record::field(default_browser_name, default_name_width) +
                       fixed_record::field(default_browser_path, default_path_width);
    // The file is written anew as a whole, so whatever follows the first record has to be read
    // beforehand and appended: of a 150-byte file, the last 30 bytes are carried over.
    if (const auto old = file_io::read_whole(browser_file_path);
        old && old->size() > default_record_size) {
        bytes += old->mid(default_record_size);
    }
    return file_io::write_from_scratch(browser_file_path, bytes,
                                       file_io::file_kind::editors_own_file);
}

void report_not_saved(const QString& path, const QString& reason) {
    const QString file = QDir::toNativeSeparators(path);
    if (path == browser_file_path) {
        // Preview reads the default from the file, so it would ask for a browser again.
        message_box::warn(QStringLiteral("The default browser could not be saved in the file "
                                         "\"%1\" (%2). Preview will ask for a browser again "
                                         "until that file can be written.")
                              .arg(file, reason),
                          QStringLiteral("Default Browser Not Saved"));
    } else {
        message_box::warn(QStringLiteral("The list of web browsers could not be saved in the "
                                         "file \"%1\" (%2).")
                              .arg(file, reason),
                          QStringLiteral("Browser List Not Saved"));
    }
}

QByteArray read_default_path() {
    if (browser_file_path.isEmpty()) return {};
    // Reads the file instead of default_browser_path, so the result is what was really stored,
    // even when the last write of the default failed.
    const QByteArray record =
        fixed_record::record(read_or_create(browser_file_path), default_record_size, 1);
    if (record.isEmpty()) return {};
    return fixed_record::read_field(record, default_name_width, default_path_width);
}

QString program_of(const QByteArray& path_field) {
    // Trims on the stored bytes and from the end only, so blanks inside a path survive. A field of
    // nothing but blanks brings end down to 0 and gives an empty name.
    qsizetype end = path_field.size();
    while (end > 0 && path_field.at(end - 1) == ' ') --end;
    return QFile::decodeName(path_field.left(end));
}

}  // namespace browser_files
