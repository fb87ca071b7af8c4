// A start from the desktop menu (--desktop) works in $XDG_DATA_HOME/elvarin, made when
// missing: the browser files and the preview copy of a new page go there, not into the
// folder the editor happened to be started in. Its own process: the working folder is read
// once per run.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/main_module.h"
#include "main_window/command_line.h"
#include "main_window/main_window.h"
#include "main_window/start_up.h"
#include "support/test_support.h"

using namespace main_module;

class test_desktop_start : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void a_folder_that_cannot_be_made_is_reported();
    void the_desktop_folder_holds_the_editor_files();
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

QTEST_MAIN(test_desktop_start)
#include "test_desktop_start.moc"
