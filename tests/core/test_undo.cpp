// The undo history: snapshots taken by the key hooks, the 20-level limit over the base level,
// the Undo command's state, and Redo stepping forward again through what Undo stepped back.

#include <QRandomGenerator>
#include <QTest>
#include <vector>

#include "core/main_module.h"
#include "core/page_editor.h"
#include "core/undo_history.h"
#include "support/test_support.h"

using namespace main_module;

// Drives an editor with simulated keys and direct text changes, then checks what the undo code
// leaves in the editor and in the state it keeps per page. A snapshot is taken before a change and
// goes on top of the page's levels. Undo restores the top level and lowers the depth, and Redo
// climbs back up. Level 1 is the base and is never restored, so depth 1 means nothing to undo and
// the limit of 20 levels gives 19 Undos. push_undo and forget_redo take a page number, while undo
// and redo take none. undo_text is indexed by level first, then by page.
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
    void depth_zero_changes_nothing();
    void random_edits_on_a_large_page_undo_exactly();
    void redo_steps_forward_through_the_twenty_levels();
    void redo_at_a_full_history_keeps_the_levels();
    void a_change_ends_redo_data();
    void a_change_ends_redo();

  private:
    std::unique_ptr<page_editor> editor_;
};

// Qt Test runs this before each test function and each data row. The depths checked below count on
// page 1 starting empty, with only its base level.
void test_undo::init() {
    editor_ = test_support::make_editor();
}

void test_undo::cleanup() {
    // Destroys the old editor before the next init builds another. The assignment in init alone
    // would create the new one while the old one was still alive.
    editor_.reset();
}

void test_undo::one_character_then_undo() {
    test_support::type_text(editor_.get(), QStringLiteral("x"));
    QCOMPARE(editor_->text_bytes(), QByteArray("x"));
    QVERIFY(main_module::undo_enabled());
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray());
    QCOMPARE(editor_->selection_start(), qsizetype(0));
    QVERIFY(!main_module::undo_enabled());
}

void test_undo::twenty_five_characters_keep_nineteen_undos() {
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    test_support::type_text(editor_.get(), typed);
    QCOMPARE(undo_depth[1], 20);
    // The 25 snapshots hold 0 to 24 letters, each taken before its key. The newest 20 are kept, so
    // the base holds 5 letters and levels 2 to 20 hold 6 to 24. The 19th Undo therefore stops at
    // "abcdef".
    for (int i = 0; i < 19; ++i) {
        QVERIFY2(main_module::undo_enabled(), qPrintable(QString::number(i)));
        undo_history::undo();
    }
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
    QCOMPARE(page_text[1], QByteArray("abcdef"));
    QCOMPARE(undo_depth[1], 1);
    QVERIFY(!main_module::undo_enabled());
    undo_history::undo();  // the base level is never restored
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
}

void test_undo::full_history_drops_the_oldest_level() {
    // 19 pushes on top of the empty base reach the limit exactly: level 2 holds "0" and level 20
    // holds "18". The next push has to move every level down by one.
    for (int i = 0; i < 19; ++i) {
        editor_->set_text_bytes(QByteArray::number(i));
        undo_history::push_undo(1);
    }
    QCOMPARE(undo_depth[1], 20);
    QCOMPARE(undo_text[1][1], QByteArray());
    editor_->set_text_bytes("new");
    undo_history::push_undo(1);
    QCOMPARE(undo_depth[1], 20);
    QCOMPARE(undo_text[1][1], QByteArray("0"));  // the old base level is gone
    QCOMPARE(undo_text[19][1], QByteArray("18"));
    QCOMPARE(undo_text[20][1], QByteArray("new"));
}

void test_undo::undo_restores_the_snapshot_caret() {
    editor_->set_text_bytes("hello world");
    editor_->set_selection_start(5);
    undo_history::push_undo(1);
    editor_->set_text_bytes("changed text");
    // Moves the caret away from 5, so that finding it there after Undo shows it came from the
    // snapshot.
    editor_->set_selection_start(2);
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("hello world"));
    QCOMPARE(editor_->selection_start(), qsizetype(5));
    QCOMPARE(editor_->selection_length(), qsizetype(0));
    QCOMPARE(page_caret[1], qsizetype(5));
}

// Keys that change nothing store the caret and leave the page saved.
void test_undo::keys_that_change_nothing_leave_the_page_saved() {
    editor_->set_text_bytes("abc");
    mark_saved(1, QStringLiteral("/tmp/a.htm"), editor_->text());
    for (const int key : {int(Qt::Key_Right), int(Qt::Key_End), int(Qt::Key_Home),
                          int(Qt::Key_Control), int(Qt::Key_Shift), int(Qt::Key_Right)}) {
        test_support::press_key(editor_.get(), key);
    }
    QCOMPARE(undo_depth[1], 1);
    QVERIFY(!main_module::undo_enabled());
    QCOMPARE(page_file_path[1], QStringLiteral("/tmp/a.htm"));
    QVERIFY(!page_unsaved(1));
    // Home puts the caret at 0 and the last Right moves it to 1. Control and Shift leave it where
    // it is.
    QCOMPARE(page_caret[1], qsizetype(1));
    QCOMPARE(page_text[1], QByteArray("abc"));

    // A typed character counts; taking it back again makes the text what was saved.
    test_support::type_text(editor_.get(), QStringLiteral("x"));
    QVERIFY(page_unsaved(1));
    test_support::press_key(editor_.get(), Qt::Key_Backspace);
    QVERIFY(!page_unsaved(1));
}

void test_undo::delete_and_backspace_take_snapshots() {
    editor_->set_text_bytes("abcd");
    // With the caret between b and c, Delete takes the c and Backspace then takes the b, so both
    // keys have something to remove and each adds one level.
    editor_->set_selection_start(2);
    test_support::press_key(editor_.get(), Qt::Key_Delete);
    QCOMPARE(editor_->text_bytes(), QByteArray("abd"));
    QCOMPARE(undo_depth[1], 2);
    test_support::press_key(editor_.get(), Qt::Key_Backspace);
    QCOMPARE(editor_->text_bytes(), QByteArray("ad"));
    QCOMPARE(undo_depth[1], 3);
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("abd"));
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("abcd"));
}

void test_undo::depth_zero_changes_nothing() {
    current_page = page_count = 2;
    undo_depth[2] = 0;
    editor_->set_text_bytes("kept");
    // Switched on by hand, so that the check after Undo can tell that depth 0 leaves even the
    // command's state alone.
    main_module::set_undo_enabled(true);
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("kept"));
    QVERIFY(main_module::undo_enabled());
    undo_history::push_undo(2);  // fills the base level, which Undo never restores
    QCOMPARE(undo_depth[2], 1);
    // At depth 1 the text still stays as it is, but this time the command ends up off.
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("kept"));
    QVERIFY(!main_module::undo_enabled());
}

// Snapshots share the page's text piece by piece: random typing, Delete and Backspace all over a
// page large enough to be held in many pieces, against a plain history of whole texts.
void test_undo::random_edits_on_a_large_page_undo_exactly() {
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    QByteArray reference;
    while (reference.size() < 300000) {
        // Each line has a byte above 0x7f and a two-byte line end, so the random edits also meet
        // those.
        reference += "<P>line " + QByteArray::number(reference.size()) + " \xe9\r\n";
    }
    editor_->set_text_bytes(reference);
    page_text[1] = editor_->text();
    std::vector<QByteArray> restorable;  // the texts Undo gives back, newest last
    const auto snapshot = [&] {
        restorable.push_back(reference);
        // Keeps one text fewer than the depth limit, because the base level takes a place but is
        // never given back.
        if (restorable.size() > size_t(max_undo_depth - 1)) restorable.erase(restorable.begin());
    };
    const QString context = QStringLiteral("seed %1").arg(seed);
    for (int step = 0; step < 60; ++step) {
        editor_->set_selection_start(random.bounded(int(reference.size() + 1)));
        // Read back from the editor rather than reusing the random number, so that the plain copy
        // is edited where the caret really stands.
        const qsizetype at = editor_->selection_start();
        // Must come before the key, since Undo gives back the text from before the change.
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
                // Delete takes a "\r\n" ahead of the caret as one unit and otherwise a single
                // byte. At the end of the text there is nothing to remove.
                if (at < reference.size())
                    reference.remove(at, reference.mid(at, 2) == "\r\n" ? 2 : 1);
                break;
            default:
                test_support::press_key(editor_.get(), Qt::Key_Backspace);
                if (at > 0) {
                    // Backspace also takes a line end whole: with "\r\n" at 8 and 9 and the caret
                    // at 10, two bytes go, starting at 8.
                    const bool pair = at >= 2 && reference.mid(at - 2, 2) == "\r\n";
                    reference.remove(at - (pair ? 2 : 1), pair ? 2 : 1);
                }
                break;
        }
        QVERIFY2(editor_->text_bytes() == reference, qPrintable(context));
    }
    QVERIFY2(page_text[1] == reference, qPrintable(context));
    QCOMPARE(undo_depth[1], max_undo_depth);
    // Of the 60 snapshots, those of steps 41 to 59 remain. They are compared newest first, and
    // after the 19th the command must be off.
    while (!restorable.empty()) {
        QVERIFY2(main_module::undo_enabled(), qPrintable(context));
        undo_history::undo();
        QVERIFY2(editor_->text_bytes() == restorable.back(), qPrintable(context));
        QVERIFY2(page_text[1] == restorable.back(), qPrintable(context));
        restorable.pop_back();
    }
    QVERIFY(!main_module::undo_enabled());
}

void test_undo::redo_steps_forward_through_the_twenty_levels() {
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    test_support::type_text(editor_.get(), typed);
    QVERIFY(!main_module::redo_enabled());
    for (int i = 0; i < 19; ++i) undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
    // Forward again, one typed character at a time, each with the caret behind it.
    for (int i = 1; i <= 19; ++i) {
        QVERIFY2(main_module::redo_enabled(), qPrintable(QString::number(i)));
        undo_history::redo();
        QCOMPARE(editor_->text_bytes(), typed.left(6 + i).toLatin1());
        QCOMPARE(editor_->selection_start(), qsizetype(6 + i));
        QCOMPARE(page_text[1], typed.left(6 + i).toLatin1());
        // Each Redo puts back the level its Undo took away, from depth 2 after the first to 20
        // after the last.
        QCOMPARE(undo_depth[1], 1 + i);
        QVERIFY(main_module::undo_enabled());
    }
    QVERIFY(!main_module::redo_enabled());
    undo_history::redo();  // nothing more to redo
    QCOMPARE(editor_->text_bytes(), typed.toLatin1());
    QCOMPARE(undo_depth[1], 20);
    // Undo goes down all 19 levels again.
    for (int i = 0; i < 19; ++i) undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
}

void test_undo::redo_at_a_full_history_keeps_the_levels() {
    test_support::type_text(editor_.get(), QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    QCOMPARE(undo_depth[1], 20);
    undo_history::undo();
    undo_history::undo();
    undo_history::redo();
    undo_history::redo();
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdefghijklmnopqrstuvwxy"));
    QCOMPARE(undo_depth[1], 20);
    // The next change drops the oldest level as usual, and the 19 Undos reach the same text.
    test_support::type_text(editor_.get(), QStringLiteral("z"));
    // The snapshot before the z holds all 25 letters, so levels 2 to 20 now hold 7 to 25 letters
    // and the last Undo stops at seven. A level lost by the Redos above would show here as a
    // different text.
    for (int i = 0; i < 19; ++i) undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdefg"));
    QVERIFY(!main_module::undo_enabled());
}

void test_undo::a_change_ends_redo_data() {
    QTest::addColumn<QString>("change");
    // These strings select the branch in a_change_ends_redo, where "forget" is whatever the last
    // else handles.
    QTest::newRow("typing") << "typing";
    QTest::newRow("delete key") << "delete";
    QTest::newRow("a snapshot of a tag command") << "push_undo";
    QTest::newRow("a change without a snapshot (Cut, New, a load)") << "forget";
}

void test_undo::a_change_ends_redo() {
    QFETCH(QString, change);
    test_support::type_text(editor_.get(), QStringLiteral("abcd"));
    // Two Undos leave two steps to redo, "abc" and "abcd", which the change below has to discard.
    undo_history::undo();
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("ab"));
    QVERIFY(main_module::redo_enabled());
    if (change == QLatin1String("typing")) {
        test_support::type_text(editor_.get(), QStringLiteral("X"));
    } else if (change == QLatin1String("delete")) {
        // Undo left the caret behind "ab", where Delete would find nothing to remove.
        editor_->set_selection_start(0);
        test_support::press_key(editor_.get(), Qt::Key_Delete);
    } else if (change == QLatin1String("push_undo")) {
        undo_history::push_undo(1);
    } else {
        undo_history::forget_redo(1);
    }
    // Taken after the change, because the rows end with different texts. The Redo below must leave
    // whichever one it is.
    const QByteArray after = editor_->text_bytes();
    QVERIFY(!main_module::redo_enabled());
    undo_history::redo();
    QCOMPARE(editor_->text_bytes(), after);
    // The stored steps themselves must be gone, not just the command switched off.
    QVERIFY(redo_states[1].empty());
}

QTEST_MAIN(test_undo)
#include "test_undo.moc"
