#pragma once

// The two browser files in the working directory: the list of browsers (zk~allbrowsers.zk,
// 130-byte records: a 30-byte name and a 100-byte path) and the default browser
// (zk~browser.zk, one 120-byte record: a 20-byte name and a 100-byte path). A file that
// cannot be read gives no browsers; a file that cannot be written is reported by the callers
// through report_not_saved, with its name and the reason, and the editor runs on.

#include <QByteArray>
#include <QString>
#include <array>

#include "files/file_io.h"

namespace browser_files {

inline constexpr int max_browsers = 20;

// The browsers of the session, as start-up read them and the Browser List changes them. Arrays
// are 1-based like the numbers the user sees (slot 0 is never used).
inline QString browser_list_path;  // <working directory>/zk~allbrowsers.zk
inline QString browser_file_path;  // <working directory>/zk~browser.zk
inline int browser_count = 0;
inline std::array<QByteArray, max_browsers + 1> browser_name;  // fields as stored, blanks kept
inline std::array<QByteArray, max_browsers + 1> browser_path;
inline QByteArray default_browser_name;
inline QByteArray default_browser_path;
// The list file's whole records as start-up read them, those beyond the twenty shown included.
inline QByteArray browser_list_read;

// No browsers and no files: a new session before it reads them.
void reset();

inline constexpr qsizetype list_record_size = 130;
inline constexpr qsizetype list_name_width = 30;
inline constexpr qsizetype list_path_width = 100;
inline constexpr qsizetype default_record_size = 120;
inline constexpr qsizetype default_name_width = 20;
inline constexpr qsizetype default_path_width = 100;

// Sets the two paths from the working directory, creates missing files empty, and reads the
// list (its whole records, at most 20) and the default into the values above.
void load_at_start_up();
// The same for the files in directory (the start-up uses the working directory).
void load_from(const QString& directory);

// At the end of a session: rewrites the list file from the values above when the list changed
// during the run, and leaves it alone otherwise. The records beyond the twenty shown stay
// behind them. When another editor has rewritten the file since start-up, this editor's own
// changes are made to the file as it is now (merged_list), so neither loses the other's.
file_io::write_result write_list_file();

// The list file as the values above hold it: the shown records, then those beyond them as read.
QByteArray list_in_memory();

// The list file that keeps both what another editor made of it and what this one did: the
// file as it is now (now), without the records this editor deleted from what it read (read),
// with the records it added (in ours, not in read) put behind the shown records of now,
// as far as twenty reach. Records are compared whole; each counts as often as it occurs.
QByteArray merged_list(const QByteArray& read, const QByteArray& ours, const QByteArray& now);

// Writes record 1 of the default file from default_browser_name and default_browser_path;
// whatever the file holds behind that record stays.
file_io::write_result write_default_record();

// Tells the user that the list file or the default file (path) could not be written, and why.
void report_not_saved(const QString& path, const QString& reason);

// The path field of record 1 of the default file, read afresh and taken whole with its filling
// blanks; empty when the file has no record 1. A missing file is created empty.
QByteArray read_default_path();

// The program a path field names: the field without its filling blanks, empty when it names
// none (an empty field, or the blanks left when the last browser was deleted).
QString program_of(const QByteArray& path_field);

}  // namespace browser_files
