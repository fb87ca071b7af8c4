// The Web Browsers window: Select As Default, Delete and its neighbour rule, and the messages
// for a missing selection.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "browsers/browser_choice.h"
#include "browsers/browser_commands.h"
#include "browsers/browser_files.h"
#include "files/file_chooser.h"
#include "kit/commands.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

namespace {

// Fills text with blanks up to width bytes, the form of a fixed-width record field: padded("a",
// 20) is the letter and 19 blanks. A text already as long as width or longer comes back unchanged,
// since a zero or negative count makes an empty QByteArray; nothing is cut.
QByteArray padded(const QByteArray& text, int width) {
    return text + QByteArray(width - text.size(), ' ');
}

using test_support::read_file;

// Browsers named by the letters of names, each at /opt/<letter>/run; the last one added is the
// default, as after adding them through the chooser.
void list_browsers(const QByteArray& names) {
    test_support::start_fresh();
    browser_files::load_from(test_support::make_temp_dir());
    // With "abc" the browsers land in slots 1, 2 and 3 and c ends up as the default. An empty
    // names adds nothing and leaves the list empty.
    for (const char letter : names) {
        browser_choice::add_browser(QByteArray(1, letter),
                                    "/opt/" + QByteArray(1, letter) + "/run");
    }
}

// Reads the rows from top to bottom, so comparing the result checks the order as well as the
// texts. The window must hold a QListWidget named List1.
QStringList entries(QWidget* window) {
    QStringList texts;
    auto* list = window->findChild<QListWidget*>("List1");
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
}

void click(QWidget* window, const char* button) {
    window->findChild<QPushButton*>(button)->click();
}

QString shown_default(QWidget* window) {
    return window->findChild<QLineEdit*>("Text1")->text();
}

// Runs the Web Browsers command; act drives the window, which is then closed with Done.
void run_web_browsers(const std::function<void(QWidget*)>& act) {
    // Without this flag a command that opens no window would pass, because the checks inside act
    // would never run.
    bool shown = false;
    // The callback has to be in place before the command runs, as the window is driven and closed
    // while commands::run() is still busy. That also keeps the locals captured by reference alive.
    test_support::when_shown("browser_list", [&](QWidget* window) {
        shown = true;
        // A failed QCOMPARE in act returns from act only, and the test goes on. The guard clicks
        // Done however this lambda ends, so a failure does not also leave an open window behind.
        const auto done = qScopeGuard([window] { click(window, "Command2"); });
        act(window);
    });
    commands::run("changebrowser");
    QVERIFY(shown);
}

}  // namespace

// Most tests fill the table with list_browsers(), drive the window through run_web_browsers() and
// then compare both the global table and the record on disk, because the window's texts alone
// would not show that a change was stored.
class test_browser_list : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void window_lists_browsers_and_default();
    void delete_moves_default_to_neighbour_data();
    void delete_moves_default_to_neighbour();
    void select_as_default_writes_record();
    void buttons_without_selection_data();
    void buttons_without_selection();
    void add_refills_the_list();
    void empty_list_asks_for_browser_first_data();
    void empty_list_asks_for_browser_first();

  private:
    QWidget owner_;
};

// The current directory is changed before start_fresh(), and the comparison confirms that
// working_directory() follows it. add_refills_the_list() depends on this, as it puts its program
// where the chooser starts.
void test_browser_list::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
    test_support::start_fresh();
    QCOMPARE(working_directory(), QDir::currentPath());
    browser_commands::register_commands(&owner_);
}

// QtTest calls this after every test and every data row, so a window left open is reported against
// the row that left it.
void test_browser_list::cleanup() {
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_browser_list::window_lists_browsers_and_default() {
    list_browsers("abc");
    // Fields keep their filling blanks in the list, shown as they are.
    browser_name[2] = padded("b", 30);
    run_web_browsers([](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Web Browsers"));
        QCOMPARE(entries(window), QStringList({"a", QString(padded("b", 30)), "c"}));
        QCOMPARE(shown_default(window), QStringLiteral("c"));
    });
}

// default_slot counts from 1 like the browser table, deleted_row from 0 like the list widget: slot
// 1 and row 0 are the same browser.
void test_browser_list::delete_moves_default_to_neighbour_data() {
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<int>("default_slot");
    QTest::addColumn<int>("deleted_row");
    QTest::addColumn<QByteArray>("new_default");
    QTest::addColumn<QStringList>("left");

    // Deleting a moves b up into the first slot, and b becomes the default.
    QTest::newRow("first of three")
        << QByteArray("abc") << 1 << 0 << QByteArray("b") << QStringList({"b", "c"});
    QTest::newRow("middle of three")
        << QByteArray("abc") << 2 << 1 << QByteArray("c") << QStringList({"a", "c"});
    // Nothing follows c, so the default falls back to the browser before it.
    QTest::newRow("last of three")
        << QByteArray("abc") << 3 << 2 << QByteArray("b") << QStringList({"a", "b"});
    // The new default depends on the deleted row, not on the old default: a is the default and
    // stays in the list, yet deleting b makes c the default.
    QTest::newRow("not the default")
        << QByteArray("abc") << 1 << 1 << QByteArray("c") << QStringList({"a", "c"});
    QTest::newRow("the only browser") << QByteArray("a") << 1 << 0 << QByteArray() << QStringList();
}

void test_browser_list::delete_moves_default_to_neighbour() {
    QFETCH(QByteArray, names);
    QFETCH(int, default_slot);
    QFETCH(int, deleted_row);
    QFETCH(QByteArray, new_default);
    QFETCH(QStringList, left);

    list_browsers(names);
    // Replaces the default that list_browsers() left on the last browser.
    browser_choice::make_default(default_slot);
    run_web_browsers([&](QWidget* window) {
        window->findChild<QListWidget*>("List1")->setCurrentRow(deleted_row);
        click(window, "Command4");
        QCOMPARE(entries(window), left);
        QCOMPARE(shown_default(window), QString(new_default));
    });

    QCOMPARE(browser_count, left.size());
    // Deleting must close the gap: slot n holds what the list shows in row n - 1.
    for (int n = 1; n <= browser_count; ++n) QCOMPARE(QString(browser_name[n]), left[n - 1]);
    // With no default the path is empty too; building it from an empty name would expect
    // "/opt//run".
    const QByteArray new_path =
        new_default.isEmpty() ? QByteArray() : "/opt/" + new_default + "/run";
    // The path is checked in memory first and then in the record, which is 120 bytes long: 20 for
    // the name and 100 for the path.
    QCOMPARE(default_browser_path, new_path);
    // With no browser left the record holds blanks only.
    QCOMPARE(read_file(browser_file_path), padded(new_default, 20) + padded(new_path, 100));
}

void test_browser_list::select_as_default_writes_record() {
    list_browsers("abc");
    test_support::message_recorder messages;
    run_web_browsers([](QWidget* window) {
        window->findChild<QListWidget*>("List1")->setCurrentRow(0);
        click(window, "Command1");
        QCOMPARE(shown_default(window), QStringLiteral("a"));
    });
    // The default goes from c to a in memory and on disk, while the table keeps its three browsers
    // and no message appears.
    QCOMPARE(default_browser_name, QByteArray("a"));
    QCOMPARE(read_file(browser_file_path), padded("a", 20) + padded("/opt/a/run", 100));
    QCOMPARE(browser_count, 3);
    QVERIFY(messages.boxes.isEmpty());
}

void test_browser_list::buttons_without_selection_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    QTest::newRow("delete") << QByteArray("Command4")
                            << "Please select the browser you want to discard."
                            << "Select Browser To Discard";
    QTest::newRow("select as default")
        << QByteArray("Command1") << "Please select the browser you want as your default."
        << "Select Browser";
}

void test_browser_list::buttons_without_selection() {
    QFETCH(QByteArray, button);
    QFETCH(QString, text);
    QFETCH(QString, title);

    list_browsers("ab");
    // Taken before the click, so the comparison at the end shows that a refused button leaves the
    // stored default byte for byte as it was.
    const QByteArray default_file = read_file(browser_file_path);
    test_support::message_recorder messages;
    run_web_browsers([&](QWidget* window) {
        click(window, button.constData());
        QCOMPARE(entries(window), QStringList({"a", "b"}));
    });
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, text);
    QCOMPARE(messages.boxes[0].title, title);
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(browser_count, 2);
    QCOMPARE(read_file(browser_file_path), default_file);
}

void test_browser_list::add_refills_the_list() {
    list_browsers("a");
    // The chooser starts in the working directory and lists its executable files.
    const QString program = QDir(working_directory()).filePath("navigator");
    {
        // The block closes the file before its permissions change. An empty file is enough, as the
        // program is only listed and never started.
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    test_support::message_recorder messages;

    run_web_browsers([&](QWidget* window) {
        // Set up from inside the outer callback, because the chooser opens on top of the list
        // window while the click on Command3 is still being handled.
        test_support::when_shown("browser_dialog", [](QWidget* chooser) {
            auto* files = chooser->findChild<QListWidget*>("File1");
            const QList<QListWidgetItem*> found = files->findItems("navigator", Qt::MatchExactly);
            // If the program is not listed, nothing is selected and the chooser is closed through
            // Command2 below; the test then fails on the entries instead of waiting for a window
            // nobody closes.
            if (!found.isEmpty()) files->setCurrentItem(found.first());
            chooser->findChild<QPushButton*>("Command1")->click();
            if (chooser->isVisible()) chooser->findChild<QPushButton*>("Command2")->click();
        });
        click(window, "Command3");
        QCOMPARE(entries(window), QStringList({"a", "navigator"}));
        QCOMPARE(shown_default(window), QStringLiteral("navigator"));
    });
    QCOMPARE(browser_path[2], QFile::encodeName(program));
    QCOMPARE(read_file(browser_file_path),
             padded("navigator", 20) + padded(QFile::encodeName(program), 100));
    QCOMPARE(messages.boxes.size(), 1);
}

void test_browser_list::empty_list_asks_for_browser_first_data() {
    QTest::addColumn<bool>("by_close_box");
    QTest::newRow("cancel") << false;
    QTest::newRow("close box") << true;
}

void test_browser_list::empty_list_asks_for_browser_first() {
    QFETCH(bool, by_close_box);

    // The loop in list_browsers() does not run for an empty string, so the table has no browser
    // when the command starts.
    list_browsers("");
    bool asked = false;
    test_support::when_shown("browser_dialog", [&](QWidget* chooser) {
        asked = true;
        if (by_close_box) {
            chooser->close();
        } else {
            chooser->findChild<QPushButton*>("Command2")->click();
        }
    });
    // Called directly and not through run_web_browsers(), which would fail because the list window
    // must not appear here.
    commands::run("changebrowser");
    QVERIFY(asked);
    // The Web Browsers window was not shown: it would still be open, or have been a stray.
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(test_browser_list)
#include "test_browser_list.moc"
