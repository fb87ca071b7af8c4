// Tags as pairs (Go To Matching Tag, the marks on a tag pair) and the element around a
// selection (Select Element): a table of cases, real pages, and random pages against the plain
// loops of tests/support/tag_structure_reference.h, through indexes whose points lie a few
// bytes apart so that every page crosses many of them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include "html/tag_structure.h"
#include "support/tag_structure_reference.h"
#include "support/test_support.h"

using namespace tag_structure;

namespace {

// A page written with markers: '|' the caret, '@' where the caret should go; '[' and ']' a
// selection, '{' and '}' the element expected around it. The markers are taken out.
struct marked {
    // The text once the markers are out; every offset below counts bytes in this array, not in the
    // marked text.
    QByteArray page;
    // -1 means the marker did not occur. The tests read that as an expectation: no '@' means no
    // partner, no '{' means no element.
    qsizetype caret = -1, target = -1, sel_start = -1, sel_end = -1, el_start = -1, el_end = -1;
};

// Turns a marked row into a page and offsets in one pass. "|<b>bold@</b>" gives the page
// "<b>bold</b>" with caret 0 and target 7. A marker written twice keeps its last place, and a page
// can't contain any of the seven marker characters as text.
marked unmark(const QByteArray& text) {
    marked m;
    for (const char c : text) {
        qsizetype* slot = c == '|'   ? &m.caret
                          : c == '@' ? &m.target
                          : c == '[' ? &m.sel_start
                          : c == ']' ? &m.sel_end
                          : c == '{' ? &m.el_start
                          : c == '}' ? &m.el_end
                                     : nullptr;
        // The size so far is the offset of the next byte kept, so a marker stands in front of the
        // byte that follows it, or at the page's end.
        if (slot) {
            *slot = m.page.size();
        } else {
            m.page += c;
        }
    }
    return m;
}

// Percent-encodes a page for failure messages, leaving the characters of markup readable. Line
// ends and bytes above 127 show as %0D, %0A or %FF, so the result is plain ASCII and the exact
// bytes can be recovered.
QString show(const QByteArray& page) {
    return QString::fromLatin1(page.toPercentEncoding(" <>/=\"'!-"));
}

// Reads the fixture pages from the directory the build passes in as TAG_FIXTURES.
QList<QByteArray> real_pages() {
    QList<QByteArray> pages;
    const QDir fixtures(QStringLiteral(TAG_FIXTURES));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.html")})) {
        QFile file(fixtures.filePath(name));
        // A file that can't be opened is left out without a message, so the caller has to check
        // how many pages came back.
        if (file.open(QIODevice::ReadOnly)) pages.append(file.readAll());
    }
    return pages;
}

// A random page from pieces that make tags, comments, scripts, quotes and line ends meet.
QByteArray random_page(QRandomGenerator& random, int pieces) {
    // Many pieces are halves on purpose: a lone quote, "<!--" or "<a href=\"" changes the meaning
    // of whatever happens to follow. "\xc3\xa9" is one character in UTF-8, while "\xff" is not
    // valid UTF-8 at all. The pieces are appended as C strings, so none may hold a zero byte.
    static const char* const parts[] = {"<b>",
                                        "</b>",
                                        "<B>",
                                        "</B >",
                                        "<i>",
                                        "</i>",
                                        "<div>",
                                        "</div>",
                                        "<p>",
                                        "</p>",
                                        "<li>",
                                        "</li>",
                                        "<br>",
                                        "</br>",
                                        "<img src=x>",
                                        "<div/>",
                                        "<a href=\"",
                                        "\">",
                                        "'",
                                        "\"",
                                        "=",
                                        ">",
                                        "<",
                                        "</",
                                        "<!--",
                                        "-->",
                                        "<!DOCTYPE html>",
                                        "<?x?>",
                                        "<script>",
                                        "</script>",
                                        "<style>",
                                        "</SCRIPT\n>",
                                        " ",
                                        "\r\n",
                                        "\r",
                                        "\n",
                                        "x",
                                        "text ",
                                        "\xc3\xa9",
                                        "\xff",
                                        "<a title='1 > 0'>",
                                        "</a>",
                                        "<td>",
                                        "<tr>",
                                        "</table>",
                                        "<table>",
                                        "/",
                                        "<ul>",
                                        "</ul>"};
    QByteArray page;
    // The count is of pieces, not bytes. Zero pieces give an empty page, which index_follows_edits
    // uses for pure deletions.
    for (int i = 0; i < pieces; ++i) page += parts[random.bounded(int(std::size(parts)))];
    return page;
}

}  // namespace

// Each comparison puts the answer of tag_structure beside that of tag_reference for the same page.
// Qt Test calls a _data slot before the test of the same name and then runs that test once for
// each row.
class test_tag_structure : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Runs after every test function and every row. The spacing belongs to the class tag_index,
    // not to one index, so a small value set by one test would otherwise carry over into the next.
    void cleanup() { tag_index::set_spacing(64 * 1024); }
    void partner_of_tag_data();
    void partner_of_tag();
    void element_around_selection_data();
    void element_around_selection();
    void real_pages_agree_with_plain_loops();
    void random_pages_agree_with_plain_loops();
    void index_follows_edits();
    void budget_gives_up_and_goes_on();
};

// Rows with '@' expect a partner starting there; rows without it expect none. The caret may stand
// at any byte of the tag, from its '<' to just before its '>'.
void test_tag_structure::partner_of_tag_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("start tag to its end tag") << QByteArray("|<b>bold@</b>");
    QTest::newRow("caret inside the start tag") << QByteArray("<b|>bold@</b>");
    QTest::newRow("end tag back to its start tag") << QByteArray("@<b>bold</|b>");
    QTest::newRow("just before the end tag's >") << QByteArray("@<b>bold</b|>");
    // The inner div raises the depth and its end tag lowers it again, so the partner is the second
    // </div>, at 21, not the first, at 12.
    QTest::newRow("nested elements of the same name counted")
        << QByteArray("|<div><div>in</div>out@</div>");
    QTest::newRow("inner element of the same name") << QByteArray("<div>@<div>in</div|>out</div>");
    QTest::newRow("names without case") << QByteArray("|<DIV class=x>text@</div>");
    QTest::newRow("end tag with a blank") << QByteArray("@<P>x</p |>");
    QTest::newRow("comment holds no tags") << QByteArray("|<b><!-- </b> -->text@</b>");
    // "<!-->" has to count as a complete comment. Read as an opening only, it would swallow the
    // rest of the page and leave no partner.
    QTest::newRow("empty comment <!-->") << QByteArray("|<b><!-->@</b></b>");
    QTest::newRow("script contents hold no tags")
        << QByteArray("|<script>if (a</b>) s = '</p>';@</script>");
    // The braces are markers to unmark, so they leave the page too; this test does not read the
    // offsets they set.
    QTest::newRow("style contents hold no tags") << QByteArray("|<style>p > b { }@</style>");
    QTest::newRow("script end in capitals") << QByteArray("|<script>x<b>@</SCRIPT>");
    QTest::newRow("> in a quoted attribute value")
        << QByteArray("|<a title=\"1 > 0\" href='<x>'>link@</a>");
    // The search goes backwards here, and the </a> inside the attribute value must not count as a
    // tag on the way to offset 0.
    QTest::newRow("< and > in single quotes") << QByteArray("@<a href='</a>'>x</a|>");
    QTest::newRow("void element br") << QByteArray("|<br>text</br>");
    QTest::newRow("void element IMG in capitals") << QByteArray("<IMG| SRC=x>");
    QTest::newRow("self-closing tag") << QByteArray("|<div/>text</div>");
    QTest::newRow("self-closing with blank") << QByteArray("|<span />text</span>");
    // The slash is the value of href, so the tag stays open, unlike <div/> and <span /> above.
    QTest::newRow("slash inside an unquoted value is no self-closing")
        << QByteArray("|<a href=/>x@</a>");
    // The caret is at 3, which is the end of <b>. Ends are exclusive, so this position is outside
    // the tag.
    QTest::newRow("caret behind the >: no tag") << QByteArray("<b>|bold</b>");
    QTest::newRow("caret in text") << QByteArray("<b>bo|ld</b>");
    QTest::newRow("start tag never closed") << QByteArray("|<p>para");
    QTest::newRow("end tag that closes nothing") << QByteArray("text</|b>");
    // Pairs are matched by name alone: the <i> still open between them does not keep <b> from its
    // </b>.
    QTest::newRow("crossing pairs by name") << QByteArray("|<b><i>@</b></i>");
    QTest::newRow("stray end tag in front") << QByteArray("</b>|<b>x@</b>");
    QTest::newRow("CR LF, CR and LF lines") << QByteArray("|<ul>\r\n<li>a\r<li>b\n@</ul>\r\n");
    QTest::newRow("UTF-8 text") << QByteArray("|<p>\xc3\xa9t\xc3\xa9@</p>");
    QTest::newRow("8-bit bytes") << QByteArray("|<p>\xe9\xff\x80@</p>");
    QTest::newRow("doctype and processing instruction")
        << QByteArray("<!DOCTYPE html><?xml x?>|<html>@</html>");
    QTest::newRow("< followed by a blank is text") << QByteArray("|<b>a < b@</b>");
    // The quote never closes, so the <i> tag runs to the end of the page and takes the </b> with
    // it.
    QTest::newRow("unterminated tag takes the rest") << QByteArray("|<b>x<i title='y></b>");
}

// Checks a row three ways: against the plain loops, against the marked place, and by asking again
// from the partner, which must lead back to the first tag.
void test_tag_structure::partner_of_tag() {
    QFETCH(QByteArray, text);
    const marked m = unmark(text);
    const pair_result got = tag_pair_at(m.page, m.caret);
    const pair_result plain = tag_reference::pair_at(m.page, m.caret);
    QCOMPARE(got.result, plain.result);
    if (m.target < 0) {
        QCOMPARE(got.result, outcome::none);
    } else {
        QCOMPARE(got.result, outcome::found);
        QCOMPARE(got.partner.start, m.target);
        QCOMPARE(got.partner, plain.partner);
        // The reported tag has to be the one under the caret, start included and end excluded.
        QVERIFY(got.tag.start <= m.caret && m.caret < got.tag.end);
        // And back again.
        const pair_result back = tag_pair_at(m.page, got.partner.start);
        QCOMPARE(back.result, outcome::found);
        QCOMPARE(back.partner, got.tag);
    }
}

// The edges differ: a caret just before a start tag or an end tag belongs to that element, while a
// caret just behind the end tag belongs to the parent.
void test_tag_structure::element_around_selection_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("caret in text") << QByteArray("{<b>x[]y</b>}");
    QTest::newRow("caret in the start tag") << QByteArray("{<b[]>xy</b>}");
    QTest::newRow("caret before the start tag") << QByteArray("{[]<b>xy</b>}");
    QTest::newRow("caret in the end tag") << QByteArray("{<b>xy</[]b>}");
    QTest::newRow("caret before the end tag") << QByteArray("<div>{<b>xy[]</b>}</div>");
    QTest::newRow("caret behind an element: its parent") << QByteArray("{<div><b>xy</b>[]</div>}");
    // An element that equals the selection is not an answer; the next one out is. This lets a
    // repeated Select Element grow outwards.
    QTest::newRow("whole element selected: the one around it")
        << QByteArray("{<div>[<b>x</b>]</div>}");
    QTest::newRow("outermost element selected: nothing") << QByteArray("[<b>x</b>]");
    // Without an end tag the p has no extent to select, so the div is the nearest element.
    QTest::newRow("an unclosed p is passed over") << QByteArray("{<div><p>a[]b</div>}");
    QTest::newRow("nested of the same name") << QByteArray("<div>{<div>[]</div>}</div>");
    QTest::newRow("selection over two elements") << QByteArray("{<div><b>[x</b><i>y]</i></div>}");
    QTest::newRow("selection ending in an end tag") << QByteArray("<div>{<b>[x</b]>}</div>");
    QTest::newRow("comment") << QByteArray("{<b><!-- <i> -->[]</b>}");
    QTest::newRow("script") << QByteArray("{<div><script>s = '<div>';</script>[]</div>}");
    QTest::newRow("void element inside") << QByteArray("{<p>a<br[]>b</p>}");
    QTest::newRow("no element") << QByteArray("a[]b");
    // Both elements hold the caret at 7: b spans 0-11 and i spans 3-15. The one that starts last
    // is expected, although it is the longer of the two.
    QTest::newRow("crossing") << QByteArray("<b>{<i>x[]</b></i>}");
}

// The plain loops must agree on result and range even where no element is expected; after that the
// row's own braces decide.
void test_tag_structure::element_around_selection() {
    QFETCH(QByteArray, text);
    const marked m = unmark(text);
    const range selection{m.sel_start, m.sel_end};
    const element_result got = element_around(m.page, selection);
    const element_result plain = tag_reference::element_around(m.page, selection);
    QCOMPARE(got.result, plain.result);
    QCOMPARE(got.element, plain.element);
    if (m.el_start < 0) {
        QCOMPARE(got.result, outcome::none);
    } else {
        QCOMPARE(got.result, outcome::found);
        QCOMPARE(got.element, (range{m.el_start, m.el_end}));
    }
}

void test_tag_structure::real_pages_agree_with_plain_loops() {
    QList<QByteArray> pages = real_pages();
    // Catches a fixture that is missing or unreadable, which real_pages would skip in silence.
    QCOMPARE(pages.size(), 2);
    // And a few more of the documentation on this machine, when it is there.
    QStringList more;
    for (const char* path : {"/usr/share/doc/libffi8/html/Types.html",
                             "/usr/share/doc/libxslt1-dev/html/html/libxslt-xslt.html",
                             "/usr/share/doc/python3/python-policy.html"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) pages.append(file.readAll());
    }
    tag_index::set_spacing(97);
    for (const QByteArray& page : pages) {
        const tag_reference::scan plain = tag_reference::tags_of(page);
        // An almost empty tag list would let the loop below pass without testing much.
        QVERIFY(plain.tags.size() > 50);
        // Braces are needed: with parentheses this line would declare a function. The one index
        // serves all questions about the page, so later answers can build on points made by
        // earlier ones.
        tag_index index{text_rope(page)};
        for (const tag& t : plain.tags) {
            // The first and last byte of each tag, the two edges where an offset wrong by one
            // would show.
            for (const qsizetype at : {t.start, t.end - 1}) {
                const pair_result got = tag_pair_at(index, at);
                const pair_result want = tag_reference::pair_at(page, at);
                QCOMPARE(got.result, want.result);
                QCOMPARE(got.partner, want.partner);
                const element_result around = element_around(index, {at, at});
                const element_result want_around = tag_reference::element_around(page, {at, at});
                QCOMPARE(around.result, want_around.result);
                QCOMPARE(around.element, want_around.element);
            }
        }
        // The whole page is one html element on these pages.
        const pair_result html = tag_pair_at(page, page.indexOf("<html"));
        QCOMPARE(html.result, outcome::found);
        QCOMPARE(html.partner.start, page.lastIndexOf("</html>"));
    }
}

void test_tag_structure::random_pages_agree_with_plain_loops() {
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    for (int round = 0; round < 400; ++round) {
        // One to 60 pieces, so the page is never empty.
        const QByteArray page = random_page(random, 1 + random.bounded(60));
        tag_index::set_spacing(8 + random.bounded(60));
        tag_index index{text_rope(page)};
        // The page goes in last because its percent codes could be taken for place markers: '?'
        // becomes %3F, and a later arg() could replace the %3. For the same reason the messages
        // below fill in their own part before joining it on.
        const QString where =
            QStringLiteral("seed %1 round %2 page %3").arg(seed).arg(round).arg(show(page));
        // The position behind the last byte is asked too, since a caret can stand there.
        for (qsizetype at = 0; at <= page.size(); ++at) {
            const pair_result got = tag_pair_at(index, at);
            const pair_result want = tag_reference::pair_at(page, at);
            QVERIFY2(got.result == want.result && got.partner == want.partner,
                     qPrintable(where + QStringLiteral(" at %1").arg(at)));
        }
        for (int i = 0; i < 20; ++i) {
            qsizetype a = random.bounded(int(page.size() + 1));
            // A third of the draws repeat a, giving a caret; the others are mostly real
            // selections, put in order by the swap.
            qsizetype b = random.bounded(3) == 0 ? a : random.bounded(int(page.size() + 1));
            if (a > b) std::swap(a, b);
            const element_result got = element_around(index, {a, b});
            const element_result want = tag_reference::element_around(page, {a, b});
            QVERIFY2(got.result == want.result && got.element == want.element,
                     qPrintable(where + QStringLiteral(" selection %1-%2").arg(a).arg(b)));
            // Pressed again: the element around that one.
            if (got.result == outcome::found) {
                // Feeding the found range back in tests the rule that a fully selected element
                // yields the one around it.
                const element_result outer = element_around(index, got.element);
                const element_result want_outer = tag_reference::element_around(page, got.element);
                QVERIFY2(outer.result == want_outer.result && outer.element == want_outer.element,
                         qPrintable(where + QStringLiteral(" around %1-%2").arg(a).arg(b)));
            }
        }
    }
}

// One index lives through 300 random edits and is compared with the plain loops after each of
// them.
void test_tag_structure::index_follows_edits() {
    // An index kept over edits answers as a fresh one: the points behind a change go.
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    tag_index::set_spacing(16);
    text_rope text(random_page(random, 80));
    tag_index index(text);
    for (int round = 0; round < 300; ++round) {
        const qsizetype at = random.bounded(int(text.size() + 1));
        // Removes up to five bytes, cut to what is left behind at; at the very end of the text
        // nothing is removed.
        const qsizetype removed = std::min<qsizetype>(random.bounded(6), text.size() - at);
        text = text.replaced(at, removed, random_page(random, random.bounded(3)));
        // Must come after each edit and before the next question, since the index would otherwise
        // still answer for the previous text.
        index.follow(text);
        const QByteArray page = text.bytes();
        // Besides checking, these questions make the index read the text again, so the next edit
        // has points to invalidate.
        for (int probe = 0; probe < 10; ++probe) {
            const qsizetype p = random.bounded(int(page.size() + 1));
            const pair_result got = tag_pair_at(index, p);
            const pair_result want = tag_reference::pair_at(page, p);
            QVERIFY2(got.result == want.result && got.partner == want.partner,
                     qPrintable(QStringLiteral("seed %1 round %2 at %3 page %4")
                                    .arg(seed)
                                    .arg(round)
                                    .arg(p)
                                    .arg(show(page))));
        }
    }
}

void test_tag_structure::budget_gives_up_and_goes_on() {
    // A pair near the end of a 400 KB page: with a budget of 64 KB the first questions give up,
    // and each one asked again reads on from the points the last one left, until the answer
    // comes. A pair farther apart than the budget is never found within it.
    const QByteArray filler = QByteArray("<i>x</i> text ").repeated(15000);
    const QByteArray page = "<div>" + filler + "<b>near</b>" + filler + "</div>";
    tag_index::set_spacing(16 * 1024);
    tag_index index{text_rope(page)};
    const qsizetype budget = 64 * 1024;
    const qsizetype near = page.indexOf("<b>near");
    int asked = 0;
    pair_result got;
    do {
        got = tag_pair_at(index, near, budget);
        // The limit of 20 turns an index that makes no progress into a failure below instead of an
        // endless loop.
        ++asked;
    } while (got.result == outcome::gave_up && asked < 20);
    QCOMPARE(got.result, outcome::found);
    QCOMPARE(got.partner.start, near + 7);
    // The pair lies more than three budgets of 65536 bytes into the page, so an answer on the
    // first or second question would mean that the budget was not kept.
    QVERIFY(asked >= 3);
    // Asked only once: the points left by the loop above already reach this place, and the way
    // back to the start tag is short.
    QCOMPARE(tag_pair_at(index, near + 8, budget).partner.start, near);
    element_result around;
    for (int i = 0; i < 5 && around.result != outcome::found; ++i) {
        around = element_around(index, {near + 4, near + 4}, budget);
    }
    QCOMPARE(around.element, (range{near, near + 11}));
    // The outer div's end tag is 420016 bytes away. Without a budget, the next two lines find that
    // pair from either end.
    QCOMPARE(tag_pair_at(index, 0, budget).result, outcome::gave_up);
    QCOMPARE(tag_pair_at(index, 0).partner.start, page.size() - 6);
    QCOMPARE(tag_pair_at(index, page.size() - 3).partner.start, 0);
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(test_tag_structure)
#include "test_tag_structure.moc"
