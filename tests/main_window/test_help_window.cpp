// The help window opens whole on a screen smaller than it would like to be, and Esc and Ctrl+W
// close it. The test runs on a small offscreen screen of 640 x 480 pixels.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

// main() sets up the small screen, initTestCase proves that it is in force, and the one test then
// opens the help window from two owner positions and closes it with a different key each time.
class test_help_window : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void closes_by_key_and_fits_the_screen_data();
    void closes_by_key_and_fits_the_screen();
};

void test_help_window::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
    // On a larger screen the help window could fit without having been made to, so the size is
    // checked first.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(640, 480));
}

void test_help_window::closes_by_key_and_fits_the_screen_data() {
    QTest::addColumn<int>("close_key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("owner_at");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QPoint(8, 8);
    // With the owner at 400,300 only 240 by 180 pixels remain to its right and below, so a help
    // window placed by its owner alone could run off the screen.
    QTest::newRow("Ctrl+W, owner in the lower right")
        << int(Qt::Key_W) << int(Qt::ControlModifier) << QPoint(400, 300);
}

void test_help_window::closes_by_key_and_fits_the_screen() {
    QFETCH(int, close_key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, owner_at);
    start_up::start_session();
    main_window window;
    splash::start_up_shown = true;
    window.move(owner_at);
    window.show();
    commands::action(QStringLiteral("helptopics"))->trigger();
    test_support::run_queued_events();
    // A QPointer becomes null when its object is deleted, so the wait after the key press asks for
    // the window to be destroyed, not merely hidden.
    QPointer<QTextBrowser> help = window.findChild<QTextBrowser*>(QStringLiteral("help_window"));
    QVERIFY(help);
    QVERIFY(help->isVisible());
    const QRect room = help->screen()->availableGeometry();
    // The frame is included, so the title bar and borders must fit too.
    const QRect placed = help->frameGeometry();
    QVERIFY2(room.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(placed.x())
                                                   .arg(placed.y())
                                                   .arg(placed.width())
                                                   .arg(placed.height())));
    help->activateWindow();
    // Shortcuts work in the active window, so the key is sent only once the help window is active.
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help, Qt::Key(close_key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!help);  // closed, and gone
    // The key must close the help window alone, not its owner.
    QVERIFY(window.isVisible());
}

// A small screen, set before the application starts.
int main(int argc, char* argv[]) {
    // Declared before the application, so the folder is removed only after the application is
    // gone.
    QTemporaryDir folder;
    QFile screens(folder.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly)) return 1;
    screens.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 640, "height": 480,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Closing writes out the buffered text before Qt reads the file.
    screens.close();
    // Qt picks its platform while QApplication is constructed, so the variable must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication application(argc, argv);
    test_help_window test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_help_window.moc"
