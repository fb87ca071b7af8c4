// A start from the desktop menu (--desktop) works in $XDG_DATA_HOME/elvarin, made when
// missing: the browser files and the preview copy of a new page go there, not into the
// folder the editor happened to be started in. Its own process: the working folder is read
// once per run.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "browsers/browser_files.h"
#include "editor/page_editor.h"
#include "files/chooser_folder.h"
#include "files/chooser_lists.h"
#include "kit/commands.h"
#include "main_window/command_line.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

class test_desktop_start : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void a_folder_that_cannot_be_made_is_reported();
    void the_desktop_folder_holds_the_editor_files();
    void choosers_start_at_home_then_in_the_last_folder_used();
};

void test_desktop_start::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

void test_desktop_start::a_folder_that_cannot_be_made_is_reported() {
    const QString data = test_support::make_temp_dir();
    QFile blocker(data + QStringLiteral("/elvarin"));  // a file where the folder would go
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray kept = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    const QString started_in = QDir::currentPath();
    test_support::message_recorder messages;
    QVERIFY(!command_line::enter_desktop_folder());
    qputenv("XDG_DATA_HOME", kept);
    QCOMPARE(QDir::currentPath(), started_in);
    QCOMPARE(messages.boxes.size(), 1);
    QVERIFY2(messages.boxes[0].text.contains(QDir::toNativeSeparators(blocker.fileName())),
             qPrintable(messages.boxes[0].text));
    QVERIFY2(messages.boxes[0].text.contains(QDir::toNativeSeparators(started_in)),
             qPrintable(messages.boxes[0].text));
}

void test_desktop_start::the_desktop_folder_holds_the_editor_files() {
    const QString started_in = QDir::currentPath();
    const QString data = test_support::make_temp_dir() + QStringLiteral("/data home");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    const QString folder = data + QStringLiteral("/elvarin");
    QCOMPARE(command_line::desktop_folder(), folder);
    // A file named relative to the folder started in is taken from there.
    const QStringList files = command_line::full_paths({QStringLiteral("page.htm")});
    test_support::message_recorder messages;
    QVERIFY(command_line::enter_desktop_folder());
    QCOMPARE(messages.boxes.size(), 0);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(files, QStringList{started_in + QStringLiteral("/page.htm")});

    start_up::start_session();
    main_window window;
    QCOMPARE(working_directory(), folder);
    QCOMPARE(browser_list_path, folder + QStringLiteral("/zk~allbrowsers.zk"));
    QCOMPARE(browser_file_path, folder + QStringLiteral("/zk~browser.zk"));
    QVERIFY(QFileInfo::exists(browser_list_path));
    QVERIFY(QFileInfo::exists(browser_file_path));
    QCOMPARE(pages().page(1).page_temp_path, folder + QStringLiteral("/zk~htmtemp.htm"));
    QCOMPARE(QDir(started_in).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Ctrl+S and Enter on a new page save Untitled.htm at home, not in the hidden data folder; a
// chooser built afterwards (here: after a new start) opens in the folder last used.
void test_desktop_start::choosers_start_at_home_then_in_the_last_folder_used() {
    const QString home = test_support::make_temp_dir();
    const QByteArray kept_home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(test_support::make_temp_dir()));
    QVERIFY(command_line::enter_desktop_folder());
    const QString data_folder = QDir::currentPath();

    start_up::start_session();
    {
        main_window window;
        splash::start_up_shown = true;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        test_support::when_shown(QStringLiteral("saveas_dialog"), [](QWidget* chooser) {
            // Enter goes to the chooser's focused box once its activation has given it one.
            QTRY_VERIFY(chooser->isActiveWindow() && QApplication::focusWidget() &&
                        QApplication::focusWidget()->window() == chooser);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!chooser->isVisible());
        });
        QTest::keyClick(window.editor(), Qt::Key_S, Qt::ControlModifier);
    }
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/Untitled.htm")));
    QVERIFY(!QFileInfo::exists(data_folder + QStringLiteral("/Untitled.htm")));

    // A page opened from a sub-folder makes it the folder of the next start's choosers.
    QVERIFY(QDir(home).mkdir(QStringLiteral("site")));
    const QString site = home + QStringLiteral("/site");
    QFile page(site + QStringLiteral("/index.htm"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    // Opens index.htm of site in a new start's open_dialog; gives the folder it started in.
    const auto open_in_new_start = [&site]() {
        start_up::start_session();  // every chooser built anew, as after a new start
        main_window window;
        splash::start_up_shown = true;
        window.show();
        QString started_in;
        test_support::when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
            auto* directories = chooser->findChild<directory_list*>(QStringLiteral("Dir1"));
            started_in = directories->path();
            QVERIFY(directories->set_path(site));
            auto* list = chooser->findChild<file_list*>(QStringLiteral("File1"));
            QVERIFY(list->select_name(QStringLiteral("index.htm")));
            chooser->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
        commands::run(QStringLiteral("open"));
        return started_in;
    };
    QCOMPARE(open_in_new_start(), home);
    QCOMPARE(open_in_new_start(), site);
    // A start from a shell keeps to the working directory.
    chooser_folder::set_desktop_start(false);
    QCOMPARE(chooser_folder::start_folder(), data_folder);
    qputenv("HOME", kept_home);
}

QTEST_MAIN(test_desktop_start)
#include "test_desktop_start.moc"
