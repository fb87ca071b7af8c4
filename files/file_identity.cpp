#include "files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QHashFunctions>
#include <cerrno>
#include <vector>

#include "files/file_io.h"
#include "text/project.h"

namespace file_identity {
namespace {

// The bytes are hashed a chunk at a time, each chunk's hash seeding the next, so that a file
// read in chunks and a text held whole give the same value.
constexpr qsizetype chunk = qsizetype(1) << 20;
constexpr size_t first_seed = 0x9e3779b97f4a7c15u;  // any value but 0, which would forgo aeshash

size_t add_chunk(size_t seed, const char* data, qsizetype size) {
    const size_t next = qHash(QByteArrayView(data, size), seed);
    return next ? next : first_seed;
}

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
    return state;
}

// The file's bytes hashed as hash_of hashes a text; false when it cannot be read whole.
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
    size_t seed = first_seed;
    qsizetype filled = 0;
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(chunk - filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        filled += got;
        total += got;
        if (got == 0 || filled == chunk) {
            if (filled > 0) seed = add_chunk(seed, buffer.data(), filled);
            filled = 0;
        }
        if (got == 0) break;
    }
    ::close(fd);
    state->size = total;
    state->hash = seed;
    return true;
}

}  // namespace

quint64 hash_of(const QByteArray& bytes) {
    size_t seed = first_seed;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        seed = add_chunk(seed, bytes.constData() + at, std::min(chunk, bytes.size() - at));
    return seed;
}

quint64 hash_of(const text_rope& text) {
    // The same chunks as above, taken from the rope's pieces: only a chunk that spans pieces
    // is put together in a buffer, so the text is never made whole.
    size_t seed = first_seed;
    QByteArray buffer;
    text.for_each_piece(0, text.size(), [&seed, &buffer](const char* data, qsizetype size) {
        while (size > 0) {
            if (buffer.isEmpty() && size >= chunk) {
                seed = add_chunk(seed, data, chunk);
                data += chunk;
                size -= chunk;
                continue;
            }
            const qsizetype taken = std::min(size, chunk - buffer.size());
            buffer.append(data, taken);
            data += taken;
            size -= taken;
            if (buffer.size() == chunk) {
                seed = add_chunk(seed, buffer.constData(), chunk);
                buffer.clear();
            }
        }
    });
    if (!buffer.isEmpty()) seed = add_chunk(seed, buffer.constData(), buffer.size());
    return seed;
}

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
    if (state.exists) state.hash = hash_of(text);
    return state;
}

on_disk compare(file_state& known, const QString& path, file_state* now) {
    file_state seen = status_of(path);
    if (now) *now = seen;
    if (!seen.exists) return on_disk::missing;
    if (known.exists && seen.same_status(known)) return on_disk::as_loaded;
    if (!hash_file(path, &seen)) {
        if (now) *now = seen;
        return on_disk::changed;
    }
    if (now) *now = seen;
    if (known.exists && seen.size == known.size && seen.hash == known.hash) {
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
