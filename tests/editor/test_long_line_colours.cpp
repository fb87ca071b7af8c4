// The long-line view colours HTML as the widget's view does: each byte of each row gets the same
// colour from html_colouring as from the widget's styles.

#include <Qsci/qsciscintillabase.h>

#include <QRandomGenerator>
#include <QTest>

#include "editor/page_editor.h"
#include "html/html_colouring.h"
#include "support/test_support.h"

namespace {

using sci = QsciScintillaBase;

QColor lexer_colour_at(page_editor* editor, qsizetype position) {
    const long style =
        editor->SendScintilla(sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position));
    const long bgr = editor->SendScintilla(sci::SCI_STYLEGETFORE, style);
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

}  // namespace

class test_long_line_colours : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void same_colours_as_the_lexer_data();
    void same_colours_as_the_lexer();
    void colours_of_a_slice_follow_a_change();
    void changes_in_two_places_cost_the_bytes_near_each();
    void kept_states_follow_random_changes();
};

void test_long_line_colours::same_colours_as_the_lexer_data() {
    QTest::addColumn<QByteArray>("html");
    // Compared from this text on (0: the whole row): scripts are shown in the text colour.
    QTest::addColumn<QByteArray>("compared_from");
    QTest::newRow("tag with quoted attributes")
        << QByteArray("<a href=\"x.htm\" title='t'>link</a>") << QByteArray();
    QTest::newRow("unquoted value") << QByteArray("<td width=10 align=left>x</td>") << QByteArray();
    QTest::newRow("upper case") << QByteArray("<P ALIGN=\"center\">Some <B>bold</B></P>")
                                << QByteArray();
    QTest::newRow("entity in text")
        << QByteArray("fish &amp; chips &#169; &nbsp;end") << QByteArray();
    QTest::newRow("comment") << QByteArray("a<!-- note - with -- dashes -->b") << QByteArray();
    QTest::newRow("text after a comment")
        << QByteArray("<!-- c -->\r\nsix <b>x</b>") << QByteArray();
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE html><html>") << QByteArray();
    QTest::newRow("self-closing tag") << QByteArray("<br/><img src=\"a.png\" />") << QByteArray();
    QTest::newRow("a lone angle bracket") << QByteArray("a < b and c > d") << QByteArray();
    QTest::newRow("spaces around equals")
        << QByteArray("<div class = \"x\" id =y>z</div>") << QByteArray();
    QTest::newRow("attribute without value")
        << QByteArray("<input checked disabled>") << QByteArray();
    QTest::newRow("lines") << QByteArray("<ul>\r\n<li class=\"a\">one</li>\r\n</ul>\r\n")
                           << QByteArray();
    QTest::newRow("minified") << QByteArray(
                                     "<div class=\"nav\"><a href=\"/\" data-id=\"7\">home</a><span "
                                     "role=\"x\">&amp;</span>"
                                     "</div><p id=p1>text</p>")
                              << QByteArray();
    QTest::newRow("after a script") << QByteArray(
                                           "<script type=\"text/javascript\">if (a<b && c>d) "
                                           "x('<p>');</script><p class=x>&amp;")
                                    << QByteArray("</script>");
    QTest::newRow("after a script holding a comment's start")
        << QByteArray("<script>var s = \"<!--\", t = '<a title=\"';</script><b class=x>b</b>")
        << QByteArray("</script>");
    QTest::newRow("after a style")
        << QByteArray("<STYLE>p > b { color: red }</STYLE><b id=y>") << QByteArray("</STYLE>");
}

void test_long_line_colours::same_colours_as_the_lexer() {
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, compared_from);
    auto editor = test_support::make_editor();
    editor->set_text_bytes(html);
    editor->SendScintilla(sci::SCI_COLOURISE, 0L, -1L);
    html_colouring::state state;
    const qsizetype first = compared_from.isEmpty() ? 0 : html.indexOf(compared_from);
    QVERIFY(first >= 0);
    // The kept states, which pass runs of bytes without stepping through them, are the states
    // of stepping through every byte.
    html_colouring kept(
        [&html](qsizetype position, qsizetype) { return html.constData() + position; });
    for (qsizetype i = 0; i < html.size(); ++i) {
        QVERIFY2(kept.state_at(i, html.size()) == state,
                 qPrintable(QStringLiteral("state before byte %1").arg(i)));
        const QColor ours =
            html_colouring::colour(html_colouring::step(state, html.constData(), i, html.size()));
        if (i < first) continue;
        const QColor lexer = lexer_colour_at(editor.get(), i);
        if (ours != lexer) {
            QFAIL(qPrintable(QStringLiteral("byte %1 ('%2' in \"%3\"): %4, the lexer %5")
                                 .arg(i)
                                 .arg(QChar::fromLatin1(html[i]))
                                 .arg(QString::fromLatin1(html))
                                 .arg(ours.name(), lexer.name())));
        }
    }
}

// The states kept every 4 KB follow a change before them: a quote opened near the start
// colours the rest of the page as a value, as a colouring made afresh does.
void test_long_line_colours::colours_of_a_slice_follow_a_change() {
    QByteArray page;
    while (page.size() < 20000) page += "<b class=x>text</b>";
    const auto read = [&page](qsizetype position, qsizetype) {
        return page.constData() + position;
    };
    html_colouring kept(read);
    const qsizetype far = page.indexOf("text", 15000);
    html_colouring::state before = kept.state_at(far, page.size());
    QCOMPARE(
        html_colouring::colour(html_colouring::step(before, page.constData(), far, page.size())),
        QColor(Qt::black));
    page.insert(9, '"');  // class="x>text</b> ... and never closed
    kept.changed(9, 0, 1);
    html_colouring fresh(read);
    const html_colouring::state expected = fresh.state_at(far, page.size());
    const html_colouring::state found = kept.state_at(far, page.size());
    QCOMPARE(found.mode, expected.mode);
    QCOMPARE(found.quote, expected.quote);
    html_colouring::state at_far = found;
    QCOMPARE(
        html_colouring::colour(html_colouring::step(at_far, page.constData(), far, page.size())),
        QColor(0, 112, 0));
}

// Keys typed at the top of a large page and far down it before any look there (a paint shows
// the top only): a look at the end reads from each change to where its states agree again,
// not from the first change to the end.
void test_long_line_colours::changes_in_two_places_cost_the_bytes_near_each() {
    QByteArray page;
    while (page.size() < 1000000) page += "<b class=x>text</b> and <i>more</i>\r\n";
    qsizetype read_bytes = 0;
    const auto read = [&](qsizetype position, qsizetype length) {
        read_bytes += length;
        return page.constData() + position;
    };
    html_colouring kept(read);
    kept.state_at(page.size() - 1, page.size());
    for (const qsizetype at : {qsizetype(100), qsizetype(400000), qsizetype(101)}) {
        page.insert(at, 'x');
        kept.changed(at, 0, 1);
    }
    read_bytes = 0;
    const html_colouring::state found = kept.state_at(page.size() - 1, page.size());
    QVERIFY2(read_bytes < 64 * 1024, qPrintable(QString::number(read_bytes)));
    html_colouring fresh(read);
    QVERIFY(found == fresh.state_at(page.size() - 1, page.size()));
}

// Random changes to a page of markup, a few at a time, each time followed by looks after the
// changes and anywhere: the kept states give what a colouring made afresh over the changed page
// gives. A quote put in or taken out changes the state of all that follows it, so the page is
// mostly quoted values. ELVARIN_COLOUR_SEED=<n> replays a run.
void test_long_line_colours::kept_states_follow_random_changes() {
    QRandomGenerator random(test_support::random_seed("ELVARIN_COLOUR_SEED"));
    static const char* const pieces[] = {"\"",   "\"",  "\"",    "'",        "<",        ">",
                                         "<!--", "-->", "&amp;", "<script>", "</script>"};
    QByteArray page;
    while (page.size() < 60000) page += "<i a=\"x y\" b='z'>t</i>";
    const auto read = [&page](qsizetype position, qsizetype) {
        return page.constData() + position;
    };
    html_colouring kept(read);
    for (int round = 0; round < 300; ++round) {
        qsizetype last_change = 0;
        for (int change = 0; change < 1 + random.bounded(3); ++change) {
            const auto position = qsizetype(random.bounded(int(page.size())));
            if (random.bounded(2) == 0) {
                const QByteArray piece = pieces[random.bounded(int(std::size(pieces)))];
                page.insert(position, piece);
                kept.changed(position, 0, piece.size());
            } else {
                const qsizetype removed =
                    std::min<qsizetype>(1 + random.bounded(3), page.size() - position);
                page.remove(position, removed);
                kept.changed(position, removed, 0);
            }
            last_change = position;
        }
        html_colouring fresh(read);
        for (int look = 0; look < 3; ++look) {
            const qsizetype at =
                look == 0 ? std::min<qsizetype>(page.size() - 1, last_change + random.bounded(9000))
                          : qsizetype(random.bounded(int(page.size())));
            const html_colouring::state found = kept.state_at(at, page.size());
            const html_colouring::state expected = fresh.state_at(at, page.size());
            QVERIFY2(found == expected,
                     qPrintable(QStringLiteral("round %1, state at %2").arg(round).arg(at)));
        }
    }
}

QTEST_MAIN(test_long_line_colours)
#include "test_long_line_colours.moc"
