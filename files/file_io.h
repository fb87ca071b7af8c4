#pragma once

// Whole-file reading and writing, and the one mapping between file names and Qt strings.
//
// A file is always written "from scratch": the new bytes go to a temporary file in the same
// directory, which is synced and then renamed over the target, so a failed write never leaves
// the old file empty or cut short. Where a rename would change what the file is (it has other
// hard links, its owner or group cannot be given to a new file, or its directory takes no new
// files), the file is written in place instead, its old content kept in a backup until the new
// content is on disk.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace file_io {

// File names are bytes; a Qt string holds them losslessly: valid UTF-8 as its characters, and
// every byte that is no part of valid UTF-8 as the lone surrogate U+DC00 + byte (a Latin-1
// "caf\xE9.htm" becomes "caf\uDCE9.htm"), which encode_name turns back into that byte. Every
// path the editor hands to the file system goes through these two.
QString decode_name(const QByteArray& bytes);
QByteArray encode_name(const QString& name);
// The program's arguments (argv after Qt has taken out its own options), decoded as names.
QStringList decode_arguments(int argc, const char* const* argv);

// What the file at a path is to the editor.
enum class file_kind {
    // A file of the user's (a page, a project, a printout): a symbolic link is followed and
    // stays, mode, owner and group are kept, a read-only file is refused.
    users_file,
    // A file the editor keeps for itself in a known place (the preview copy, the browser
    // files): whatever stands at the path, a planted link included, is replaced.
    editors_own_file,
    // The same for a file only the user may read (a recovery file): mode 0600 whatever the
    // umask or the file it replaces.
    private_file,
};

struct write_result {
    bool ok = false;
    QString error;  // the reason, for a message that names the file
    explicit operator bool() const { return ok; }
};

write_result write_from_scratch(const QString& path, const QByteArray& bytes,
                                file_kind kind = file_kind::users_file);
// The same with the bytes in parts, written one after another (a text held in pieces needs no
// copy into one array). Safe to call from any thread.
write_result write_parts_from_scratch(const QString& path, const std::vector<QByteArrayView>& parts,
                                      file_kind kind = file_kind::users_file);

// The start of the names of the temporary files that saves of path write beside it: ".zk~"
// and eight hex digits that stand for its name, followed by six random characters. Short
// whatever the target's name, hidden from the choosers, and recognisable: one left by a killed
// save (which held a lock on it while it ran) is removed by the next save of the same file.
QString temp_name_prefix(const QString& path);
// Removes the temporary files of saves into directory that were killed midway, whatever file
// they were for: those no running save holds a lock on and that are older than a few seconds
// (a save takes its lock a moment after it made the file). For a folder that only the editor
// writes into (its recovery files), where a killed save's file would otherwise stay for good.
void remove_ended_temps(const QString& directory);

// Where the old content of a file written in place is kept until the new content is on disk:
// $XDG_STATE_HOME/elvarin/backups (~/.local/state/elvarin/backups).
QString backup_directory();

// The backups that interrupted in-place saves of the file at path (a killed editor, a power
// cut) left behind: each is the whole file as it was before its save, which may have left the
// file half new and half old. They are moved out of the way of later saves, under
// "interrupted-<time>-<name>" in the backup directory, and kept; their new paths are returned.
// Partial copies of such saves are removed.
QStringList take_interrupted_backups(const QString& path);
// The same, with what each save left in the file: a save marks its backup with what it is
// about to write, so that the file can be told to hold that, what it held before, or a mix.
struct interrupted_save {
    enum class file_state { unknown, old_content, new_content, mixed };
    QString backup;  // where the file as it was before that save is kept now
    file_state state = file_state::unknown;
};
std::vector<interrupted_save> take_interrupted_saves(const QString& path);
// Writes the backup's content back into the file at path, as a save does (a hard-linked file
// in place, keeping its links); the backup stays.
write_result put_back(const QString& path, const QString& backup);

// What opening a page takes from the memory at its peak, per byte of the file: the bytes read,
// the widget's text, styles and line index, and the editor's own copy. Measured as 4.4 on a
// 200 MB page (peak resident set over the empty editor), rounded up.
inline constexpr qint64 load_bytes_per_byte = 5;
// The largest file read_whole takes: below 2 GiB, which the editor widget cannot go beyond,
// and what the memory available can open (load_bytes_per_byte). memory < 0: not known.
qint64 largest_readable_size(qint64 memory);
// What the editor may still take, in bytes: the least of what the machine has free
// (machine_memory_available), what its memory cgroup allows (cgroup_memory_room) and what
// RLIMIT_AS leaves of its address space (address_space_room); -1 when none is known.
qint64 memory_available();
// MemAvailable plus SwapFree, in bytes; -1 when not known.
qint64 machine_memory_available();
// What the memory cgroups of this process still allow it: for each cgroup from its own up to
// the root, the limit less the usage (the usage's inactive page cache counted as free), the
// least of them; cgroup v2 (memory.max, memory.current) and v1 (memory.limit_in_bytes,
// memory.usage_in_bytes). -1 without a limit. root is where the system's /proc and /sys are
// read ("" for the system itself; a test gives a folder laid out like it).
qint64 cgroup_memory_room(const QString& root);
// RLIMIT_AS less the address space in use; -1 without a limit.
qint64 address_space_room();
// For tests: memory_available answers bytes from now on; a negative value goes back to asking
// the system.
void set_memory_available_for_tests(qint64 bytes);

// Told the bytes read so far, and the file's size, between the pieces of a read; false gives
// the read up.
using read_progress = std::function<bool(qint64 read, qint64 size)>;
// The whole file, or nothing when it cannot be read (error receives the reason). A file larger
// than largest_readable_size is refused before anything is read. With progress, the file is
// read in pieces of piece bytes, and progress is told after each one; when it gives up, the
// result is nothing and the reason empty.
std::optional<QByteArray> read_whole(const QString& path, QString* error = nullptr,
                                     const read_progress& progress = {}, qsizetype piece = 0);

// Deletes a file (a link itself, never what it points to); a file that is not there is no
// error. Returns false on any other failure.
bool remove_file(const QString& path);

// Whether something is at the path (a dangling link counts), and whether two paths name the
// same file (device and inode, links followed; false when either is missing).
bool exists(const QString& path);
bool is_directory(const QString& path);
// A directory whose entries the user may list and open.
bool can_list(const QString& directory);
bool same_file(const QString& one, const QString& other);

struct directory_entry {
    QString name;
    bool is_directory = false;  // links followed
    bool is_regular = false;
    bool is_executable = false;  // a regular file the user may run
};
// The entries of a directory, "." and ".." left out, in no particular order; nothing when it
// cannot be read.
std::optional<std::vector<directory_entry>> list_directory(const QString& directory);

// The path made absolute from the process's current directory and cleaned of "." and ".."
// steps, without the losses of QFileInfo's forms for names that are not UTF-8.
QString absolute_path(const QString& path);

// Joins a directory and a name: directly when the directory ends in "/" (the root).
QString join_path(const QString& directory, const QString& name);

}  // namespace file_io
