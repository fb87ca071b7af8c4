#pragma once

// What a page's own file was when the page loaded it or last saved to it (files/file_identity.h
// takes these looks and compares them).

#include <QtGlobal>

namespace file_identity {

// One look at a file: where it lives, how big it is, when it last changed, and a hash of its
// bytes (a 64-bit hash: it tells versions apart, it guards against no one).
struct file_state {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified_ns = 0;
    qint64 changed_ns = 0;  // the inode's change time: a rename over the file or a touch
    quint64 hash = 0;

    // Same place, size and times: the bytes are taken to be the same without reading them.
    bool same_status(const file_state& other) const;
};

// A page's file: as the page loaded or saved it, and the change of it last offered for reload.
struct page_file {
    file_state as_loaded;
    file_state last_offered;
};

}  // namespace file_identity
