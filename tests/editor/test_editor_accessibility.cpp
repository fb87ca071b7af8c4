// What assistive technology reads from the editor: its text in characters equal to bytes,
// the character, word and line around an offset (a CR LF pair inside the line it ends), the
// caret and the selection.

#include <QAccessible>
#include <QTest>

#include "editor/page_editor.h"
#include "support/test_support.h"
#include "text/project.h"

// Checks the text interface that Qt's accessibility layer hands out for a page editor against the
// editor's own state. A table of offsets and boundaries drives the reading test, each row run on a
// new editor holding the same text. The caret test goes both ways: changes made through the editor
// are read through the interface, then the reverse. The naming test works on the project's shared
// pages.
class test_editor_accessibility : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void text_around_an_offset_data();
    void text_around_an_offset();
    void caret_and_selection_both_ways();
    void named_by_its_page();
};

void test_editor_accessibility::text_around_an_offset_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Boundaries travel through the table as int, so the enum needs no metatype; the test casts
    // them back.
    const int line = QAccessible::LineBoundary;
    QTest::newRow("character, Latin-1")
        << 3 << int(QAccessible::CharBoundary) << QStringLiteral("\u00e9") << QStringLiteral(">")
        << QStringLiteral("t");
    QTest::newRow("word") << 1 << int(QAccessible::WordBoundary) << QStringLiteral("B")
                          << QStringLiteral("<") << QStringLiteral(">");
    QTest::newRow("first line with its CR LF")
        << 2 << line << QStringLiteral("<B>\u00e9t\u00e9</B>\r\n") << QString()
        << QStringLiteral("second\r\n");
    // Offset 10 is the CR itself, after the ten bytes of the first line's text: it must still give
    // the line it ends, not the next one.
    QTest::newRow("on the CR of a line end")
        << 10 << line << QStringLiteral("<B>\u00e9t\u00e9</B>\r\n") << QString()
        << QStringLiteral("second\r\n");
    // This line starts at 20, so 22 is the last character; nothing follows it, and the text after
    // is empty.
    QTest::newRow("last line, no line end")
        << 22 << line << QStringLiteral("end") << QStringLiteral("second\r\n") << QString();
    QTest::newRow("whole text") << 4 << int(QAccessible::NoBoundary)
                                << QStringLiteral("<B>\u00e9t\u00e9</B>\r\nsecond\r\nend")
                                << QString() << QString();
}

void test_editor_accessibility::text_around_an_offset() {
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(QString, at);
    QFETCH(QString, before);
    QFETCH(QString, after);
    auto editor = test_support::make_editor();
    // Each accented letter is one byte here: 12 for the first line, 8 for the second and 3 for the
    // last make 23.
    editor->set_text_bytes("<B>\xe9t\xe9</B>\r\nsecond\r\nend");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor.get());
    QVERIFY(accessible);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 23);
    const auto type = QAccessible::TextBoundaryType(boundary);
    // Not a possible offset: a call that left end unwritten would fail the range check below.
    int start = -2;
    int end = -2;
    const QString found = text->textAtOffset(offset, type, &start, &end);
    QCOMPARE(found, at);
    QCOMPARE(text->text(start, end), at);
    // Must come before the next two calls, which reuse start and end for the neighbouring text.
    QVERIFY(start <= offset && (offset < end || end == 23));
    QCOMPARE(text->textBeforeOffset(offset, type, &start, &end), before);
    QCOMPARE(text->textAfterOffset(offset, type, &start, &end), after);
}

void test_editor_accessibility::caret_and_selection_both_ways() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("hello world");
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(editor.get())->textInterface();
    editor->set_selection_start(4);
    QCOMPARE(text->cursorPosition(), 4);
    QCOMPARE(text->selectionCount(), 0);
    // Takes a start and a length, while the interface reports a start and an end: 6 and 5 come
    // back as 6 and 11.
    editor->select_range(6, 5);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(QPair(start, end), QPair(6, 11));
    text->setSelection(0, 5, 0);  // the offsets either way round
    QCOMPARE(editor->selection_start(), qsizetype(0));
    QCOMPARE(editor->selected_bytes(), QByteArray("hello"));
    // Placing the caret also drops the selection made above.
    text->setCursorPosition(3);
    QCOMPARE(editor->selection_start(), qsizetype(3));
    QCOMPARE(editor->selection_length(), qsizetype(0));
    QCOMPARE(editor->text_bytes(), QByteArray("hello world"));
}

// A screen reader names the editor as the page button under it names the page.
void test_editor_accessibility::named_by_its_page() {
    test_support::start_fresh();
    auto editor = test_support::make_editor();
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(editor.get());
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Web Page 1 - Untitled"));
    // Nothing is told to the editor, and the same interface is asked again: the name has to be
    // worked out at each query.
    main_module::pages().page(1).page_name = QStringLiteral("index.htm");
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Web Page 1 - index.htm"));
    test_support::start_fresh();
}

QTEST_MAIN(test_editor_accessibility)
#include "test_editor_accessibility.moc"
