// The smallest Qt Widgets program that shows a window: the floor of the editor's start-up.
// With --text the window shows one line of text, so that the program has to set up fonts
// before its window can be shown, as every window with text has to.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(640, 400);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        auto* label = new QLabel(QStringLiteral("Elvarin HTML Editor"), &window);
        label->adjustSize();
    }
    window.show();
    return QApplication::exec();
}
