// The undo history: snapshots taken by the key hooks, the 20-level limit over the base level,
// the Undo command's state, and Redo stepping forward again through what Undo stepped back.

#include <QRandomGenerator>
#include <QTest>
#include <vector>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/file_identity.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

// Follows page 1, and once page 2, through snapshots, Undo and Redo. Typing, Delete, Backspace and
// push_undo each store the text as it was before the change; undo and redo then move between these
// texts and write the result to both the editor and the page. Level 1 is the base, which Undo does
// not give back, so a full history of 20 levels allows 19 Undos. The tests work through the editor
// that init makes and reach the history itself through pages().
class test_undo : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void one_character_then_undo();
    void twenty_five_characters_keep_nineteen_undos();
    void full_history_drops_the_oldest_level();
    void undo_restores_the_snapshot_caret();
    void keys_that_change_nothing_leave_the_page_saved();
    void delete_and_backspace_take_snapshots();
    void base_level_changes_nothing();
    void random_edits_on_a_large_page_undo_exactly();
    void redo_steps_forward_through_the_twenty_levels();
    void redo_at_a_full_history_keeps_the_levels();
    void a_change_ends_redo_data();
    void a_change_ends_redo();

  private:
    // Holds an editor from init to cleanup and is null in between.
    std::unique_ptr<page_editor> editor_;
};

// QtTest calls this before each test and before each data row, so no test sees the text or caret
// of another.
void test_undo::init() {
    editor_ = test_support::make_editor();
}

// Destroys the editor before the next init. Without this the assignment there would build the new
// editor while the old one still existed. QtTest also calls it after a failed test.
void test_undo::cleanup() {
    editor_.reset();
}

void test_undo::one_character_then_undo() {
    test_support::type_text(editor_.get(), QStringLiteral("x"));
    QCOMPARE(editor_->text_bytes(), QByteArray("x"));
    // The snapshot was taken before the x went in. There are now two levels, and the one Undo uses
    // up the upper one, which turns the command off again.
    QVERIFY(main_module::undo_enabled());
    undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray());
    QCOMPARE(editor_->selection_start(), qsizetype(0));
    QVERIFY(!main_module::undo_enabled());
}

void test_undo::twenty_five_characters_keep_nineteen_undos() {
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    test_support::type_text(editor_.get(), typed);
    // The base level and 25 snapshots would make 26 levels, so six have been dropped from the old
    // end.
    QCOMPARE(pages().page(1).history.undo_depth(), 20);
    for (int i = 0; i < 19; ++i) {
        QVERIFY2(main_module::undo_enabled(), qPrintable(QString::number(i)));
        undo_history::undo(*editor_);
    }
    // Each Undo takes back one character: 25 - 19 = 6 are left, and what came before them can no
    // longer be reached.
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
    QCOMPARE(pages().page(1).page_text, QByteArray("abcdef"));
    QCOMPARE(pages().page(1).history.undo_depth(), 1);
    QVERIFY(!main_module::undo_enabled());
    undo_history::undo(*editor_);  // the base level is never restored
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
}

void test_undo::full_history_drops_the_oldest_level() {
    for (int i = 0; i < 19; ++i) {
        // Setting the text adds no level by itself; the push after it stores that text. Level 1
        // stays the empty base, and the number i lands on level i + 2.
        editor_->set_text_bytes(QByteArray::number(i));
        undo_history::push_undo(*editor_);
    }
    QCOMPARE(pages().page(1).history.undo_depth(), 20);
    QCOMPARE(pages().page(1).history.undo_text(1), QByteArray());
    editor_->set_text_bytes("new");
    // At the limit a push keeps the count at 20 and moves every level down by one: 0 goes from
    // level 2 to 1, 18 from 20 to 19, and the new text takes level 20.
    undo_history::push_undo(*editor_);
    QCOMPARE(pages().page(1).history.undo_depth(), 20);
    QCOMPARE(pages().page(1).history.undo_text(1), QByteArray("0"));  // the old base level is gone
    QCOMPARE(pages().page(1).history.undo_text(19), QByteArray("18"));
    QCOMPARE(pages().page(1).history.undo_text(20), QByteArray("new"));
}

void test_undo::undo_restores_the_snapshot_caret() {
    editor_->set_text_bytes("hello world");
    editor_->set_selection_start(5);
    undo_history::push_undo(*editor_);
    // Text and caret are both changed after the snapshot, so a caret of 5 can only come from the
    // stored level and not from what the editor last had.
    editor_->set_text_bytes("changed text");
    editor_->set_selection_start(2);
    undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("hello world"));
    QCOMPARE(editor_->selection_start(), qsizetype(5));
    QCOMPARE(editor_->selection_length(), qsizetype(0));
    QCOMPARE(pages().page(1).page_caret, qsizetype(5));
}

// Keys that change nothing store the caret and leave the page saved.
void test_undo::keys_that_change_nothing_leave_the_page_saved() {
    editor_->set_text_bytes("abc");
    file_identity::mark_saved(1, QStringLiteral("/tmp/a.htm"), editor_->text());
    // The caret goes to 1, 3 and 0, stays there for the two modifier keys, and ends at 1, the
    // value the page must have stored.
    for (const int key : {int(Qt::Key_Right), int(Qt::Key_End), int(Qt::Key_Home),
                          int(Qt::Key_Control), int(Qt::Key_Shift), int(Qt::Key_Right)}) {
        test_support::press_key(editor_.get(), key);
    }
    QCOMPARE(pages().page(1).history.undo_depth(), 1);
    QVERIFY(!main_module::undo_enabled());
    QCOMPARE(pages().page(1).page_file_path, QStringLiteral("/tmp/a.htm"));
    QVERIFY(!pages().page_unsaved(1));
    QCOMPARE(pages().page(1).page_caret, qsizetype(1));
    QCOMPARE(pages().page(1).page_text, QByteArray("abc"));

    // A typed character counts; taking it back again makes the text what was saved.
    test_support::type_text(editor_.get(), QStringLiteral("x"));
    QVERIFY(pages().page_unsaved(1));
    test_support::press_key(editor_.get(), Qt::Key_Backspace);
    // Whether a page is unsaved depends on its text compared with the saved one, not on how many
    // edits were made: abc became axbc and is abc again.
    QVERIFY(!pages().page_unsaved(1));
}

void test_undo::delete_and_backspace_take_snapshots() {
    editor_->set_text_bytes("abcd");
    editor_->set_selection_start(2);
    // Delete takes the c behind the caret and Backspace then the b in front of it. Each key adds a
    // level of its own, so the two are undone separately, in reverse order.
    test_support::press_key(editor_.get(), Qt::Key_Delete);
    QCOMPARE(editor_->text_bytes(), QByteArray("abd"));
    QCOMPARE(pages().page(1).history.undo_depth(), 2);
    test_support::press_key(editor_.get(), Qt::Key_Backspace);
    QCOMPARE(editor_->text_bytes(), QByteArray("ad"));
    QCOMPARE(pages().page(1).history.undo_depth(), 3);
    undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("abd"));
    undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("abcd"));
}

// A page that holds only its base level has nothing to undo: Undo leaves the editor alone.
void test_undo::base_level_changes_nothing() {
    // A second page shows that each page has a history of its own: page 2 starts with one level.
    pages().resize(2);
    pages().switch_to_page(2, shown_text::drop);
    editor_->set_text_bytes("kept");
    QVERIFY(!main_module::undo_enabled());
    undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("kept"));
    QCOMPARE(pages().page(2).history.undo_depth(), 1);
    // One push allows one Undo. It uses that level up and leaves the base alone, so the Undo after
    // it must do nothing.
    undo_history::push_undo(*editor_);
    undo_history::undo(*editor_);
    QVERIFY(!main_module::undo_enabled());
    undo_history::undo(*editor_);  // the base level stays where it is
    QCOMPARE(editor_->text_bytes(), QByteArray("kept"));
}

// Snapshots share the page's text piece by piece: random typing, Delete and Backspace all over a
// page large enough to be held in many pieces, against a plain history of whole texts.
void test_undo::random_edits_on_a_large_page_undo_exactly() {
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    // The plain model of the page: every edit made in the editor is repeated on this array by
    // simple means, and the two are compared after each step.
    QByteArray reference;
    while (reference.size() < 300000) {
        reference += "<P>line " + QByteArray::number(reference.size()) + " \xe9\r\n";
    }
    editor_->set_text_bytes(reference);
    // The page is given the editor's text directly, so both hold the same large text before the
    // first key.
    pages().page(1).page_text = editor_->text();
    std::vector<QByteArray> restorable;  // the texts Undo gives back, newest last
    // Copies the limit of the real history: one level is the base, so 19 texts can be given back,
    // and the oldest goes when a twentieth is added.
    const auto snapshot = [&] {
        restorable.push_back(reference);
        if (restorable.size() > size_t(max_undo_depth - 1)) restorable.erase(restorable.begin());
    };
    const QString context = QStringLiteral("seed %1").arg(seed);
    for (int step = 0; step < 60; ++step) {
        editor_->set_selection_start(random.bounded(int(reference.size() + 1)));
        // The caret is read back and not taken from the random number, so the model edits where
        // the editor really stands, even if the number fell inside a CRLF.
        const qsizetype at = editor_->selection_start();
        // Taken in every step, also when Delete stands at the end or Backspace at the start and
        // the text stays the same. The real history must count such keys too, or the Undos below
        // would be out of step.
        snapshot();
        switch (random.bounded(3)) {
            case 0: {
                const char typed = char('a' + random.bounded(26));
                test_support::type_text(editor_.get(), QString(QChar::fromLatin1(typed)));
                reference.insert(at, typed);
                break;
            }
            case 1:
                test_support::press_key(editor_.get(), Qt::Key_Delete);
                // A CRLF right behind the caret goes as two bytes. The test against the size
                // covers Delete at the very end, where the model has nothing to remove.
                if (at < reference.size())
                    reference.remove(at, reference.mid(at, 2) == "\r\n" ? 2 : 1);
                break;
            default:
                test_support::press_key(editor_.get(), Qt::Key_Backspace);
                if (at > 0) {
                    // The test for at >= 2 comes first so that mid() is not asked for a negative
                    // start when the caret is behind the first byte.
                    const bool pair = at >= 2 && reference.mid(at - 2, 2) == "\r\n";
                    reference.remove(at - (pair ? 2 : 1), pair ? 2 : 1);
                }
                break;
        }
        QVERIFY2(editor_->text_bytes() == reference, qPrintable(context));
    }
    QVERIFY2(pages().page(1).page_text == reference, qPrintable(context));
    // Sixty steps are far more than the limit, so the history must be exactly full.
    QCOMPARE(pages().page(1).history.undo_depth(), max_undo_depth);
    // Goes back from the newest text to the oldest. Editor and page must both match at every
    // level, and Undo must be off once the model has no text left.
    while (!restorable.empty()) {
        QVERIFY2(main_module::undo_enabled(), qPrintable(context));
        undo_history::undo(*editor_);
        QVERIFY2(editor_->text_bytes() == restorable.back(), qPrintable(context));
        QVERIFY2(pages().page(1).page_text == restorable.back(), qPrintable(context));
        restorable.pop_back();
    }
    QVERIFY(!main_module::undo_enabled());
}

void test_undo::redo_steps_forward_through_the_twenty_levels() {
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    test_support::type_text(editor_.get(), typed);
    QVERIFY(!main_module::redo_enabled());
    // No key took a snapshot of the full 25 characters, since snapshots come before the change.
    // The first Undo has to keep that text for Redo, or the last step forward would have nothing
    // to give.
    for (int i = 0; i < 19; ++i) undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
    // Forward again, one typed character at a time, each with the caret behind it.
    for (int i = 1; i <= 19; ++i) {
        QVERIFY2(main_module::redo_enabled(), qPrintable(QString::number(i)));
        undo_history::redo(*editor_);
        QCOMPARE(editor_->text_bytes(), typed.left(6 + i).toLatin1());
        QCOMPARE(editor_->selection_start(), qsizetype(6 + i));
        QCOMPARE(pages().page(1).page_text, typed.left(6 + i).toLatin1());
        // Each Redo puts back the level its Undo took: the depth climbs from 2 to 20 as the text
        // grows from 7 to 25 characters.
        QCOMPARE(pages().page(1).history.undo_depth(), 1 + i);
        QVERIFY(main_module::undo_enabled());
    }
    QVERIFY(!main_module::redo_enabled());
    undo_history::redo(*editor_);  // nothing more to redo
    QCOMPARE(editor_->text_bytes(), typed.toLatin1());
    QCOMPARE(pages().page(1).history.undo_depth(), 20);
    // Undo goes down all 19 levels again.
    for (int i = 0; i < 19; ++i) undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
}

void test_undo::redo_at_a_full_history_keeps_the_levels() {
    test_support::type_text(editor_.get(), QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    QCOMPARE(pages().page(1).history.undo_depth(), 20);
    undo_history::undo(*editor_);
    undo_history::undo(*editor_);
    // The two Undos brought the depth down to 18, so these steps fill it to 20 again. They must
    // not drop an old level as a new change at the limit would.
    undo_history::redo(*editor_);
    undo_history::redo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdefghijklmnopqrstuvwxy"));
    QCOMPARE(pages().page(1).history.undo_depth(), 20);
    // The next change drops the oldest level as usual, and the 19 Undos reach the same text.
    test_support::type_text(editor_.get(), QStringLiteral("z"));
    for (int i = 0; i < 19; ++i) undo_history::undo(*editor_);
    // Now 26 characters less 19 Undos leave seven. A level lost during Redo would have ended the
    // Undos earlier, with a longer text.
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdefg"));
    QVERIFY(!main_module::undo_enabled());
}

void test_undo::a_change_ends_redo_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("typing") << "typing";
    QTest::newRow("delete key") << "delete";
    QTest::newRow("a snapshot of a tag command") << "push_undo";
    // This row calls forget_redo directly, as a change that takes no snapshot has no push to end
    // Redo for it.
    QTest::newRow("a change without a snapshot (Cut, New, a load)") << "forget";
}

void test_undo::a_change_ends_redo() {
    QFETCH(QString, change);
    test_support::type_text(editor_.get(), QStringLiteral("abcd"));
    undo_history::undo(*editor_);
    undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("ab"));
    // Redo must be available first, otherwise finding it off after the change would show nothing.
    QVERIFY(main_module::redo_enabled());
    if (change == QLatin1String("typing")) {
        test_support::type_text(editor_.get(), QStringLiteral("X"));
    } else if (change == QLatin1String("delete")) {
        // The caret moves to the start so that Delete has a character to take; behind the b it
        // would change nothing.
        editor_->set_selection_start(0);
        test_support::press_key(editor_.get(), Qt::Key_Delete);
    } else if (change == QLatin1String("push_undo")) {
        // The push leaves the text as it is, yet Redo must end here as well.
        undo_history::push_undo(*editor_);
    } else {
        main_module::pages().page(1).history.forget_redo();
    }
    // The four changes leave different texts, so the result is read now and Redo is checked for
    // leaving it untouched.
    const QByteArray after = editor_->text_bytes();
    QVERIFY(!main_module::redo_enabled());
    undo_history::redo(*editor_);
    QCOMPARE(editor_->text_bytes(), after);
    // The stored states themselves must be gone, not just the command turned off.
    QVERIFY(pages().page(1).history.redo_states().empty());
}

// Supplies main() with an application object for the editor widget; the moc include below it
// belongs to the class defined here.
QTEST_MAIN(test_undo)
#include "test_undo.moc"
