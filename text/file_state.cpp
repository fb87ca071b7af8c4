/*
 * Compares looks at a file by status, tells when a status is too fresh to rely on, and hashes the
 * held bytes on first request.
 */
#include "text/file_state.h"

#include <algorithm>

#include "text/content_hash.h"

namespace file_identity {

bool file_state::same_status(const file_state& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified_ns == other.modified_ns && changed_ns == other.changed_ns;
}

bool file_state::status_is_racy() const {
    constexpr qint64 allowance_ns = 1000000000;
    // A change at 5.0 s is racy for a look at 6.0 s, but not at 6.1 s.
    return std::max(modified_ns, changed_ns) >= looked_ns - allowance_ns;
}

quint64 file_state::bytes_hash() const {
    // Once set, the hash is kept even if bytes is assigned anew.
    if (!hash) hash = content_hash::of(bytes);
    return *hash;
}

}  // namespace file_identity
