#pragma once

// What a page's own file was when the page loaded it or last saved to it (files/file_identity.h
// takes these looks and compares them).

#include <QtGlobal>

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
    quint64 hash = 0;
    qint64 looked_ns = 0;  // when this look was taken, by the system's clock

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
