#pragma once

// The editor's command line: elvarin [--desktop] [FILE...], elvarin --help, elvarin --version.
// Every web page named becomes a page of its own, loaded exactly as Open Web Page loads it; a
// project file (.zkj) opens as Open Project opens it.

#include <QString>
#include <QStringList>
#include <optional>

namespace command_line {

struct request {
    enum class action { start, help, version, error };
    action what = action::start;
    QStringList files;     // as given, relative to the folder the editor was started in
    bool desktop = false;  // work in the desktop data folder, not the folder started in
    QString error;         // for the terminal, when what is error
};

// Reads the command line as given to the program (its name first, Qt's own options such as
// -platform and -display still in it, and passed over). Needs no application object, so the
// answers are the same with and without a display.
request parse(const QStringList& arguments);

// Answers --help, --version, an unknown option and a start without any display on the
// terminal. The exit status when the program is to end now; nothing when the editor starts.
std::optional<int> answer_before_start(const request& asked);

// The folder the desktop menu starts the editor in: $XDG_DATA_HOME/elvarin.
QString desktop_folder();
// Makes the desktop folder when it is missing and makes it the working folder. Must run
// before the working folder is first read. On failure a message names the folder and the
// reason, and the editor stays in the folder it was started in. Either way the file choosers
// start at home, and then in the folder last used (chooser_folder).
bool enter_desktop_folder();

// The files as full paths, taken from the working folder as it is now (names that are not
// UTF-8 keep their bytes).
QStringList full_paths(const QStringList& files);

// Opens the files: the first project file named as Open Project opens it (one project at a
// time); each web page into a page of its own, the first into the current page unless a
// project was opened, each further one into a new page named after it, as many as a project
// holds. A file that does not exist becomes an empty page named after it, saved to that
// path. A file that cannot be read gets the load error message and takes no page. The first
// page is shown at the end.
void open_files(const QStringList& files);
// Whether open_files takes the file for a project file: by its extension, .zkj in any case.
bool is_project_file(const QString& path);

}  // namespace command_line
