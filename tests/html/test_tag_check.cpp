// Check Tags on the reader: each kind of broken page gives the finding at the tag that causes
// it, worded as the window shows it; what a browser reads without surprise (optional end tags
// left out, void elements, tags inside raw text) gives none; one cause gives one finding. Then
// where a finding is (line and column on every kind of line end, in bytes or in UTF-8
// characters), findings of random pages in order and in the page, and cancelling.

#include <QRandomGenerator>
#include <QTest>

#include "html/tag_check.h"
#include "support/test_support.h"

using namespace tag_structure;

namespace {

// "position: text" for each finding, the other position given as a byte offset.
QStringList described(const std::vector<finding>& found) {
    // finding_text takes the other place as finished text, so the tests can pass a byte offset and
    // need no line and column here.
    QStringList out;
    for (const finding& f : found) {
        out << QStringLiteral("%1: %2")
                   .arg(f.position)
                   .arg(QString::fromStdString(finding_text(f, std::to_string(f.other_position))));
    }
    return out;
}

}  // namespace

// Two tables give pages with known results, the random test checks rules that hold whatever the
// page, and the last test covers progress and cancelling. Qt Test runs a _data slot before the
// slot it fills.
class test_tag_check : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void findings_data();
    void findings();
    void lines_and_columns_data();
    void lines_and_columns();
    void random_pages_give_ordered_findings();
    void cancel_stops_the_check();
};

// A row lists the findings of its page in full and in order, so an extra one fails as much as a
// missing one; an empty list means nothing may be reported. Positions are byte offsets from 0.
void test_tag_check::findings_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");
    // Rows that start with this have their offsets moved by 15. It also puts the page in standards
    // mode, where a <table> closes an open <p>; without a doctype it does not.
    const QByteArray html5 = "<!DOCTYPE html>";  // 15 bytes

    // What a browser reads as written.
    QTest::newRow("all closed") << QByteArray("<html><body><b>x</b><br><img src=a></body></html>")
                                << QStringList();
    // An open li, p, dt, dd or option is closed here by the next tag of its group, by a block or
    // by the end of its parent, and none of these closings may be reported.
    QTest::newRow("optional end tags left out")
        << QByteArray(
               "<ul><li>a<li>b</ul><p>one<p>two<div>x</div><dl><dt>t<dd>d</dl>"
               "<select><option>a<option>b</select>")
        << QStringList();
    QTest::newRow("table rows and cells left open")
        << QByteArray("<table><thead><tr><th>h<tbody><tr><td>a<td>b<tr><td>c</table>")
        << QStringList();
    QTest::newRow("caption whose end tag is left out")
        << QByteArray("<table><caption>c<tr><td>x</table>") << QStringList();
    // These have no content and no end tag. If one were kept as open, the end of the page would
    // report it as not closed.
    QTest::newRow("the editor's own void tags")
        << QByteArray(
               "<BASEFONT SIZE=3><BGSOUND SRC=a.wav><KEYGEN><IMAGE SRC=b.gif><ISINDEX>"
               "<HR><BR><WBR>")
        << QStringList();
    QTest::newRow("a frames page")
        << QByteArray(
               "<HTML><HEAD><TITLE>t</TITLE></HEAD>\r\n<FRAMESET ROWS = 50%,* >\r\n"
               "<FRAME SRC=\"a.htm\" NAME=\"a\">\r\n<FRAMESET COLS=50%,*>\r\n"
               "<FRAME SRC=\"b.htm\">\r\n<FRAME SRC=\"c.htm\" NORESIZE>\r\n</FRAMESET>\r\n"
               "</FRAMESET>\r\n</HTML>")
        << QStringList();
    // Had these inner tags been read as tags, <b> or <i> would be left open and </u> would be
    // stray. noscript is among them because a browser that runs scripts reads its content as text.
    QTest::newRow("tags inside raw text and RCDATA are text")
        << QByteArray(
               "<title><b></title><textarea><i></textarea><xmp></u></xmp>"
               "<iframe><s></iframe><noembed><q></noembed><noframes><em></noframes>"
               "<noscript><big></noscript>")
        << QStringList();
    // Nothing ends plaintext, not even its own end tag, and its being open at the end of the page
    // is no finding.
    QTest::newRow("tags after plaintext are text")
        << QByteArray("<plaintext></plaintext></div><b>") << QStringList();
    // In svg and math the section runs to ]]>, so neither the bare > nor the <i> counts. In plain
    // HTML the same characters would be a comment ending at the first >.
    QTest::newRow("CDATA in svg ends at ]]>")
        << QByteArray("<svg><![CDATA[ a > b ]]></svg><math><![CDATA[<i>]]></math>")
        << QStringList();
    QTest::newRow("--!> ends a comment") << QByteArray("<!-- a --!><b>x</b>") << QStringList();
    // After <!-- in a script, an inner <script> makes the next </script> close only that inner
    // one. Ending the script there would leave the second </script> stray.
    QTest::newRow("a script's comment holding a script")
        << QByteArray("<script><!-- document.write(\"<script></script>\") --></script><p>x")
        << QStringList();
    // The <p> is still open when its end tag comes. The row with <p><a> and a doctype below shows
    // the other case.
    QTest::newRow("no doctype: a table stays in its p")
        << QByteArray("<p><table><tr><td>x</table></p>") << QStringList();
    QTest::newRow("upper and lower case") << QByteArray("<DIV>x</div>") << QStringList();

    // Broken pages.
    QTest::newRow("stray end tag")
        << QByteArray("<p>x</b>") << QStringList{"4: </b> has no open <b>: a browser ignores it"};
    // </p> differs from other stray end tags: a browser does not drop it but makes an element of
    // it, so it has wording of its own.
    QTest::newRow("stray </p> makes an empty paragraph")
        << QByteArray("x</p>")
        << QStringList{"1: </p> has no open <p>: a browser makes an empty paragraph here"};
    // 15 bytes of doctype and the 16 of <p>x<div>y</div> put the </p> at 31. The <div> at 19 is
    // named as the cause.
    QTest::newRow("a block closes the p around it")
        << html5 + "<p>x<div>y</div></p>"
        << QStringList{
               "31: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<div> at 19 closed it)"};
    // The </b> at 34 must give nothing of its own; the one cause is the <div>, reported at the
    // </p>.
    QTest::newRow("<p><b>...<div>: the p closes though b is open")
        << html5 + "<p><b>x<div>y</div></b></p>"
        << QStringList{
               "38: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<div> at 22 closed it)"};
    QTest::newRow("<p><a>...<table> with a doctype")
        << html5 + "<p><a>x<table><tr><td>y</table></a></p>"
        << QStringList{
               "50: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<table> at 22 closed it)"};
    // After each stray </p> the next <p> starts afresh, so a finding names the block of its own
    // paragraph and not an earlier one.
    QTest::newRow("center, dir, summary, search, listing, xmp close a p")
        << QByteArray(
               "<p>a<center>b</center></p><p>a<dir>b</dir></p><p>a<summary>b</summary></p>"
               "<p>a<search>b</search></p><p>a<listing>b</listing></p><p>a<xmp>b</xmp></p>")
        << QStringList{
               "22: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<center> at 4 closed it)",
               "42: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<dir> at 30 closed it)",
               "70: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<summary> at 50 closed it)",
               "96: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<search> at 78 closed it)",
               "124: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<listing> at 104 closed it)",
               "144: </p> has no open <p>: a browser makes an empty paragraph here "
               "(<xmp> at 132 closed it)"};
    // The second <li> closes the first although a <div> lies between. Only the <div> is reported,
    // since the end tag of an <li> may be left out.
    QTest::newRow("<li><div>...<li>") << QByteArray("<ul><li><div>a<li>b</ul>")
                                      << QStringList{"14: <li> closes the <div> opened at 8"};
    // The <div> ends the head and starts the body without a tag, so both tags that come later are
    // ignored, and each gets a finding.
    QTest::newRow("a div in the head")
        << QByteArray("<html><head><div>x</div></head><body>y")
        << QStringList{
               "24: </head> has no open <head>: a browser ignores it (<div> at 12 closed it)",
               "31: <body> is out of place: a browser ignores it"};
    QTest::newRow("an end tag closes elements still open")
        << QByteArray("<div><span>x</div>")
        << QStringList{"12: </div> closes the <span> opened at 5"};
    // The <i> is opened again after </b>, so the </i> at 11 has something to close and gives no
    // second finding.
    QTest::newRow("crossing")
        << QByteArray("<b><i>x</b></i>")
        << QStringList{"7: </b> crosses <i> (opened at 3): a browser closes and reopens it"};
    QTest::newRow("crossing a block")
        << QByteArray("<b><div>x</b>y</div>")
        << QStringList{
               "9: </b> crosses <div> (opened at 3): a browser ends <b> before it and "
               "repeats <b> inside it"};
    // The stray tag must not close the cell or the table around it, or the end tags that follow
    // would be reported as well.
    QTest::newRow("one stray </div> in a table cell gives one finding")
        << QByteArray("<table><tr><td>x</div></td></tr></table>")
        << QStringList{"16: </div> has no open <div>: a browser ignores it"};
    // The first link is still open at the second <a>, at 17, but that one gets no finding as in
    // the next row: the slash at 0 is the cause and is reported once.
    QTest::newRow("XHTML-style <a/>: the link stays open")
        << QByteArray("<a name=\"x\"/>text<a href=y>z</a>")
        << QStringList{
               "0: <a/> is read as <a>: a browser ignores the slash and the element "
               "stays open"};
    QTest::newRow("a link inside a link")
        << QByteArray("<a href=1>x<a href=2>y</a>")
        << QStringList{"11: <a> inside the <a> opened at 0: a browser closes that one first"};
    // The two runs of text are reported apart, at 7 and 30. Such a finding starts at text and not
    // at a tag, which the random test has to allow for.
    QTest::newRow("text inside a table")
        << QByteArray("<table>text<tr><td>x</td></tr>more</table>")
        << QStringList{"7: text inside <table> is moved before the table",
                       "30: text inside <table> is moved before the table"};
    QTest::newRow("an element inside a table")
        << QByteArray("<table><div>x</div><tr><td>y</table>")
        << QStringList{"7: <div> inside <table> is moved before the table"};
    // The findings stand where the elements were opened, not at the end of the page, which lets
    // them be sorted with the others. The open <li> is left out, as its end tag is optional.
    QTest::newRow("end of page with elements open")
        << QByteArray("<ul><li>x\r\n<div>y")
        << QStringList{"0: end of page: <ul> opened at 0 is not closed",
                       "11: end of page: <div> opened at 11 is not closed"};
    QTest::newRow("a start tag out of place")
        << QByteArray("<td>x") << QStringList{"0: <td> is out of place: a browser ignores it"};
    QTest::newRow("</br> makes a line break")
        << QByteArray("a</br>")
        << QStringList{"1: </br> has no open <br>: a browser makes a line break here"};
    // The quote is never closed, so the > after y belongs to the value and does not end the tag.
    QTest::newRow("unterminated tag")
        << QByteArray("<b>x</b><a href=\"y>z")
        << QStringList{"8: <a> has no closing \">\": a browser drops it and the rest of the page"};
    QTest::newRow("unterminated comment")
        << QByteArray("x<!-- y")
        << QStringList{"1: <!-- is never closed: the rest of the page is a comment"};
}

void test_tag_check::findings() {
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    QCOMPARE(described(check_tags(page)), expected);
    // The rows are plain ASCII, so reading them as UTF-8 must change neither the offsets nor the
    // words.
    QCOMPARE(described(check_tags(page, nullptr, true)), expected);
}

void test_tag_check::lines_and_columns_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("expected");  // line:column of the first finding
    QTest::newRow("first line") << QByteArray("ab</b>") << false << "1:3";
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n  </b>") << false << "3:3";
    QTest::newRow("LF") << QByteArray("a\nb\n  </b>") << false << "3:3";
    QTest::newRow("CR") << QByteArray("a\rb\r  </b>") << false << "3:3";
    QTest::newRow("mixed, empty lines") << QByteArray("\r\n\n\r\r\nx</b>") << false << "5:2";
    // The same five bytes stand before the tag in this row and the next. They are two characters
    // in UTF-8, so the tag is in column 3; counted as bytes, it is in column 6.
    QTest::newRow("UTF-8 counts characters")
        << QByteArray("\xc3\xa9\xe2\x82\xac</b>") << true << "1:3";
    QTest::newRow("8-bit counts bytes") << QByteArray("\xc3\xa9\xe2\x82\xac</b>") << false << "1:6";
}

void test_tag_check::lines_and_columns() {
    QFETCH(QByteArray, page);
    QFETCH(bool, utf8);
    QFETCH(QString, expected);
    const std::vector<finding> found = check_tags(page, nullptr, utf8);
    // Ends the test when the count is wrong, before found[0] is read.
    QCOMPARE(found.size(), size_t(1));
    // The namespace has to be written out: inside this class the plain name means the test slot
    // lines_and_columns, which hides the function.
    const std::vector<line_column> at =
        tag_structure::lines_and_columns(page, {found[0].position}, utf8);
    QCOMPARE(QStringLiteral("%1:%2").arg(at[0].line).arg(at[0].column), expected);
    QCOMPARE(words_at(page, found[0].position, utf8), QByteArray("</b>"));
}

// Whatever the page, findings come in the order of their positions, each in the page, each at
// a tag ("<") where it is about a tag, each other position before the finding's own.
void test_tag_check::random_pages_give_ordered_findings() {
    // Whole tags are mixed with loose quotes, brackets and an unfinished <a href=", so joined
    // pieces also make tags and comments that never end.
    static const char* const parts[] = {
        "<b>",      "</b>",     "<i>",       "</I>",      "<div>",  "</div>",     "<p>",
        "</p>",     "<li>",     "</li>",     "<ul>",      "</ul>",  "<table>",    "<tr>",
        "<td>",     "</td>",    "</tr>",     "</table>",  "<br>",   "</br>",      "<span/>",
        "<!--",     "-->",      "<script>",  "</script>", "'",      "\"",         "=",
        ">",        "<",        " ",         "\r\n",      "x",      "<a href=\"", "</a>",
        "<option>", "<select>", "</select>", "<html>",    "<body>", "<svg>",      "</svg>"};
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    for (int round = 0; round < 3000; ++round) {
        QByteArray page;
        // bounded() leaves out its upper limit, so a page has 1 to 40 pieces.
        const int pieces = 1 + random.bounded(40);
        for (int i = 0; i < pieces; ++i) page += parts[random.bounded(int(std::size(parts)))];
        const std::vector<finding> found = check_tags(page);
        // A failure names the seed, the round and the page, so that the same page can be made
        // again.
        const QString where = QStringLiteral("seed %1 round %2 page %3")
                                  .arg(seed)
                                  .arg(round)
                                  .arg(QString::fromLatin1(page));
        for (size_t i = 0; i < found.size(); ++i) {
            const finding& f = found[i];
            QVERIFY2(f.position >= 0 && f.position <= page.size(), qPrintable(where));
            QVERIFY2(i == 0 || found[i - 1].position <= f.position, qPrintable(where));
            // The two may be equal: an element not closed at the end of the page is reported at
            // its own start tag, as with the <ul> at 0 in the table.
            QVERIFY2(f.other_position <= f.position, qPrintable(where));
            if (f.kind != problem::text_out_of_table)
                QVERIFY2(page[f.position] == '<', qPrintable(where));
        }
    }
}

void test_tag_check::cancel_stops_the_check() {
    const QByteArray page = QByteArray("<b>x</i>").repeated(100000);
    check_progress progress;
    // Set before the call, so the outcome does not depend on timing. A cancelled check gives an
    // empty list, not the findings so far.
    progress.cancel = true;
    QVERIFY(check_tags(page, &progress).empty());
    // The 100,000 stray </i> and the 100,000 open <b> make 200,000 findings. When the check has
    // run to its end, done equals the size of the page, 800,000 bytes.
    check_progress going;
    // Each </i> is stray; each <b> stays open to the end.
    QCOMPARE(check_tags(page, &going).size(), size_t(200000));
    QCOMPARE(going.done.load(), page.size());
}

// Starts a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(test_tag_check)
#include "test_tag_check.moc"
