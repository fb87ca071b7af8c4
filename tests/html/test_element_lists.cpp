// The lists of element kinds, checked against tables written here: the void elements of Tags as
// pairs and Check Tags (the reference of the tag-structure tests shares that table), and the
// reader's void elements and elements whose end tag may be left out, as the HTML standard's
// parsing rules name them. A name misspelt or missing in the code's lists fails here.

#include <QTest>
#include <set>
#include <string>
#include <string_view>

#include "html/reader/html_tables.h"
#include "html/tag_scanner.h"
#include "support/tag_structure_reference.h"

namespace {

// Every element the reader tells apart.
const std::vector<std::string_view>& reader_elements() {
#define ELEMENT_NAME(id, name, flags) name,
    static const std::vector<std::string_view> names = {HTML_TAG_LIST(ELEMENT_NAME)};
#undef ELEMENT_NAME
    return names;
}

// What the reader reads as void: HTML's void elements with the old ones that browsers still
// read so (basefont, bgsound, frame, isindex, keygen, nextid, spacer), and image, read as img.
// A change of the reader's list is a change of this table too.
const std::set<std::string_view> reader_void = {
    "area",   "base",  "basefont", "bgsound", "br",      "col",    "embed", "frame",
    "hr",     "image", "img",      "input",   "isindex", "keygen", "link",  "meta",
    "nextid", "param", "source",   "spacer",  "track",   "wbr"};

// The elements whose end tag may be left out.
const std::set<std::string_view> reader_optional_end = {
    "body", "caption", "colgroup", "dd",  "dt",    "head", "html",  "li", "optgroup", "option", "p",
    "rb",   "rp",      "rt",       "rtc", "tbody", "td",   "tfoot", "th", "thead",    "tr"};

}  // namespace

class test_element_lists : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void scanner_void_elements_data();
    void scanner_void_elements();
    void reader_kinds_data();
    void reader_kinds();
};

void test_element_lists::scanner_void_elements_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("is_void");
    for (const char* name : tag_reference::void_elements)
        QTest::newRow(name) << QByteArray(name) << true;
    for (const char* name : {"p", "div", "td", "wbrx", "br2", "b", "a", "script"})
        QTest::newRow(name) << QByteArray(name) << false;
}

void test_element_lists::scanner_void_elements() {
    QFETCH(QByteArray, name);
    QFETCH(bool, is_void);
    QCOMPARE(tag_structure::is_void_element(name.toStdString()), is_void);
}

void test_element_lists::reader_kinds_data() {
    QTest::addColumn<QByteArray>("name");
    // Every name of both tables is one the reader tells apart.
    for (const auto* table : {&reader_void, &reader_optional_end}) {
        for (const std::string_view name : *table) {
            QVERIFY2(html::tag_for(name) != html::tag::unknown, name.data());
        }
    }
    for (const std::string_view name : reader_elements())
        QTest::newRow(name.data()) << QByteArray(name.data(), qsizetype(name.size()));
}

void test_element_lists::reader_kinds() {
    QFETCH(QByteArray, name);
    const std::string_view n(name.constData(), size_t(name.size()));
    const html::tag t = html::tag_for(n);
    QCOMPARE(html::tag_name(t), n);
    QCOMPARE(html::has_flag(t, html::void_element), reader_void.count(n) == 1);
    QCOMPARE(html::has_flag(t, html::optional_end), reader_optional_end.count(n) == 1);
}

QTEST_MAIN(test_element_lists)
#include "test_element_lists.moc"
