// The undo history: snapshots taken by the key hooks, the 20-level limit over the base level,
// and the Undo command's state.

#include <QAction>
#include <QTest>

#include "core/commands.h"
#include "core/main_module.h"
#include "core/page_editor.h"
#include "core/undo_history.h"
#include "support/test_support.h"

using namespace main_module;

class test_undo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void one_character_then_undo();
    void twenty_five_characters_keep_nineteen_undos();
    void full_history_drops_the_oldest_level();
    void undo_restores_the_snapshot_caret();
    void arrows_take_no_snapshot_but_mark_the_page_changed();
    void delete_and_backspace_take_snapshots();
    void depth_zero_changes_nothing();

private:
    std::unique_ptr<page_editor> editor_;
    std::unique_ptr<QAction> undo_action_;
};

void test_undo::init() {
    editor_ = test_support::make_editor();
    undo_action_ = std::make_unique<QAction>();
    undo_action_->setObjectName(QStringLiteral("undo"));
    undo_action_->setEnabled(false);
    commands::register_action(undo_action_.get());
}

void test_undo::cleanup() {
    commands::forget_actions();
    undo_action_.reset();
    editor_.reset();
}

void test_undo::one_character_then_undo() {
    test_support::type_text(editor_.get(), QStringLiteral("x"));
    QCOMPARE(editor_->text_bytes(), QByteArray("x"));
    QVERIFY(undo_action_->isEnabled());
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray());
    QCOMPARE(editor_->selection_start(), qsizetype(0));
    QVERIFY(!undo_action_->isEnabled());
}

void test_undo::twenty_five_characters_keep_nineteen_undos() {
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    test_support::type_text(editor_.get(), typed);
    QCOMPARE(undo_depth[1], 20);
    for (int i = 0; i < 19; ++i) {
        QVERIFY2(undo_action_->isEnabled(), qPrintable(QString::number(i)));
        undo_history::undo();
    }
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
    QCOMPARE(page_text[1], QByteArray("abcdef"));
    QCOMPARE(undo_depth[1], 1);
    QVERIFY(!undo_action_->isEnabled());
    undo_history::undo();  // the base level is never restored
    QCOMPARE(editor_->text_bytes(), QByteArray("abcdef"));
}

void test_undo::full_history_drops_the_oldest_level() {
    for (int i = 0; i < 19; ++i) {
        editor_->set_text_bytes(QByteArray::number(i));
        undo_history::push_undo(1);
    }
    QCOMPARE(undo_depth[1], 20);
    QCOMPARE(undo_text[1][1], QByteArray());
    editor_->set_text_bytes("new");
    undo_history::push_undo(1);
    QCOMPARE(undo_depth[1], 20);
    QCOMPARE(undo_text[1][1], QByteArray("0"));   // the old base level is gone
    QCOMPARE(undo_text[19][1], QByteArray("18"));
    QCOMPARE(undo_text[20][1], QByteArray("new"));
    QCOMPARE(undo_text[21][1], QByteArray());     // never used
}

void test_undo::undo_restores_the_snapshot_caret() {
    editor_->set_text_bytes("hello world");
    editor_->set_selection_start(5);
    undo_history::push_undo(1);
    editor_->set_text_bytes("changed text");
    editor_->set_selection_start(2);
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("hello world"));
    QCOMPARE(editor_->selection_start(), qsizetype(5));
    QCOMPARE(editor_->selection_length(), qsizetype(0));
    QCOMPARE(page_caret[1], qsizetype(5));
}

void test_undo::arrows_take_no_snapshot_but_mark_the_page_changed() {
    editor_->set_text_bytes("abc");
    page_file_path[1] = QStringLiteral("/tmp/a.htm");
    test_support::press_key(editor_.get(), Qt::Key_Right);
    QCOMPARE(undo_depth[1], 1);
    QVERIFY(!undo_action_->isEnabled());
    QCOMPARE(page_file_path[1], QString());
    QCOMPARE(page_caret[1], qsizetype(1));
    QCOMPARE(page_text[1], QByteArray("abc"));
}

void test_undo::delete_and_backspace_take_snapshots() {
    editor_->set_text_bytes("abcd");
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
    undo_action_->setEnabled(true);
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("kept"));
    QVERIFY(undo_action_->isEnabled());
    undo_history::push_undo(2);  // fills the base level, which Undo never restores
    QCOMPARE(undo_depth[2], 1);
    undo_history::undo();
    QCOMPARE(editor_->text_bytes(), QByteArray("kept"));
    QVERIFY(!undo_action_->isEnabled());
}

QTEST_MAIN(test_undo)
#include "test_undo.moc"
