#include "text/file_state.h"

namespace file_identity {

bool file_state::same_status(const file_state& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified_ns == other.modified_ns && changed_ns == other.changed_ns;
}

}  // namespace file_identity
