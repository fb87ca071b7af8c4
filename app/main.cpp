#include <QApplication>
#include <QIcon>

#include "files/file_io.h"
#include "main_window/command_line.h"
#include "main_window/main_window.h"
#include "main_window/session_end.h"
#include "main_window/start_up.h"

int main(int argc, char* argv[]) {
    // Read before the application exists, so that the answers are the same with and without a
    // display; decoded as names, which keeps the bytes of names that are not UTF-8.
    const command_line::request asked = command_line::parse(file_io::decode_arguments(argc, argv));
    if (const std::optional<int> status = command_line::answer_before_start(asked)) return *status;
    // Files named relative to the folder the editor was started in, before it may change.
    const QStringList files = command_line::full_paths(asked.files);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Elvarin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("elvarin"));
    if (asked.desktop) command_line::enter_desktop_folder();
    start_up::start_session();
    main_window window;
    QApplication::setWindowIcon(window.windowIcon());
    // Before the window and its splash appear, so that a load error stands alone.
    command_line::open_files(files);
    session_end::watch(&window);
    session_end::offer_recovered_pages();
    window.show();
    return QApplication::exec();
}
