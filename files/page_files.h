#pragma once

// Page files: a page's text exactly as the editor holds it, every byte and every line end
// kept, read whole and written whole. Open Web Page, Save Web Page and Save Web Page As.

#include <QByteArray>
#include <QString>

#include "files/file_chooser.h"
#include "files/file_io.h"

class QWidget;

namespace page_files {

// Loads a file into the current page exactly as Open Web Page does; the page takes the file's
// name. A relative path is taken from the working directory. On failure the load error
// message is shown, nothing has changed, and the result is false.
bool open_into_current_page(const QString& path);

// A file that does not exist yet, named on the command line: the current page becomes an
// empty page named after it, saved to path by Save Web Page.
void start_new_file(const QString& path);

// Recent Web Pages: opens path as Open Web Page does. A file that is no longer there gets
// the load error message and leaves the list.
void open_recent(const QString& path);

// The load of the Open Web Page chooser: the file at path, which the page takes as file_name.
// False when the file could not be read (reason tells why; the caller shows the load error
// message), or when the user cancelled a long load (cancelled is set; the page, its history,
// its file and its saved state are as they were, and nothing more is said).
bool load_into_current_page(const QString& path, const QString& file_name,
                            QString* reason = nullptr, bool* cancelled = nullptr);

// Save As: writes the editor's text to path; then the page is saved there under name, and
// path is its own file. When the file cannot be written, an error message names it and the
// reason, the old file is left as it was, and the page keeps its own file and its state.
bool save_current_page_as(const QString& path, const QString& name);

// The commands.
void open_command(QWidget* owner);
void save_command(QWidget* owner);
// Shows the Save As chooser: ok after a save, cancel or close_box when nothing was saved.
file_chooser::ending save_as_command(QWidget* owner);

// Writes a page file (or a preview copy) from scratch.
file_io::write_result write_page_file(const QString& path, const QByteArray& text);
// The message for a file that could not be written: what names the kind of file.
void report_write_error(const QString& what, const QString& path, const QString& reason);

// Where the preview copy of a page file goes: the first len(path) - len(name) characters of
// path, followed by "zk~htmtemp.htm" (the page file's own directory when name is its bare
// file name).
QString preview_path(const QString& path, const QString& name);

// Save As onto an existing file that is not the page's own asks whether to replace it; true
// when the save may go on.
bool may_replace(int page, const QString& path);

// Whether path is the file of an open page (the same device and inode, links followed).
bool is_file_of_open_page(const QString& path);
// The file the page's preview is written to: its preview path, unless that is the file of an
// open page, which is never written over or deleted; then another name beside it.
QString preview_copy_of(int page);

// Exit, Delete Web Page, Open Web Page and Save As remove the page's old preview copy only
// when this run of the editor wrote it (the same device and inode as the file its preview
// wrote): a file of the user's that bears the name stays, as do the file of an open page and
// kept (a file being loaded). A copy that is not there is no error, and one that cannot be
// deleted is left behind without a word (it is replaced at the next preview).
void note_preview_written(const QString& path);
void delete_own_preview_copy(int page, const QString& kept = {});

}  // namespace page_files
