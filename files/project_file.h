#pragma once

// The project file (".zkj"): one 100-byte record per page, nothing before, between or after
// them. A record holds the page's name (50 bytes) and the path of its page file (50 bytes),
// each left-aligned and filled with blanks. A path too long for its field is held relative to
// the project file's directory; loading resolves a relative path against that directory.

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;

namespace project_file {

inline constexpr int record_size = 100;
inline constexpr int field_width = 50;

// The path field's text for a page file: its full path when that fits, else its path
// relative to project_directory when that fits; nothing when neither fits (or the path holds
// a character a record cannot carry).
std::optional<QByteArray> path_field(const QString& page_path, const QString& project_directory);

// The records of the project's pages for a project file in project_directory; nothing, and
// too_long_page set to the page, when a page's path cannot be held.
std::optional<QByteArray> project_bytes(const QString& project_directory, int* too_long_page);

// Writes the project file at path; false after a message that says why.
bool write_project(const QString& path);

// Loads the project file at path into the page table, all pages or nothing: false (and the
// page table unchanged) when the file is not a project file of 1 to 100 whole records or a
// page file cannot be read. A missing page file in an existing directory opens as an empty
// page whose own file it is; nothing is created before the page is saved.
// Shows no message: the caller does; detail receives the file that failed and why. A long load
// shows its progress; when the user cancels it, cancelled is set and nothing has changed.
bool load_project(const QString& path, QString* detail = nullptr, bool* cancelled = nullptr);

// Where a loaded page's preview copy goes: by the preview path rule when the page's name is
// the end of its path, else in the page file's own directory.
QString loaded_preview_path(const QString& page_path, const QString& page_name);

// Opens a project file named outside the chooser (the command line, Recent Projects) as Open
// Project does: on failure the load error message; on success the file joins the recent
// projects. A file that is no longer there also leaves them.
bool open_project_file(const QString& path);

// The commands.
void save_project_as_command(QWidget* owner);
void open_project_command(QWidget* owner);

}  // namespace project_file
