#pragma once

// What a page's own file was when the page loaded it or last saved to it, so that a change by
// another program (or another editor) is noticed before a save writes over it, and when the
// editor comes back to the front.

#include <QByteArray>
#include <QString>

#include "text/file_state.h"
#include "text/text_rope.h"

namespace file_identity {

// The file at path (links followed) holding text, as just loaded or written.
file_state state_of(const QString& path, const text_rope& text);
// The file at path as stat sees it, without its hash.
file_state status_of(const QString& path);

// The page now has file as its own file, holding text (as just loaded from it or written to
// it: the file's identity is taken now).
void mark_saved(int page, const QString& file, const text_rope& text);

enum class on_disk { as_loaded, changed, missing };
// Whether the file at path still is what known says. Reads and hashes the file only when its
// status differs; a file whose bytes are the same gets known's status updated, so the next
// look costs one stat again. now receives what is on disk (with its hash when it was read).
on_disk compare(file_state& known, const QString& path, file_state* now = nullptr);

}  // namespace file_identity
