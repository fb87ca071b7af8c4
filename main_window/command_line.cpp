/*
 * Turns the command line into a request, answers the requests that need no window, and opens the
 * named files as pages or as a project. parse() only reads; printing is left to
 * answer_before_start(), which also decides whether the program goes on. Relative names depend on
 * the current folder, which enter_desktop_folder() changes, so full_paths() has to be applied
 * before that call for the names to keep their meaning.
 */
#include "main_window/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/undo_history.h"
#include "files/chooser_folder.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "files/project_file.h"
#include "files/recent_files.h"
#include "kit/message_box.h"
#include "main_window/page_management.h"
#include "text/project.h"

namespace command_line {
namespace {

using namespace main_module;

// Printed as it stands for --help; an option added in parse() has to be described here by hand.
const char usage[] =
    "Usage: elvarin [OPTION...] [FILE...]\n"
    "Elvarin HTML Editor: an editor for hand-written HTML.\n"
    "Each FILE is opened as a page of its own; a FILE that does not exist yet becomes an\n"
    "empty page that is saved to it, and a project file (.zkj) opens as a project.\n"
    "Files whose names begin with a dash follow the argument --.\n"
    "\n"
    "  --desktop  work in $XDG_DATA_HOME/elvarin (~/.local/share/elvarin), as a start\n"
    "             from the desktop menu does, instead of the current folder\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The standard options of Qt applications (-platform, -display, -style ...) are\n"
    "understood too.\n";

// The options QApplication takes out of the command line itself: known here only so that
// they (and the values they take) are not mistaken for the editor's own or for files.
const char* const qt_options_with_value[] = {"platform",
                                             "platformpluginpath",
                                             "platformtheme",
                                             "plugin",
                                             "qwindowgeometry",
                                             "geometry",
                                             "qwindowtitle",
                                             "title",
                                             "qwindowicon",
                                             "icon",
                                             "session",
                                             "display",
                                             "name",
                                             "visual",
                                             "style",
                                             "stylesheet",
                                             "qmljsdebugger"};
// These take no value, so a word after one of them counts as a file. An option put in the wrong
// table would swallow a file name or turn its own value into one.
const char* const qt_flags[] = {"reverse", "widgetcount", "testability",
                                "nograb",  "dograb",      "sync"};

// An option as the user wrote it (dashes and all, without its value), from its bare name.
QString as_given(const QStringList& arguments, const QString& name) {
    // The parser reports unknown names without their dashes. For the name "colour" the argument
    // "--colour=red" is cut to "--colour", its two dashes are skipped, the rest matches, and
    // "--colour" is returned.
    for (const QString& argument : arguments) {
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        qsizetype dashes = 0;
        while (dashes < option.size() && option[dashes] == QLatin1Char('-')) ++dashes;
        // At least one dash is required, so a file that happens to have the option's name is not
        // taken for it.
        if (dashes > 0 && option.mid(dashes) == name) return option;
    }
    return name;
}

// Used by open_files() to take away the page it appended for a file that then failed to load. With
// 3 pages it erases page 3.
void drop_last_page() {
    pages().erase_page(pages().page_count());
}

}  // namespace

// Expects the program's name as the first argument, as QCommandLineParser skips it. Nothing is
// printed here; a bad command line comes back as an error action with its text.
request parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform, -style): every option is read whole.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption desktop(QStringLiteral("desktop"));
    parser.addOptions({help, version, desktop});
    // Declared with a value name, so the parser takes the next word too: "-style fusion a.html"
    // leaves only a.html as a file.
    for (const char* name : qt_options_with_value) {
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    }
    for (const char* name : qt_flags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    request asked;
    // parse() is used rather than process(), which would print a message and end the program by
    // itself.
    if (!parser.parse(arguments)) {
        asked.what = request::action::error;
        const QStringList unknown = parser.unknownOptionNames();
        // Only the first unknown option is named. Other failures, such as a missing value, have no
        // unknown name and use the parser's own text.
        asked.error =
            unknown.isEmpty()
                ? parser.errorText()
                : QStringLiteral("unknown option '%1'").arg(as_given(arguments, unknown[0]));
        return asked;
    }
    // Help wins when both help and version are given.
    if (parser.isSet(help)) {
        asked.what = request::action::help;
    } else if (parser.isSet(version)) {
        asked.what = request::action::version;
    }
    asked.desktop = parser.isSet(desktop);
    asked.files = parser.positionalArguments();
    return asked;
}

// Returns the exit code when the program is to end here, or nothing when it is to start. Help and
// version go to the standard output with code 0; a bad command line gives 2 and a missing display
// 1, both with a message on the error output.
std::optional<int> answer_before_start(const request& asked) {
    switch (asked.what) {
        case request::action::help:
            std::fputs(usage, stdout);
            return 0;
        case request::action::version:
            std::puts("Elvarin HTML Editor 1.0");
            return 0;
        case request::action::error:
            std::fprintf(stderr, "elvarin: %s\nTry 'elvarin --help' for the options.\n",
                         qPrintable(asked.error));
            return 2;
        case request::action::start:
            break;
    }
    // Looked at before the start because QApplication ends the process when it cannot reach a
    // display. A platform chosen through QT_QPA_PLATFORM may need none, so setting that variable
    // skips the test.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs(
            "elvarin: no display found (DISPLAY is not set); start it from a desktop "
            "session.\n",
            stderr);
        return 1;
    }
    return std::nullopt;
}

// The generic location has no application name in it, so the folder does not depend on what
// QApplication is told. This only builds the path; enter_desktop_folder() creates it.
QString desktop_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/elvarin");
}

// On failure the current folder stays as it was and the user is told which one that is. The file
// chooser's desktop start is switched on in either case.
bool enter_desktop_folder() {
    // The data folder holds the editor's own files; the user's pages are looked for at home.
    chooser_folder::set_desktop_start(true);
    const QString folder = desktop_folder();
    // Cleared so that an error left by an earlier call is not given as the reason. If it is still
    // 0 after the failure, the fixed text is used.
    errno = 0;
    if (QDir().mkpath(folder) && QDir::setCurrent(folder)) return true;
    const QString reason = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                      : QStringLiteral("it is not a folder");
    message_box::warn(
        QStringLiteral("Elvarin could not work in the folder \"%1\" (%2), so it keeps "
                       "its browser list in \"%3\" this time.")
            .arg(QDir::toNativeSeparators(folder), reason,
                 QDir::toNativeSeparators(QDir::currentPath())),
        QStringLiteral("Elvarin"));
    return false;
}

QStringList full_paths(const QStringList& files) {
    QStringList paths;
    paths.reserve(files.size());
    for (const QString& file : files) paths.append(file_io::absolute_path(file));
    return paths;
}

// Goes by the name's ending alone, in any case: "SITE.ZKJ" counts, and the contents are not looked
// at.
bool is_project_file(const QString& path) {
    return path.endsWith(QLatin1String(".zkj"), Qt::CaseInsensitive);
}

// Opens the project first and the other files after it, whatever their order on the command line,
// so the files become further pages of that project. A project that fails to open leaves
// project_open false, and the next one named is tried.
void open_files(const QStringList& files) {
    QStringList page_files_given;
    bool project_open = false;
    for (const QString& file : files) {
        if (!is_project_file(file)) {
            page_files_given.append(file);
        } else if (project_open) {
            message_box::warn(QStringLiteral("Elvarin opens one project at a time: \"%1\" was "
                                             "not opened.")
                                  .arg(QDir::toNativeSeparators(file)),
                              QStringLiteral("Open Project"));
        } else {
            project_open = project_file::open_project_file(file_io::absolute_path(file));
        }
    }

    // Read after the project is open, so that it is the project's current page that is shown again
    // at the end.
    const int first_page = pages().current_page();
    // Without a project the first file goes into the page that is current already; with one that
    // page is in use and each file needs a new page.
    bool current_page_taken = project_open;
    for (qsizetype i = 0; i < page_files_given.size(); ++i) {
        // The limit matters only when a page has to be added; a file that reuses the current page
        // passes even at the limit.
        if (current_page_taken && pages().page_count() >= max_pages) {
            message_box::warn(QStringLiteral("A project holds at most %1 pages: the files from "
                                             "\"%2\" on were not opened.")
                                  .arg(max_pages)
                                  .arg(page_files_given[i]),
                              QStringLiteral("Cannot Add Page"));
            break;
        }
        if (current_page_taken) page_management::append_untitled_page();
        const QString path = file_io::absolute_path(page_files_given[i]);
        if (!file_io::exists(path)) {  // a dangling link exists: its target gets the load error
            page_files::start_new_file(path);
            current_page_taken = true;
        } else if (page_files::open_into_current_page(path)) {
            // Only a file that was really loaded enters the recent list, not a new one still
            // without a file.
            recent_files::remember(recent_files::kind::web_pages, path);
            current_page_taken = true;
        } else if (pages().current_page() != first_page) {
            // Reached when loading failed in an appended page. If the first page failed instead,
            // it stays and current_page_taken remains false, so the next file uses it.
            drop_last_page();
        }
    }
    // Appending moved the current page along; the user starts on the first one.
    if (pages().current_page() != first_page) pages().switch_to_page(first_page);
}

}  // namespace command_line
