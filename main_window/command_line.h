#pragma once

// The editor's command line: elvarin [FILE...], elvarin --help, elvarin --version. Every file
// named becomes a page of its own, loaded exactly as Open Web Page loads it.

#include <QStringList>
#include <optional>

namespace command_line {

// Answers --help and --version, and a start without any display, before the application is
// made (all three print to the terminal). The exit status when the program is to end now;
// nothing when the editor starts.
std::optional<int> answer_before_start(int argc, char* argv[]);

// The files named in the application's arguments (its program name first, Qt's own options
// already taken out); everything after "--" is a file. Nothing, after a message on the
// terminal, when an option is not known.
std::optional<QStringList> file_arguments(const QStringList& arguments);

// Loads the files into the pages: the first readable one into the current page, each further
// one into a new page named after it, as many as a project holds. A file that cannot be read
// gets the load error message and takes no page. The first file's page is shown at the end.
void open_files(const QStringList& files);

}  // namespace command_line
