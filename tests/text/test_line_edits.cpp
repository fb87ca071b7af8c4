// The line commands over page bytes. A page is written with "[" and "]" for the selection's
// ends (or "|" for the caret) so each row shows where the command starts and what it leaves.

#include <QTest>
#include <optional>

#include "text/line_edits.h"

namespace {

// The page without its marks, and the selection as a start and a length in those unmarked bytes. A
// length of 0 is a caret.
struct marked {
    QByteArray page;
    line_edits::selection chosen;
};

// The text must hold either a "|" or a "[" with a "]" after it. The first of each is taken as the
// mark, so a page under test cannot contain these characters before it.
marked unmark(QByteArray text) {
    marked result;
    const qsizetype caret = text.indexOf('|');
    if (caret >= 0) {
        text.remove(caret, 1);
        result.chosen = {caret, 0};
    } else {
        const qsizetype start = text.indexOf('[');
        // Removed before "]" is looked for, so both offsets count in the unmarked page: "x[ab]z"
        // gives start 1 and end 3, a length of 2.
        text.remove(start, 1);
        const qsizetype end = text.indexOf(']');
        text.remove(end, 1);
        result.chosen = {start, end - start};
    }
    result.page = text;
    return result;
}

// The page after the edit, with its selection marked the same way; the page unmarked as it was
// when the command changes nothing.
QByteArray applied(const marked& before, const std::optional<line_edits::edit>& edit) {
    // A fixed word, not the page, stands for "no edit", so a row can tell that apart from an edit
    // that puts the same bytes back.
    if (!edit) return "unchanged";
    QByteArray page = before.page;
    // The edit's start and length refer to the page before the change, its after selection to the
    // page after it, so the replacement has to come before the marks.
    page.replace(edit->start, edit->length, edit->text);
    if (edit->after.length == 0) return page.insert(edit->after.start, '|');
    // The closing mark goes in first; inserting "[" first would push the end of the selection one
    // byte to the right.
    page.insert(edit->after.start + edit->after.length, ']');
    return page.insert(edit->after.start, '[');
}

}  // namespace

// Each command gets the page bytes and a selection and returns an edit or nothing, without
// changing the page, so one unmarked page can serve several calls in a test.
class test_line_edits : public QObject {
    Q_OBJECT

  private slots:
    void toggle_comment_data();
    void toggle_comment();
    void indent_and_outdent_data();
    void indent_and_outdent();
    void page_indentation_data();
    void page_indentation();
    void change_case_data();
    void change_case();
    void touched_lines_data();
    void touched_lines();
};

void test_line_edits::toggle_comment_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The comment starts after the line's two blanks, and the caret stays between the same
    // characters: it moves right by the five bytes of "<!-- ".
    QTest::newRow("caret's line, indentation kept outside")
        << QByteArray("<p>\r\n  <b|>x</b>\r\n</p>")
        << QByteArray("<p>\r\n  <!-- <b|>x</b> -->\r\n</p>");
    QTest::newRow("caret's line taken back") << QByteArray("<p>\r\n  <!-- <b|>x</b> -->\r\n</p>")
                                             << QByteArray("<p>\r\n  <b|>x</b>\r\n</p>");
    // The blanks inside the marks are optional when a comment is taken off: four bytes go in front
    // here, and the caret moves from 5 to 1.
    QTest::newRow("comment without blanks taken back as it stands")
        << QByteArray("<!--x|y-->\n") << QByteArray("x|y\n");
    // The caret stands in bytes that disappear, so it is held at the start of the remaining text
    // instead of landing before the line.
    QTest::newRow("caret in the comment's opening goes to the text's start")
        << QByteArray("<!|-- a -->") << QByteArray("|a");
    // Trailing blanks stay outside the comment like the indentation, so a caret behind them moves
    // by both marks, nine bytes in all: from 4 to 13.
    QTest::newRow("caret after trailing blanks")
        << QByteArray("ab  |\nc") << QByteArray("<!-- ab -->  |\nc");
    // The caret ends up between the two blanks, ready for typing.
    QTest::newRow("empty line gets an empty comment, caret inside")
        << QByteArray("a\n|\nb") << QByteArray("a\n<!-- | -->\nb");
    // The line starts with an opening and ends with a closing mark, but they belong to different
    // comments. Stripping them would leave broken markup, so the line is wrapped.
    QTest::newRow("line with two comments is not one comment")
        << QByteArray("<!-- a --> b <!-- c| -->")
        << QByteArray("<!-- <!-- a --> b <!-- c| --> -->");
    // The new selection takes in the added marks, so the same command run again finds the whole
    // comment and removes it, as the next row shows.
    QTest::newRow("selection wrapped and kept selected")
        << QByteArray("x[<b>y</b>]z") << QByteArray("x[<!-- <b>y</b> -->]z");
    QTest::newRow("selected comment taken back")
        << QByteArray("x[<!-- <b>y</b> -->]z") << QByteArray("x[<b>y</b>]z");
    // Line ends at the edges of the selection are skipped when looking for the comment, and are
    // still there and selected afterwards.
    QTest::newRow("selected comment with line ends around it")
        << QByteArray("[\r\n<!-- a -->\r\n]b") << QByteArray("[\r\na\r\n]b");
    // A CR alone ends a line too; otherwise the whole page would count as one line and be wrapped.
    QTest::newRow("lone CR line ends")
        << QByteArray("a\rb|c\rd") << QByteArray("a\r<!-- b|c -->\rd");
    QTest::newRow("last line without a line end")
        << QByteArray("a\nb|") << QByteArray("a\n<!-- b| -->");
}

void test_line_edits::toggle_comment() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const marked page = unmark(before);
    QCOMPARE(applied(page, line_edits::toggle_comment(page.page, page.chosen)), after);
}

void test_line_edits::indent_and_outdent_data() {
    // Both results start from the same page; outdented is not the indented page taken back.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("indentation");
    QTest::addColumn<QByteArray>("indented");
    QTest::addColumn<QByteArray>("outdented");
    QTest::newRow("caret's line by a tab")
        << QByteArray("a\r\nb|c\r\nd") << QByteArray("\t") << QByteArray("a\r\n\tb|c\r\nd")
        << QByteArray("unchanged");
    // The empty line gets no indentation, which would leave trailing blanks. Outdenting finds
    // nothing to remove on any line, so there is no edit.
    QTest::newRow("selected lines, empty line left alone")
        << QByteArray("[a\n\nb]\nc") << QByteArray("  ") << QByteArray("[  a\n\n  b]\nc")
        << QByteArray("unchanged");
    // The selection ends before the first byte of "  c", so that line is not part of it and keeps
    // its blanks both ways.
    QTest::newRow("selection ending at a line start leaves that line")
        << QByteArray("x\n[  a\n  b\n]  c") << QByteArray("  ")
        << QByteArray("x\n[    a\n    b\n]  c") << QByteArray("x\n[a\nb\n]  c");
    QTest::newRow("selection inside a line takes the whole line")
        << QByteArray("\tab[c]d") << QByteArray("\t") << QByteArray("\t\tab[c]d")
        << QByteArray("ab[c]d");
    // With a step of four, five blanks shrink to one, and a line with a single blank loses just
    // that one.
    QTest::newRow("outdent takes at most one step of blanks")
        << QByteArray("[     a\n b]") << QByteArray("    ") << QByteArray("[         a\n     b]")
        << QByteArray("[ a\nb]");
    // Outdenting removes the first tab, which lies before the caret, so the caret goes from 1 to
    // 0; indenting moves it from 1 to 2.
    QTest::newRow("caret in the indentation taken away goes to the line start")
        << QByteArray("\t|\tx") << QByteArray("\t") << QByteArray("\t\t|\tx") << QByteArray("|\tx");
    QTest::newRow("CR LF page, several lines")
        << QByteArray("[\ta\r\n\tb\r\n]") << QByteArray("\t") << QByteArray("[\t\ta\r\n\t\tb\r\n]")
        << QByteArray("[a\r\nb\r\n]");
    // Outdent does treat the blank-only line: its three blanks go although the step is a tab, so
    // blanks count towards a tab step as well.
    QTest::newRow("blank-only lines are not indented")
        << QByteArray("[a\n   \nb]") << QByteArray("\t") << QByteArray("[\ta\n   \n\tb]")
        << QByteArray("[a\n\nb]");
}

void test_line_edits::indent_and_outdent() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, indentation);
    QFETCH(QByteArray, indented);
    QFETCH(QByteArray, outdented);
    const marked page = unmark(before);
    QCOMPARE(applied(page, line_edits::indent_lines(page.page, page.chosen, indentation)),
             indented);
    QCOMPARE(applied(page, line_edits::outdent_lines(page.page, page.chosen, indentation)),
             outdented);
}

void test_line_edits::page_indentation_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("indentation");
    // With nothing to learn from, the answer is a tab.
    QTest::newRow("no indented line") << QByteArray("<p>\n<b>") << QByteArray("\t");
    QTest::newRow("tabs") << QByteArray("<ul>\n\t<li>\n\t\t<b>") << QByteArray("\t");
    // The indented lines have 4, 2 and 6 blanks, and the smallest of these is taken as one step.
    QTest::newRow("fewest blanks")
        << QByteArray("<ul>\n    <li>\n  <li>\n      <b>") << QByteArray("  ");
    // A single blank is too little to count as a step, even on two lines, so the tab is used.
    QTest::newRow("one blank is no indentation") << QByteArray("a\n b\n c") << QByteArray("\t");
    // The line of two blanks has no text after them; if it counted, it would compete with the one
    // tab line.
    QTest::newRow("blank-only lines do not count") << QByteArray("a\n  \n\tb") << QByteArray("\t");
    // Two lines start with a tab and one with blanks, so the majority decides.
    QTest::newRow("more tab lines than blank lines")
        << QByteArray("\ta\n\tb\n    c") << QByteArray("\t");
}

void test_line_edits::page_indentation() {
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, indentation);
    QCOMPARE(line_edits::page_indentation(page), indentation);
}

void test_line_edits::change_case_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("upper");
    QTest::addColumn<QByteArray>("lower");
    QTest::newRow("ascii") << QByteArray("<[Div Class]=x>") << false
                           << QByteArray("<[DIV CLASS]=x>") << QByteArray("<[div class]=x>");
    // Sharp s and the micro sign have no capital within Latin-1, so their bytes stay, while E9 and
    // C9 change into each other.
    QTest::newRow("8-bit Latin-1 letters, sharp s and micro stay")
        << QByteArray("[\xe9\xdf\xb5\xc9]") << false << QByteArray("[\xc9\xdf\xb5\xc9]")
        << QByteArray("[\xe9\xdf\xb5\xe9]");
    // These pairs do not lie at the usual distance of 20 hex: 9A goes to 8A, but FF goes to 9F.
    // The letters are lower case already, so the other direction gives no edit.
    QTest::newRow("8-bit Windows-1252 pairs")
        << QByteArray("[\x9a\x9c\x9e\xff]") << false << QByteArray("[\x8a\x8c\x8e\x9f]")
        << QByteArray("unchanged");
    // A letter of two bytes changes as one character: C3 A9 becomes C3 89.
    QTest::newRow("utf-8 letters") << QByteArray("[\xc3\xa9t\xc3\xa9]") << true
                                   << QByteArray("[\xc3\x89T\xc3\x89]") << QByteArray("unchanged");
    // E9 followed by "z" is not valid UTF-8. The byte has to survive as it is rather than become a
    // replacement character, while the letters around it still change.
    QTest::newRow("utf-8 with a stray byte kept")
        << QByteArray("[a\xe9z]") << true << QByteArray("[A\xe9Z]") << QByteArray("unchanged");
    // The length of 6 is given because the text holds a NUL, where a plain literal would end. The
    // literal is split after \x7f so that the "b" is not read as another hex digit.
    QTest::newRow("8-bit NUL and controls kept") << QByteArray(
                                                        "[a\0\x7f"
                                                        "b]",
                                                        6)
                                                 << false
                                                 << QByteArray(
                                                        "[A\0\x7f"
                                                        "B]",
                                                        6)
                                                 << QByteArray("unchanged");
    // A caret selects no letters, so the command does not reach for the word around it.
    QTest::newRow("no selection") << QByteArray("ab|c") << false << QByteArray("unchanged")
                                  << QByteArray("unchanged");
}

void test_line_edits::change_case() {
    QFETCH(QByteArray, before);
    QFETCH(bool, utf8);
    QFETCH(QByteArray, upper);
    QFETCH(QByteArray, lower);
    // The same bytes mean different letters in the two encodings, so each row states which one its
    // page uses.
    const auto encoding = utf8 ? page_format::encoding::utf8 : page_format::encoding::eight_bit;
    const marked page = unmark(before);
    using line_edits::letter_case;
    QCOMPARE(applied(page,
                     line_edits::change_case(page.page, page.chosen, letter_case::upper, encoding)),
             upper);
    QCOMPARE(applied(page,
                     line_edits::change_case(page.page, page.chosen, letter_case::lower, encoding)),
             lower);
}

void test_line_edits::touched_lines_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("lines");
    // The result covers the caret's line without its line end.
    QTest::newRow("caret") << QByteArray("a\r\nb|c\r\nd") << QByteArray("a\r\n[bc]\r\nd");
    // As with indenting, a selection that ends at the start of a line does not touch that line.
    QTest::newRow("ends at a CR LF line start")
        << QByteArray("a\r\n[bc\r\n]d") << QByteArray("a\r\n[bc]\r\nd");
    // The selected line end belongs to the line before it, so "ab" is touched and "c" is not.
    QTest::newRow("only a line end selected") << QByteArray("ab[\r\n]c") << QByteArray("[ab]\r\nc");
    // An empty page still has one line, of length 0 at offset 0.
    QTest::newRow("empty page") << QByteArray("|") << QByteArray("|");
}

void test_line_edits::touched_lines() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, lines);
    const marked page = unmark(before);
    const line_edits::selection touched = line_edits::touched_lines(page.page, page.chosen);
    QByteArray shown = page.page;
    // touched_lines() returns a selection rather than an edit, so the marks are set here and not
    // by applied(). An empty line is shown as a caret.
    if (touched.length == 0) {
        shown.insert(touched.start, '|');
    } else {
        shown.insert(touched.start + touched.length, ']');
        shown.insert(touched.start, '[');
    }
    QCOMPARE(shown, lines);
}

// The commands work on plain bytes, so no application object is created.
QTEST_APPLESS_MAIN(test_line_edits)
#include "test_line_edits.moc"
