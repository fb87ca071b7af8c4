#pragma once

// Whole-file reading and writing. A file is always written "from scratch": the new bytes go
// to a temporary file in the same directory, which is synced and then renamed over the target.
// A failed write never leaves the old file empty or cut short; a symbolic link at the target
// is replaced, not followed; an existing file keeps its permissions.

#include <QByteArray>
#include <QString>
#include <optional>

namespace file_io {

struct write_result {
    bool ok = false;
    QString error;  // the reason, for a message that names the file
    explicit operator bool() const { return ok; }
};

write_result write_from_scratch(const QString& path, const QByteArray& bytes);

// The whole file, or nothing when it cannot be read (error receives the reason).
std::optional<QByteArray> read_whole(const QString& path, QString* error = nullptr);

// Deletes a file; a file that is not there is no error. Returns false on any other failure.
bool remove_file(const QString& path);

// Joins a directory and a name: directly when the directory ends in "/" (the root).
QString join_path(const QString& directory, const QString& name);

}  // namespace file_io
