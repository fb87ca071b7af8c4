// Check Tags: what it finds on a table of pages, where it says it is (line and column on every
// kind of line end, in bytes or in UTF-8 characters), and random pages against the plain loops
// of tests/support/tag_structure_reference.h.

#include <QRandomGenerator>
#include <QTest>

#include "html/tag_check.h"
#include "support/tag_structure_reference.h"
#include "support/test_support.h"

using namespace tag_structure;

namespace {

// "kind name@position" for each finding, and "crossing b/i@position".
QStringList described(const std::vector<finding>& found) {
    QStringList out;
    for (const finding& f : found) {
        const char* kind = f.kind == problem::end_without_start ? "stray"
                           : f.kind == problem::never_closed    ? "open"
                           : f.kind == problem::crossing        ? "crossing"
                                                                : "unended";
        QString name = QString::fromStdString(f.name);
        if (!f.other.empty()) name += QLatin1Char('/') + QString::fromStdString(f.other);
        out << QStringLiteral("%1 %2@%3").arg(QLatin1String(kind), name).arg(f.position);
    }
    return out;
}

}  // namespace

class test_tag_check : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void findings_data();
    void findings();
    void lines_and_columns_data();
    void lines_and_columns();
    void random_pages_agree_with_plain_loops();
    void cancel_stops_the_check();
};

void test_tag_check::findings_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all closed") << QByteArray("<html><body><b>x</b><br><img src=a></body></html>")
                                << QStringList();
    QTest::newRow("end tag without a start") << QByteArray("<p>x</b>") << QStringList{"stray b@4"};
    QTest::newRow("start tag left open")
        << QByteArray("<div><b>x</div>") << QStringList{"open b@5"};
    QTest::newRow("never closed at the end") << QByteArray("<div>x") << QStringList{"open div@0"};
    QTest::newRow("crossing") << QByteArray("<b><i></b></i>") << QStringList{"crossing b/i@6"};
    QTest::newRow("p and li close themselves")
        << QByteArray("<ul><li>a<li>b</ul><p>one<p>two<div>x</div>") << QStringList();
    QTest::newRow("table rows and cells close themselves")
        << QByteArray("<table><thead><tr><th>h<tbody><tr><td>a<td>b<tr><td>c</table>")
        << QStringList();
    QTest::newRow("options and definitions close themselves")
        << QByteArray("<select><option>a<option>b</select><dl><dt>t<dd>d</dl>") << QStringList();
    QTest::newRow("html head body need no end")
        << QByteArray("<html><head><title>t</title><body>x") << QStringList();
    QTest::newRow("void end tag is stray") << QByteArray("a</br>") << QStringList{"stray br@1"};
    QTest::newRow("upper and lower case") << QByteArray("<DIV>x</div>") << QStringList();
    QTest::newRow("tags in comments, scripts and attribute values are no tags")
        << QByteArray("<!-- <b> --><script>'</div>'</script><a title='</a>'>x</a>")
        << QStringList();
    QTest::newRow("self-closing") << QByteArray("<div/><span />") << QStringList();
    QTest::newRow("unterminated tag")
        << QByteArray("<b>x</b><a href=\"y>z") << QStringList{"unended a@8"};
    QTest::newRow("crossing then open")
        << QByteArray("<b><i><u></b></i>") << QStringList{"open u@6", "crossing b/i@9"};
    QTest::newRow("stray and open in order")
        << QByteArray("</i><div>\r\n<span>x</div>") << QStringList{"stray i@0", "open span@11"};
}

void test_tag_check::findings() {
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    const std::vector<finding> found = check_tags(page);
    QCOMPARE(described(found), expected);
    QCOMPARE(described(found), described(tag_reference::check(page)));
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
    QTest::newRow("UTF-8 counts characters")
        << QByteArray("\xc3\xa9\xe2\x82\xac</b>") << true << "1:3";
    QTest::newRow("8-bit counts bytes") << QByteArray("\xc3\xa9\xe2\x82\xac</b>") << false << "1:6";
}

void test_tag_check::lines_and_columns() {
    QFETCH(QByteArray, page);
    QFETCH(bool, utf8);
    QFETCH(QString, expected);
    const std::vector<finding> found = check_tags(page);
    QCOMPARE(found.size(), size_t(1));
    const std::vector<line_column> at =
        tag_structure::lines_and_columns(page, {found[0].position}, utf8);
    QCOMPARE(QStringLiteral("%1:%2").arg(at[0].line).arg(at[0].column), expected);
    QCOMPARE(words_at(page, found[0].position, utf8), QByteArray("</b>"));
}

void test_tag_check::random_pages_agree_with_plain_loops() {
    static const char* const parts[] = {
        "<b>",      "</b>",     "<i>",       "</I>",      "<div>", "</div>",     "<p>",
        "</p>",     "<li>",     "</li>",     "<ul>",      "</ul>", "<table>",    "<tr>",
        "<td>",     "</td>",    "</tr>",     "</table>",  "<br>",  "</br>",      "<span/>",
        "<!--",     "-->",      "<script>",  "</script>", "'",     "\"",         "=",
        ">",        "<",        " ",         "\r\n",      "x",     "<a href=\"", "</a>",
        "<option>", "<select>", "</select>", "<html>",    "<body>"};
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    for (int round = 0; round < 3000; ++round) {
        QByteArray page;
        const int pieces = 1 + random.bounded(40);
        for (int i = 0; i < pieces; ++i) page += parts[random.bounded(int(std::size(parts)))];
        QVERIFY2(described(check_tags(page)) == described(tag_reference::check(page)),
                 qPrintable(QStringLiteral("seed %1 round %2 page %3")
                                .arg(seed)
                                .arg(round)
                                .arg(QString::fromLatin1(page))));
    }
}

void test_tag_check::cancel_stops_the_check() {
    const QByteArray page = QByteArray("<b>x</i>").repeated(100000);
    check_progress progress;
    progress.cancel = true;
    QVERIFY(check_tags(page, &progress).empty());
    check_progress going;
    QCOMPARE(check_tags(page, &going).size(), size_t(200000));
    QCOMPARE(going.done.load(), page.size());
}

QTEST_GUILESS_MAIN(test_tag_check)
#include "test_tag_check.moc"
