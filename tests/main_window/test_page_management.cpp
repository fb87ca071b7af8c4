// Pages: New, Add, Rename, Delete, Back, Next and the page list, each page keeping its own
// text, caret, name, file path and undo history.

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/file_identity.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/page_management.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

// Drives a real main window through its command actions, buttons and dialogs, then compares the
// editor and the page button with what pages() holds. For each test, and each data row, init
// starts a fresh session and builds a window on it, and cleanup destroys that window and checks
// that no other was left open. Answers to a dialog are registered with when_shown before the
// command that opens it is triggered. A message_recorder likewise has to exist before a command
// that shows a message box; it keeps each request and hands out the queued answers. Most tests
// build their pages with add_page, which goes through the same dialog as a user.
class test_page_management : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void add_names_the_page();
    void ctrl_digit_leaves_the_kept_page_as_shown();
    void add_with_cancelled_or_empty_name_gives_untitled();
    void add_refuses_a_hundred_and_first_page();
    void rename_data();
    void rename();
    void back_and_next_keep_each_page();
    void back_on_first_and_next_on_last_change_nothing();
    void undo_state_follows_the_page();
    void undo_entry_follows_every_page_switch_data();
    void undo_entry_follows_every_page_switch();
    void delete_middle_page_moves_the_rest_down();
    void delete_last_page_shows_the_one_before();
    void delete_refused_with_one_page();
    void delete_keeps_a_page_file_named_like_the_preview_copy();
    void new_clears_text_and_history_but_keeps_name_and_path();
    void new_and_delete_default_to_no_over_unsaved_text_data();
    void new_and_delete_default_to_no_over_unsaved_text();
    void page_changes_refused_while_tags_are_hidden();
    void page_list_double_click();
    void caption_forms_data();
    void caption_forms();
    void activation_names_an_unnamed_page();

  private:
    // Adds a page named name holding text, typed so it has an undo history.
    void add_page(const QString& name, const QString& text);

    // Owned by the fixture: init fills it and cleanup empties it, so a test can use it without a
    // null check.
    std::unique_ptr<main_window> window_;
};

// Runs once, before the first test. Relative file names then resolve inside a temporary directory
// and not in the directory the test was started from.
void test_page_management::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

// The session is started before the window is built, so the window comes up on a new set of pages
// and nothing from the test before carries over. QtTest calls this for each data row as well.
void test_page_management::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
}

// QtTest calls this after a failed test too. The window is destroyed first, so whatever
// stray_windows then lists was left open by the test itself.
void test_page_management::cleanup() {
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// The handler is registered first because the name dialog opens while the command is being
// triggered. By the time type_text runs the new page is the current one, so the text and its undo
// levels belong to that page. With an empty text the page has nothing to undo, which several tests
// rely on.
void test_page_management::add_page(const QString& name, const QString& text) {
    test_support::when_shown(QStringLiteral("new_page_name"), [name](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(name);
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    commands::action(QStringLiteral("newpage"))->trigger();
    test_support::type_text(window_->editor(), text);
}

// Ctrl+1 inserts nothing, so the text kept for the page and brought back by Back is the text
// that was shown.
void test_page_management::ctrl_digit_leaves_the_kept_page_as_shown() {
    page_editor* editor = window_->editor();
    test_support::type_text(editor, QStringLiteral("hello world"));
    test_support::press_key(editor, Qt::Key_Home);
    // Both events carry the text "1" along with the Control modifier. An editor that went by the
    // event's text alone would insert the digit, and that is the case being tested.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"));
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"));
    QApplication::sendEvent(editor, &release);
    // The caret is at the start after Home, so the X goes in front of "hello world". Had Ctrl+1
    // inserted its digit, the result would be "1Xhello world".
    test_support::type_text(editor, QStringLiteral("X"));
    // Adding a page makes page 1 go into storage, and Back fetches it again, so the comparisons
    // below cover both the kept copy and the shown one.
    add_page(QStringLiteral("second"), {});
    window_->back_button()->click();
    // Lets anything the key presses or the page switch put off run before the text is compared.
    test_support::run_queued_events();
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(editor->text_bytes(), QByteArray("Xhello world"));
    QCOMPARE(pages().page(1).page_text.bytes(), QByteArray("Xhello world"));
}

void test_page_management::add_names_the_page() {
    test_support::type_text(window_->editor(), QStringLiteral("first"));
    add_page(QStringLiteral("  Index "), {});
    QCOMPARE(pages().page_count(), 2);
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(pages().page(2).page_name, QStringLiteral("  Index "));  // as typed, not trimmed
    // Adding a page stores the text on display in the page being left, before the editor is
    // emptied for the new one.
    QCOMPARE(pages().page(1).page_text, QByteArray("first"));
    QCOMPARE(window_->editor()->text_bytes(), QByteArray());
    // The caption given to a new page has no blanks around its hyphen, so the two blanks seen here
    // come from the typed name. The captions written on a page switch or an activation use " - "
    // instead.
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 2-  Index "));
    QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
    QCOMPARE(pages().page(2).page_temp_path, default_temp_path());
}

// Covers the two ways to end up without a name. Cancelling the dialog still adds the page and
// throws away what was typed, and accepting an empty box adds one as well; both pages are called
// Untitled.
void test_page_management::add_with_cancelled_or_empty_name_gives_untitled() {
    test_support::when_shown(QStringLiteral("new_page_name"), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("typed"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    commands::action(QStringLiteral("newpage"))->trigger();
    QCOMPARE(pages().page(2).page_name, QStringLiteral("Untitled"));
    test_support::when_shown(QStringLiteral("new_page_name"), [](QWidget* dialog) {
        // The box was emptied at activation.
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QString());
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    commands::action(QStringLiteral("newpage"))->trigger();
    QCOMPARE(pages().page(3).page_name, QStringLiteral("Untitled"));
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 3-Untitled"));
}

void test_page_management::add_refuses_a_hundred_and_first_page() {
    // Makes the hundred pages directly in the session, which avoids answering a hundred name
    // dialogs. The command is then tried from the last page.
    pages().resize(100);
    pages().switch_to_page(100, shown_text::drop);
    test_support::message_recorder messages;
    commands::action(QStringLiteral("newpage"))->trigger();
    // A hundred pages is the limit: the command shows one warning and leaves the count as it was.
    QCOMPARE(pages().page_count(), 100);
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
}

void test_page_management::rename_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    // The ok column picks the button: true clicks Command1 to accept, false clicks Command2 to
    // cancel. An accepted empty box turns "Home" into "Untitled", while a cancelled "ignored"
    // leaves "Home".
    QTest::newRow("new name") << "About us" << true << "About us";
    QTest::newRow("empty gives Untitled") << "" << true << "Untitled";
    QTest::newRow("cancel keeps the name") << "ignored" << false << "Home";
}

void test_page_management::rename() {
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    // Starts from a name other than Untitled, so that the cancel row can tell a kept name from one
    // that was reset to the default.
    pages().page(1).page_name = QStringLiteral("Home");
    test_support::when_shown(QStringLiteral("rename_page"), [typed, ok](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(typed);
        dialog
            ->findChild<QPushButton*>(ok ? QStringLiteral("Command1") : QStringLiteral("Command2"))
            ->click();
    });
    commands::action(QStringLiteral("renamepage"))->trigger();
    QCOMPARE(pages().page(1).page_name, expected);
    // The main window's activation after the dialog rewrites the page button.
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 1 - ") + expected);
}

void test_page_management::back_and_next_keep_each_page() {
    test_support::type_text(window_->editor(), QStringLiteral("one"));
    // Puts the caret after the "o" of "one". Typing had left it at 3, so finding 1 again after
    // Back shows that the caret was stored with the page and not worked out from the text.
    window_->editor()->set_selection_start(1);
    add_page(QStringLiteral("Two"), QStringLiteral("second"));
    window_->back_button()->click();
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("one"));
    QCOMPARE(window_->editor()->selection_start(), qsizetype(1));
    // Back and Next write the caption with " - ", unlike the one left by adding a page.
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 1 - Untitled"));
    window_->next_button()->click();
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("second"));
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 2 - Two"));
}

void test_page_management::back_on_first_and_next_on_last_change_nothing() {
    // The text is put in the editor without being stored, so page 1 still holds an empty text.
    // With a single page, Back and Next are both at their end, and if either one stored the page
    // before finding that out, page_text would become "not stored".
    window_->editor()->set_text_bytes("not stored");
    window_->back_button()->click();
    window_->next_button()->click();
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(pages().page(1).page_text, QByteArray());  // not even stored
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("not stored"));
}

void test_page_management::undo_state_follows_the_page() {
    test_support::type_text(window_->editor(), QStringLiteral("ab"));
    add_page(QStringLiteral("Two"), {});
    // The Undo entry is shared by all pages, so it has to be set again at each switch: off for the
    // empty page 2, on again for page 1, which still has its typing to undo.
    QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
    window_->back_button()->click();
    QVERIFY(commands::is_enabled(QStringLiteral("undo")));
    // Each typed character is an undo level of its own, so one undo takes "ab" back to "a".
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("a"));
    window_->next_button()->click();
    QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
}

void test_page_management::undo_entry_follows_every_page_switch_data() {
    QTest::addColumn<QString>("how");
    // The column holds the command's name, which the test passes to commands::action. The two rows
    // switch in opposite directions: Save Project As goes from page 1 to page 2, Delete Web Page
    // from page 2 to page 1.
    QTest::newRow("Save Project As, Cancel on page 2's chooser") << "saveprojectas";
    QTest::newRow("Delete Web Page on the last page") << "deletepage";
}

// Page 1 has two levels to undo, page 2 none; a command that shows page 1 after page 2, or
// page 2 after page 1, shows the Undo entry as that page has it.
void test_page_management::undo_entry_follows_every_page_switch() {
    QFETCH(QString, how);
    test_support::message_recorder messages;
    test_support::type_text(window_->editor(), QStringLiteral("ab"));
    add_page(QStringLiteral("Two"), {});
    if (how == QLatin1String("saveprojectas")) {
        // Page 2 is the one with levels; page 1 goes into the project by its own file.
        test_support::type_text(window_->editor(), QStringLiteral("cd"));
        // Back on page 1, the two undos use up both levels of "ab", so Undo is off there while
        // page 2 keeps its levels for "cd". The command then has to switch the entry on.
        window_->back_button()->click();
        commands::action(QStringLiteral("undo"))->trigger();
        commands::action(QStringLiteral("undo"))->trigger();
        QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
        // Page 1 is marked as saved under a path of its own with exactly the text shown, so no
        // chooser opens for it. The first chooser is then page 2's, which the handler checks
        // before it cancels.
        file_identity::mark_saved(1, test_support::make_temp_dir() + QStringLiteral("/one.htm"),
                                  window_->editor()->text());
        test_support::when_shown(QStringLiteral("saveas_dialog"), [](QWidget* chooser) {
            QCOMPARE(pages().current_page(), 2);
            chooser->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
    } else {
        // Page 2 has no levels, so Undo is off before the delete. Once page 2 is gone page 1 is
        // shown with its two levels, and the entry has to come on.
        QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
        messages.answers << QMessageBox::Yes;
    }
    commands::action(how)->trigger();
    // Checks the page's history as well as the menu entry, since the entry could be on by mistake
    // for a page with nothing to undo.
    QVERIFY(pages().current().history.can_undo());
    QVERIFY(commands::is_enabled(QStringLiteral("undo")));
}

void test_page_management::delete_middle_page_moves_the_rest_down() {
    add_page(QStringLiteral("Two"), QStringLiteral("2"));
    add_page(QStringLiteral("Three"), QStringLiteral("three"));
    // The caret and the two paths are set on page 3 while it is the one shown. Back then stores it
    // and moves to page 2, the page to be deleted.
    window_->editor()->set_selection_start(2);
    pages().page(3).page_file_path = QStringLiteral("/web/three.htm");
    pages().page(3).page_temp_path = QStringLiteral("/web/zk~htmtemp.htm");
    window_->back_button()->click();
    // Read before the delete, so the same number can be looked for at page 2 once page 3 has moved
    // into its place.
    const int history = pages().page(3).history.undo_depth();
    // No answer is queued here, and the recorder then lets the delete go ahead.
    test_support::message_recorder messages;
    commands::action(QStringLiteral("deletepage"))->trigger();
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("Are you sure you want to delete this page?"));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Delete Current Page"));
    QCOMPARE(pages().page_count(), 2);
    // The current number stays 2, but it now means the former page 3, so text, caret, name, paths
    // and history all have to have moved down together.
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("three"));
    QCOMPARE(window_->editor()->selection_start(), qsizetype(2));
    QCOMPARE(pages().page(2).page_name, QStringLiteral("Three"));
    QCOMPARE(pages().page(2).page_file_path, QStringLiteral("/web/three.htm"));
    QCOMPARE(pages().page(2).page_temp_path, QStringLiteral("/web/zk~htmtemp.htm"));
    QCOMPARE(pages().page(2).history.undo_depth(), history);
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 2 - Three"));
    // Shows that the history moved as working entries and not just as a count: one undo takes
    // "three" back to "thre".
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("thre"));
}

// Page 1 was saved as dir/zk~htmtemp.htm, the preview path of page 2, which is deleted.
void test_page_management::delete_keeps_a_page_file_named_like_the_preview_copy() {
    const QString copy = test_support::make_temp_dir() + QStringLiteral("/zk~htmtemp.htm");
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("page 1's own file");
    file.close();
    pages().page(1).page_file_path = copy;
    pages().page(1).page_temp_path = copy;
    add_page(QStringLiteral("Two"), QStringLiteral("2"));
    // Set after add_page, because page 2 does not exist until then. Its preview path is now the
    // same as page 1's own file, so a delete that removed the preview copy without comparing paths
    // would take page 1's file with it.
    pages().page(2).page_temp_path = copy;
    test_support::message_recorder messages;
    commands::action(QStringLiteral("deletepage"))->trigger();
    QCOMPARE(pages().page_count(), 1);
    // Opening for reading fails if the file was removed, and comparing the content also catches a
    // file that was emptied or written over.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("page 1's own file"));
}

void test_page_management::delete_last_page_shows_the_one_before() {
    test_support::type_text(window_->editor(), QStringLiteral("first"));
    add_page(QStringLiteral("Two"), QStringLiteral("second"));
    test_support::message_recorder messages;
    // One answer is queued, so the first delete gets No. The second finds the queue empty and goes
    // ahead.
    messages.answers << QMessageBox::No;
    commands::action(QStringLiteral("deletepage"))->trigger();
    QCOMPARE(pages().page_count(), 2);  // No changes nothing
    commands::action(QStringLiteral("deletepage"))->trigger();
    QCOMPARE(pages().page_count(), 1);
    // No page follows the deleted one to take its number, so the current page drops from 2 to 1.
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("first"));
}

void test_page_management::delete_refused_with_one_page() {
    test_support::message_recorder messages;
    commands::action(QStringLiteral("deletepage"))->trigger();
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("You must have at least one page to work with!"));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Cannot Delete Current Page"));
    // The refusal offers just Ok: it is a notice and not the usual question, and no page is
    // removed.
    QCOMPARE(messages.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void test_page_management::new_clears_text_and_history_but_keeps_name_and_path() {
    test_support::type_text(window_->editor(), QStringLiteral("abc"));
    pages().page(1).page_name = QStringLiteral("Home");
    pages().page(1).page_file_path = QStringLiteral("/web/home.htm");
    test_support::message_recorder messages;
    commands::action(QStringLiteral("new"))->trigger();
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("Are you sure you want to clear everything on this page?"));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("New"));
    QCOMPARE(window_->editor()->text_bytes(), QByteArray());
    QCOMPARE(pages().page(1).page_text, QByteArray());
    // The cleared history still has a depth of 1, although the undo below finds nothing to go back
    // to. Use can_undo, not a depth above zero, to ask whether a page can be undone.
    QCOMPARE(pages().page(1).history.undo_depth(), 1);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("Home"));
    QCOMPARE(pages().page(1).page_file_path, QStringLiteral("/web/home.htm"));
    QVERIFY(commands::is_enabled(QStringLiteral("undo")));  // left as it was
    commands::action(QStringLiteral("undo"))->trigger();    // nothing to undo: just disables
    QCOMPARE(window_->editor()->text_bytes(), QByteArray());
    QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
    // The cleared caret: showing the page again puts the caret at the start.
    pages().show_page();
    QCOMPARE(window_->editor()->selection_start(), qsizetype(0));
}

void test_page_management::new_and_delete_default_to_no_over_unsaved_text_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("typed");
    // Each command is tried with and without unsaved text, since that alone decides which button
    // is the default.
    QTest::newRow("New, unsaved text") << "new" << true;
    QTest::newRow("New, nothing unsaved") << "new" << false;
    QTest::newRow("Delete Web Page, unsaved text") << "deletepage" << true;
    QTest::newRow("Delete Web Page, nothing unsaved") << "deletepage" << false;
}

void test_page_management::new_and_delete_default_to_no_over_unsaved_text() {
    QFETCH(QString, command);
    QFETCH(bool, typed);
    page_management::append_untitled_page();  // two pages, so Delete asks
    if (typed) test_support::type_text(window_->editor(), QStringLiteral("abc"));
    test_support::message_recorder messages;
    messages.answers << QMessageBox::No;
    commands::action(command)->trigger();
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    // With unsaved text the box names No as its default, so a hasty Enter loses nothing. With
    // nothing unsaved the request holds NoButton, which means it names no default.
    QCOMPARE(messages.boxes[0].default_button, typed ? QMessageBox::No : QMessageBox::NoButton);
    QCOMPARE(window_->editor()->text_bytes(), typed ? QByteArray("abc") : QByteArray());
}

void test_page_management::page_changes_refused_while_tags_are_hidden() {
    add_page(QStringLiteral("Two"), {});
    commands::action(QStringLiteral("hidetags"))->trigger();
    test_support::message_recorder messages;
    // Back and the page button lead to the same refusal. Each click gives one box, hence two in
    // all, and the page list does not open.
    window_->back_button()->click();
    window_->page_button()->click();
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(messages.boxes.size(), 2);
    for (const message_box::request& box : messages.boxes) {
        QCOMPARE(box.text,
                 QStringLiteral("You cannot change the page when the HTML tags are hidden!"));
        QCOMPARE(box.title, QStringLiteral("Cannot Change Page"));
        QCOMPARE(box.icon, QMessageBox::Warning);
    }
    // Ends the hidden state before cleanup destroys the window.
    commands::action(QStringLiteral("restoretags"))->trigger();
}

void test_page_management::page_list_double_click() {
    test_support::type_text(window_->editor(), QStringLiteral("first"));
    add_page(QStringLiteral("Two"), QStringLiteral("second"));
    QStringList listed;
    // The list is captured by reference and read after the click below, so the handler has to have
    // run by the time click returns.
    test_support::when_shown(QStringLiteral("view_pages_window"), [&listed](QWidget* window) {
        auto* list = window->findChild<QListWidget*>(QStringLiteral("List1"));
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        QVERIFY(list->selectedItems().isEmpty());
        list->item(0)->setSelected(true);
        // Emitting the signal stands in for a mouse double click. The item is selected first, as a
        // real double click would do, because the list opens with nothing selected.
        Q_EMIT list->itemDoubleClicked(list->item(0));
    });
    window_->page_button()->click();
    QCOMPARE(listed, (QStringList{"Web Page 1 - Untitled", "Web Page 2 - Two"}));
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("first"));
    // Choosing from the list stores the page being left, just as Back and Next do.
    QCOMPARE(pages().page(2).page_text, QByteArray("second"));
    QVERIFY(commands::is_enabled(QStringLiteral("undo")));
}

void test_page_management::caption_forms_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("caption");
    using main_module::caption_form;
    // The forms differ in two ways: new_page leaves out the blanks around the hyphen, and
    // activation puts Untitled for an empty name where show_page leaves it empty. The enum goes
    // through the table as an int, and the test casts it back.
    QTest::newRow("show_page") << 2 << "Two" << int(caption_form::show_page) << "Web Page 2 - Two";
    QTest::newRow("show_page, empty name")
        << 1 << "" << int(caption_form::show_page) << "Web Page 1 - ";
    QTest::newRow("activation") << 12 << "a b" << int(caption_form::activation)
                                << "Web Page 12 - a b";
    QTest::newRow("activation, empty name")
        << 3 << "" << int(caption_form::activation) << "Web Page 3 - Untitled";
    QTest::newRow("new page") << 2 << "Untitled" << int(caption_form::new_page)
                              << "Web Page 2-Untitled";
    QTest::newRow("new page, blanks kept")
        << 4 << " x " << int(caption_form::new_page) << "Web Page 4- x ";
}

void test_page_management::caption_forms() {
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(int, form);
    QFETCH(QString, caption);
    // Makes enough pages for the row's number to exist; the row for page 12 needs twelve.
    pages().resize(page);
    pages().page(page).page_name = name;
    QCOMPARE(page_caption(page, main_module::caption_form(form)), caption);
}

// The page button shows what the session's writers send it through the main window's hook.
void test_page_management::activation_names_an_unnamed_page() {
    pages().page(1).page_name.clear();
    // show_page writes the empty name as it is, which gives the caption a bare ending. Activation,
    // brought about by showing the window, is what supplies Untitled.
    pages().show_page();
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 1 - "));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 1 - Untitled"));
}

// Supplies main with an application object and runs the slots. The .moc include that follows is
// needed because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(test_page_management)
#include "test_page_management.moc"
