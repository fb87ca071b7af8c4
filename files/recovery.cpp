/*
 * Claims the recovery files that ended sessions left, reads them, and looks after this session's
 * own lock files. Locks decide who may touch a set of files: left_behind reads a session's pages
 * only after taking that session's lock, and keeps the lock in the state shared by these
 * functions. remove deletes the page files first and then calls release_claims, which deletes a
 * lock file only when no page of its session remains in the folder.
 */
#include "files/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "files/file_io.h"
#include "files/recovery_session.h"

namespace recovery {
namespace {

const QLatin1String page_suffix(".page");
const QLatin1String lock_suffix(".lock");

QString lock_path(const QString& directory, const QString& tag) {
    return file_io::join_path(directory, tag + lock_suffix);
}

// A lock on a session's lock file, taken without waiting; the kernel lets go of it when the
// process ends, however it ends. -1 when another process holds it, or when the file was
// removed while this one waited for it (its session is dealt with already).
int try_lock(const QString& path) {
    const QByteArray name = file_io::encode_name(path);
    // A missing lock file is made, so pages whose lock file is gone can still be claimed.
    // O_CLOEXEC keeps the descriptor out of programs the editor starts; a copy there would hold
    // the lock after the editor has ended.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat held {};
    struct stat named {};
    // Between open and flock the previous holder may remove the file and let go. This descriptor
    // would then lock a file without a name, while another process makes and locks a new one under
    // the same path. Comparing inode and device catches that.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::stat(name.constData(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct held_lock {
    QString path;
    int fd = -1;
};

struct session_state {
    // Fixed when the state is first used. The time tells this session from an earlier one that had
    // the same process id.
    QString tag = QStringLiteral("%1-%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(QDateTime::currentMSecsSinceEpoch());
    std::vector<held_lock> own;      // one per directory this session keeps pages in
    std::vector<held_lock> claimed;  // ended sessions this editor offers back
};

session_state& state() {
    static session_state current;
    return current;
}

QStringList directories() {
    QStringList both{directory()};
    const QString fallback = fallback_directory();
    if (!fallback.isEmpty()) both.append(fallback);
    return both;
}

QString absolute_or_empty(const char* variable) {
    // A relative value counts as unset, so the folder does not change with the working directory.
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : QString();
}

}  // namespace

namespace session {

QString tag() {
    return state().tag;
}

QString page_path(const QString& directory, quint64 id) {
    return file_io::join_path(directory,
                              QStringLiteral("%1-%2%3").arg(tag()).arg(id).arg(page_suffix));
}

bool parse_page_name(const QString& name, QString* tag, quint64* id) {
    if (!name.endsWith(page_suffix)) return false;
    const QString stem = name.chopped(page_suffix.size());
    // The tag has a dash of its own, so the name is split at the last one:
    // 4711-1700000000000-3.page gives the tag 4711-1700000000000 and the id 3. The outputs are set
    // even when the id is not a number, so they count only if the result is true.
    const qsizetype dash = stem.lastIndexOf(QLatin1Char('-'));
    if (dash <= 0) return false;
    bool number = false;
    *id = stem.mid(dash + 1).toULongLong(&number);
    *tag = stem.left(dash);
    return number;
}

bool make_directory(const QString& directory, QString* error) {
    const QByteArray path = file_io::encode_name(directory);
    if (!QDir().mkpath(directory)) {
        struct stat info {};
        const bool taken = ::stat(path.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
        *error = taken ? QStringLiteral("a file that is not a folder is in its place")
                       : QStringLiteral("the folder cannot be made");
        return false;
    }
    // mkpath also succeeds for a folder that is there already, perhaps with a wider mode, so the
    // mode is set on each call.
    if (::chmod(path.constData(), 0700) != 0 || ::access(path.constData(), W_OK | X_OK) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool hold_lock(const QString& directory, QString* error) {
    session_state& current = state();
    // flock belongs to the open file, not to the process: opening the same lock file again would
    // clash with the lock this session holds, so a folder already locked is answered here.
    for (const held_lock& lock : current.own) {
        if (lock.path == lock_path(directory, current.tag)) return true;
    }
    const QString path = lock_path(directory, current.tag);
    const int fd = try_lock(path);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno ? errno : EAGAIN));
        return false;
    }
    current.own.push_back({path, fd});
    return true;
}

void release_locks() {
    for (const held_lock& lock : state().own) {
        // The file is removed while its lock is still held. After the close another process could
        // have locked that name, and its file would be the one removed.
        file_io::remove_file(lock.path);
        ::close(lock.fd);
    }
    state().own.clear();
}

void release_claims() {
    for (const held_lock& lock : state().claimed) {
        const QFileInfo info(lock.path);
        const QString stem = info.completeBaseName();
        if (QDir(info.path())
                .entryList({stem + QStringLiteral("-*") + page_suffix}, QDir::Files)
                .isEmpty()) {
            file_io::remove_file(lock.path);
        }
        ::close(lock.fd);
    }
    state().claimed.clear();
}

}  // namespace session

QString directory() {
    QString state_home = absolute_or_empty("XDG_STATE_HOME");
    if (state_home.isEmpty()) state_home = QDir::homePath() + QStringLiteral("/.local/state");
    return file_io::join_path(state_home, QStringLiteral("elvarin"));
}

QString fallback_directory() {
    const QString runtime = absolute_or_empty("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : file_io::join_path(runtime, QStringLiteral("elvarin"));
}

std::vector<recovered_page> left_behind() {
    struct found {
        QString tag;
        quint64 id;
        QString path;
    };
    std::vector<recovered_page> pages;
    session_state& current = state();
    for (const QString& folder : directories()) {
        // What journal writes that were killed midway left: only this folder's files are ever
        // written there, and a running editor's write holds a lock on its temporary file.
        file_io::remove_ended_temps(folder);
        const QDir listing(folder);
        // One read of the folder: the page files, and the lock files looked at below.
        const QStringList names = listing.entryList(
            {QStringLiteral("*") + page_suffix, QStringLiteral("*") + lock_suffix}, QDir::Files);
        std::map<QString, std::vector<found>> sessions;  // by tag, in order
        for (const QString& name : names) {
            found file{{}, 0, listing.filePath(name)};
            if (session::parse_page_name(name, &file.tag, &file.id) && file.tag != current.tag)
                sessions[file.tag].push_back(file);
        }
        // Lock files of ended sessions that kept nothing.
        for (const QString& name : names) {
            if (!name.endsWith(lock_suffix)) continue;
            const QString tag = name.chopped(lock_suffix.size());
            // Sessions with pages are left to the next loop, which keeps their locks; here a lock
            // is held only while its file is removed.
            if (tag == current.tag || sessions.count(tag)) continue;
            const int fd = try_lock(listing.filePath(name));
            if (fd < 0) continue;
            file_io::remove_file(listing.filePath(name));
            ::close(fd);
        }
        for (auto& [tag, files] : sessions) {
            // Held: the editor runs, or another starting editor offers these pages.
            const int fd = try_lock(lock_path(folder, tag));
            if (fd < 0) continue;
            // Recorded before any page is read, so release_claims closes the descriptor even if no
            // file of the session decodes. Calling left_behind again before that finds the lock
            // taken and leaves the session out.
            current.claimed.push_back({lock_path(folder, tag), fd});
            // Ordered by number, as by name the id 10 would come before 2.
            std::sort(files.begin(), files.end(),
                      [](const found& a, const found& b) { return a.id < b.id; });
            for (const found& file : files) {
                QString error;
                const std::optional<QByteArray> bytes = file_io::read_whole(file.path, &error);
                std::optional<recovered_page> page;
                if (bytes) {
                    page = decode(*bytes);
                    if (!page) continue;  // not a recovery file
                } else {
                    // An unreadable file still gives an entry, with no text and the reason in
                    // damage, so that the loss is reported rather than passed over.
                    page = recovered_page{};
                    page->damage = QStringLiteral("it cannot be read: ") + error;
                }
                page->source = file.path;
                pages.push_back(std::move(*page));
            }
        }
    }
    return pages;
}

void remove(const std::vector<recovered_page>& pages) {
    // Every claim is released afterwards, not only those of the given pages. A session with other
    // files left keeps its lock file, and another editor can then claim it.
    for (const recovered_page& page : pages) file_io::remove_file(page.source);
    session::release_claims();
}

}  // namespace recovery
