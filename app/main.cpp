#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "main_window/main_window.h"

int main(int argc, char* argv[]) {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("elvarin: no display found (DISPLAY is not set); start it from a desktop session.\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Elvarin"));
    main_window window;
    window.show();
    return QApplication::exec();
}
