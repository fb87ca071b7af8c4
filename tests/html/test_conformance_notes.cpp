// Conformance notes: each kind on a small page, and the look-alikes that HTML takes and that
// must give none (custom elements, data-*, aria-*, event handlers, role, SVG's own attributes,
// the words of HTML 4 on a page that asks for HTML 4 or for nothing).

#include <QTest>

#include "html/conformance_notes.h"

namespace {

// Each note as "line:column text".
QStringList notes_of(const QByteArray& page, bool utf8 = false) {
    // The null pointer leaves out the progress object, so this call has no cancel switch;
    // cancelled_check_gives_nothing covers that path.
    const std::vector<conformance::note> notes =
        conformance::conformance_notes(page, nullptr, utf8);
    // Turns a byte offset into "line:column". It takes the same utf8 flag as the check, so with
    // utf8 set the columns count characters and not bytes.
    const auto at = [&](qsizetype position) {
        const tag_structure::line_column lc =
            tag_structure::lines_and_columns(page, {position}, utf8).front();
        return std::to_string(lc.line) + ":" + std::to_string(lc.column);
    };
    QStringList out;
    for (const conformance::note& n : notes) {
        // A negative other_position means that the note points to no second place; note_text then
        // gets an empty string. A repeated id fills it, as in "(first at 2:7)".
        const std::string other = n.other_position >= 0 ? at(n.other_position) : std::string();
        out << QString::fromStdString(at(n.position) + " " + conformance::note_text(n, other));
    }
    return out;
}

}  // namespace

// The rows of notes_data each run through notes(), which compares the whole list, so a missing
// note, an extra one or a changed order fails the row. Cancelling needs a progress object and has
// its own test.
class test_conformance_notes : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void notes_data();
    void notes();
    void cancelled_check_gives_nothing();
};

// Expected positions count from 1. An element's note stands at its "<", an attribute's at the
// first letter of its name: in "<p colour=red>" that is column 4.
void test_conformance_notes::notes_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");
    // Both doctypes end with a newline, so the content of a row that uses them starts at 2:1
    // whatever the doctype's length.
    const QByteArray html5 = "<!DOCTYPE html>\n";
    const QByteArray html4 =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">\n";

    // Each kind.
    QTest::newRow("unknown element")
        << QByteArray("<p><foo>x</foo><Blockquot>")
        << QStringList{"1:4 Unknown element <FOO>", "1:16 Unknown element <BLOCKQUOT>"};
    QTest::newRow("unknown attribute")
        << QByteArray("<p colour=red>\n<a hrf=x href=y>")
        << QStringList{"1:4 Unknown attribute COLOUR on <P>", "2:4 Unknown attribute HRF on <A>"};
    // The note stands at the second writing, CLASS in column 12, and names are compared without
    // case.
    QTest::newRow("attribute given twice") << QByteArray("<p class=a CLASS=b id=x>")
                                           << QStringList{"1:12 Attribute CLASS given twice"};
    // Values are compared with case, so "Nav" is no repeat of "nav". Both later uses of "nav"
    // point back to the first at 2:7, not to the one just before them.
    QTest::newRow("id given again")
        << QByteArray("<ul>\n  <li id=\"nav\">a\n<li ID=nav>b<li id=Nav><li id=nav>")
        << QStringList{"3:5 The id \"nav\" is given again (first at 2:7)",
                       "3:28 The id \"nav\" is given again (first at 2:7)"};
    // An empty ALT counts as given; just the image with no ALT at all gets a note.
    QTest::newRow("image without alt")
        << QByteArray("<img src=a.gif><IMG SRC=b.gif ALT=\"\"><img alt=c>")
        << QStringList{"1:1 <IMG> without ALT"};
    QTest::newRow("obsolete words under the HTML5 doctype")
        << html5 +
               "<body bgcolor=white><center><font color=red>x</font></center>"
               "<table bgcolor=red border=1><tr><td nowrap>"
        << QStringList{"2:7 Obsolete attribute BGCOLOR on <BODY>",
                       "2:21 Obsolete element <CENTER>",
                       "2:29 Obsolete element <FONT>",
                       "2:69 Obsolete attribute BGCOLOR on <TABLE>",
                       "2:81 Obsolete attribute BORDER on <TABLE>",
                       "2:98 Obsolete attribute NOWRAP on <TD>"};
    QTest::newRow("frames under the HTML5 doctype")
        << html5 + "<frameset cols=\"50%,*\"><frame src=a.htm><frame src=b.htm></frameset>"
        << QStringList{"2:1 Obsolete element <FRAMESET>", "2:24 Obsolete element <FRAME>",
                       "2:41 Obsolete element <FRAME>"};
    QTest::newRow("legacy-compat doctype is HTML5's")
        << QByteArray("<!DOCTYPE html SYSTEM \"about:legacy-compat\"><center>")
        << QStringList{"1:45 Obsolete element <CENTER>"};
    QTest::newRow("HTML 3 words under the HTML5 doctype")
        << html5 + "<au>x</au><table cols=2>"
        << QStringList{"2:1 Obsolete element <AU>", "2:18 Obsolete attribute COLS on <TABLE>"};
    // FONT itself gives no note under this doctype, yet its attributes are still checked, so
    // COLOUR is reported.
    QTest::newRow("unknown attribute on an obsolete element, HTML 4")
        << html4 + "<font colour=red>" << QStringList{"2:7 Unknown attribute COLOUR on <FONT>"};
    // The two accented letters take two bytes each, so the second tag is at byte 13 but column 11.
    // The name of 60 letters is cut to 40 and followed by "...".
    QTest::newRow("UTF-8 names and a long one cut")
        << "<p d\xc3\xa9j\xc3\xa0=1><" + QByteArray(60, 'z') + ">"
        << QStringList{"1:4 Unknown attribute D\xc3\xa9J\xc3\xa0 on <P>",
                       "1:11 Unknown element <" + QString(40, QLatin1Char('Z')) + "...>"};

    // Look-alikes that HTML takes.
    QTest::newRow("custom elements")
        << QByteArray("<my-widget colour=x><x-y></x-y></my-widget>") << QStringList{};
    QTest::newRow("data, aria, event handlers, role")
        << QByteArray("<p data-x=1 aria-label=y onclick=z role=note class=c>") << QStringList{};
    QTest::newRow("HTML 4 words under an HTML 4 doctype")
        << html4 +
               "<body bgcolor=white><center><font color=red>x</font></center>"
               "<table bgcolor=red><tr><td nowrap>"
        << QStringList{};
    QTest::newRow("HTML 4 words with no doctype")
        << QByteArray(
               "<body bgcolor=white><center><font color=red face=Arial>x</font></center>"
               "<frameset><frame src=a.htm></frameset>")
        << QStringList{};
    // The text before the doctype is already content, so CENTER is judged as on a page without a
    // doctype.
    QTest::newRow("a doctype after the content counts for nothing")
        << QByteArray("<p>x<!DOCTYPE html><center>") << QStringList{};
    // FOO and its BAR would be unknown in HTML; inside SVG they must pass, even under the HTML5
    // doctype.
    QTest::newRow("SVG and MathML words")
        << html5 +
               "<svg viewBox=\"0 0 1 1\" xmlns:xlink=x><clipPath clipPathUnits=u><path d=M0 "
               "stroke-width=2 /></clipPath><foo bar=1 /></svg>"
               "<math><mi mathvariant=bold>x</mi></math>"
        << QStringList{};
    QTest::newRow("XHTML's words on html")
        << QByteArray("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=en lang=en>")
        << QStringList{};
    // The second P makes a browser open a copy of B, id included. The id is written once in the
    // source, so it must not count as a repeat.
    QTest::newRow("ids on tags a browser copies are written once")
        << QByteArray("<p><b id=x>one<p>two</b>") << QStringList{};
    QTest::newRow("void elements of old pages")
        << QByteArray("<bgsound src=a.wav loop=2><basefont size=3><isindex prompt=x>")
        << QStringList{};
}

// Runs with utf8 on, unlike the default of notes_of, because the row with accented names expects
// columns in characters.
void test_conformance_notes::notes() {
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    const QStringList actual = notes_of(page, true);
    if (actual != expected) qDebug() << actual;  // lists of other sizes are not shown
    QCOMPARE(actual, expected);
}

// Cancel is set before the call, so the check must give up without a note. The same object is then
// used again with cancel off: one note comes back, and done ends at 5, the length of "<foo>".
void test_conformance_notes::cancelled_check_gives_nothing() {
    tag_structure::check_progress progress;
    progress.cancel = true;
    QVERIFY(conformance::conformance_notes("<foo>", &progress).empty());
    progress.cancel = false;
    QCOMPARE(conformance::conformance_notes("<foo>", &progress).size(), std::size_t(1));
    QCOMPARE(progress.done.load(), qsizetype(5));
}

QTEST_GUILESS_MAIN(test_conformance_notes)
#include "test_conformance_notes.moc"
