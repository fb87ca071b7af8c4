// Text1 keeps every byte exactly: all 256 byte values and every kind of line break survive,
// characters without an 8-bit form arrive as numeric references, and the lock stops typing
// but not commands.

#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>

#include "editor/page_editor.h"
#include "support/test_support.h"
#include "text/project.h"
#include "text/text_codec.h"

using namespace main_module;

// Drives a page editor through key events, mouse events and direct calls, and compares the bytes
// it holds afterwards with exact expected bytes. QtTest runs the private slots one by one and
// feeds each slot that has a partner ending in _data with that partner's rows. A test gets its own
// editor from make_editor, loads a text, places the caret or selection by byte offset, acts, and
// then checks text and caret. The text is read two ways, as text_bytes() and as the shared text(),
// and both must agree. Where undo levels are counted, page 1 has to start with its base level
// alone.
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
    void printable_key_with_ctrl_super_alt_or_altgr_data();
    void printable_key_with_ctrl_super_alt_or_altgr();
    void no_rectangular_or_multiple_selection();
    void change_behind_the_editor_is_followed_and_found();
};

void test_page_editor::every_byte_and_line_break_survives() {
    auto editor = test_support::make_editor();
    QByteArray text;
    for (int i = 0; i < 256; ++i) text.append(char(i));
    // The tail mixes CRLF, lone LF and lone CR, then runs them together as CR, CRLF, LF, CR. An
    // editor that normalised or paired line breaks would change the length or the bytes here.
    text += "\r\nCRLF\nLF\rCR\r\r\n\n\r";
    // The NUL is appended as a single char because += with a literal stops at its first NUL. As
    // the last byte it also shows that the end of the text is not trimmed.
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
    // The literal is split before the c because \xffc would be read as one hex escape. The length
    // 5 is passed since the array would otherwise end at the NUL: a, NUL, b, \xff, c.
    editor->set_text_bytes(
        QByteArray("a\0b\xff"
                   "c",
                   5));
    // The arguments are a start and a length, so this covers offsets 1 to 3: NUL, b and \xff. The
    // two NULs that replace them leave the caret behind the new bytes, at 1 + 2 = 3.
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
    // Return adds two bytes at offset 1, so the caret ends at 3, behind the whole pair and not
    // between CR and LF.
    test_support::press_key(editor.get(), Qt::Key_Return);
    QCOMPARE(editor->text_bytes(), QByteArray("a\r\nb"));
    QCOMPARE(editor->selection_start(), qsizetype(3));
}

void test_page_editor::left_arrow_crosses_crlf_in_one_step() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("a\r\nb");
    // Offset 3 is just behind the pair, with CR at 1 and LF at 2. One key press has to end at 1,
    // since a stop at 2 would let a later edit split the line break.
    editor->set_selection_start(3);
    test_support::press_key(editor.get(), Qt::Key_Left);
    QCOMPARE(editor->selection_start(), qsizetype(1));
}

void test_page_editor::characters_beyond_eight_bits_become_references_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("euro sign") << QStringLiteral("\u20ac") << QByteArray("&#8364;");
    QTest::newRow("latin-1 stays one byte") << QStringLiteral("\u00e9") << QByteArray("\xe9");
    // This character takes two UTF-16 units in a QString but must give one reference with its full
    // code point, 0x1F600 = 128512. Converting unit by unit would give two references to
    // surrogates.
    QTest::newRow("outside the basic plane")
        << QStringLiteral("\U0001F600") << QByteArray("&#128512;");
    QTest::newRow("mixed") << QStringLiteral("a\u0142b") << QByteArray("a&#322;b");
}

void test_page_editor::characters_beyond_eight_bits_become_references() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    // The conversion is checked by itself first, so a failure here points at the codec and a
    // failure further down at the key handling.
    QCOMPARE(text_codec::from_qstring(typed, main_module::pages().current().page_encoding),
             expected);
    auto editor = test_support::make_editor();
    // The key code is 0, which leaves the event's text as the sole source of what is typed. One
    // event can carry several characters, as in the mixed row.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
    QApplication::sendEvent(editor.get(), &press);
    QCOMPARE(editor->text_bytes(), expected);
    // The base level plus one snapshot: a key event costs one undo level however many characters
    // or bytes it brings in.
    QCOMPARE(pages().page(1).history.undo_depth(), 2);
}

void test_page_editor::typed_latin1_character_is_one_byte() {
    auto editor = test_support::make_editor();
    // The second character shows that typed markup goes in as it is: < stays one byte and is not
    // turned into a reference.
    test_support::type_text(editor.get(), QStringLiteral("\u00fc<"));
    QCOMPARE(editor->text_bytes(), QByteArray("\xfc<"));
}

void test_page_editor::lock_stops_typing_but_not_commands() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("abc");
    editor->set_selection_start(1);
    editor->set_locked(true);
    // The caret stands at 1 with text on both sides, so each of these four keys would change the
    // page if the lock let it through.
    test_support::type_text(editor.get(), QStringLiteral("x"));
    test_support::press_key(editor.get(), Qt::Key_Backspace);
    test_support::press_key(editor.get(), Qt::Key_Delete);
    test_support::press_key(editor.get(), Qt::Key_Return);
    QCOMPARE(editor->text_bytes(), QByteArray("abc"));
    test_support::press_key(editor.get(), Qt::Key_Right);  // moving still works
    QCOMPARE(editor->selection_start(), qsizetype(2));
    // The lock is still on here. The command inserts at offset 2, where the Right key left the
    // caret, giving ab<B>c.
    editor->replace_selection("<B>");
    QCOMPARE(editor->text_bytes(), QByteArray("ab<B>c"));
}

// Each row gives a text, a caret offset, a key, and the text and caret expected after one press. A
// CRLF goes as a whole from either side, while a lone CR, a lone LF or a NUL is one byte.
// Backspace over the pair in a\r\nb moves the caret from 3 to 1, but Delete in front of it leaves
// the caret at 1. At the ends of the text the key has nothing to take and must change nothing.
void test_page_editor::backspace_and_delete_take_crlf_as_one_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret_after");
    QTest::newRow("backspace over crlf")
        << QByteArray("a\r\nb") << 3 << int(Qt::Key_Backspace) << QByteArray("ab") << 1;
    QTest::newRow("backspace over lone cr")
        << QByteArray("a\rb") << 2 << int(Qt::Key_Backspace) << QByteArray("ab") << 1;
    QTest::newRow("backspace at start")
        << QByteArray("ab") << 0 << int(Qt::Key_Backspace) << QByteArray("ab") << 0;
    QTest::newRow("delete before crlf")
        << QByteArray("a\r\nb") << 1 << int(Qt::Key_Delete) << QByteArray("ab") << 1;
    QTest::newRow("delete before lone lf")
        << QByteArray("a\nb") << 1 << int(Qt::Key_Delete) << QByteArray("ab") << 1;
    QTest::newRow("delete at end")
        << QByteArray("ab") << 2 << int(Qt::Key_Delete) << QByteArray("ab") << 2;
    QTest::newRow("delete a nul byte")
        << QByteArray("a\0b", 3) << 1 << int(Qt::Key_Delete) << QByteArray("ab") << 1;
}

void test_page_editor::backspace_and_delete_take_crlf_as_one() {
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
    // The shared text is compared as well, because a deletion could reach the widget and still be
    // missing from the copy handed out to others.
    QCOMPARE(editor->text().bytes(), expected);
}

// The shared text the editor hands out is the widget's text after any mix of edits.
void test_page_editor::shared_text_follows_every_change() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("<P>start\r\nline two\nthree\r</P>");
    // The seed goes into the failure message together with the step, so a failing run can be
    // traced to its exact sequence of edits.
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    const QList<int> keys = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Left,
                             Qt::Key_Right,     Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Home,
                             Qt::Key_End,       Qt::Key_Tab};
    for (int step = 0; step < 400; ++step) {
        // The draw gives 0 to 4: one step in five types, one selects, one replaces the selection,
        // and the remaining two press a key.
        const int choice = random.bounded(5);
        if (choice == 0) {
            // Draws characters from 32 up to 0x24f. Those above 0xff enter as references of
            // several bytes, so one typed character can lengthen the text by more than one.
            test_support::type_text(editor.get(), QString(QChar(random.bounded(32, 0x250))));
        } else if (choice == 1) {
            // The upper bound of bounded() is excluded, so the + 1 makes the end of the text a
            // possible start and keeps the bound above zero for an empty text. The length of 0 to
            // 4 may reach past the end.
            const qsizetype start = random.bounded(int(editor->text_length() + 1));
            editor->select_range(start, random.bounded(5));
        } else if (choice == 2) {
            // Inserts zero, one or two line feeds. With zero the selection is replaced by nothing,
            // which covers plain deletion.
            editor->replace_selection(QByteArray(random.bounded(3), '\n'));
        } else {
            // With Shift, one time in four, the moving keys extend the selection, so later steps
            // also type over and delete ranges.
            const Qt::KeyboardModifiers shift =
                random.bounded(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            test_support::press_key(editor.get(), keys[random.bounded(keys.size())], shift);
        }
        QVERIFY2(editor->text().bytes() == editor->text_bytes(),
                 qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
    }
}

void test_page_editor::printable_key_with_ctrl_super_alt_or_altgr_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");  // the page after the key over "hello world"
    // 1 means the base level alone, so no snapshot was taken; 2 means the key took one.
    QTest::addColumn<int>("undo_levels");

    // As in a plain text box: Ctrl or Super with a printable key inserts nothing and leaves the
    // selection alone, but it still counts as a typed character for the undo history.
    const QByteArray same("hello world");
    QTest::newRow("ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << "1" << same << 2;
    QTest::newRow("ctrl+.") << int(Qt::Key_Period) << int(Qt::ControlModifier) << "." << same << 2;
    QTest::newRow("ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << "=" << same << 2;
    QTest::newRow("ctrl+;") << int(Qt::Key_Semicolon) << int(Qt::ControlModifier) << ";" << same
                            << 2;
    // With Shift held the key code is that of the shifted character, so the row carries Key_Exclam
    // and not Key_1.
    QTest::newRow("ctrl+shift+1") << int(Qt::Key_Exclam)
                                  << int(Qt::ControlModifier | Qt::ShiftModifier) << "!" << same
                                  << 2;
    QTest::newRow("ctrl+keypad 5")
        << int(Qt::Key_5) << int(Qt::ControlModifier | Qt::KeypadModifier) << "5" << same << 2;
    QTest::newRow("super+a") << int(Qt::Key_A) << int(Qt::MetaModifier) << "a" << same << 2;
    QTest::newRow("super+shift+7")
        << int(Qt::Key_Ampersand) << int(Qt::MetaModifier | Qt::ShiftModifier) << "&" << same << 2;
    // Ctrl decides when both are held: the row expects two levels like the other Ctrl rows, not
    // the single level of Alt alone.
    QTest::newRow("ctrl+alt+e") << int(Qt::Key_E) << int(Qt::ControlModifier | Qt::AltModifier)
                                << "e" << same << 2;

    // Alt with a printable key is a menu key: nothing typed, the selection left alone, no Undo
    // level. Keys without a menu title: Alt+X, Alt+D, Alt+H and Alt+Q typed their letters.
    const int alt = int(Qt::AltModifier);
    for (const char* letter : {"x", "d", "h", "q"}) {
        // Qt's letter keys have consecutive codes, so the offset from a gives the key: for x it is
        // 23, and Key_A + 23 is Key_X.
        QTest::newRow(qPrintable(QStringLiteral("alt+") + QLatin1String(letter)))
            << int(Qt::Key_A + (letter[0] - 'a')) << alt << QString::fromLatin1(letter) << same
            << 1;
    }
    QTest::newRow("alt+shift+x") << int(Qt::Key_X) << (alt | int(Qt::ShiftModifier)) << "X" << same
                                 << 1;
    QTest::newRow("alt+1") << int(Qt::Key_1) << alt << "1" << same << 1;
    QTest::newRow("alt+keypad 5") << int(Qt::Key_5) << (alt | int(Qt::KeypadModifier)) << "5"
                                  << same << 1;
    // AltGr is a level shift, not Alt: its characters enter the page as typed characters do,
    // replacing the selection.
    QTest::newRow("altgr+q makes @")
        << int(Qt::Key_At) << int(Qt::GroupSwitchModifier) << "@" << QByteArray("he@ world") << 2;
    QTest::newRow("altgr+e makes the euro sign")
        << int(Qt::Key_E) << int(Qt::GroupSwitchModifier) << QStringLiteral("\u20ac")
        << QByteArray("he&#8364; world") << 2;
    // No key code names this character, so it can come only from the event's text. It has an 8-bit
    // form and enters as the single byte \xa5.
    QTest::newRow("altgr+shift makes a character of its own")
        << int(Qt::Key_unknown) << int(Qt::GroupSwitchModifier | Qt::ShiftModifier)
        << QStringLiteral("\u00a5") << QByteArray("he\xa5 world") << 2;
    QTest::newRow("altgr alone") << int(Qt::Key_AltGr) << int(Qt::GroupSwitchModifier) << "" << same
                                 << 1;
}

void test_page_editor::printable_key_with_ctrl_super_alt_or_altgr() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(int, undo_levels);
    auto editor = test_support::make_editor();
    editor->set_text_bytes("hello world");
    // The page is stored before the key because page_text is compared at the end in every row,
    // also in those where the key changes nothing.
    pages().store_page();
    // Selects the llo of hello. A row that types therefore expects he, the new bytes, and then the
    // rest from the space on.
    editor->select_range(2, 3);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(editor.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(editor.get(), &release);
    QCOMPARE(editor->text_bytes(), expected);
    QCOMPARE(editor->text().bytes(), expected);
    QCOMPARE(pages().page(1).page_text.bytes(), expected);
    // Rows that insert nothing must leave the selection exactly as it was. In the others it has
    // been replaced, so there is no old range to compare.
    if (expected == "hello world") {
        QCOMPARE(editor->selection_start(), qsizetype(2));
        QCOMPARE(editor->selection_length(), qsizetype(3));
    }
    QCOMPARE(pages().page(1).history.undo_depth(), undo_levels);
}

// Alt+Shift+arrows, Alt+drag and Ctrl+click leave one plain stream selection, so typing
// replaces exactly what is selected.
void test_page_editor::no_rectangular_or_multiple_selection() {
    using sci = QsciScintillaBase;
    auto editor = test_support::make_editor();
    // The mouse events below use pixel positions worked out by the widget, so it is given a size
    // and shown first.
    editor->resize(400, 300);
    editor->show();
    editor->set_text_bytes("abc\r\ndef\r\nghi");
    // Both questions are needed. Several separate selections are not rectangular, and a rectangle
    // within one line counts as a single selection.
    const auto plain_selection = [&] {
        return editor->SendScintilla(sci::SCI_SELECTIONISRECTANGLE) == 0 &&
               editor->SendScintilla(sci::SCI_GETSELECTIONS) == 1;
    };
    editor->set_selection_start(1);
    const Qt::KeyboardModifiers alt_shift = Qt::AltModifier | Qt::ShiftModifier;
    test_support::press_key(editor.get(), Qt::Key_Down, alt_shift);
    test_support::press_key(editor.get(), Qt::Key_Right, alt_shift);
    QVERIFY(plain_selection());
    test_support::type_text(editor.get(), QStringLiteral("X"));
    QCOMPARE(editor->text_bytes(), editor->text().bytes());
    // The second and third lines must come through whole, so the X may have replaced bytes of the
    // first line at most.
    QVERIFY(editor->text_bytes().endsWith("def\r\nghi"));

    // Scintilla gives the left edge and the top of the character at a position. The small offsets
    // move the point inside that character's cell, still nearest to its left edge, so a click
    // there lands on the same position.
    const auto point = [&](qsizetype position) {
        const auto at = static_cast<long>(position);
        return QPoint(int(editor->SendScintilla(sci::SCI_POINTXFROMPOSITION, 0UL, at)) + 1,
                      int(editor->SendScintilla(sci::SCI_POINTYFROMPOSITION, 0UL, at)) + 3);
    };
    // Builds the event as Qt would deliver it: a move has no button that caused it, only buttons
    // held down, and a release no longer lists the left button as held. The viewport receives it,
    // since a scroll area takes its mouse input there.
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, editor->viewport()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          modifiers);
        QApplication::sendEvent(editor->viewport(), &event);
    };
    editor->set_text_bytes("abc\r\ndef\r\nghi");
    mouse(QEvent::MouseButtonPress, point(1), Qt::LeftButton, Qt::AltModifier);
    // Position 12 is the third column of the last line. A stream selection from 1 to 12 has 11
    // bytes, line breaks included, whereas a rectangle would hold one column of each line.
    mouse(QEvent::MouseMove, point(12), Qt::LeftButton, Qt::AltModifier);
    mouse(QEvent::MouseButtonRelease, point(12), Qt::NoButton, Qt::AltModifier);
    QVERIFY(plain_selection());
    QCOMPARE(editor->selection_start(), qsizetype(1));
    QCOMPARE(editor->selection_length(), qsizetype(11));

    editor->select_range(0, 2);
    // Ctrl+click at 6 could add a second caret beside the selection from 0 to 2. The Y must appear
    // once, between d and e, with the ab of the first line untouched.
    mouse(QEvent::MouseButtonPress, point(6), Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, point(6), Qt::NoButton, Qt::ControlModifier);
    QVERIFY(plain_selection());
    test_support::type_text(editor.get(), QStringLiteral("Y"));
    QCOMPARE(editor->text_bytes(), QByteArray("abc\r\ndYef\r\nghi"));
}

// A change the widget makes without the editor (here a raw widget command) still reaches the
// rope, and the self-check names it.
void test_page_editor::change_behind_the_editor_is_followed_and_found() {
    using sci = QsciScintillaBase;
    auto editor = test_support::make_editor();
    editor->set_text_bytes("0123456789");
    // The switch belongs to the class, not to one editor. It is turned on again before the first
    // comparison, because a failing QCOMPARE leaves the method at once and would keep it off for
    // what follows.
    page_editor::set_self_check(false);
    // Offsets 2 to 5 hold 234, which become ab; the 2UL of the next call is the length of the new
    // text. With < put in front the result is <01ab56789.
    editor->SendScintilla(sci::SCI_SETTARGETRANGE, 2UL, 5L);
    editor->SendScintilla(sci::SCI_REPLACETARGET, 2UL, "ab");
    editor->SendScintilla(sci::SCI_INSERTTEXT, 0UL, "<");
    page_editor::set_self_check(true);
    QCOMPARE(editor->text().bytes(), QByteArray("<01ab56789"));
    QCOMPARE(editor->find_fault(), QString());
    // A selection the widget made rectangular behind the editor's back is a fault.
    editor->SendScintilla(sci::SCI_SETRECTANGULARSELECTIONANCHOR, 0UL);
    // Both corners lie on the same line, so there is still just one selection. Only the
    // rectangular mode sets it apart from a plain one.
    editor->SendScintilla(sci::SCI_SETRECTANGULARSELECTIONCARET, 4UL);
    QCOMPARE(editor->find_fault(), QStringLiteral("a rectangular selection"));
    editor->set_selection_start(0);
}

// Supplies main() with the application object the widgets need. The moc include after it has to
// stay, because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(test_page_editor)
#include "test_page_editor.moc"
