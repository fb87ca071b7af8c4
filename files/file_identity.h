#pragma once

// What a page's own file was when the page loaded it or last saved to it, so that a change by
// another program (or another editor) is noticed before a save writes over it, and when the
// editor comes back to the front.

#include <QByteArray>
#include <QString>

#include "text/text_rope.h"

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

quint64 hash_of(const QByteArray& bytes);
// The same value for the same bytes held in a rope's pieces.
quint64 hash_of(const text_rope& text);

// The file at path (links followed) holding text, as just loaded or written.
file_state state_of(const QString& path, const text_rope& text);
// The file at path as stat sees it, without its hash.
file_state status_of(const QString& path);

enum class on_disk { as_loaded, changed, missing };
// Whether the file at path still is what known says. Reads and hashes the file only when its
// status differs; a file whose bytes are the same gets known's status updated, so the next
// look costs one stat again. now receives what is on disk (with its hash when it was read).
on_disk compare(file_state& known, const QString& path, file_state* now = nullptr);

}  // namespace file_identity
