// Text1 keeps every byte exactly: all 256 byte values and every kind of line break survive,
// characters without an 8-bit form arrive as numeric references, and the lock stops typing
// but not commands.

#include <QRandomGenerator>
#include <QTest>

#include "core/main_module.h"
#include "core/page_editor.h"
#include "core/text_codec.h"
#include "support/test_support.h"

using namespace main_module;

class test_page_editor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_byte_and_line_break_survives();
    void selection_reads_bytes_with_nul();
    void enter_inserts_crlf();
    void left_arrow_crosses_crlf_in_one_step();
    void characters_beyond_eight_bits_become_references_data();
    void characters_beyond_eight_bits_become_references();
    void typed_latin1_character_is_one_byte();
    void lock_stops_typing_but_not_commands();
    void backspace_and_delete_take_crlf_as_one_data();
    void backspace_and_delete_take_crlf_as_one();
    void shared_text_follows_every_change();
};

void test_page_editor::every_byte_and_line_break_survives() {
    auto editor = test_support::make_editor();
    QByteArray text;
    for (int i = 0; i < 256; ++i) text.append(char(i));
    // Byte values in ascending order never put CR directly before LF, so the breaks are added
    // here, including a CR before a CR LF and an LF after one.
    text += "\r\nCRLF\nLF\rCR\r\r\n\n\r";
    // Appended as a character, since a string literal added with += would stop at its first NUL.
    text.append('\0');
    editor->set_text_bytes(text);
    QCOMPARE(editor->text_length(), text.size());
    QCOMPARE(editor->text_bytes(), text);
    editor->select_range(0, 0);
    editor->replace_selection("x");  // an edit elsewhere leaves the rest alone
    QCOMPARE(editor->text_bytes(), "x" + text);
}

void test_page_editor::selection_reads_bytes_with_nul() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes(QByteArray("a\0b\xff" "c", 5));
    editor->select_range(1, 3);
    QCOMPARE(editor->selected_bytes(), QByteArray("\0b\xff", 3));
    editor->replace_selection(QByteArray("\0\0", 2));
    QCOMPARE(editor->text_bytes(), QByteArray("a\0\0c", 4));
    QCOMPARE(editor->selection_start(), qsizetype(3));
}

void test_page_editor::enter_inserts_crlf() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("ab");
    editor->set_selection_start(1);
    test_support::press_key(editor.get(), Qt::Key_Return);
    QCOMPARE(editor->text_bytes(), QByteArray("a\r\nb"));
    QCOMPARE(editor->selection_start(), qsizetype(3));
}

void test_page_editor::left_arrow_crosses_crlf_in_one_step() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("a\r\nb");
    editor->set_selection_start(3);
    test_support::press_key(editor.get(), Qt::Key_Left);
    // From 3, behind the LF, the caret goes to 1, before the CR. Position 2 would lie inside the
    // pair, where typing would split the line break.
    QCOMPARE(editor->selection_start(), qsizetype(1));
}

void test_page_editor::characters_beyond_eight_bits_become_references_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("euro sign") << QStringLiteral("\u20ac") << QByteArray("&#8364;");
    QTest::newRow("latin-1 stays one byte") << QStringLiteral("\u00e9") << QByteArray("\xe9");
    QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600")
                                             << QByteArray("&#128512;");
    QTest::newRow("mixed") << QStringLiteral("a\u0142b") << QByteArray("a&#322;b");
}

void test_page_editor::characters_beyond_eight_bits_become_references() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    QCOMPARE(text_codec::from_qstring(typed), expected);
    auto editor = test_support::make_editor();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
    QApplication::sendEvent(editor.get(), &press);
    QCOMPARE(editor->text_bytes(), expected);
    QCOMPARE(undo_depth[1], 2);
}

void test_page_editor::typed_latin1_character_is_one_byte() {
    auto editor = test_support::make_editor();
    test_support::type_text(editor.get(), QStringLiteral("\u00fc<"));
    QCOMPARE(editor->text_bytes(), QByteArray("\xfc<"));
}

void test_page_editor::lock_stops_typing_but_not_commands() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("abc");
    editor->set_selection_start(1);
    // The lock goes on after the text and caret are set, with bytes on both sides of the caret, so
    // Backspace and Delete would each have something to remove.
    editor->set_locked(true);
    test_support::type_text(editor.get(), QStringLiteral("x"));
    test_support::press_key(editor.get(), Qt::Key_Backspace);
    test_support::press_key(editor.get(), Qt::Key_Delete);
    test_support::press_key(editor.get(), Qt::Key_Return);
    QCOMPARE(editor->text_bytes(), QByteArray("abc"));
    test_support::press_key(editor.get(), Qt::Key_Right);  // moving still works
    // Caret 1 plus one step is 2, which also shows that the four refused keys left the caret where
    // it was.
    QCOMPARE(editor->selection_start(), qsizetype(2));
    // With nothing selected this inserts at the caret, and it goes through although the lock is
    // still on.
    editor->replace_selection("<B>");
    QCOMPARE(editor->text_bytes(), QByteArray("ab<B>c"));
}

void test_page_editor::backspace_and_delete_take_crlf_as_one_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret_after");
    QTest::newRow("backspace over crlf") << QByteArray("a\r\nb") << 3 << int(Qt::Key_Backspace)
                                         << QByteArray("ab") << 1;
    QTest::newRow("backspace over lone cr") << QByteArray("a\rb") << 2 << int(Qt::Key_Backspace)
                                            << QByteArray("ab") << 1;
    QTest::newRow("backspace at start") << QByteArray("ab") << 0 << int(Qt::Key_Backspace)
                                        << QByteArray("ab") << 0;
    QTest::newRow("delete before crlf") << QByteArray("a\r\nb") << 1 << int(Qt::Key_Delete)
                                        << QByteArray("ab") << 1;
    QTest::newRow("delete before lone lf") << QByteArray("a\nb") << 1 << int(Qt::Key_Delete)
                                           << QByteArray("ab") << 1;
    QTest::newRow("delete at end") << QByteArray("ab") << 2 << int(Qt::Key_Delete)
                                   << QByteArray("ab") << 2;
    QTest::newRow("delete a nul byte") << QByteArray("a\0b", 3) << 1 << int(Qt::Key_Delete)
                                       << QByteArray("ab") << 1;
}

void test_page_editor::backspace_and_delete_take_crlf_as_one() {
    // QFETCH finds a column by the variable's name and checks its type, so these declarations must
    // match the addColumn calls.
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret_after);
    auto editor = test_support::make_editor();
    editor->set_text_bytes(text);
    editor->set_selection_start(caret);
    test_support::press_key(editor.get(), key);
    QCOMPARE(editor->text_bytes(), expected);
    QCOMPARE(editor->selection_start(), qsizetype(caret_after));
    QCOMPARE(editor->text().bytes(), expected);
}

// The shared text the editor hands out is the widget's text after any mix of edits.
void test_page_editor::shared_text_follows_every_change() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("<P>start\r\nline two\nthree\r</P>");
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const QList<int> keys = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Left,
                             Qt::Key_Right,     Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Home,
                             Qt::Key_End,       Qt::Key_Tab};
    for (int step = 0; step < 400; ++step) {
        const int choice = random.bounded(5);
        if (choice == 0) {
            test_support::type_text(editor.get(), QString(QChar(random.bounded(32, 0x250))));
        } else if (choice == 1) {
            const qsizetype start = random.bounded(int(editor->text_length() + 1));
            editor->select_range(start, random.bounded(5));
        } else if (choice == 2) {
            editor->replace_selection(QByteArray(random.bounded(3), '\n'));
        } else {
            const Qt::KeyboardModifiers shift =
                random.bounded(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            test_support::press_key(editor.get(), keys[random.bounded(keys.size())], shift);
        }
        QVERIFY2(editor->text().bytes() == editor->text_bytes(),
                 qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
    }
}

// Provides the main function, with the application object that widgets need. The moc output is
// included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(test_page_editor)
#include "test_page_editor.moc"
