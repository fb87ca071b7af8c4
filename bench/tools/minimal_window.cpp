// The smallest Qt Widgets program that shows a window: the floor of the editor's start-up.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
