#include "files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace file_io {
namespace {

// --- names ------------------------------------------------------------------------------------

constexpr char16_t escape_base = 0xDC00;

// The length of the valid UTF-8 sequence at bytes[i] (overlong forms, surrogates and code
// points beyond U+10FFFF are not valid), or 0; its code point goes to point.
int utf8_sequence(const QByteArray& bytes, qsizetype i, char32_t* point) {
    const auto at = [&bytes](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    int length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        *point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (at(i + k) & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *point = value;
    return length;
}

void append_utf8(QByteArray& bytes, char32_t point) {
    if (point < 0x80) {
        bytes += char(point);
    } else if (point < 0x800) {
        bytes += char(0xC0 | (point >> 6));
        bytes += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        bytes += char(0xE0 | (point >> 12));
        bytes += char(0x80 | ((point >> 6) & 0x3F));
        bytes += char(0x80 | (point & 0x3F));
    } else {
        bytes += char(0xF0 | (point >> 18));
        bytes += char(0x80 | ((point >> 12) & 0x3F));
        bytes += char(0x80 | ((point >> 6) & 0x3F));
        bytes += char(0x80 | (point & 0x3F));
    }
}

// --- small POSIX helpers ----------------------------------------------------------------------

QString reason(int error_number) {
    return QString::fromLocal8Bit(std::strerror(error_number));
}

write_result failed(int error_number) {
    return {false, reason(error_number)};
}

bool write_all(int fd, const char* data, qsizetype left, off_t offset) {
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, static_cast<size_t>(left), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= written;
        offset += written;
    }
    return true;
}

// Copies the whole of one open file over another from its first byte; false with errno set.
bool copy_content(int from, int to, off_t* copied) {
    static constexpr size_t chunk = 1 << 20;
    std::vector<char> buffer(chunk);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), chunk, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        if (!write_all(to, buffer.data(), got, offset)) return false;
        offset += got;
    }
    if (::ftruncate(to, offset) != 0) return false;
    *copied = offset;
    return true;
}

QByteArray directory_of(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray name_of(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// A rename is only as durable as the directory entry that records it.
void sync_directory(const QByteArray& directory) {
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file a user's path stands for: symbolic links followed to their end. A path whose end
// does not exist (a new file, a dangling link) is where the new file goes.
std::optional<QByteArray> follow_links(QByteArray path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0) return path;
        target.truncate(length);
        path = target.startsWith('/') ? target : directory_of(path) + '/' + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

// --- temporary files --------------------------------------------------------------------------

// See temp_name_prefix.
QByteArray temp_prefix(const QByteArray& target_name) {
    quint32 hash = 2166136261u;  // FNV-1a
    for (const char c : target_name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, ".zk~%08x", hash);
    return QByteArray(prefix);
}

// A save holds a lock on its temporary file until it is renamed. One that nobody holds was left
// by a save that was killed: it is removed before the next save of the same file. With
// min_age, only one whose last change is at least that many seconds old.
void remove_stale_temps(const QByteArray& directory, const QByteArray& prefix, int min_age = 0) {
    DIR* listing = ::opendir(directory.constData());
    if (!listing) return;
    const int directory_fd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0) continue;
        const int fd =
            ::openat(directory_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP) ::unlinkat(directory_fd, entry->d_name, 0);  // never a save
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            (min_age == 0 || ::time(nullptr) - info.st_mtime >= min_age) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(directory_fd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

// Creates a new temporary file beside target with the mode given (the umask applies, as to
// any new file), locked; -1 with errno set on failure.
int create_temp(const QByteArray& target, mode_t mode, QByteArray* temp_path) {
    const QByteArray directory = directory_of(target);
    const QByteArray prefix = temp_prefix(name_of(target));
    remove_stale_temps(directory, prefix);
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 20; ++attempt) {
        QByteArray name = directory + '/' + prefix;
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            *temp_path = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// --- the two ways of writing ------------------------------------------------------------------

bool read_only(const QByteArray& target, const struct stat& info) {
    // The mode bits speak even where the permission check lets everything through (root).
    if ((info.st_mode & 0222) == 0) return true;
    return ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM);
}

// Copies the extended attributes of the file at from (its access control lists among them:
// system.posix_acl_access is one) onto the open file to. False when one could not be given to
// it; a file system without extended attributes has none to copy.
bool copy_attributes(const QByteArray& from, int to) {
    ssize_t size = ::llistxattr(from.constData(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP || errno == ENODATA;
    if (size == 0) return true;
    QByteArray names(size, Qt::Uninitialized);
    size = ::llistxattr(from.constData(), names.data(), size_t(names.size()));
    if (size < 0) return false;
    names.truncate(size);
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) continue;
        const ssize_t value_size = ::lgetxattr(from.constData(), name.constData(), nullptr, 0);
        if (value_size < 0) return false;
        QByteArray value(value_size, Qt::Uninitialized);
        const ssize_t got =
            ::lgetxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
        if (got < 0) return false;
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(got), 0) != 0) {
            // The new file may carry the same value already (a security label it was given).
            QByteArray current(got, Qt::Uninitialized);
            if (::fgetxattr(to, name.constData(), current.data(), size_t(got)) != got ||
                current != value.left(got)) {
                return false;
            }
        }
    }
    return true;
}

enum class replaced { done, failed, write_in_place };

struct replace_outcome {
    replaced how;
    int error_number = 0;
};

// Writes a temporary file and renames it over target. old: the regular file now at target,
// whose mode, owner and group the new file takes; nullptr for a new file.
replace_outcome replace(const QByteArray& target, const std::vector<QByteArrayView>& parts,
                        const struct stat* old, file_kind kind) {
    const bool users = kind == file_kind::users_file;
    QByteArray temp;
    const mode_t mode = kind == file_kind::private_file ? 0600 : old ? (old->st_mode & 0777) : 0666;
    const int fd = create_temp(target, mode, &temp);
    if (fd < 0) {
        // A directory that takes no new files: a writable file in it is written in place.
        if (users && old && (errno == EACCES || errno == EPERM)) return {replaced::write_in_place};
        return {replaced::failed, errno};
    }
    const auto give_up = [&](replaced how, int error_number) -> replace_outcome {
        ::unlink(temp.constData());
        ::close(fd);
        return {how, error_number};
    };

    off_t offset = 0;
    for (const QByteArrayView part : parts) {
        if (!write_all(fd, part.data(), part.size(), offset))
            return give_up(replaced::failed, errno);
        offset += part.size();
    }
    if (old) {
        struct stat made {};
        if (::fstat(fd, &made) != 0) return give_up(replaced::failed, errno);
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0 && users) {
            // A new file would change hands: the old one is written in place and keeps them.
            return give_up(replaced::write_in_place, 0);
        }
        // After the owner: a change of owner clears the set-user and set-group bits.
        if (::fchmod(fd, old->st_mode & 07777) != 0) return give_up(replaced::failed, errno);
        // After the mode, which an access control list refines. A file whose attributes a new
        // file cannot take is written in place and keeps them.
        if (users && !copy_attributes(target, fd)) return give_up(replaced::write_in_place, 0);
    }
    if (::fsync(fd) != 0) return give_up(replaced::failed, errno);
    // Renamed while still locked, so that no other save takes it for a stale one.
    if (::rename(temp.constData(), target.constData()) != 0)
        return give_up(replaced::failed, errno);
    ::close(fd);
    sync_directory(directory_of(target));
    return {replaced::done};
}

bool make_directories(const QByteArray& path) {
    if (path.isEmpty()) return false;
    struct stat info {};
    if (::stat(path.constData(), &info) == 0) return S_ISDIR(info.st_mode);
    const QByteArray parent = directory_of(path);
    if (parent != path && !make_directories(parent)) return false;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

QByteArray backup_prefix(const struct stat& info) {
    return QByteArray::number(quint64(info.st_dev)) + '-' +
           QByteArray::number(quint64(info.st_ino)) + '-';
}

constexpr char part_suffix[] = ".part";

// What a save in place is about to write, in the name of its backup: "<size>-<hash>", so that a
// later look can tell whether a file whose save was interrupted holds what that save wrote.
// SHA-1 tells versions apart at about 1 GB/s here (a tenth of a second on 100 MB, less than
// the backup's copy costs); it guards against no one.
QByteArray content_mark(const QByteArray& bytes) {
    return QByteArray::number(bytes.size()) + '-' +
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).left(8).toHex();
}

// A backup's name after its prefix: "<random>-<mark>-<name>", or "<random>-<name>" from a save
// that did not mark it. The mark is empty when there is none.
void split_backup_name(const QByteArray& rest, QByteArray* mark, QByteArray* file_name) {
    const QList<QByteArray> fields = rest.split('-');
    bool sized = false;
    if (fields.size() >= 4) fields[1].toLongLong(&sized);
    const bool marked = sized && fields[2].size() == 16 &&
                        std::all_of(fields[2].begin(), fields[2].end(), [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                        });
    if (marked) {
        *mark = fields[1] + '-' + fields[2];
        *file_name = rest.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3);
    } else {
        mark->clear();
        *file_name = rest.mid(rest.indexOf('-') + 1);
    }
}

// The backups that saves of the file with prefix (backup_prefix) left behind in directory, and
// whose saves no longer run (a running save holds a lock on its backup). Partial copies are
// removed: the file was not touched before its backup was whole. The whole ones are returned.
std::vector<QByteArray> leftover_backups(const QByteArray& directory, const QByteArray& prefix) {
    std::vector<QByteArray> whole;
    DIR* listing = ::opendir(directory.constData());
    if (!listing) return whole;
    const int directory_fd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0) continue;
        const int fd =
            ::openat(directory_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        const bool left =
            ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const QByteArray name(entry->d_name);
        if (left && name.endsWith(part_suffix)) {
            ::unlinkat(directory_fd, entry->d_name, 0);
        } else if (left) {
            whole.push_back(name);
        }
        ::close(fd);
    }
    ::closedir(listing);
    return whole;
}

// Writes over the file itself, which keeps its inode, links, owner, group and mode. The old
// content goes to a backup of this save's own first, synced, and is removed once the new
// content is on disk; a write that fails puts that backup back, so the file is as it was when
// the save began. A backup that a killed save left behind is never used or changed here.
write_result write_in_place(const QByteArray& target, const QByteArray& bytes) {
    const int fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error_number = errno;
        ::close(fd);
        return failed(error_number);
    }

    const QByteArray backup_dir = encode_name(backup_directory());
    const auto no_backup = [&](int error_number) {
        ::close(fd);
        return write_result{false, QStringLiteral("the old content could not be kept in a backup "
                                                  "in %1: %2")
                                       .arg(decode_name(backup_dir), reason(error_number))};
    };
    if (backup_dir.isEmpty()) return no_backup(ENOENT);
    if (!make_directories(backup_dir)) return no_backup(errno);
    const QByteArray prefix = backup_prefix(info);
    leftover_backups(backup_dir, prefix);  // only to remove partial copies

    // Written under a partial name and renamed once synced, so that a backup under its final
    // name is always whole; locked for as long as this save runs.
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray backup;
    QByteArray part;
    int backup_fd = -1;
    for (int attempt = 0; attempt < 20 && backup_fd < 0; ++attempt) {
        backup = backup_dir + '/' + prefix;
        for (int i = 0; i < 6; ++i)
            backup += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
        backup += '-' + content_mark(bytes) + '-' + name_of(target).left(160);
        part = backup + part_suffix;
        backup_fd =
            ::open(part.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (backup_fd < 0 && errno != EEXIST) return no_backup(errno);
    }
    if (backup_fd < 0) return no_backup(EEXIST);
    ::flock(backup_fd, LOCK_EX);
    off_t old_size = 0;
    if (!copy_content(fd, backup_fd, &old_size) || ::fsync(backup_fd) != 0 ||
        ::rename(part.constData(), backup.constData()) != 0) {
        const int error_number = errno;
        ::unlink(part.constData());
        ::close(backup_fd);
        return no_backup(error_number);
    }
    sync_directory(backup_dir);

    int error_number = 0;
    if (!write_all(fd, bytes.constData(), bytes.size(), 0) || ::ftruncate(fd, bytes.size()) != 0 ||
        ::fsync(fd) != 0) {
        error_number = errno;
    }
    if (error_number == 0) {
        ::close(fd);
        ::unlink(backup.constData());
        ::close(backup_fd);
        return {true, {}};
    }
    off_t restored = 0;
    const bool put_back = copy_content(backup_fd, fd, &restored) && ::fsync(fd) == 0;
    ::close(fd);
    if (put_back) ::unlink(backup.constData());
    ::close(backup_fd);
    if (put_back) return failed(error_number);
    return {false, QStringLiteral("%1; the old content is kept in %2")
                       .arg(reason(error_number), decode_name(backup))};
}

}  // namespace

// --- names ------------------------------------------------------------------------------------

QString decode_name(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t point = 0;
        const int length = utf8_sequence(bytes, i, &point);
        if (length == 0) {
            name += QChar(char16_t(escape_base + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        if (point < 0x10000) {
            name += QChar(char16_t(point));
        } else {
            name += QChar(QChar::highSurrogate(point));
            name += QChar(QChar::lowSurrogate(point));
        }
        i += length;
    }
    return name;
}

QByteArray encode_name(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            append_utf8(bytes, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (unit >= escape_base + 0x80 && unit <= escape_base + 0xFF) {
            bytes += char(unit - escape_base);
        } else if (QChar::isSurrogate(unit)) {
            append_utf8(bytes, QChar::ReplacementCharacter);  // no name decodes to it
        } else {
            append_utf8(bytes, unit);
        }
    }
    return bytes;
}

QStringList decode_arguments(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << decode_name(QByteArray(argv[i]));
    return arguments;
}

// --- writing ----------------------------------------------------------------------------------
//
// How a file is written, by what it is (file_kind) and what stands at its path, and what each
// way keeps of the file: its inode (so its hard links and open handles still see it), owner and
// group, mode, access control list and other extended attributes, and whether it is atomic (a
// reader, a crash or a full disk sees the old bytes or the new ones, never a mix or nothing).
//
// - Rename over (replace): a user's regular file with one link, or a new file. A temporary
//   file beside it is written, synced and renamed over it.
//   inode: new. owner, group: given to the new file (1). mode: kept (a new file: 0666 less the
//   umask). ACL, xattrs: copied (2). atomic: yes.
// - In place, with a backup (write_in_place): a user's file that has other hard links, or whose
//   owner, group or attributes a new file cannot take, or whose folder takes no new files.
//   inode, owner, group, mode, ACL, xattrs: kept, being the same file. atomic: no (3).
// - Rename over, as its own: the editor's own files (editors_own_file: the preview copy, the
//   browser files). inode: new. owner, group: those of a regular file there where the editor
//   may give them, the editor's otherwise. mode: that of a regular file there (0666 less the
//   umask otherwise). ACL, xattrs: none copied. atomic: yes.
// - Rename over, private: recovery files (private_file). inode: new. owner, group: the
//   editor's. mode: 0600 whatever the umask or the file replaced. ACL, xattrs: none. atomic: yes.
//
// Each way writes the whole file and syncs it before the rename or the backup's removal, then
// the directory. A user's symbolic link is followed and stays a link; the editor's own paths
// replace whatever stands there, a planted link included. A read-only user's file, a directory
// or anything but a regular file is refused, with the reason.
// (1) Where the editor may not give them (fchown), the file is written in place instead, so it
//     never changes hands.
// (2) After the mode, which an access control list (system.posix_acl_access) refines; one that
//     cannot be copied sends the file to the in-place way, which keeps them all.
// (3) The old content goes to a synced backup in the state folder first (backup_directory) and
//     is removed once the new content is on disk; a failed write puts it back. A save killed
//     midway leaves the backup, which the next open or save of the file tells of and keeps
//     (take_interrupted_saves).

write_result write_parts_from_scratch(const QString& path, const std::vector<QByteArrayView>& parts,
                                      file_kind kind) {
    QByteArray target = encode_name(path);
    if (target.isEmpty()) return failed(ENOENT);
    const bool users = kind == file_kind::users_file;
    if (users) {
        std::optional<QByteArray> followed = follow_links(target);
        if (!followed) return failed(errno);
        target = std::move(*followed);
    }

    struct stat old {};
    const bool existing = ::lstat(target.constData(), &old) == 0;
    const bool regular = existing && S_ISREG(old.st_mode);
    if (users && existing) {
        if (S_ISDIR(old.st_mode)) return failed(EISDIR);
        if (!regular) return {false, QStringLiteral("Not a regular file")};
        if (read_only(target, old)) return {false, QStringLiteral("The file is read-only")};
    }
    // A rename would leave the other names of the file with the old content.
    if (!(users && regular && old.st_nlink > 1)) {
        // A private file keeps nothing of the file it replaces.
        const bool keeps = regular && kind != file_kind::private_file;
        const replace_outcome outcome = replace(target, parts, keeps ? &old : nullptr, kind);
        if (outcome.how == replaced::done) return {true, {}};
        if (outcome.how == replaced::failed) return failed(outcome.error_number);
    }
    if (parts.size() == 1)
        return write_in_place(target, QByteArray::fromRawData(parts[0].data(), parts[0].size()));
    QByteArray bytes;
    for (const QByteArrayView part : parts) bytes.append(part);
    return write_in_place(target, bytes);
}

write_result write_from_scratch(const QString& path, const QByteArray& bytes, file_kind kind) {
    return write_parts_from_scratch(path, {QByteArrayView(bytes)}, kind);
}

std::vector<interrupted_save> take_interrupted_saves(const QString& path) {
    std::vector<interrupted_save> kept;
    struct stat info {};
    const QByteArray backup_dir = encode_name(backup_directory());
    if (backup_dir.isEmpty() || ::stat(encode_name(path).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return kept;
    }
    const QByteArray prefix = backup_prefix(info);
    const QByteArray stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss").toLatin1();
    std::optional<QByteArray> now;  // the file as it is, read once when a save marked its backup
    for (const QByteArray& name : leftover_backups(backup_dir, prefix)) {
        const QByteArray from = backup_dir + '/' + name;
        QByteArray mark;
        QByteArray file_name;
        split_backup_name(name.mid(prefix.size()), &mark, &file_name);
        interrupted_save save;
        if (!mark.isEmpty()) {
            if (!now) now = read_whole(path);
            const std::optional<QByteArray> before =
                now ? read_whole(decode_name(from)) : std::nullopt;
            if (now && before) {
                save.state = content_mark(*now) == mark ? interrupted_save::file_state::new_content
                             : *now == *before          ? interrupted_save::file_state::old_content
                                                        : interrupted_save::file_state::mixed;
            }
        }
        // Out of the way of the saves of the file, under a name that says what it is.
        QByteArray to;
        for (int n = 1;; ++n) {
            to = backup_dir + "/interrupted-" + stamp + (n > 1 ? '-' + QByteArray::number(n) : "") +
                 '-' + file_name;
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                break;
            }
            if (errno != EEXIST || n > 1000) {
                to = from;  // it stays where it is, and is told again next time
                break;
            }
        }
        save.backup = decode_name(to);
        kept.push_back(save);
    }
    return kept;
}

QStringList take_interrupted_backups(const QString& path) {
    QStringList kept;
    for (const interrupted_save& save : take_interrupted_saves(path)) kept << save.backup;
    return kept;
}

write_result put_back(const QString& path, const QString& backup) {
    QString error;
    const std::optional<QByteArray> before = read_whole(backup, &error);
    if (!before) return {false, error};
    return write_from_scratch(path, *before, file_kind::users_file);
}

QString temp_name_prefix(const QString& path) {
    return decode_name(temp_prefix(name_of(encode_name(path))));
}

void remove_ended_temps(const QString& directory) {
    remove_stale_temps(encode_name(directory), QByteArrayLiteral(".zk~"), 10);
}

QString backup_directory() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.startsWith(QLatin1Char('/'))) {
        const QString home = qEnvironmentVariable("HOME");
        if (!home.startsWith(QLatin1Char('/'))) return {};
        state = home + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/elvarin/backups");
}

// --- reading ----------------------------------------------------------------------------------

qint64 largest_readable_size(qint64 memory) {
    const qint64 widget_limit = INT_MAX;
    return memory < 0 ? widget_limit : std::min(widget_limit, memory / load_bytes_per_byte);
}

namespace {
qint64 memory_for_tests = -1;
}  // namespace

void set_memory_available_for_tests(qint64 bytes) {
    memory_for_tests = bytes;
}

namespace {

// The first number in a small file (a cgroup's limit or usage, /proc/self/statm); -1 when the
// file is not there, says "max" or holds no number. v1 writes "no limit" as a number near 2^63.
qint64 number_in(const QString& path) {
    std::FILE* file = std::fopen(encode_name(path).constData(), "re");
    if (!file) return -1;
    long long value = -1;
    if (std::fscanf(file, "%lld", &value) != 1) value = -1;
    std::fclose(file);
    return value >= 0 && value < (qint64(1) << 60) ? qint64(value) : -1;
}

// The value of key in a cgroup's memory.stat ("inactive_file 1234"); 0 when not there.
qint64 stat_value(const QString& path, const char* key) {
    std::FILE* file = std::fopen(encode_name(path).constData(), "re");
    if (!file) return 0;
    const size_t key_length = std::strlen(key);
    char line[256];
    qint64 value = 0;
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, key, key_length) == 0 && line[key_length] == ' ') {
            value = std::max<qint64>(0, std::strtoll(line + key_length + 1, nullptr, 10));
            break;
        }
    }
    std::fclose(file);
    return value;
}

void tighten(qint64& room, qint64 more) {
    if (more >= 0) room = room < 0 ? more : std::min(room, more);
}

}  // namespace

qint64 cgroup_memory_room(const QString& root) {
    QFile cgroups(root + QStringLiteral("/proc/self/cgroup"));
    if (!cgroups.open(QIODevice::ReadOnly)) return -1;
    qint64 room = -1;
    while (!cgroups.atEnd()) {
        // "hierarchy:controllers:path": "0::/path" for v2, "4:memory:/path" for v1.
        const QByteArray line = cgroups.readLine(4096).trimmed();
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0) continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        QString path = QString::fromUtf8(line.mid(second + 1));
        // A cgroup outside this process's view ("/../..") has no folder to read here.
        if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1String("/.."))) {
            path = QStringLiteral("/");
        }
        const bool v2 = line.left(first) == "0" && controllers.isEmpty();
        const bool v1 = controllers.split(',').contains("memory");
        if (!v2 && !v1) continue;
        const QString base = root + (v2 ? QStringLiteral("/sys/fs/cgroup")
                                        : QStringLiteral("/sys/fs/cgroup/memory"));
        // Each cgroup on the way up to the root may hold a tighter limit; the page cache it
        // counts (the inactive part) is given back before the limit bites.
        for (QString at = path;;) {
            const QString folder = base + (at == QLatin1String("/") ? QString() : at);
            const qint64 limit =
                number_in(folder + (v2 ? QStringLiteral("/memory.max")
                                       : QStringLiteral("/memory.limit_in_bytes")));
            const qint64 used = number_in(folder + (v2 ? QStringLiteral("/memory.current")
                                                       : QStringLiteral("/memory.usage_in_bytes")));
            if (limit >= 0 && used >= 0) {
                const qint64 cache = stat_value(folder + QStringLiteral("/memory.stat"),
                                                v2 ? "inactive_file" : "total_inactive_file");
                tighten(room, std::max<qint64>(0, limit - used + std::min(cache, used)));
            }
            if (at == QLatin1String("/")) break;
            const qsizetype slash = at.lastIndexOf(QLatin1Char('/'));
            at = slash <= 0 ? QStringLiteral("/") : at.left(slash);
        }
    }
    return room;
}

qint64 address_space_room() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    const qint64 pages = number_in(QStringLiteral("/proc/self/statm"));
    if (pages < 0) return -1;
    const qint64 used = pages * ::sysconf(_SC_PAGESIZE);
    return std::max<qint64>(0, qint64(limit.rlim_cur) - used);
}

qint64 memory_available() {
    if (memory_for_tests >= 0) return memory_for_tests;
    qint64 room = -1;
    tighten(room, cgroup_memory_room(QString()));
    tighten(room, address_space_room());
    tighten(room, machine_memory_available());
    return room;
}

qint64 machine_memory_available() {
    std::FILE* info = std::fopen("/proc/meminfo", "re");
    if (!info) return -1;
    qint64 total = 0;
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, info)) {
        long long kilobytes = 0;
        if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1 ||
            std::sscanf(line, "SwapFree: %lld kB", &kilobytes) == 1) {
            total += kilobytes * 1024;
            ++found;
        }
    }
    std::fclose(info);
    return found > 0 ? total : -1;
}

std::optional<QByteArray> read_whole(const QString& path, QString* error,
                                     const read_progress& progress, qsizetype piece) {
    const auto failed_with = [error](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Not blocking on a pipe: only its kind is looked at before it is refused.
    const QByteArray name = encode_name(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int open_error = errno;
        struct stat link {};
        if (open_error == ENOENT && ::lstat(name.constData(), &link) == 0 &&
            S_ISLNK(link.st_mode)) {
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t length =
                ::readlink(name.constData(), target.data(), size_t(target.size()));
            target.truncate(std::max<ssize_t>(length, 0));
            return failed_with(QStringLiteral("It is a symbolic link whose target \"%1\" is "
                                              "missing.")
                                   .arg(decode_name(target)));
        }
        return failed_with(reason(open_error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // A device or a pipe has no end to read to (/dev/zero would fill the memory).
        return failed_with(QStringLiteral("Not a regular file"));
    }
    // The memory is asked only about files that could matter to it (a memory cgroup can be
    // small enough for a file of a few megabytes to matter).
    constexpr qint64 always_held = qint64(1) << 20;
    const qint64 memory = info.st_size > always_held ? memory_available() : -1;
    const qint64 largest = largest_readable_size(memory);
    const auto too_big = [&](qint64 size) {
        ::close(fd);
        if (largest < INT_MAX) {
            return failed_with(QStringLiteral("The file holds %1 bytes: opening it needs about %2 "
                                              "bytes of memory, and %3 bytes are available.")
                                   .arg(size)
                                   .arg(size * load_bytes_per_byte)
                                   .arg(memory));
        }
        return failed_with(QStringLiteral("The file holds %1 bytes; a page holds at most %2 bytes.")
                               .arg(size)
                               .arg(largest));
    };
    if (info.st_size > largest) return too_big(info.st_size);

    // One byte more than the file holds, so that its end is met without growing the array;
    // a file that grows while it is read (or tells no size) is read on to its end.
    QByteArray bytes;
    try {
        bytes.resize(qsizetype(info.st_size) + 1);
        qsizetype size = 0;
        for (;;) {
            if (size == bytes.size()) {
                if (size > largest) return too_big(size);
                bytes.resize(std::min<qsizetype>(bytes.size() * 2, largest + 1));
            }
            const qsizetype room = bytes.size() - size;
            const ssize_t got =
                ::read(fd, bytes.data() + size,
                       static_cast<size_t>(progress && piece > 0 ? std::min(room, piece) : room));
            if (got < 0) {
                if (errno == EINTR) continue;
                const int read_error = errno;
                ::close(fd);
                return failed_with(reason(read_error));
            }
            if (got == 0) break;
            size += got;
            if (progress && !progress(size, std::max<qint64>(info.st_size, size))) {
                ::close(fd);
                return failed_with({});
            }
        }
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return failed_with(
            QStringLiteral("Not enough memory to hold the file (%1 bytes).").arg(info.st_size));
    }
    ::close(fd);
    return bytes;
}

// --- the rest ---------------------------------------------------------------------------------

bool remove_file(const QString& path) {
    const QByteArray name = encode_name(path);
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

bool exists(const QString& path) {
    struct stat info {};
    return ::lstat(encode_name(path).constData(), &info) == 0;
}

bool is_directory(const QString& path) {
    struct stat info {};
    return ::stat(encode_name(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool can_list(const QString& directory) {
    const QByteArray name = encode_name(directory);
    struct stat info {};
    return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::faccessat(AT_FDCWD, name.constData(), R_OK | X_OK, AT_EACCESS) == 0;
}

bool same_file(const QString& one, const QString& other) {
    if (one.isEmpty() || other.isEmpty()) return false;
    struct stat first {};
    struct stat second {};
    return ::stat(encode_name(one).constData(), &first) == 0 &&
           ::stat(encode_name(other).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::optional<std::vector<directory_entry>> list_directory(const QString& directory) {
    DIR* listing = ::opendir(encode_name(directory).constData());
    if (!listing) return std::nullopt;
    const int directory_fd = ::dirfd(listing);
    std::vector<directory_entry> entries;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat info {};
        if (::fstatat(directory_fd, entry->d_name, &info, 0) != 0) continue;  // a dangling link
        directory_entry listed;
        listed.name = decode_name(QByteArray(entry->d_name));
        listed.is_directory = S_ISDIR(info.st_mode);
        listed.is_regular = S_ISREG(info.st_mode);
        listed.is_executable =
            listed.is_regular && ::faccessat(directory_fd, entry->d_name, X_OK, AT_EACCESS) == 0;
        entries.push_back(std::move(listed));
    }
    ::closedir(listing);
    return entries;
}

QString absolute_path(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) return QDir::cleanPath(path);
    QByteArray current(PATH_MAX, Qt::Uninitialized);
    if (!::getcwd(current.data(), size_t(current.size()))) return QDir::cleanPath(path);
    current.truncate(qsizetype(std::strlen(current.constData())));
    return QDir::cleanPath(join_path(decode_name(current), path));
}

QString join_path(const QString& directory, const QString& name) {
    if (directory.endsWith(QLatin1Char('/'))) return directory + name;
    return directory + QLatin1Char('/') + name;
}

}  // namespace file_io
