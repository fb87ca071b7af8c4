#include "core/file_io.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_io {
namespace {

QString reason(int error_number) { return QString::fromLocal8Bit(std::strerror(error_number)); }

write_result failed(int error_number) { return {false, reason(error_number)}; }

bool write_all(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

write_result write_from_scratch(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    const QFileInfo info(path);
    const QByteArray temp_template =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                          QStringLiteral(".XXXXXX"));
    std::string temp_name(temp_template.constData(), static_cast<size_t>(temp_template.size()));
    const int fd = ::mkstemp(temp_name.data());
    if (fd < 0) return failed(errno);

    // An existing regular file keeps its permissions; a new file gets the usual 0666 & ~umask.
    struct stat existing {};
    mode_t mode;
    if (::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    int error_number = 0;
    if (!write_all(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) error_number = errno;
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
    if (error_number == 0 && ::rename(temp_name.c_str(), target.constData()) != 0) {
        error_number = errno;
    }
    if (error_number != 0) {
        ::unlink(temp_name.c_str());
        return failed(error_number);
    }
    return {true, {}};
}

std::optional<QByteArray> read_whole(const QString& path, QString* error) {
    const auto failed_with = [error](const QString& reason) -> std::optional<QByteArray> {
        if (error) *error = reason;
        return std::nullopt;
    };
    // A device or a pipe has no end to read to (/dev/zero would fill the memory).
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return failed_with(QStringLiteral("Not a regular file"));
    }
    // Plain calls: a project of a hundred pages reads a hundred files.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed_with(qt_error_string(errno));
    // One byte more than the file holds, so that its end is met without growing the array;
    // a file that grows while it is read (or tells no size) is read on to its end.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int read_error = errno;
            ::close(fd);
            return failed_with(qt_error_string(read_error));
        }
        if (got == 0) break;
        size += got;
    }
    ::close(fd);
    bytes.resize(size);
    return bytes;
}

bool remove_file(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

QString join_path(const QString& directory, const QString& name) {
    if (directory.endsWith(QLatin1Char('/'))) return directory + name;
    return directory + QLatin1Char('/') + name;
}

}  // namespace file_io
