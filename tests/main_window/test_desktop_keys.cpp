// What a desktop user reaches from the keyboard: Redo (Ctrl+Y, Ctrl+Shift+Z) per page, Select
// All, Ctrl+PgUp and Ctrl+PgDn as Back and Next, the page list with arrows and Enter, F3 as
// Find Next again. The keys go to the shown window as key events, through its shortcuts.

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/page_management.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

// Presses keys on a shown main window and checks the editor text, the current page, the selection
// and the enabled state of the commands. Each test gets a new session and window from init(),
// which also gives the editor the focus; key() and type() then act on that window and make_pages()
// supplies pages to move between. Undo and redo are checked through the history that goes with
// each page, so those tests switch or delete pages in between. Where a dialog or the page list
// opens, a callback is registered with when_shown() before the action that opens it, because the
// window is worked and closed from inside that callback.
class test_desktop_keys : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void redo_keys_follow_each_page();
    void redo_moves_with_its_page_when_a_page_is_deleted();
    void redo_waits_while_tags_are_hidden();
    void an_undo_too_many_keeps_redo_data();
    void an_undo_too_many_keeps_redo();
    void select_all_selects_the_page();
    void ctrl_page_keys_page_as_back_and_next();
    void page_list_works_with_arrows_and_enter_data();
    void page_list_works_with_arrows_and_enter();
    void f3_finds_the_next_match_without_the_dialog();
    void f3_with_nothing_looked_for_opens_the_dialog();
    void f3_after_find_next_typed_in_the_dialog_goes_on();

  private:
    // Presses one key where the focus is, so shortcuts are reached the way a user reaches them.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types into the editor itself, wherever the focus is.
    void type(const QString& text);
    // Appends pages 2 .. count (empty, untitled) and goes back to page 1.
    void make_pages(int count);

    // Built in init() and destroyed in cleanup(), so no page, selection or history passes from one
    // test to another.
    std::unique_ptr<main_window> window_;
};

void test_desktop_keys::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

// The window has to be shown and active before the editor can take the focus, and without the
// focus the key events would not arrive as a user's do. A failure here keeps the test function
// from running.
void test_desktop_keys::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
    window_->activateWindow();
    QVERIFY(test_support::focus(window_->editor()));
}

// Destroying the window first leaves in the list just the windows the test forgot to close.
void test_desktop_keys::cleanup() {
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_desktop_keys::key(int key, Qt::KeyboardModifiers modifiers) {
    // The offscreen platform gives the activation back to no window after a dialog closes.
    if (!QApplication::activeWindow()) QVERIFY(test_support::focus(window_->editor()));
    // The focus is looked up at each press since a test may have moved it; the window itself
    // stands in when no widget has it.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // Work the key has queued is done before key() returns, so the caller can check the result on
    // its next line.
    test_support::run_queued_events();
}

void test_desktop_keys::type(const QString& text) {
    test_support::type_text(window_->editor(), text);
}

void test_desktop_keys::make_pages(int count) {
    while (pages().page_count() < count) page_management::append_untitled_page();
    while (pages().current_page() > 1) page_management::back(*window_->editor());
}

// Gives both pages something to redo at once, then shows that neither key nor enabled state mixes
// them up: page 1 goes ab, a, ab while page 2 goes xyz, x, xy.
void test_desktop_keys::redo_keys_follow_each_page() {
    page_editor* editor = window_->editor();
    QAction* redo = commands::action(QStringLiteral("redo"));
    type(QStringLiteral("ab"));
    key(Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(editor->text_bytes(), QByteArray("a"));
    QVERIFY(redo->isEnabled());

    // Adding a page and paging back must leave the redo of page 1 alone; it is used further down.
    make_pages(2);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(pages().current_page(), 2);
    QVERIFY(!redo->isEnabled());  // page 2 has nothing to redo
    type(QStringLiteral("xyz"));
    // Two undos take off z and y, so that the single redo later brings back y and still leaves z
    // to be dropped by the typing.
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->text_bytes(), QByteArray("x"));

    key(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(pages().current_page(), 1);
    QVERIFY(redo->isEnabled());
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor->text_bytes(), QByteArray("ab"));
    QVERIFY(!redo->isEnabled());
    key(Qt::Key_Y, Qt::ControlModifier);  // nothing more: nothing changes
    QCOMPARE(editor->text_bytes(), QByteArray("ab"));

    key(Qt::Key_PageDown, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->text_bytes(), QByteArray("xy"));
    // The stored page follows the editor on a redo too, without a page change to copy it over.
    QCOMPARE(pages().page(2).page_text, QByteArray("xy"));
    // Typing ends what Redo could bring back; the caret is where it was before the z.
    type(QStringLiteral("!"));
    QVERIFY(!redo->isEnabled());
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor->text_bytes(), QByteArray("xy!"));
}

// Page 3 becomes page 2 when the old page 2 is deleted, and has to bring its own history along.
// The texts two and three differ, so a history left behind at number 2 would show up as the wrong
// text.
void test_desktop_keys::redo_moves_with_its_page_when_a_page_is_deleted() {
    make_pages(3);
    page_management::next(*window_->editor());
    type(QStringLiteral("two"));
    // The last letter of three is undone here, before the page moves; the redo after the deletion
    // has to bring back exactly that e.
    page_management::next(*window_->editor());
    type(QStringLiteral("three"));
    key(Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("thre"));
    page_management::back(*window_->editor());
    test_support::message_recorder messages;  // answers Yes
    page_management::delete_current_page();
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("thre"));
    QVERIFY(commands::is_enabled(QStringLiteral("redo")));
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("three"));
}

// Undoes the closing bracket first, so that both Undo and Redo have something to offer before the
// tags are hidden. Without that, finding them disabled would prove nothing.
void test_desktop_keys::redo_waits_while_tags_are_hidden() {
    type(QStringLiteral("<B>x</B>"));
    key(Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("<B>x</B"));
    QAction* undo = commands::action(QStringLiteral("undo"));
    QAction* redo = commands::action(QStringLiteral("redo"));
    QVERIFY(undo->isEnabled() && redo->isEnabled());
    commands::action(QStringLiteral("hidetags"))->trigger();
    // Neither does anything while the tags are hidden, so neither is offered.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    // Kept as it is found rather than spelled out: the check is that Ctrl+Y leaves it unchanged,
    // whatever hiding makes of the text.
    const QByteArray hidden = window_->editor()->text_bytes();
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window_->editor()->text_bytes(), hidden);
    // Restoring has to bring back the text as it stood, without the last bracket, and the redo
    // that belongs to it.
    commands::action(QStringLiteral("restoretags"))->trigger();
    QVERIFY(undo->isEnabled() && redo->isEnabled());
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("<B>x</B"));
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("<B>x</B>"));
}

// Undo has two keys, and each must be harmless once Undo is disabled; the key and modifier travel
// as ints and are cast back in the test.
void test_desktop_keys::an_undo_too_many_keeps_redo_data() {
    QTest::addColumn<int>("undo_key");
    QTest::addColumn<int>("undo_modifiers");
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << int(Qt::ControlModifier);
    QTest::newRow("ctrl+u") << int(Qt::Key_U) << int(Qt::ControlModifier);
}

// A disabled Undo's key is no typed character: it must not end what Redo can bring back.
void test_desktop_keys::an_undo_too_many_keeps_redo() {
    QFETCH(int, undo_key);
    QFETCH(int, undo_modifiers);
    page_editor* editor = window_->editor();
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");  // 25 changes
    type(typed);
    for (int i = 0; i < 20; ++i) key(undo_key, Qt::KeyboardModifiers(undo_modifiers));
    // The history keeps 20 levels, which allow 19 steps back: 25 letters less 19 leaves 6. The
    // twentieth press finds Undo disabled and must change nothing, neither the text nor the redo
    // levels.
    QCOMPARE(editor->text_bytes(), QByteArray("abcdef"));
    QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
    QCOMPARE(pages().current().history.undo_depth(), 1);
    // Five of the 19 undone letters return, 6 + 5 = 11, up to k. The other 14 follow below and
    // make up the 25.
    for (int i = 0; i < 5; ++i) key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor->text_bytes(), QByteArray("abcdefghijk"));
    for (int i = 0; i < 14; ++i) key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor->text_bytes(), typed.toLatin1());
    QVERIFY(!commands::is_enabled(QStringLiteral("redo")));
    // A Redo too many takes no level either: 19 Undos go back to where the first went.
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(pages().current().history.undo_depth(), 20);
}

void test_desktop_keys::select_all_selects_the_page() {
    // The length of 15 counts the 14 bytes spelled out and the literal's closing zero. The zero in
    // the middle shows that the selection does not end at the first one.
    window_->editor()->set_text_bytes(QByteArray("<P>\r\nall\0of it", 15));
    commands::action(QStringLiteral("selectall"))->trigger();
    QCOMPARE(window_->editor()->selection_start(), qsizetype(0));
    QCOMPARE(window_->editor()->selection_length(), qsizetype(15));
    QCOMPARE(window_->editor()->selected_bytes(), QByteArray("<P>\r\nall\0of it", 15));
    // Ctrl+A stays Add New Web Page.
    QCOMPARE(commands::action(QStringLiteral("newpage"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+A")));
    QVERIFY(commands::action(QStringLiteral("selectall"))->shortcut().isEmpty());
}

void test_desktop_keys::ctrl_page_keys_page_as_back_and_next() {
    make_pages(3);
    // Paging stops at both ends and does not wrap round; from page 1 a wrap would land on page 3.
    key(Qt::Key_PageUp, Qt::ControlModifier);  // on page 1: nothing
    QCOMPARE(pages().current_page(), 1);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(pages().current_page(), 3);
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 3 - Untitled"));
    key(Qt::Key_PageDown, Qt::ControlModifier);  // on the last page: nothing
    QCOMPARE(pages().current_page(), 3);
    key(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(pages().current_page(), 2);
    // Paging by key must leave the focus in the editor, so the user can go on typing.
    QCOMPARE(QApplication::focusWidget(), window_->editor());
    // PgDn without Ctrl still moves the caret in the page.
    window_->editor()->set_text_bytes("a\r\nb\r\n");
    key(Qt::Key_PageDown);
    QCOMPARE(pages().current_page(), 2);
}

// Each row starts on page 2 of 3 with no entry of the list chosen. The first arrow therefore
// begins at an end of the list and not at the current page: Down gives 1, Up gives 3. From there
// Up twice gives 2, and six Downs stop at 3.
void test_desktop_keys::page_list_works_with_arrows_and_enter_data() {
    QTest::addColumn<int>("arrow");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("page");  // where Enter goes
    QTest::newRow("first Down chooses page 1") << int(Qt::Key_Down) << 1 << 1;
    QTest::newRow("third page") << int(Qt::Key_Down) << 3 << 3;
    QTest::newRow("down past the end stays on the last") << int(Qt::Key_Down) << 6 << 3;
    QTest::newRow("first Up chooses the last page") << int(Qt::Key_Up) << 1 << 3;
    QTest::newRow("Up twice") << int(Qt::Key_Up) << 2 << 2;
    QTest::newRow("Enter with nothing chosen stays") << int(Qt::Key_Down) << 0 << 2;
}

void test_desktop_keys::page_list_works_with_arrows_and_enter() {
    QFETCH(int, arrow);
    QFETCH(int, presses);
    QFETCH(int, page);
    make_pages(3);
    page_management::next(*window_->editor());
    bool shown = false;
    // Registered before the click because the list is worked while click() is still running. The
    // references captured stay valid for that reason.
    test_support::when_shown(QStringLiteral("view_pages_window"), [&](QWidget* list_window) {
        shown = true;
        auto* list = list_window->findChild<QListWidget*>(QStringLiteral("List1"));
        // Keys sent before the list has the focus could be undone by the activation still under
        // way.
        QVERIFY2(test_support::wait_for_focus(list), "the page list did not get the focus");
        for (int i = 0; i < presses; ++i) QTest::keyClick(list, Qt::Key(arrow));
        QTest::keyClick(list, Qt::Key_Return);
    });
    window_->page_button()->click();
    // Without this check a list that never opened would pass in the row that expects to stay on
    // page 2.
    QVERIFY(shown);
    QCOMPARE(pages().current_page(), page);
    QCOMPARE(window_->page_button()->text(), page_caption(page));
}

void test_desktop_keys::f3_finds_the_next_match_without_the_dialog() {
    // Ignoring case, ab stands at 0, 2, 5 and 8. The dialog takes the first, three presses of F3
    // take the others, and the AB at 5 is found only because case is ignored.
    window_->editor()->set_text_bytes("abab AB ab");
    test_support::when_shown(QStringLiteral("find_dialog"), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("ab"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();  // Find Next
        dialog->findChild<QPushButton*>(QStringLiteral("Command4"))->click();  // Cancel
    });
    // Returns after the callback has cancelled the dialog. The match at 0 must stay selected,
    // since F3 goes on from it.
    commands::action(QStringLiteral("find"))->trigger();
    page_editor* editor = window_->editor();
    QCOMPARE(editor->selection_start(), qsizetype(0));
    QCOMPARE(editor->selection_length(), qsizetype(2));
    test_support::message_recorder messages;
    // Case is not matched, as in the dialog; each match overlaps nothing here.
    for (const qsizetype expected : {2, 5, 8}) {
        key(Qt::Key_F3);
        QCOMPARE(editor->selection_start(), expected);
        QCOMPARE(editor->selection_length(), qsizetype(2));
    }
    QCOMPARE(messages.boxes.size(), 0);
    // The match at 8 was the last, so this press reports the end instead of selecting.
    key(Qt::Key_F3);
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("Finished searching the current page."));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Done"));
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    // The selection start and the caret stored for the page must agree after the failed search as
    // well.
    QCOMPARE(editor->selection_start(), pages().current().page_caret);
    // The main window is the one window allowed: F3 has searched without bringing up the dialog.
    QVERIFY(test_support::stray_windows({QStringLiteral("Main_Window")}).isEmpty());
    // After the end, the next F3 begins at the top again.
    key(Qt::Key_F3);
    QCOMPARE(editor->selection_start(), qsizetype(0));
    QCOMPARE(editor->selection_length(), qsizetype(2));
}

// Relies on the new session of init(): a search text left from the test before would make F3
// search instead of opening the dialog.
void test_desktop_keys::f3_with_nothing_looked_for_opens_the_dialog() {
    bool shown = false;
    test_support::when_shown(QStringLiteral("find_dialog"), [&](QWidget* dialog) {
        shown = true;
        // The callback has to close the dialog, or key() below would not return.
        dialog->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    });
    key(Qt::Key_F3);
    QVERIFY(shown);
}

// The whole way by keys: the typed page, Ctrl+F, the text typed and Enter for Find Next,
// Escape, then F3 goes on from the match the dialog selected.
void test_desktop_keys::f3_after_find_next_typed_in_the_dialog_goes_on() {
    // Typing leaves the caret behind the last letter, at 8, yet the first match expected is the
    // one at 0. The three matches lie at 0, 3 and 6.
    type(QStringLiteral("ab ab ab"));
    page_editor* editor = window_->editor();
    test_support::when_shown(QStringLiteral("find_dialog"), [editor](QWidget* dialog) {
        auto* find_box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        QVERIFY(test_support::wait_for_focus(find_box));  // the dialog's activation ends first
        QTest::keyClicks(find_box, QStringLiteral("ab"));
        QTest::keyClick(find_box, Qt::Key_Return);
        QCOMPARE(editor->selection_start(), qsizetype(0));
        QCOMPARE(editor->selection_length(), qsizetype(2));
        QTest::keyClick(find_box, Qt::Key_Escape);
    });
    key(Qt::Key_F, Qt::ControlModifier);
    // Checked again after the dialog is gone, as closing it with Escape must not drop the
    // selection F3 starts from.
    QCOMPARE(editor->selection_start(), qsizetype(0));
    QCOMPARE(editor->selection_length(), qsizetype(2));
    test_support::message_recorder messages;
    for (const qsizetype expected : {3, 6}) {
        key(Qt::Key_F3);
        QCOMPARE(editor->selection_start(), expected);
        QCOMPARE(editor->selection_length(), qsizetype(2));
    }
    QCOMPARE(messages.boxes.size(), 0);
}

// Supplies main() with the application the widgets need; the moc output of the class above has to
// be included after it in this same file.
QTEST_MAIN(test_desktop_keys)
#include "test_desktop_keys.moc"
