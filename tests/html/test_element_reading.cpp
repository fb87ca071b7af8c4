// The elements near the caret as a browser bounds them: partners, the element around a
// selection and the elements open at a position, on the pages where rules of thumb go wrong
// (end tags left out, void elements, "/>" on an HTML element, tags inside raw text), and the
// kept states that let a question on a large page go on where the last one stopped.

#include <QTest>

#include "html/element_reading.h"

using namespace element_reading;

namespace {

// "|" marks the position; "[" and "]" the expected range (the tag, the partner or the element).
struct marked {
    QByteArray page;
    qsizetype caret = -1;
    std::vector<range> ranges;
};

marked unmark(QByteArray text) {
    marked result;
    QByteArray page;
    qsizetype open = -1;
    for (const char c : text) {
        if (c == '|') {
            result.caret = page.size();
        } else if (c == '[') {
            open = page.size();
        } else if (c == ']') {
            result.ranges.push_back({open, page.size()});
        } else {
            page += c;
        }
    }
    result.page = page;
    return result;
}

}  // namespace

class test_element_reading : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { element_index::set_spacing(64 * 1024); }
    void partners_data();
    void partners();
    void element_around_data();
    void element_around();
    void open_elements_data();
    void open_elements();
    void far_partner_is_found_in_budgeted_steps();
    void an_edit_keeps_the_states_in_front_of_it();
    void states_read_elsewhere_are_taken_data();
    void states_read_elsewhere_are_taken();
};

void test_element_reading::partners_data() {
    QTest::addColumn<QByteArray>("page");  // the tag [with the caret] and its partner in brackets
    QTest::addColumn<bool>("found");
    QTest::newRow("start tag") << QByteArray("<div>[<b|>]x[</b>]</div>") << true;
    QTest::newRow("end tag") << QByteArray("<div>[<b>]x[</|b>]</div>") << true;
    QTest::newRow("names without case") << QByteArray("[<DIV|>]x[</div>]") << true;
    QTest::newRow("a slash on an HTML element is ignored")
        << QByteArray("[<a na|me=\"x\"/>]text[</a>]") << true;
    QTest::newRow("frame set of the Frames constructor")
        << QByteArray("[<FRAMESET| ROWS=\"50%,50%\">]<FRAME SRC=\"a.htm\">[</FRAMESET>]") << true;
    QTest::newRow("crossed: the end tag still ends its element")
        << QByteArray("[<b>]<i>x[</|b>]</i>") << true;
    QTest::newRow("void element has none") << QByteArray("<p>[<b|r>]</p>") << false;
    QTest::newRow("frame has none") << QByteArray("<frameset>[<FRA|ME SRC=a>]</frameset>") << false;
    QTest::newRow("paragraph ended by a block has none")
        << QByteArray("[<p|>]one<div>two</div>") << false;
    QTest::newRow("stray end tag has none") << QByteArray("<div>x</div>[</sp|an>]") << false;
    QTest::newRow("tag in a title is text") << QByteArray("<title>a <b|> b</title>") << false;
    QTest::newRow("tag in a comment is text") << QByteArray("<!-- <di|v> --><div></div>") << false;
    QTest::newRow("script's own text is no tag")
        << QByteArray("[<script>]document.write(\"<scr|ipt>\")[</script>]") << false;
    QTest::newRow("script end tag pairs past a string")
        << QByteArray("[<script>]var s = \"<b>\";[</scr|ipt>]") << true;
}

void test_element_reading::partners() {
    QFETCH(QByteArray, page);
    QFETCH(bool, found);
    const marked m = unmark(page);
    element_index index;
    index.follow(m.page);
    const element_index::pair_result pair = index.tag_pair_at(m.page, m.caret);
    QCOMPARE(pair.result == outcome::found, found);
    if (!found) return;
    const bool caret_in_first = m.ranges[0].start <= m.caret && m.caret < m.ranges[0].end;
    QCOMPARE(pair.tag, caret_in_first ? m.ranges[0] : m.ranges[1]);
    QCOMPARE(pair.partner, caret_in_first ? m.ranges[1] : m.ranges[0]);
}

void test_element_reading::element_around_data() {
    QTest::addColumn<QByteArray>("page");  // the element expected in brackets
    QTest::newRow("paragraphs without end tags")
        << QByteArray("<body>[<p>o|ne\n]<p>two\n<p>three</body>");
    QTest::newRow("list items without end tags") << QByteArray("<ul>[<li>|a]<li>b</ul>");
    QTest::newRow("caret in a void element's tag") << QByteArray("<p>a [<b|r>] b</p>");
    QTest::newRow("caret in an image") << QByteArray("<p>[<img s|rc=x>]</p>");
    QTest::newRow("element with its end tag") << QByteArray("<div>[<b>x|y</b>]</div>");
    QTest::newRow("a slash does not end an a") << QByteArray("[<a name=x/>te|xt</a>]");
    QTest::newRow("paragraph ends at the page's end") << QByteArray("<p>x</p>[<p>tail|]");
    QTest::newRow("tags in a text area are its text")
        << QByteArray("<form>[<textarea><b>|</b></textarea>]</form>");
    QTest::newRow("table cells without end tags") << QByteArray("<table><tr>[<td>|1]<td>2</table>");
}

void test_element_reading::element_around() {
    QFETCH(QByteArray, page);
    const marked m = unmark(page);
    element_index index;
    index.follow(m.page);
    const element_index::element_result around = index.element_around(m.page, {m.caret, m.caret});
    QCOMPARE(around.result, outcome::found);
    QCOMPARE(around.element, m.ranges[0]);
    // Again with that element selected: the one around it, never itself.
    const element_index::element_result outer = index.element_around(m.page, around.element);
    if (outer.result == outcome::found) {
        QVERIFY(outer.element.start <= around.element.start &&
                outer.element.end >= around.element.end);
        QVERIFY(!(outer.element == around.element));
    }
}

void test_element_reading::open_elements_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("open");
    QTest::newRow("nested") << QByteArray("<div><p>text|")
                            << QStringList{"html", "body", "div", "p"};
    QTest::newRow("a block closes the paragraph")
        << QByteArray("<p>x<div>y|") << QStringList{"html", "body", "div"};
    QTest::newRow("list item closes the one before")
        << QByteArray("<ul><li>a<li>b|") << QStringList{"html", "body", "ul", "li"};
    QTest::newRow("closed elements are gone")
        << QByteArray("<div><b>x</b>|") << QStringList{"html", "body", "div"};
}

void test_element_reading::open_elements() {
    QFETCH(QByteArray, page);
    QFETCH(QStringList, open);
    const marked m = unmark(page);
    element_index index;
    index.follow(m.page);
    QStringList names;
    for (const open_element& element : index.open_at(m.page, m.caret))
        names << QString::fromStdString(element.name);
    QCOMPARE(names, open);
}

void test_element_reading::far_partner_is_found_in_budgeted_steps() {
    element_index::set_spacing(1024);
    QByteArray page = "<div id=outer>";
    for (int i = 0; i < 2000; ++i) page += "<p>paragraph " + QByteArray::number(i) + "</p>\n";
    page += "</div>";
    element_index index;
    index.follow(page);
    int asked = 0;
    element_index::pair_result pair;
    do {
        pair = index.tag_pair_at(page, 2, 8 * 1024);
        ++asked;
    } while (pair.result == outcome::gave_up && asked < 100);
    QCOMPARE(pair.result, outcome::found);
    QCOMPARE(pair.partner.start, page.size() - 6);
    // Each question went on from where the last stopped: about page / budget of them.
    QVERIFY2(asked <= page.size() / (8 * 1024) + 3, qPrintable(QString::number(asked)));
    QVERIFY(index.reach() > page.size() - 2048);
}

void test_element_reading::an_edit_keeps_the_states_in_front_of_it() {
    element_index::set_spacing(256);
    QByteArray before;
    for (int i = 0; i < 200; ++i) before += "<p>line " + QByteArray::number(i) + "\n";
    text_rope text(before);
    element_index index;
    index.follow(text);
    index.element_around(before, {before.size() - 1, before.size() - 1});
    const qsizetype reached = index.reach();
    QVERIFY(reached > before.size() / 2);
    // A comment opened in the middle takes the rest of the page: what lies after it is no tag.
    const qsizetype middle = before.indexOf("<p>line 100");
    const text_rope changed = text.replaced(middle, 0, "<!--");
    const QByteArray after = changed.bytes();
    index.follow(changed);
    QVERIFY(index.reach() <= middle);
    QVERIFY(index.reach() > 0);
    const element_index::pair_result pair =
        index.tag_pair_at(after, after.indexOf("<p>line 150") + 1);
    QCOMPARE(pair.result, outcome::none);
    QCOMPARE(pair.tag, range{});
}

void test_element_reading::states_read_elsewhere_are_taken_data() {
    QTest::addColumn<QByteArray>("edit");  // "" none; "start" or "end": a comment opened there
    QTest::newRow("the same page") << QByteArray();
    QTest::newRow("edited near its end after the reading") << QByteArray("end");
    QTest::newRow("edited near its start after the reading") << QByteArray("start");
}

// A page read to its end by another index (a thread of its own does it for a large page): the
// states it kept in front of the first byte the page has since changed make a question near
// the end cheap, with the same answer as reading the changed page from its start.
void test_element_reading::states_read_elsewhere_are_taken() {
    QFETCH(QByteArray, edit);
    element_index::set_spacing(1024);
    QByteArray bytes = "<div id=outer>";
    for (int i = 0; i < 2000; ++i)
        bytes += "<p>paragraph <b>" + QByteArray::number(i) + "</b></p>\n";
    bytes += "</div>";
    const text_rope read_text(bytes);
    element_index read;
    read.follow(read_text);
    read.read_through(bytes, [] { return false; });
    QVERIFY(read.reach() > bytes.size() - 2048);

    text_rope text = read_text;
    if (!edit.isEmpty()) {
        const qsizetype at = edit == "end" ? bytes.size() - 600 : 20;
        text = text.replaced(at, 0, "<!--");
    }
    const QByteArray page = text.bytes();
    element_index index;
    index.follow(text);
    index.adopt(read);
    // Only the states in front of the change are taken.
    const qsizetype changed = edit.isEmpty() ? page.size() : edit == "end" ? page.size() - 600 : 20;
    QVERIFY(index.reach() <= changed);
    QVERIFY(index.reach() > changed - 2048);
    const qsizetype position = page.lastIndexOf("<b>") + 1;
    const element_index::pair_result near = index.tag_pair_at(page, position, 4096);
    element_index fresh;
    fresh.follow(text);
    const element_index::pair_result expected = fresh.tag_pair_at(page, position);
    QCOMPARE(near.result, expected.result);
    QCOMPARE(near.tag, expected.tag);
    QCOMPARE(near.partner, expected.partner);
    if (edit.isEmpty()) QCOMPARE(near.result, outcome::found);
}

QTEST_APPLESS_MAIN(test_element_reading)
#include "test_element_reading.moc"
