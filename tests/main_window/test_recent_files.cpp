// Recent Web Pages and Recent Projects: ten entries each, most recent first, kept in the
// settings under $XDG_CONFIG_HOME/elvarin/, opening as Open Web Page and Open Project do; a
// file that is gone gets the load error and leaves its list.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "editor/page_editor.h"
#include "files/file_io.h"
#include "files/project_file.h"
#include "files/recent_files.h"
#include "main_window/command_line.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

// Opens pages and projects through the command line, the project writer and the File menu, then
// compares the recent lists with what the submenus show. The lists live in a settings file in a
// temporary directory that all the tests share, so init empties both before it starts a session
// and builds a window. A second start is imitated by starting another session and replacing the
// window. The submenus are filled when the File menu is about to show, so entries are read through
// shown_entries, which sends that signal first.
class test_recent_files : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void ten_pages_most_recent_first();
    void choosing_an_entry_opens_the_page();
    void a_page_that_is_gone_leaves_the_list();
    void projects_saved_and_opened_are_remembered();
    void a_name_that_is_not_utf8_keeps_its_bytes();

  private:
    QString write_file(const QString& name, const QByteArray& text);
    // The File menu as the user opens it, and the entries of one of its recent submenus.
    QList<QAction*> shown_entries(const char* submenu);

    // Holds the settings file; kept apart from directory_, where the test pages and projects are
    // written.
    QString config_;
    QString directory_;
    std::unique_ptr<main_window> window_;
};

void test_recent_files::initTestCase() {
    config_ = test_support::make_temp_dir();
    // Set before any list is read or written, so the settings land in the temporary directory and
    // not in those of the user running the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_));
    directory_ = test_support::make_temp_dir();
    QVERIFY(QDir::setCurrent(directory_));
}

void test_recent_files::init() {
    // The settings file outlasts a single test, so entries from the one before would otherwise be
    // counted in the next.
    for (const auto list : {recent_files::kind::web_pages, recent_files::kind::projects}) {
        for (const QString& path : recent_files::entries(list)) recent_files::forget(list, path);
    }
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
}

void test_recent_files::cleanup() {
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// Gives the file's full path, or an empty string if it can't be opened or is written short.
QString test_recent_files::write_file(const QString& name, const QByteArray& text) {
    QFile file(QDir(directory_).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
    return file.fileName();
}

// The signal makes the menu fill its submenus again. Call this anew after a list has changed and
// don't hold on to actions from an earlier call.
QList<QAction*> test_recent_files::shown_entries(const char* submenu) {
    Q_EMIT window_->findChild<QMenu*>(QStringLiteral("file"))->aboutToShow();
    return window_->findChild<QMenu*>(QString::fromLatin1(submenu))->actions();
}

void test_recent_files::ten_pages_most_recent_first() {
    // An empty list leaves the submenu disabled.
    QVERIFY(!window_->findChild<QMenu*>(QStringLiteral("recentpages"))->menuAction()->isEnabled());
    QStringList paths;
    for (int i = 1; i <= 12; ++i) {
        // Prepending keeps paths in the order expected of the menu, newest first: after the loop
        // page12.htm is at 0 and page8.htm at 4.
        paths.prepend(write_file(QStringLiteral("page%1.htm").arg(i), "<P>"));
        command_line::open_files({paths.first()});
    }
    // Opening one again moves it to the top instead of listing it twice.
    command_line::open_files({paths[4]});
    // Repeats on the expected list what opening page8.htm again does to the real one. The order is
    // then 8, 12, 11, 10, 9, 7, 6, 5, 4, 3, and pages 2 and 1 fall off the end.
    paths.move(4, 0);
    const QList<QAction*> entries = shown_entries("recentpages");
    QCOMPARE(entries.size(), recent_files::max_entries);
    QVERIFY(window_->findChild<QMenu*>(QStringLiteral("recentpages"))->menuAction()->isEnabled());
    for (int i = 0; i < recent_files::max_entries; ++i) {
        QCOMPARE(entries[i]->objectName(), QStringLiteral("recent%1").arg(i + 1));
        QVERIFY2(entries[i]->text().endsWith(paths[i]), qPrintable(entries[i]->text()));
    }
    QCOMPARE(entries[0]->text(), QStringLiteral("&1 ") + paths[0]);
    // The ampersand marks the access key, so the tenth entry reads 10 and answers to 0, leaving 1
    // to the first.
    QCOMPARE(entries[9]->text(), QStringLiteral("1&0 ") + paths[9]);
    // Kept in the user's settings, where the next start finds them.
    QFile settings(config_ + QStringLiteral("/elvarin/elvarin.conf"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("page5.htm"));
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    QCOMPARE(shown_entries("recentpages").size(), recent_files::max_entries);
}

void test_recent_files::choosing_an_entry_opens_the_page() {
    // The CR LF pair and the lone byte E9, which is not valid UTF-8, show further down that the
    // page is loaded byte for byte.
    const QString first = write_file(QStringLiteral("first.htm"), QByteArray("<B>\r\n\xe9</B>"));
    const QString second = write_file(QStringLiteral("second & more.htm"), "<I>");
    command_line::open_files({first});
    command_line::open_files({second});
    start_up::start_session();
    window_ = std::make_unique<main_window>();  // a fresh start
    const QList<QAction*> entries = shown_entries("recentpages");
    QCOMPARE(entries.size(), 2);
    // A single ampersand in menu text would mark an access key and not be shown, so the one in the
    // file name has to be doubled.
    QCOMPARE(entries[0]->text(), QStringLiteral("&1 ") + QString(second).replace("&", "&&"));
    test_support::message_recorder messages;
    // The second entry is first.htm, as second & more.htm was opened after it. Choosing it moves
    // it to the top, which the last comparison checks.
    entries[1]->trigger();
    QCOMPARE(messages.boxes.size(), 0);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("<B>\r\n\xe9</B>"));
    QCOMPARE(pages().page(1).page_name, QStringLiteral("first.htm"));
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 1 - first.htm"));
    QCOMPARE(pages().page(1).page_temp_path,
             QDir(directory_).filePath(QStringLiteral("zk~htmtemp.htm")));
    QCOMPARE(pages().page(1).page_file_path, first);  // as after Open Web Page: the page's own file
    QVERIFY(!pages().page_unsaved(1));
    QCOMPARE(recent_files::entries(recent_files::kind::web_pages), (QStringList{first, second}));
}

void test_recent_files::a_page_that_is_gone_leaves_the_list() {
    const QString kept = write_file(QStringLiteral("kept.htm"), "<P>kept");
    const QString gone = write_file(QStringLiteral("gone.htm"), "<P>gone");
    command_line::open_files({kept});
    command_line::open_files({gone});
    // Leaves the page with unsaved text, so that choosing an entry has to ask before it loads.
    window_->editor()->set_text_bytes("typed");
    QVERIFY(QFile::remove(gone));
    test_support::message_recorder messages;
    shown_entries("recentpages")[0]->trigger();
    // The typed text is asked about first (Yes), then the load fails.
    QCOMPARE(messages.boxes.size(), 2);
    // Taking the question off the list makes the load error the new first box, which the next
    // checks read.
    QCOMPARE(messages.boxes.takeFirst().title, QStringLiteral("Open Web Page"));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Error"));
    QVERIFY(
        messages.boxes[0].text.startsWith(QStringLiteral("There was an error loading the file.")));
    // Yes was given to the question, yet the typed text is still there: a failed load doesn't
    // clear the page.
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("typed"));
    QCOMPARE(recent_files::entries(recent_files::kind::web_pages), QStringList{kept});
    QCOMPARE(shown_entries("recentpages").size(), 1);
}

void test_recent_files::projects_saved_and_opened_are_remembered() {
    const QString page = write_file(QStringLiteral("index.htm"), "<P>index");
    command_line::open_files({page});
    pages().page(1).page_file_path = page;
    const QString project = QDir(directory_).filePath(QStringLiteral("site.zkj"));
    // Writing the project is enough to put it in the recent list; nothing here calls remember.
    QVERIFY(project_file::write_project(project));
    QCOMPARE(recent_files::entries(recent_files::kind::projects), QStringList{project});

    start_up::start_session();
    window_ = std::make_unique<main_window>();
    test_support::message_recorder messages;
    shown_entries("recentprojects")[0]->trigger();
    QCOMPARE(messages.boxes.size(), 0);
    QCOMPARE(pages().page_count(), 1);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("index.htm"));
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("<P>index"));

    // A project file that is gone gets the project load error and leaves the list.
    QVERIFY(QFile::remove(project));
    // The recorder is still the one from above and held no boxes, so the single box counted next
    // comes from this failed load.
    shown_entries("recentprojects")[0]->trigger();
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("There was an error loading the file. The file may not be an Elvarin "
                            "project file or it may have been corrupted."));
    QVERIFY(recent_files::entries(recent_files::kind::projects).isEmpty());
    // Fills the menu again, since the submenu's enabled state is brought up to date at that point.
    shown_entries("recentprojects");
    QVERIFY(
        !window_->findChild<QMenu*>(QStringLiteral("recentprojects"))->menuAction()->isEnabled());
}

void test_recent_files::a_name_that_is_not_utf8_keeps_its_bytes() {
    // The byte E9 followed by a dot can't be decoded as UTF-8, so the name goes through
    // decode_name and later encode_name to get the same bytes back. Neither path is created on
    // disk: remember accepts them regardless.
    const QString latin = file_io::decode_name(QFile::encodeName(directory_) + "/caf\xe9.htm");
    recent_files::remember(recent_files::kind::web_pages, latin);
    recent_files::remember(recent_files::kind::web_pages, directory_ + QStringLiteral("/b.htm"));
    const QStringList kept = recent_files::entries(recent_files::kind::web_pages);
    QCOMPARE(kept.size(), 2);
    // The name remembered first is at index 1, since b.htm went in above it.
    QCOMPARE(file_io::encode_name(kept[1]), QFile::encodeName(directory_) + "/caf\xe9.htm");
    // The decoded name also has to match its stored entry, or forget would leave both in the list.
    recent_files::forget(recent_files::kind::web_pages, latin);
    QCOMPARE(recent_files::entries(recent_files::kind::web_pages).size(), 1);
}

QTEST_MAIN(test_recent_files)
#include "test_recent_files.moc"
