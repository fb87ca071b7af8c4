#pragma once

// What a page's own file was when the page loaded it or last saved to it (files/file_identity.h
// takes these looks and compares them).

#include <QtGlobal>
#include <optional>

#include "text/text_rope.h"

namespace file_identity {

// One look at a file: where it lives, how big it is, when it last changed, and a hash of its
// bytes (text/content_hash.h: it tells versions apart, it guards against no one).
struct file_state {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified_ns = 0;
    qint64 changed_ns = 0;  // the inode's change time: a rename over the file or a touch
    qint64 looked_ns = 0;   // when this look was taken, by the system's clock
    // The file's bytes as the editor holds them, when it has them (it has just loaded or
    // written them; shared, not copied), and their hash once taken. The hash of a page's
    // bytes is taken only when a look at the file's own bytes needs it: hashing 100 MB takes
    // a tenth of a second, and most looks are answered by the status alone.
    text_rope bytes;
    mutable std::optional<quint64> hash;

    // The hash of the file's bytes: the one taken, or that of bytes (taken now, once).
    quint64 bytes_hash() const;

    // Same place, size and times: the bytes are taken to be the same without reading them.
    bool same_status(const file_state& other) const;
    // The file changed so shortly before this look that another change within the same tick
    // of the file system's clock (a rewrite of the same size) would leave the same status:
    // only its bytes can tell. The tick is a few milliseconds; a second is allowed for.
    bool status_is_racy() const;
};

// A page's file: as the page loaded or saved it, and the change of it last offered for reload.
struct page_file {
    file_state as_loaded;
    file_state last_offered;
};

}  // namespace file_identity
