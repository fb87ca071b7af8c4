#pragma once

// What the recovery files' two halves share: this editor's session (its tag and its locks) and
// the sessions it has claimed from ended editors.

#include <QString>

namespace recovery::session {

// "<pid>-<start time>": this editor's tag, unique among the editors of the user.
QString tag();
// dir/<tag>-<id>.page
QString page_path(const QString& directory, quint64 id);
// "<tag>-<id>.page" -> tag and id; false for other names.
bool parse_page_name(const QString& name, QString* tag, quint64* id);

// Makes the directory, private to the user (the pages may hold what nobody else should read).
bool make_directory(const QString& directory, QString* error);
// Takes this session's lock in the directory (once; held until release_locks).
bool hold_lock(const QString& directory, QString* error);
// Lets go of this session's locks and removes their files.
void release_locks();

// The ended sessions left_behind claimed: each lock is let go of, its file removed once the
// session has no recovery file left.
void release_claims();

}  // namespace recovery::session
