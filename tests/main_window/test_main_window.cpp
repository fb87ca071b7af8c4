// The main window: start-up state, the resize rules, Cut/Copy/Paste, Help, and Exit.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "browsers/browser_files.h"
#include "editor/page_editor.h"
#include "files/file_chooser.h"
#include "files/file_identity.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "files/recovery.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "main_window/main_window.h"
#include "main_window/session_end.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

// The tests share one working directory but not a session: init() starts a new one with a new
// window. Files in the directory outlast a test, so a test that writes the browser list or a
// preview copy empties or removes it at its end.
class test_main_window : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void starts_with_one_untitled_page();
    void resize_snaps_width_and_smallest_height();
    void layout_follows_the_height_data();
    void layout_follows_the_height();
    void paste_goes_in_front_of_the_selection();
    void cut_and_copy_take_no_snapshot();
    void help_topics_opens_the_help_at_topic_one();
    void about_opens_the_about_box_a_click_closes();
    void a_second_window_keeps_the_session();
    void a_new_session_discards_the_kept_dialogs();
    void exit_answered_no_changes_nothing();
    void exit_answered_yes_writes_the_browser_list();
    void exit_keeps_a_page_file_named_like_the_preview_copy();
    void exit_reports_a_browser_list_it_cannot_save();
    void exit_names_the_unsaved_pages();
    void only_preview_copies_of_this_run_are_deleted_data();
    void only_preview_copies_of_this_run_are_deleted();
    void session_end_from_outside();
    void session_yes_holds_for_that_end_only_data();
    void session_yes_holds_for_that_end_only();
    void quit_after_an_end_that_may_not_ask();
    void recovered_pages_come_back_unsaved();
    void recover_pages_box_fits_the_screen();

  private:
    std::unique_ptr<main_window> window_;
    // The temporary working directory, set once for the run. The browser list and the preview
    // copies of untitled pages lie in it.
    QString directory_;
};

void test_main_window::initTestCase() {
    directory_ = test_support::make_temp_dir();
    QVERIFY(QDir::setCurrent(directory_));
}

// The session comes first, since the window does not start one itself. The wait for exposure
// matters to the tests that read geometry or send clicks and keys.
void test_main_window::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// The window is destroyed before the check, so that what is reported is a window some test failed
// to close.
void test_main_window::cleanup() {
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_main_window::starts_with_one_untitled_page() {
    QCOMPARE(window_->objectName(), QStringLiteral("Main_Window"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Elvarin HTML Editor"));
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 1 - Untitled"));
    QCOMPARE(window_->back_button()->text(), QStringLiteral("<<  Back  <<"));
    QCOMPARE(window_->next_button()->text(), QStringLiteral(">>  Next  >>"));
    QCOMPARE(window_->editor()->objectName(), QStringLiteral("Text1"));
    QCOMPARE(window_->editor()->text_bytes(), QByteArray());
    QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
    // Starting a session creates both list files in the working directory. The preview path points
    // there too, as the page has no file of its own yet.
    QVERIFY(QFile::exists(directory_ + QStringLiteral("/zk~allbrowsers.zk")));
    QVERIFY(QFile::exists(directory_ + QStringLiteral("/zk~browser.zk")));
    QCOMPARE(pages().page(1).page_temp_path, directory_ + QStringLiteral("/zk~htmtemp.htm"));
}

void test_main_window::resize_snaps_width_and_smallest_height() {
    const int width = window_->width();
    // Asks for a wider window and for a height far below the smallest. The width must go back to
    // what it was, and the height must settle at the smallest layout.
    window_->resize(width + 200, 20);
    // Retried, because the corrected size can arrive with later events. 540 and 630 twips are the
    // text height and button top that the table below has for the smallest height.
    QTRY_COMPARE(twips::from_pixels(window_->editor()->height()), 540);
    QCOMPARE(window_->width(), width);
    QCOMPARE(twips::from_pixels(window_->back_button()->y()), 630);
    QCOMPARE(window_->back_button()->x(), 0);
    QCOMPARE(twips::from_pixels(window_->editor()->width()), 9255);
}

void test_main_window::layout_follows_the_height_data() {
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("buttons");
    // All values are in twips. The text gets the outer height less 1460, and the buttons start 90
    // below it: 6515 - 1460 = 5055, and 5055 + 90 = 5145.
    QTest::newRow("start-up height") << 6515 << 5055 << 5145;
    QTest::newRow("smallest height") << 2000 << 540 << 630;
    // 900 - 1460 would be negative, so the layout stays at that of the smallest height, 2000.
    QTest::newRow("below the smallest") << 900 << 540 << 630;
    QTest::newRow("tall") << 12000 << 10540 << 10630;
}

void test_main_window::layout_follows_the_height() {
    QFETCH(int, outer);
    QFETCH(int, text);
    QFETCH(int, buttons);
    // The layout is worked out by a static function from the height alone, so heights taller than
    // the screen can be tested without resizing a window.
    const main_window::layout sizes = main_window::layout_for_height(outer);
    QCOMPARE(sizes.text_height, text);
    QCOMPARE(sizes.buttons_top, buttons);
}

void test_main_window::paste_goes_in_front_of_the_selection() {
    page_editor* editor = window_->editor();
    editor->set_text_bytes("abc");
    editor->select_range(0, 3);
    // The euro sign has no byte in the page's character set, so it is pasted as the numeric
    // reference &#8364; (U+20AC is 8364).
    QApplication::clipboard()->setText(QStringLiteral("xy\u20ac"));
    commands::action(QStringLiteral("paste"))->trigger();
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(), QByteArray("xy&#8364;abc"));
    // The pasted text takes 9 bytes, 2 for "xy" and 7 for the reference. The caret ends behind the
    // old selection as well, at 9 + 3 = 12.
    QCOMPARE(editor->selection_start(), qsizetype(12));
    // One level more than the depth of 1 that the Cut and Copy test finds without a snapshot.
    QCOMPARE(pages().page(1).history.undo_depth(), 2);
    QVERIFY(commands::is_enabled(QStringLiteral("undo")));

    QApplication::clipboard()->clear();
    commands::action(QStringLiteral("paste"))->trigger();  // nothing to paste: still a snapshot
    QCOMPARE(pages().page(1).history.undo_depth(), 3);
}

void test_main_window::cut_and_copy_take_no_snapshot() {
    page_editor* editor = window_->editor();
    editor->set_text_bytes("one \xe9two");
    // Four bytes from offset 4. The byte E9 is one character of the page and reaches the clipboard
    // as U+00E9.
    editor->select_range(4, 4);
    commands::action(QStringLiteral("copy"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u00e9two"));
    commands::action(QStringLiteral("cut"))->trigger();
    QCOMPARE(editor->text_bytes(), QByteArray("one "));
    // The text did change through Cut, yet the depth stays at 1: the snapshot is Paste's own doing
    // and not part of each edit.
    QCOMPARE(pages().page(1).history.undo_depth(), 1);
    editor->set_selection_start(0);
    commands::action(QStringLiteral("copy"))->trigger();  // nothing selected: empty clipboard
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void test_main_window::help_topics_opens_the_help_at_topic_one() {
    commands::action(QStringLiteral("helptopics"))->trigger();
    test_support::run_queued_events();
    QWidget* help = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Looked up among the visible top-level windows, since a help window that is merely hidden
        // does not count as opened.
        if (widget->objectName() == QLatin1String("help_window") && widget->isVisible())
            help = widget;
    }
    QVERIFY(help);
    // Closed here and its events run, so that cleanup() does not find it as a stray window.
    help->close();
    test_support::run_queued_events();
}

void test_main_window::exit_answered_no_changes_nothing() {
    test_support::message_recorder messages;
    messages.answers << QMessageBox::No;
    window_->editor()->set_text_bytes("unsaved");
    const QByteArray list_before = "x";
    // Gives the session a list worth writing. The file's size of 0 at the end shows that a No
    // comes before the list is written. The arrays are used from index 1.
    browser_count = 1;
    browser_name[1] = "firefox";
    browser_path[1] = "/usr/bin/firefox";
    QVERIFY(!window_->close());
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("Are you sure you want to exit Elvarin?\n\nThese pages have unsaved "
                            "changes:\nWeb Page 1 - Untitled"));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Exit Elvarin"));
    QCOMPARE(messages.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    // With unsaved pages named in the question the default is No, so that a hasty Enter does not
    // lose them.
    QCOMPARE(messages.boxes[0].default_button, QMessageBox::No);
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("unsaved"));
    QCOMPARE(QFileInfo(directory_ + QStringLiteral("/zk~allbrowsers.zk")).size(), 0);
}

void test_main_window::exit_answered_yes_writes_the_browser_list() {
    test_support::message_recorder messages;
    browser_count = 2;
    browser_name[1] = "firefox";
    browser_path[1] = "/usr/bin/firefox";
    // Five bytes longer than the 30 that the file has for a name, so that the cut is tested.
    browser_name[2] = QByteArray(35, 'n');
    browser_path[2] = "/opt/b";
    // Only creates the file, empty. The temporary QFile closes it again at the end of the
    // statement, before Exit has to delete it.
    QVERIFY(QFile(pages().page(1).page_temp_path).open(QIODevice::WriteOnly));
    page_files::note_preview_written(
        pages().page(1).page_temp_path);  // as a preview of this run does
    // No answer was queued, and the window still closes: the recorder's own answer lets the
    // question pass.
    QVERIFY(window_->close());
    QCOMPARE(messages.boxes.size(), 1);
    // Nothing unsaved: the plain question, with the box's own default button.
    QCOMPARE(messages.boxes[0].text, QStringLiteral("Are you sure you want to exit Elvarin?"));
    QCOMPARE(messages.boxes[0].default_button, QMessageBox::NoButton);
    QVERIFY(!QFile::exists(pages().page(1).page_temp_path));
    QFile list(directory_ + QStringLiteral("/zk~allbrowsers.zk"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QByteArray bytes = list.readAll();
    // A record is 130 bytes, 30 for the name and 100 for the path, padded with spaces and without
    // separators. Two browsers make 260 bytes, and the second name starts at 130.
    QCOMPARE(bytes.size(), 260);
    QCOMPARE(bytes.left(30), QByteArray("firefox") + QByteArray(23, ' '));
    QCOMPARE(bytes.mid(30, 100), QByteArray("/usr/bin/firefox") + QByteArray(84, ' '));
    QCOMPARE(bytes.mid(130, 30), QByteArray(30, 'n'));
    list.close();
    // Emptied again, because the directory is shared and exit_answered_no_changes_nothing()
    // expects a list of 0 bytes.
    QVERIFY(QFile::resize(list.fileName(), 0));
}

// Page 1 is the working directory's zk~htmtemp.htm itself, which is also page 2's preview path.
void test_main_window::exit_keeps_a_page_file_named_like_the_preview_copy() {
    const QString copy = directory_ + QStringLiteral("/zk~htmtemp.htm");
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("page 1's own file");
    file.close();
    pages().resize(2);
    // One path in three roles: page 1's own file and the preview path of both pages. Exit goes
    // through the preview paths, and must leave this one alone with its content.
    pages().page(1).page_file_path = copy;
    pages().page(1).page_temp_path = copy;
    pages().page(2).page_temp_path = copy;
    test_support::message_recorder messages;
    QVERIFY(window_->close());
    QVERIFY(QFile::exists(copy));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("page 1's own file"));
    file.close();
    // Removed by the test itself, so that the later tests that use the same name start without it.
    QVERIFY(file.remove());
    QVERIFY(QFile::resize(directory_ + QStringLiteral("/zk~allbrowsers.zk"), 0));
}

void test_main_window::only_preview_copies_of_this_run_are_deleted_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("previewed");
    // Two commands that delete preview copies, each with and without the note that this run wrote
    // the file. The path is the same in the four rows, so the note alone decides.
    QTest::newRow("Exit, a file of the user's") << "exit" << false;
    QTest::newRow("Exit, the preview of this run") << "exit" << true;
    QTest::newRow("Delete Web Page, a file of the user's") << "deletepage" << false;
    QTest::newRow("Delete Web Page, the preview of this run") << "deletepage" << true;
}

// A zk~htmtemp.htm beside an open page that no preview of this run wrote is the user's.
void test_main_window::only_preview_copies_of_this_run_are_deleted() {
    QFETCH(QString, command);
    QFETCH(bool, previewed);
    const QString copy = directory_ + QStringLiteral("/zk~htmtemp.htm");
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("the user's own notes");
    file.close();
    // What makes the file this run's preview. The bytes are the same in both cases, so neither
    // name nor content can tell them apart.
    if (previewed) page_files::note_preview_written(copy);
    // A second page, so that Delete Web Page has a page left to go to. Both pages have the same
    // preview path.
    pages().append_page();
    pages().page(1).page_temp_path = copy;
    pages().page(2).page_temp_path = copy;
    test_support::message_recorder messages;
    if (command == QLatin1String("exit")) {
        QVERIFY(window_->close());
    } else {
        commands::run(command);
    }
    // The file must be gone exactly when it was noted as a preview.
    QCOMPARE(QFile::exists(copy), !previewed);
    QFile::remove(copy);
    // The list is emptied in both cases, as the left side runs first. Its result counts for Exit
    // alone, the command that writes the list.
    QVERIFY(QFile::resize(directory_ + QStringLiteral("/zk~allbrowsers.zk"), 0) ||
            command != QLatin1String("exit"));
}

void test_main_window::exit_reports_a_browser_list_it_cannot_save() {
    // This folder is not created, so the list cannot be written there. The failure needs no change
    // of permissions, which would not stop a test run as root.
    const QString folder = directory_ + QStringLiteral("/gone");
    browser_list_path = folder + QStringLiteral("/zk~allbrowsers.zk");
    browser_count = 1;
    browser_name[1] = "firefox";
    browser_path[1] = "/usr/bin/firefox";
    test_support::message_recorder messages;
    QVERIFY(window_->close());  // the editor still ends
    // First the exit question, then the report. The report comes while the window closes and does
    // not hold it back.
    QCOMPARE(messages.boxes.size(), 2);
    QCOMPARE(messages.boxes[1].title, QStringLiteral("Browser List Not Saved"));
    // Compared up to the opening bracket. What follows is the reason for the failure, whose
    // wording the test leaves open.
    QVERIFY2(messages.boxes[1].text.startsWith(
                 QStringLiteral("The list of web browsers could not be saved in the file \"") +
                 QDir::toNativeSeparators(browser_list_path) + QStringLiteral("\" (")),
             qPrintable(messages.boxes[1].text));
}

// The list holds exactly the pages whose text differs from their file (or that hold text
// without one), by their page-button captions; the current page counts with its tags.
void test_main_window::exit_names_the_unsaved_pages() {
    page_editor* editor = window_->editor();
    pages().resize(3);
    pages().page(2).page_name = QStringLiteral("about.htm");
    pages().page(3).page_name = QStringLiteral("empty");
    editor->set_text_bytes("<B>home</B>");
    // Page 1 is marked as saved with just the text in the editor, so it has no changes. Page 2's
    // saved text differs from its page text, and page 3 has neither file nor text, so page 2 alone
    // is to be named.
    file_identity::mark_saved(1, directory_ + QStringLiteral("/home.htm"), editor->text());
    pages().page(2).page_text = "changed";
    file_identity::mark_saved(2, directory_ + QStringLiteral("/about.htm"), text_rope("as saved"));
    // The editor now shows blanked text, which differs from what was saved. Page 1 must still
    // count as unchanged, so the comparison has to use the text with its tags.
    commands::action(QStringLiteral("hidetags"))->trigger();
    test_support::message_recorder messages;
    messages.answers << QMessageBox::No;
    QVERIFY(!window_->close());
    QCOMPARE(messages.boxes[0].text, QStringLiteral("Are you sure you want to exit Elvarin?\n\n"
                                                    "These pages have unsaved changes:\n"
                                                    "Web Page 2 - about.htm"));
    QCOMPARE(messages.boxes[0].default_button, QMessageBox::No);
    commands::action(QStringLiteral("restoretags"))->trigger();

    // Text without a file makes page 3 unsaved, and the typed "!" does the same for page 1. The
    // second question must name all three, in page order.
    pages().page(3).page_text = "x";
    test_support::type_text(editor, QStringLiteral("!"));
    messages.answers << QMessageBox::No;
    QVERIFY(!window_->close());
    QCOMPARE(messages.boxes[1].text,
             QStringLiteral("Are you sure you want to exit Elvarin?\n\nThese pages have unsaved "
                            "changes:\nWeb Page 1 - Untitled\n"
                            "Web Page 2 - about.htm\nWeb Page 3 - empty"));
}

// A session that ends under the editor: asked where the desktop session lets it ask (No
// cancels the end), else the unsaved pages go into recovery files.
void test_main_window::session_end_from_outside() {
    // Recovery files go below XDG_STATE_HOME, so each test that keeps pages points it at a new
    // folder. This keeps them out of the user's own state and apart from those of other tests.
    const QString state = test_support::make_temp_dir();
    qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    test_support::message_recorder messages;
    // The argument says whether the user may be asked, and the result says whether the end may go
    // on. With nothing unsaved it goes on without a box.
    QVERIFY(session_end::ending_from_outside(false));  // nothing unsaved: nothing to do
    QVERIFY(messages.boxes.isEmpty());
    test_support::type_text(window_->editor(), QStringLiteral("keep me"));

    messages.answers << QMessageBox::No;
    // A No comes back as false, which is what cancels the end.
    QVERIFY(!session_end::ending_from_outside(true));
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Exit Elvarin"));
    QCOMPARE(messages.boxes[0].default_button, QMessageBox::No);

    // Asking is not possible now, so the end goes on and the page is written to a recovery file.
    // The earlier No has no bearing on it.
    QVERIFY(session_end::ending_from_outside(false));
    QCOMPARE(messages.boxes.size(), 1);  // not asked
    const QStringList kept =
        QDir(state + QStringLiteral("/elvarin")).entryList({QStringLiteral("*.page")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile file(state + QStringLiteral("/elvarin/") + kept[0]);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(recovery::decode(file.readAll())->text, QByteArray("keep me"));
    // Removes the recovery files, so that none is left for a later offer.
    recovery::discard();
}

// The Yes given at a desktop session's end covers that end only: another program may cancel
// it, and once the user is back in the editor an end from outside keeps the unsaved pages again.
void test_main_window::session_yes_holds_for_that_end_only_data() {
    QTest::addColumn<bool>("by_key");
    QTest::newRow("a key press") << true;
    QTest::newRow("a mouse click") << false;
}

void test_main_window::session_yes_holds_for_that_end_only() {
    QFETCH(bool, by_key);
    const QString state = test_support::make_temp_dir();
    qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    const QDir kept(state + QStringLiteral("/elvarin"));
    // Reads the folder anew at each call, so the same helper shows that nothing was kept after the
    // Yes and that the page was kept later.
    const auto kept_texts = [&] {
        QList<QByteArray> texts;
        for (const QString& name : kept.entryList({QStringLiteral("*.page")}, QDir::Files)) {
            QFile file(kept.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                texts.append(recovery::decode(file.readAll())->text);
        }
        return texts;
    };
    page_editor* editor = window_->editor();
    test_support::type_text(editor, QStringLiteral("keep me"));
    test_support::message_recorder messages;
    messages.answers << QMessageBox::Yes;
    QVERIFY(session_end::ending_from_outside(true));
    QCOMPARE(messages.boxes.size(), 1);
    // The session goes on to end the editor: what the user agreed to lose is not kept.
    QVERIFY(session_end::ending_from_outside(false));
    QCOMPARE(kept_texts(), QList<QByteArray>());

    // The end was cancelled after all, and the user works on.
    if (by_key) {
        test_support::press_key(editor, Qt::Key_End);
    } else {
        // A scroll area gets its mouse events through its viewport, so the click goes there and
        // not to the editor itself.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    }
    // The same call as before the input, now with the opposite result: the page is kept. The count
    // of boxes stays at 1, as this end may not ask.
    QVERIFY(session_end::ending_from_outside(false));
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(kept_texts(), QList<QByteArray>{"keep me"});
    recovery::discard();
}

// A session that may not ask, and then quits the editor, still has the end's own steps that ask
// nothing: the preview copies go and the changed browser list is written. After Exit's Yes the
// quit keeps nothing and does nothing again.
void test_main_window::quit_after_an_end_that_may_not_ask() {
    const QString state = test_support::make_temp_dir();
    qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    const QDir kept(state + QStringLiteral("/elvarin"));
    // Ties the end's steps to the application's quit, which the test sets off below. The page, the
    // preview copy and the browser list give each step something to do.
    session_end::watch(window_.get());
    test_support::type_text(window_->editor(), QStringLiteral("keep me"));
    QVERIFY(QFile(pages().page(1).page_temp_path).open(QIODevice::WriteOnly));
    page_files::note_preview_written(pages().page(1).page_temp_path);
    browser_count = 1;
    browser_name[1] = "firefox";
    browser_path[1] = "/usr/bin/firefox";
    test_support::message_recorder messages;
    QVERIFY(session_end::ending_from_outside(false));
    QCOMPARE(kept.entryList({QStringLiteral("*.page")}, QDir::Files).size(), 1);
    // The pages are kept at once, but the preview copy stays until the quit itself: after this
    // call the session may still go on.
    QVERIFY(QFile::exists(pages().page(1).page_temp_path));

    // aboutToQuit is a private signal that other code cannot emit, so it is called by name. The
    // call is direct within one thread, so the steps are done when it returns.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    QVERIFY(messages.boxes.isEmpty());
    QVERIFY(!QFile::exists(pages().page(1).page_temp_path));
    QFile list(directory_ + QStringLiteral("/zk~allbrowsers.zk"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll().left(7), QByteArray("firefox"));
    list.close();
    // Still one file: the quit neither wrote the page a second time nor removed what was kept.
    QCOMPARE(kept.entryList({QStringLiteral("*.page")}, QDir::Files).size(), 1);
    recovery::discard();

    // Now the order of a normal Exit, with the Yes first and the quit after it. The one box is
    // Exit's question, and the quit must not keep the text that the user gave up.
    messages.answers << QMessageBox::Yes;
    QVERIFY(window_->close());
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    QCOMPARE(messages.boxes.size(), 1);
    QVERIFY(kept.entryList({QStringLiteral("*.page")}, QDir::Files).isEmpty());
    QVERIFY(QFile::resize(list.fileName(), 0));
}

// What an ended editor kept comes back at the next start on Yes: into the untouched first page
// and new pages behind it, with their own files, unsaved; on No the files go.
void test_main_window::recovered_pages_come_back_unsaved() {
    const QString state = test_support::make_temp_dir();
    qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    const QString kept = state + QStringLiteral("/elvarin");
    QVERIFY(QDir().mkpath(kept));
    const QString own = directory_ + QStringLiteral("/index.htm");
    QFile index(own);
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("as on disk");
    index.close();
    // Writes a recovery file as an ended editor would have left it, through the same encode() that
    // decode() reads back. A page without a file passes an empty path, which gives it an empty
    // name too.
    const auto keep = [&](const char* name, const QString& file, const QByteArray& text) {
        QFile page(kept + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(recovery::encode(QFileInfo(file).fileName(), file, text));
    };
    keep("9-1-1.page", own, "typed before the end");
    keep("9-1-2.page", QString(), "no file");

    test_support::message_recorder messages;
    messages.answers << QMessageBox::Yes;
    // Both pages come back through one question. The first goes into the untouched page 1 and the
    // second into a new page, which makes 2 pages and not 3.
    session_end::offer_recovered_pages();
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Recover Pages"));
    QCOMPARE(messages.boxes[0].default_button, QMessageBox::Yes);
    QVERIFY2(messages.boxes[0].text.contains(own), qPrintable(messages.boxes[0].text));
    QCOMPARE(pages().page_count(), 2);
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("typed before the end"));
    QCOMPARE(pages().page(1).page_file_path, own);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("index.htm"));
    QCOMPARE(QByteArray(pages().page(2).page_text), QByteArray("no file"));
    // Page 1 differs from "as on disk" in its file, and page 2 has text but no file, so both count
    // as unsaved.
    QVERIFY(pages().page_unsaved(1) && pages().page_unsaved(2));
    // Still kept until saved or declined.
    QCOMPARE(QDir(kept).entryList({QStringLiteral("*.page")}, QDir::Files).size(), 2);
    recovery::discard();
    QVERIFY(QDir(kept).entryList({QStringLiteral("*.page")}, QDir::Files).isEmpty());

    keep("9-2-1.page", QString(), "declined");
    messages.answers << QMessageBox::No;
    session_end::offer_recovered_pages();
    // The count is still the 2 from the first offer: a declined page is not opened, and its file
    // is deleted.
    QCOMPARE(pages().page_count(), 2);
    QVERIFY(QDir(kept).entryList({QStringLiteral("*.page")}, QDir::Files).isEmpty());
}

// A hundred pages left behind, three of them by someone who wrote into the state folder: the
// box fits the screen with its buttons, and each page takes one short line.
void test_main_window::recover_pages_box_fits_the_screen() {
    const QString state = test_support::make_temp_dir();
    qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    const QString kept = state + QStringLiteral("/elvarin");
    QVERIFY(QDir().mkpath(kept));
    // The number goes into the file name, so that a line of the box can be traced back to its
    // file. The paths need not exist for the offer.
    const auto keep = [&](int n, const QString& name, const QString& file) {
        QFile page(kept + QStringLiteral("/9-1-%1.page").arg(n));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(recovery::encode(name, file, "text"));
    };
    for (int n = 1; n <= 95; ++n)
        keep(n, QStringLiteral("page%1.htm").arg(n),
             directory_ + QStringLiteral("/page%1.htm").arg(n));
    // Names an editor may write, shown on one short line.
    keep(96, QString(1000, QLatin1Char('m')), QString());
    keep(97, QStringLiteral("odd.htm"), directory_ + QStringLiteral("/odd\nname.htm"));
    keep(98, QStringLiteral("index.htm\nfake.htm (/etc/passwd)"), QString());
    keep(99, QStringLiteral("victim.txt"),
         file_io::decode_name(QByteArray("/home/me/v\0ictim.txt", 20)));
    keep(100, QString(2 << 20, QLatin1Char('n')), QString());

    // Filled while the box is open and checked after it has closed. A failing check returns at
    // once, so inside the callback it would skip the click on No and leave the box waiting.
    QRect box_frame, yes_frame, question_frame, room;
    QString question_text;
    QStringList lines;
    test_support::when_shown(QStringLiteral("message_box"), [&](QWidget* box) {
        room = box->screen()->availableGeometry();
        box_frame = box->frameGeometry();
        auto* yes = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes);
        // Button and label positions are relative to their parents, so they are mapped to the
        // screen before they are compared with the room on it.
        yes_frame = QRect(yes->mapToGlobal(QPoint(0, 0)), yes->size());
        // The label names are those that QMessageBox gives its own parts. The list is the main
        // text and the question the informative text.
        lines = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text().split('\n');
        const QLabel* question =
            box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        question_frame = QRect(question->mapToGlobal(QPoint(0, 0)), question->size());
        question_text = question->text();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    session_end::offer_recovered_pages();
    QVERIFY2(room.contains(box_frame), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                      .arg(box_frame.width())
                                                      .arg(box_frame.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
    QVERIFY(room.contains(yes_frame));
    // The question stays in view below the list, which scrolls.
    QVERIFY(room.contains(question_frame));
    QVERIFY2(question_text.startsWith(QStringLiteral("Do you want to open them again?")),
             qPrintable(question_text));
    QCOMPARE(lines.size(), 100 + 2);  // the list's heading and a blank line
    // The 1000 letters of page 96's name do not fit below 400, so this also shows that long names
    // are shortened.
    for (const QString& line : lines) QVERIFY2(line.size() < 400, qPrintable(line.left(200)));
    for (const char* hostile : {"9-1-98.page", "9-1-99.page", "9-1-100.page"}) {
        // A damaged page is listed by the name of its recovery file, on one line, and not by the
        // name or path it claims to have.
        const QStringList found = lines.filter(QLatin1String(hostile));
        QCOMPARE(found.size(), 1);
        QVERIFY2(found[0].contains(QStringLiteral(" - damaged: ")), qPrintable(found[0]));
    }
    // Had the line break in page 98's name been kept, "fake.htm" would stand in the list like a
    // page of its own.
    QVERIFY(lines.filter(QStringLiteral("fake.htm")).isEmpty());
    QCOMPARE(pages().page_count(), 1);
    // The No deletes the damaged files along with the others.
    QVERIFY(QDir(kept).entryList({QStringLiteral("*.page")}, QDir::Files).isEmpty());
}

void test_main_window::about_opens_the_about_box_a_click_closes() {
    QString version;
    // The callback is in place before the command runs. It reads the version first, since the
    // click on the other label closes the box.
    test_support::when_shown(QStringLiteral("about_elvarin"), [&version](QWidget* about) {
        version = about->findChild<QLabel*>(QStringLiteral("Label2"))->text();
        QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label1")), Qt::LeftButton);
    });
    commands::action(QStringLiteral("about"))->trigger();
    QCOMPARE(version, QStringLiteral("Version 1.0"));
}

// Building a window starts no session: only start_up::start_session does.
void test_main_window::a_second_window_keeps_the_session() {
    window_->editor()->set_text_bytes("kept");
    // Moves the text from the editor into the page store, where the checks below read it once a
    // second window has come and gone.
    pages().store_page();
    pages().page(1).page_name = QStringLiteral("Index");
    splash::start_up_shown = true;
    { main_window second; }
    QCOMPARE(QByteArray(pages().page(1).page_text), QByteArray("kept"));
    QCOMPARE(pages().page(1).page_name, QStringLiteral("Index"));
    QVERIFY(splash::start_up_shown);

    // The counterpart: the same page loses its text and its name as soon as a session is started.
    start_up::start_session();
    QCOMPARE(QByteArray(pages().page(1).page_text), QByteArray());
    QCOMPARE(pages().page(1).page_name, QStringLiteral("Untitled"));
}

// Rename Web Page's dialog and the Open chooser are kept between showings, the chooser by the
// main window; a new session starts without either.
void test_main_window::a_new_session_discards_the_kept_dialogs() {
    // Both dialogs have their cancelling button under the same name, so one callback serves for
    // the two.
    const auto cancel = [](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    };
    test_support::when_shown(QStringLiteral("rename_page"), cancel);
    commands::action(QStringLiteral("renamepage"))->trigger();
    test_support::when_shown(QStringLiteral("open_dialog"), cancel);
    commands::action(QStringLiteral("open"))->trigger();

    // A QPointer becomes null when its widget is destroyed, so the checks after the new session
    // can see the deletion without touching a dead widget.
    QPointer<QWidget> rename = window_->findChild<QWidget*>(QStringLiteral("rename_page"));
    QPointer<QWidget> chooser = file_chooser::existing(file_chooser::kind::open_dialog);
    QVERIFY(rename);
    QVERIFY(chooser);
    QCOMPARE(chooser->parentWidget(), window_.get());
    start_up::start_session();
    // Checked straight after the call, with no events run in between by the test: the dialogs must
    // be gone by the time start_session() returns.
    QVERIFY(!rename);
    QVERIFY(!chooser);
}

QTEST_MAIN(test_main_window)
#include "test_main_window.moc"
