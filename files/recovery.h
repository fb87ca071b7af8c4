#pragma once

// Recovery files: the pages that were not saved when the editor was ended from outside
// (SIGTERM, or a desktop session that ends without letting it ask), one small file per page
// in $XDG_STATE_HOME/elvarin (~/.local/state/elvarin by default), for the next start to offer
// back. A file stays until its page is saved or the user declines it.
//
// Each running editor is a session with a tag of its own; its files are named after the tag
// and the page number, and while it holds any, a lock file tells other editors that they are
// not left behind.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace recovery {

// $XDG_STATE_HOME/elvarin, or ~/.local/state/elvarin when that is not set to an absolute path.
QString directory();

// Keeps every unsaved page in a recovery file of this session, in place of the session's
// earlier files (a page saved since then loses its file). False when a file could not be
// written.
bool keep_unsaved_pages();

// Removes every recovery file this session holds.
void discard();

// A page has been saved: while this session holds recovery files, they follow the pages.
void page_saved();

struct recovered_page {
    QString name;  // the page's name
    QString file;  // the page's own file; empty when it had none
    QByteArray text;
    QString source;  // the recovery file
};

// The pages that ended editors kept, by session and page number. Files of a running editor,
// and files that are not recovery files, are left out.
std::vector<recovered_page> left_behind();

// The files of these pages belong to this session from now on.
void adopt(const std::vector<recovered_page>& pages);
// Removes the files of these pages.
void remove(const std::vector<recovered_page>& pages);

// A recovery file's bytes: a first line that names the format, the page's name and its own
// file percent-encoded on a line each, then the page's text as it is.
QByteArray encode(const QString& name, const QString& file, const QByteArray& text);
std::optional<recovered_page> decode(const QByteArray& bytes);

}  // namespace recovery
