#include "files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/file_io.h"
#include "text/content_hash.h"
#include "text/project.h"

namespace file_identity {
namespace {

// A file is read a chunk at a time.
constexpr qsizetype chunk = qsizetype(1) << 20;

qint64 nanoseconds(const struct timespec& time) {
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

file_state from_stat(const struct stat& info) {
    file_state state;
    state.exists = true;
    state.device = quint64(info.st_dev);
    state.inode = quint64(info.st_ino);
    state.size = qint64(info.st_size);
    state.modified_ns = nanoseconds(info.st_mtim);
    state.changed_ns = nanoseconds(info.st_ctim);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    state.looked_ns = nanoseconds(now);
    return state;
}

// The file's bytes hashed as content_hash hashes a text; false when it cannot be read whole.
bool hash_file(const QString& path, file_state* state) {
    const int fd =
        ::open(file_io::encode_name(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    *state = from_stat(info);
    std::vector<char> buffer(static_cast<size_t>(chunk));
    content_hash::hasher hash;
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), size_t(chunk));
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        hash.add(buffer.data(), qsizetype(got));
        total += got;
    }
    ::close(fd);
    state->size = total;
    state->hash = hash.value();
    return true;
}

}  // namespace

file_state status_of(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(file_io::encode_name(path).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return {};
    }
    return from_stat(info);
}

file_state state_of(const QString& path, const text_rope& text) {
    file_state state = status_of(path);
    if (state.exists) state.bytes = text;
    return state;
}

on_disk compare(file_state& known, const QString& path, file_state* now) {
    file_state seen = status_of(path);
    if (now) *now = seen;
    if (!seen.exists) return on_disk::missing;
    // The status alone answers unless the known look came so soon after a change that a
    // rewrite of the same size within the same clock tick would look the same.
    if (known.exists && seen.same_status(known) && !known.status_is_racy()) {
        return on_disk::as_loaded;
    }
    if (!hash_file(path, &seen)) {
        if (now) *now = seen;
        return on_disk::changed;
    }
    if (now) *now = seen;
    if (known.exists && seen.size == known.size && seen.bytes_hash() == known.bytes_hash()) {
        known = seen;  // touched, or written again with the same bytes
        return on_disk::as_loaded;
    }
    return on_disk::changed;
}

void mark_saved(int page, const QString& file, const text_rope& text) {
    main_module::web_page& saved = main_module::pages().page(page);
    saved.page_file_path = file;
    saved.page_saved_text = text;
    saved.page_file_identity = {state_of(file, text), {}};
}

}  // namespace file_identity
