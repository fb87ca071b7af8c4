// Preview: the editor's bytes in the page's preview file, and the default browser started on
// it without a shell, whatever the two paths hold.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "browsers/browser_choice.h"
#include "browsers/browser_commands.h"
#include "browsers/browser_files.h"
#include "browsers/preview.h"
#include "editor/page_editor.h"
#include "files/file_chooser.h"
#include "files/page_files.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

namespace {

// Mixes CR LF with a bare LF and has \xe9 bytes that are not valid UTF-8, so converting line ends
// or re-encoding the text on the way to the preview file would show up in a byte comparison.
const QByteArray page_bytes = "<HTML>\r\n\xe9t\xe9 \"q\" $(x)\n</HTML>";

// Shell text that, run by a shell, would add lines to the stand-in's log.
const QString shell_text = QStringLiteral(";echo 1>>$L;$(echo 2>>$L)`echo 3>>$L`\"q\"'q' b");

using test_support::read_file;
using test_support::write_file;

// A stand-in browser in directory: a script that appends its argument count and its arguments
// to the log named by $L, in one write.
QString make_stand_in(const QString& directory) {
    // Creates missing parent directories and also succeeds when the directory is already there, as
    // with working_directory(). The shell text holds no slash, so it makes one directory with that
    // odd name.
    QDir().mkpath(directory);
    const QString program = directory + "/browser";
    // printf repeats its format for each argument, so a run with the single argument /p appends
    // "1\n/p\n". A path split at its blanks would give a higher count and more lines.
    write_file(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"$L\"\n");
    // Without the execute bit the script could not be started, nor would the chooser list it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

}  // namespace

class test_preview : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void starts_browser_on_preview_file_data();
    void starts_browser_on_preview_file();
    void double_click_in_list_previews();
    void no_default_asks_for_browser_data();
    void no_default_asks_for_browser();
    void browser_chosen_at_preview_opens_page();
    void browser_that_cannot_be_stored_is_reported_once();
    void program_that_cannot_start_data();
    void program_that_cannot_start();
    void preview_copy_that_is_a_page_file_is_kept_data();
    void preview_copy_that_is_a_page_file_is_kept();

  private:
    QWidget owner_;
    std::unique_ptr<page_editor> editor_;
    QString log_;
};

void test_preview::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
    test_support::start_fresh();
    QCOMPARE(working_directory(), QDir::currentPath());
    browser_commands::register_commands(&owner_);
}

void test_preview::init() {
    editor_ = test_support::make_editor();
    // These bytes are what a successful preview has to write to the file at page_temp_path.
    editor_->set_text_bytes(page_bytes);
    browser_files::load_from(test_support::make_temp_dir());
    pages().current().page_temp_path = test_support::make_temp_dir() + "/zk~htmtemp.htm";
    log_ = test_support::make_temp_dir() + "/log";
    // Set before any preview, since a child process gets the environment as it is when it starts.
    // The log does not exist yet; the script's first append creates it.
    qputenv("L", QFile::encodeName(log_));
}

void test_preview::cleanup() {
    // The editor and the kept dialogs go first, so that stray_windows() reports only what a test
    // failed to close.
    editor_.reset();
    discard_kept_dialogs();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_preview::starts_browser_on_preview_file_data() {
    QTest::addColumn<QString>("browser_directory");
    QTest::addColumn<QString>("preview_directory");
    QTest::addColumn<bool>("preview_directory_exists");

    QTest::newRow("blanks in both paths") << "stand in"
                                          << "my pages" << true;
    QTest::newRow("shell text in both paths") << shell_text << shell_text << true;
    // This directory is never created, so the preview file cannot be written there.
    QTest::newRow("preview directory gone") << "stand in"
                                            << "gone" << false;
}

void test_preview::starts_browser_on_preview_file() {
    QFETCH(QString, browser_directory);
    QFETCH(QString, preview_directory);
    QFETCH(bool, preview_directory_exists);

    const QString base = test_support::make_temp_dir();
    const QString program = make_stand_in(base + "/" + browser_directory);
    // The browser added last is the default, so this is the one the preview starts.
    QCOMPARE(browser_choice::add_browser("browser", QFile::encodeName(program)),
             browser_choice::add_result::added);
    if (preview_directory_exists) QVERIFY(QDir(base).mkpath(preview_directory));
    const QString preview_file = base + "/" + preview_directory + "/zk~htmtemp.htm";
    // Replaces the path from init() so that the row's directory name becomes part of the browser's
    // argument.
    pages().current().page_temp_path = preview_file;

    test_support::message_recorder messages;
    // The browser runs as a separate process and may write its log after this call returns, hence
    // the waiting QTRY_COMPARE below.
    commands::run("preview");

    // One run, one argument: the preview file's path. Nothing else ran.
    QTRY_COMPARE(read_file(log_), "1\n" + QFile::encodeName(preview_file) + "\n");
    if (preview_directory_exists) {
        QCOMPARE(read_file(preview_file), page_bytes);
        QVERIFY(messages.boxes.isEmpty());
    } else {
        // The browser still starts, and the user is told once why it shows no page.
        QVERIFY(!QFileInfo::exists(preview_file));
        // The text has to name the file in the platform's own path form, so the expected path is
        // converted before the search.
        QCOMPARE(messages.boxes.size(), 1);
        QVERIFY2(messages.boxes[0].text.contains(QDir::toNativeSeparators(preview_file)),
                 qPrintable(messages.boxes[0].text));
    }
    QCOMPARE(pages().current().page_text, QByteArray());  // the page table is not touched
}

void test_preview::double_click_in_list_previews() {
    const QString program = make_stand_in(test_support::make_temp_dir() + "/stand in");
    browser_choice::add_browser("browser", QFile::encodeName(program));
    browser_choice::add_browser("missing", "/nonexistent/missing");

    bool hidden = false;
    test_support::when_shown("browser_list", [&](QWidget* window) {
        auto* list = window->findChild<QListWidget*>("List1");
        // The double click is expected to hide the window; Done is clicked only when it did not,
        // so that a failure does not leave the command waiting.
        const auto done = qScopeGuard([window] {
            if (window->isVisible()) window->findChild<QPushButton*>("Command2")->click();
        });
        // A double click, as the window system delivers it: a click, then the second press.
        const QPoint first = list->visualItemRect(list->item(0)).center();
        // Mouse events go to the viewport, because visualItemRect() gives viewport coordinates and
        // the view handles its item clicks there.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
        // Stored here and checked after the command has returned, when the guard may have closed
        // the window and its visibility would prove nothing.
        hidden = !window->isVisible();
    });
    commands::run("changebrowser");

    QVERIFY(hidden);
    QCOMPARE(default_browser_name, QByteArray("browser"));
    // The stored path comes back with its filling blanks, 100 bytes in all.
    QCOMPARE(browser_files::read_default_path(),
             QFile::encodeName(program) + QByteArray(100 - QFile::encodeName(program).size(), ' '));
    QTRY_COMPARE(read_file(log_),
                 "1\n" + QFile::encodeName(pages().current().page_temp_path) + "\n");
    QCOMPARE(read_file(pages().current().page_temp_path), page_bytes);
}

void test_preview::no_default_asks_for_browser_data() {
    QTest::addColumn<QByteArray>("default_file");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("empty default file") << QByteArray() << false;
    // 120 blanks are a full record, 20 for the name and 100 for the path, with neither filled in.
    QTest::newRow("blanks left by deleting the last browser") << QByteArray(120, ' ') << false;
    QTest::newRow("default file deleted while running") << QByteArray() << true;
}

void test_preview::no_default_asks_for_browser() {
    QFETCH(QByteArray, default_file);
    QFETCH(bool, deleted);

    // Written after init() has loaded the browser files, so the file changes under a program that
    // is already running. The last row writes it and then removes it.
    write_file(browser_file_path, default_file);
    if (deleted) QVERIFY(QFile::remove(browser_file_path));
    test_support::message_recorder messages;
    bool asked = false;
    test_support::when_shown("browser_dialog", [&](QWidget* chooser) {
        // One flag covers two conditions: it stays false if the chooser never opens, and also if
        // it opens while the default file is still missing.
        asked = QFileInfo(browser_file_path).isFile();  // made again before asking
        chooser->findChild<QPushButton*>("Command2")->click();
    });
    commands::run("preview");

    QVERIFY(asked);
    // Cancelling the chooser ends the preview before it writes a copy, adds no browser and shows
    // no message.
    QVERIFY(!QFileInfo::exists(pages().current().page_temp_path));
    QCOMPARE(browser_count, 0);
    QVERIFY(messages.boxes.isEmpty());
}

void test_preview::browser_chosen_at_preview_opens_page() {
    // The chooser starts in the working directory, where the stand-in waits.
    const QString program = make_stand_in(working_directory());
    test_support::message_recorder messages;
    test_support::when_shown("browser_dialog", [&](QWidget* chooser) {
        auto* files = chooser->findChild<QListWidget*>("File1");
        const QList<QListWidgetItem*> found = files->findItems("browser", Qt::MatchExactly);
        // When the program is not listed, the clicks below still close the chooser, and the test
        // fails on browser_count.
        if (!found.isEmpty()) files->setCurrentItem(found.first());
        chooser->findChild<QPushButton*>("Command1")->click();
        if (chooser->isVisible()) chooser->findChild<QPushButton*>("Command2")->click();
    });
    commands::run("preview");

    QCOMPARE(browser_count, 1);
    QCOMPARE(browser_path[1], QFile::encodeName(program));
    // The announcement of the new default is the only message; the same command then goes on to
    // write the copy and start the browser, with no second preview needed.
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("You have just selected \"browser\" as your new default browser."));
    QTRY_COMPARE(read_file(log_),
                 "1\n" + QFile::encodeName(pages().current().page_temp_path) + "\n");
    QCOMPARE(read_file(pages().current().page_temp_path), page_bytes);
}

// In a folder that cannot hold the default browser file, the preview that asked for a browser
// says once why it starts nothing, instead of announcing a stored default.
void test_preview::browser_that_cannot_be_stored_is_reported_once() {
    const QString program = make_stand_in(working_directory());
    // Replaces the directory from init() with one that was never created, so the default browser
    // file cannot be written.
    browser_files::load_from(test_support::make_temp_dir() + "/gone");
    test_support::message_recorder messages;
    test_support::when_shown("browser_dialog", [&](QWidget* chooser) {
        auto* files = chooser->findChild<QListWidget*>("File1");
        const QList<QListWidgetItem*> found = files->findItems("browser", Qt::MatchExactly);
        if (!found.isEmpty()) files->setCurrentItem(found.first());
        chooser->findChild<QPushButton*>("Command1")->click();
        if (chooser->isVisible()) chooser->findChild<QPushButton*>("Command2")->click();
    });
    commands::run("preview");
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Default Browser Not Saved"));
    QVERIFY2(messages.boxes[0].text.contains(QDir::toNativeSeparators(browser_file_path)),
             qPrintable(messages.boxes[0].text));
    // The preview ended before its copy is written, so before any browser is started.
    QVERIFY(!QFileInfo::exists(pages().current().page_temp_path));
    QVERIFY(QFileInfo(program).isExecutable());
}

void test_preview::program_that_cannot_start_data() {
    QTest::addColumn<QByteArray>("path");

    // QtTest calls a data function before init(), so the paths come from a directory made here and
    // not from anything init() sets up.
    const QByteArray directory = QFile::encodeName(test_support::make_temp_dir());
    write_file(directory + "/plain", "not a program");
    QTest::newRow("missing program") << QByteArray("/nonexistent/browser");
    QTest::newRow("file that is not executable") << directory + "/plain";
    // A directory usually carries the execute bit, where it means permission to enter, yet it
    // cannot be run.
    QTest::newRow("directory") << directory;
}

void test_preview::program_that_cannot_start() {
    QFETCH(QByteArray, path);

    browser_choice::add_browser("browser", path);
    test_support::message_recorder messages;
    // The stored path is passed with its filling blanks, as the preview reads it. The page need
    // not exist, since the start has to fail before anything opens it.
    QVERIFY(!preview::start_browser(browser_files::read_default_path(), "/tmp/page.htm"));
    commands::run("preview");
    // The copy is written before the browser is started, so it is there even though the start
    // fails, and the failure brings no message.
    QCOMPARE(read_file(pages().current().page_temp_path), page_bytes);
    QVERIFY(messages.boxes.isEmpty());
}

void test_preview::preview_copy_that_is_a_page_file_is_kept_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the page file is named zk~htmtemp.htm") << "same name";
    QTest::newRow("zk~htmtemp.htm is a hard link to it") << "hard link";
    QTest::newRow("zk~htmtemp.htm is a symbolic link to it") << "symbolic link";
}

// Page 1's own file is dir/zk~htmtemp.htm (by name or as the same inode); page 2 lies in dir
// too. Neither a preview, nor Delete Web Page, nor the exit may touch page 1's file.
void test_preview::preview_copy_that_is_a_page_file_is_kept() {
    QFETCH(QString, how);
    const QString dir = test_support::make_temp_dir();
    const QString copy = dir + "/zk~htmtemp.htm";
    // In the "same name" row this stays as it is, and the page's own file and the preview copy are
    // one path.
    QString own = copy;
    if (how != QLatin1String("same name")) {
        own = dir + "/index.htm";
        write_file(own, "page 1's own file");
        const QByteArray from = QFile::encodeName(own);
        const QByteArray to = QFile::encodeName(copy);
        // Both calls return 0 on success. A hard link needs an existing file to refer to, so own
        // is written first.
        QVERIFY(how == QLatin1String("hard link") ? ::link(from, to) == 0
                                                  : ::symlink(from, to) == 0);
    } else {
        write_file(own, "page 1's own file");
    }
    pages().resize(2);
    pages().page(1).page_file_path = own;
    pages().page(1).page_temp_path = copy;
    // Both pages start with the same preview path, which for page 1 is also its own file.
    pages().page(2).page_temp_path = copy;
    pages().page(2).page_text = page_bytes;
    // The preview works on the current page, so page 2 gets its path and text before it is
    // switched to.
    pages().switch_to_page(2, shown_text::drop);
    browser_choice::add_browser("browser", QFile::encodeName(make_stand_in(dir + "/bin")));

    commands::run("preview");
    // A number is put before the extension when the usual name is taken by a page's own file:
    // zk~htmtemp.htm becomes zk~htmtemp2.htm.
    const QString other = dir + "/zk~htmtemp2.htm";
    QTRY_COMPARE(read_file(log_), "1\n" + QFile::encodeName(other) + "\n");
    QCOMPARE(read_file(other), page_bytes);
    QCOMPARE(read_file(own), QByteArray("page 1's own file"));
    // Page 1 gives the other name too, although its page_temp_path was set to its own file.
    QCOMPARE(page_files::preview_copy_of(1), other);

    // Deleting the preview copies (Delete Web Page, the exit) goes to the other name only.
    page_files::delete_own_preview_copy(2);
    // The first call has already removed the shared copy. This one finds it gone and must not fall
    // back to page_temp_path, which still leads to page 1's own file.
    page_files::delete_own_preview_copy(1);
    QVERIFY(!QFileInfo::exists(other));
    QCOMPARE(read_file(own), QByteArray("page 1's own file"));
    // exists() follows a symbolic link, so in that row both the link and the file it points to
    // must still be there.
    QVERIFY(QFileInfo(copy).exists());
}

QTEST_MAIN(test_preview)
#include "test_preview.moc"
