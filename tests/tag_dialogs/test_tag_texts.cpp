// The texts the tag dialogs build from their fields: pieces in their fixed order, empty fields
// dropping out, values copied exactly as typed, quotes only where they belong.

#include <QTest>

#include "tag_dialogs/color_tags.h"
#include "tag_dialogs/document_tags.h"
#include "tag_dialogs/link_image_tags.h"
#include "tag_dialogs/scrolling_text.h"
#include "tag_dialogs/single_value_tags.h"
#include "text/project.h"

using color_tags::rgb;
using document_tags::body_fields;
using document_tags::meta_fields;
using link_image_tags::hyperlink_fields;
using link_image_tags::image_fields;
using scrolling_text::marquee_fields;
using how = tag_text::how;

// Compares the result of each text builder with an expected tag_text, without opening a dialog or
// an editor. Test functions read their rows from the matching _data slot, pass the fields to a
// builder and compare opening text, closing text and insertion kind in one step. The metatype
// declarations let the field structs and tag_text travel as table columns, and the toString
// specialisation makes a mismatch readable. The helpers wrapped and inserted state the two
// expected outcomes: text around the selection, or text in its place.
Q_DECLARE_METATYPE(tag_text)
Q_DECLARE_METATYPE(body_fields)
Q_DECLARE_METATYPE(meta_fields)
Q_DECLARE_METATYPE(hyperlink_fields)
Q_DECLARE_METATYPE(image_fields)
Q_DECLARE_METATYPE(marquee_fields)
Q_DECLARE_METATYPE(rgb)

namespace QTest {
// QCOMPARE calls this to print both sides when they differ; wrapped("<A>", "</A>") reads: open
// [<A>] close [</A>] wrap. The returned buffer comes from QTest::toString, as QTest frees it after
// printing.
template <>
char* toString(const tag_text& text) {
    return QTest::toString(QByteArray("open [") + text.open + "] close [" + text.close + "] " +
                           (text.insertion == how::insert ? "insert" : "wrap"));
}
}  // namespace QTest

namespace {
tag_text wrapped(const QByteArray& open, const QByteArray& close) {
    return {open, close, how::wrap};
}
// The closing text is empty here, so the whole result sits in the opening text.
tag_text inserted(const QByteArray& text) {
    return {text, {}, how::insert};
}
}  // namespace

// The slots come in pairs, and a new test needs both its _data slot and its namesake. There is no
// init or cleanup, as the tests share no state.
class test_tag_texts : public QObject {
    Q_OBJECT

  private Q_SLOTS:

    void single_value_data();
    void single_value();
    void fontsize_data();
    void fontsize();
    void body_data();
    void body();
    void base_meta_link_data();
    void base_meta_link();
    void hyperlink_data();
    void hyperlink();
    void image_data();
    void image();
    void marquee_data();
    void marquee();
    void color_code_data();
    void color_code();
    void color_selection_data();
    void color_selection();
    void color_tag_modes_data();
    void color_tag_modes();
};

// The command column has to match an entry of single_value_tags::dialogs, which is where the test
// takes the prefix from.
void test_tag_texts::single_value_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("border size has no blank") << "bordersize"
                                              << "2" << QByteArray("BORDER=2");
    QTest::newRow("table width has one blank") << "twidth"
                                               << "50%" << QByteArray(" WIDTH=50%");
    // An empty value does not drop out here, unlike the optional attributes of the larger tags:
    // the bare prefix remains.
    QTest::newRow("empty row span gives the prefix") << "rowspan"
                                                     << "" << QByteArray(" ROWSPAN=");
    QTest::newRow("value with blanks as typed") << "tablecolumns"
                                                << " 3 x" << QByteArray(" COLS= 3 x");
    QTest::newRow("cell padding") << "cellpadding"
                                  << "4" << QByteArray("CELLPADDING=4");
    QTest::newRow("cell spacing") << "cellspacing"
                                  << "4" << QByteArray("CELLSPACING=4");
    QTest::newRow("hspace") << "hspace"
                            << "5" << QByteArray(" HSPACE=5");
    QTest::newRow("vspace") << "vspace"
                            << "5" << QByteArray(" VSPACE=5");
    QTest::newRow("column span") << "colspan"
                                 << "2" << QByteArray(" COLSPAN=2");
    // The euro sign is U+20AC, 8364 in decimal, and is written as a numeric character reference.
    QTest::newRow("character beyond 8 bits")
        << "twidth" << QString::fromUtf8("5\u20ac") << QByteArray(" WIDTH=5&#8364;");
}

void test_tag_texts::single_value() {
    QFETCH(QString, command);
    QFETCH(QString, value);
    QFETCH(QByteArray, text);
    // Searches the dialog table by command and stops at the first match. Running off the end
    // reaches QFAIL, so a misspelt command in a row cannot pass unnoticed.
    for (const auto& dialog : single_value_tags::dialogs) {
        if (command == QLatin1String(dialog.command)) {
            QCOMPARE(single_value_tags::single_value_text(dialog, value, {}), inserted(text));
            return;
        }
    }
    QFAIL("no such dialog");
}

void test_tag_texts::fontsize_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("base_font");
    QTest::addColumn<tag_text>("text");

    QTest::newRow("font wraps") << "+1" << false << wrapped("<FONT SIZE=+1>", "</FONT>");
    // The check box changes the kind of insertion as well as the tag: the base font has no closing
    // part and replaces the selection.
    QTest::newRow("base font replaces") << "3" << true << inserted("<BASEFONT SIZE=3>");
    QTest::newRow("empty value") << "" << false << wrapped("<FONT SIZE=>", "</FONT>");
}

void test_tag_texts::fontsize() {
    QFETCH(QString, value);
    QFETCH(bool, base_font);
    QFETCH(tag_text, text);
    QCOMPARE(single_value_tags::fontsize_text(value, base_font, {}), text);
}

void test_tag_texts::body_data() {
    QTest::addColumn<body_fields>("fields");
    QTest::addColumn<tag_text>("text");

    // The two line breaks belong to the opening text even when no attribute is set.
    QTest::newRow("all empty") << body_fields{} << wrapped("<BODY>\r\n\r\n", "</BODY>");
    // Designated initialisers have to follow the order in which the struct declares its members;
    // members left out stay empty and give no attribute.
    QTest::newRow("image and background colour")
        << body_fields{.background_image = "back.gif", .background_color = "#FFFFFF"}
        << wrapped("<BODY BACKGROUND=\"back.gif\" BGCOLOR=#FFFFFF>\r\n\r\n", "</BODY>");
    // Filled by position, with a different value in each field, so that two swapped fields would
    // show in the result.
    QTest::newRow("all six in their order")
        << body_fields{"i", "#1", "#2", "#3", "#4", "#5"}
        << wrapped("<BODY BACKGROUND=\"i\" BGCOLOR=#1 TEXT=#2 LINK=#3 VLINK=#4 ALINK=#5>\r\n\r\n",
                   "</BODY>");
    QTest::newRow("only the last")
        << body_fields{.clicked_color = "red"} << wrapped("<BODY ALINK=red>\r\n\r\n", "</BODY>");
}

void test_tag_texts::body() {
    QFETCH(body_fields, fields);
    QFETCH(tag_text, text);
    QCOMPARE(document_tags::body_text(fields, {}), text);
}

// The builders take different arguments, so the rows call them here and carry the finished text in
// the built column. The calls therefore run while the table is being filled, not in
// base_meta_link, which only compares.
void test_tag_texts::base_meta_link_data() {
    QTest::addColumn<tag_text>("built");
    QTest::addColumn<tag_text>("text");

    // Wraps with an empty closing text, so the selection stays in place behind the tag.
    QTest::newRow("base url") << document_tags::baseurl_text("http://x.org/", {})
                              << wrapped("<BASE HREF=\"http://x.org/\">", {});
    // The base address is written even when empty, while the link further down loses its HREF
    // altogether.
    QTest::newRow("base url empty keeps the quotes")
        << document_tags::baseurl_text({}, {}) << wrapped("<BASE HREF=\"\">", {});
    QTest::newRow("meta empty") << document_tags::meta_text({}, {}) << inserted("<META>");
    QTest::newRow("meta content only")
        << document_tags::meta_text({.content = "5"}, {}) << inserted("<META CONTENT=5>");
    // The content holds a blank and a semicolon and is still written without quotes.
    QTest::newRow("meta all in order")
        << document_tags::meta_text({"u.htm", "5; URL=u.htm", "refresh"}, {})
        << inserted("<META URL=u.htm CONTENT=5; URL=u.htm HTTP-EQUIV=refresh>");
    QTest::newRow("link empty") << document_tags::link_text({}, {}) << inserted("<LINK>");
    QTest::newRow("link quoted") << document_tags::link_text("style.css", {})
                                 << inserted("<LINK HREF=\"style.css\">");
}

void test_tag_texts::base_meta_link() {
    QFETCH(tag_text, built);
    QFETCH(tag_text, text);
    QCOMPARE(built, text);
}

void test_tag_texts::hyperlink_data() {
    QTest::addColumn<hyperlink_fields>("fields");
    QTest::addColumn<tag_text>("text");

    QTest::newRow("all empty") << hyperlink_fields{} << wrapped("<A>", "</A>");
    QTest::newRow("url and description")
        << hyperlink_fields{.description = "Home", .url = "page.htm"}
        << wrapped("<A HREF=\"page.htm\">Home", "</A>");
    // The description comes first in the struct but last in the text, behind the closing bracket
    // of the tag.
    QTest::newRow("all in order, only HREF quoted")
        << hyperlink_fields{"d", "u", "n", "t", "m"}
        << wrapped("<A HREF=\"u\" NAME=n TITLE=t MD=m>d", "</A>");
    // Of the two brackets at the end, the first belongs to the value and the second closes the
    // tag.
    QTest::newRow("value with quote and bracket verbatim")
        << hyperlink_fields{.title = "a \"b\" >"} << wrapped("<A TITLE=a \"b\" >>", "</A>");
}

void test_tag_texts::hyperlink() {
    QFETCH(hyperlink_fields, fields);
    QFETCH(tag_text, text);
    QCOMPARE(link_image_tags::hyperlink_text(fields, {}), text);
}

void test_tag_texts::image_data() {
    QTest::addColumn<image_fields>("fields");
    QTest::addColumn<tag_text>("text");

    QTest::newRow("all empty") << image_fields{} << inserted("<IMG>");
    // Of the attributes tested here, only WIDTH has two blanks before it. They are part of the
    // expected text.
    QTest::newRow("width has two blanks")
        << image_fields{.width = "100"} << inserted("<IMG  WIDTH=100>");
    QTest::newRow("linked example")
        << image_fields{.source = "pic.gif",
                        .width = "100",
                        .alternative = "Logo",
                        .linked = true,
                        .target = "page.htm"}
        << inserted("<A HREF=\"page.htm\"><IMG SRC=\"pic.gif\"  WIDTH=100 ALT=\"Logo\"></A>");
    // The check box value is false in this row, so the target "t" leaves no trace.
    QTest::newRow("all in order, ALT before ALIGN")
        << image_fields{"s", "l", "w", "h", "hs", "vs", "b", "alt", "al", false, "t"}
        << inserted(
               "<IMG SRC=\"s\" LOWSRC=\"l\"  WIDTH=w HEIGHT=h HSPACE=hs VSPACE=vs BORDER=b "
               "ALT=\"alt\" ALIGN=al>");
    // The check box alone decides on the link: with an empty target the HREF is still written,
    // with empty quotes.
    QTest::newRow("linked with an empty target")
        << image_fields{.linked = true} << inserted("<A HREF=\"\"><IMG></A>");
    QTest::newRow("target without the check box")
        << image_fields{.linked = false, .target = "t"} << inserted("<IMG>");
    QTest::newRow("alignment not in the list")
        << image_fields{.alignment = "sideways"} << inserted("<IMG ALIGN=sideways>");
}

void test_tag_texts::image() {
    QFETCH(image_fields, fields);
    QFETCH(tag_text, text);
    QCOMPARE(link_image_tags::image_text(fields, {}), text);
}

void test_tag_texts::marquee_data() {
    QTest::addColumn<marquee_fields>("fields");
    QTest::addColumn<tag_text>("text");

    QTest::newRow("all empty") << marquee_fields{} << wrapped("<MARQUEE>", "</MARQUEE>");
    QTest::newRow("news example")
        << marquee_fields{.text = "News",
                          .direction = "left",
                          .behaviour = "alternate",
                          .speed = "5"}
        << wrapped("<MARQUEE SCROLLAMOUNT=5 DIRECTION=left BEHAVIOUR=alternate>News", "</MARQUEE>");
    QTest::newRow("white and delay")
        << marquee_fields{.text = "t", .background_color = "#FFFFFF", .delay = "100"}
        << wrapped("<MARQUEE BGCOLOR=#FFFFFF SCROLLDELAY=100>t", "</MARQUEE>");
    // The struct order differs from the order in the tag. Direction "up" and behaviour "slide" are
    // the second and third fields but end up as the last two attributes, and the text "x" follows
    // the tag.
    QTest::newRow("all in order")
        << marquee_fields{"x", "up", "slide", "#1", "2", "3", "4", "5"}
        << wrapped(
               "<MARQUEE BGCOLOR=#1 HSPACE=2 VSPACE=3 SCROLLAMOUNT=4 SCROLLDELAY=5 "
               "DIRECTION=up BEHAVIOUR=slide>x",
               "</MARQUEE>");
}

void test_tag_texts::marquee() {
    QFETCH(marquee_fields, fields);
    QFETCH(tag_text, text);
    QCOMPARE(scrolling_text::marquee_text(fields, {}), text);
}

void test_tag_texts::color_code_data() {
    QTest::addColumn<rgb>("color");
    QTest::addColumn<QString>("code");

    QTest::newRow("white") << rgb{255, 255, 255} << "#FFFFFF";
    QTest::newRow("black") << rgb{0, 0, 0} << "#000000";
    // 171 is 10 * 16 + 11 and gives AB; 5 needs the leading zero to fill its two digits.
    QTest::newRow("mixed, upper case") << rgb{171, 5, 16} << "#AB0510";
}

void test_tag_texts::color_code() {
    QFETCH(rgb, color);
    QFETCH(QString, code);
    QCOMPARE(color_tags::color_code(color), code);
}

// The first character decides: a text starting with "#" is read as a code and is invalid unless
// exactly six hex digits follow, while other text counts as a sample. The kind is stored as int,
// which needs no metatype declaration of its own.
void test_tag_texts::color_selection_data() {
    using kind = color_tags::selection_reading::kind;
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("what");
    QTest::addColumn<rgb>("color");

    QTest::newRow("nothing selected") << QByteArray() << int(kind::nothing) << rgb{};
    QTest::newRow("lower-case code")
        << QByteArray("#ff8000") << int(kind::code) << rgb{255, 128, 0};
    QTest::newRow("upper-case code") << QByteArray("#AB0510") << int(kind::code) << rgb{171, 5, 16};
    QTest::newRow("too short") << QByteArray("#FF80") << int(kind::invalid_code) << rgb{};
    QTest::newRow("not a hex digit") << QByteArray("#FF800G") << int(kind::invalid_code) << rgb{};
    // Has the right length of seven, so only the digit check can reject it. In ASCII the colon
    // comes directly after 9, where a range test that is one too wide would let it in.
    QTest::newRow("colon inside") << QByteArray("#12:456") << int(kind::invalid_code) << rgb{};
    QTest::newRow("hash alone") << QByteArray("#") << int(kind::invalid_code) << rgb{};
    QTest::newRow("too long") << QByteArray("#FF80001") << int(kind::invalid_code) << rgb{};
    QTest::newRow("plain text") << QByteArray("hello") << int(kind::sample_text) << rgb{};
    QTest::newRow("code not at the start")
        << QByteArray(" #FF8000") << int(kind::sample_text) << rgb{};
}

void test_tag_texts::color_selection() {
    QFETCH(QByteArray, selected);
    QFETCH(int, what);
    QFETCH(rgb, color);
    const color_tags::selection_reading reading = color_tags::read_selection(selected);
    QCOMPARE(int(reading.what), what);
    // The colour is compared only for a valid code; in the other rows rgb{} merely fills the
    // column.
    if (reading.what == color_tags::selection_reading::kind::code) {
        QCOMPARE(reading.color.red, color.red);
        QCOMPARE(reading.color.green, color.green);
        QCOMPARE(reading.color.blue, color.blue);
    }
}

// The test passes two colours, {255, 128, 0} and {10, 11, 12}. The font row expects the second,
// #0A0B0C, while the other two rows expect the first, #FF8000.
void test_tag_texts::color_tag_modes_data() {
    using color_tags::mode;
    QTest::addColumn<int>("which");
    QTest::addColumn<tag_text>("text");

    QTest::newRow("font") << int(mode::font) << wrapped("<FONT COLOR=#0A0B0C>", "</FONT>");
    QTest::newRow("background") << int(mode::background)
                                << wrapped("<BODY BGCOLOR=#FF8000>", "</BODY>");
    // Without a tag the bare code replaces the selection.
    QTest::newRow("none") << int(mode::none) << inserted("#FF8000");
}

void test_tag_texts::color_tag_modes() {
    QFETCH(int, which);
    QFETCH(tag_text, text);
    // The mode was stored as int in the table and is converted back here.
    QCOMPARE(color_tags::color_tag_text(color_tags::mode(which), {255, 128, 0}, {10, 11, 12}, {}),
             text);
}

// Generates main() for the class above; the .moc include has to follow the class because the
// generated code refers to it.
QTEST_MAIN(test_tag_texts)
#include "test_tag_texts.moc"
