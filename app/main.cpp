#include <QApplication>
#include <QIcon>

#include "core/file_io.h"
#include "main_window/command_line.h"
#include "main_window/main_window.h"

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = command_line::answer_before_start(argc, argv))
        return *status;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Elvarin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("elvarin"));
    // Decoded here rather than by Qt, which loses the bytes of names that are not UTF-8.
    const std::optional<QStringList> files =
        command_line::file_arguments(file_io::decode_arguments(argc, argv));
    if (!files) return 2;
    main_window window;
    QApplication::setWindowIcon(window.windowIcon());
    // Before the window and its splash appear, so that a load error stands alone.
    command_line::open_files(*files);
    window.show();
    return QApplication::exec();
}
