// The editor colours HTML on its light-yellow paper without changing what it holds: the
// colours follow the lock of hidden-tags mode, and the editor stays 8-bit and free of
// modification notices.

#include <QTest>

#include "editor/page_editor.h"
#include "support/test_support.h"

namespace {

using sci = QsciScintillaBase;

const QByteArray sample = "<A HREF=\"x.htm\">link</A> &amp; <!-- note -->";

// The foreground colour Scintilla paints the byte at position with, once the whole text is
// styled.
long colour_at(page_editor* editor, qsizetype position) {
    editor->SendScintilla(sci::SCI_COLOURISE, 0L, -1L);
    const long style =
        editor->SendScintilla(sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position));
    return editor->SendScintilla(sci::SCI_STYLEGETFORE, style);
}

long plain_colour(page_editor* editor) {
    return editor->SendScintilla(sci::SCI_STYLEGETFORE, static_cast<long>(sci::STYLE_DEFAULT));
}

}  // namespace

class test_html_colouring : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void parts_of_html_are_coloured_data();
    void parts_of_html_are_coloured();
    void every_style_keeps_the_paper_and_font();
    void locked_editor_shows_plain_text();
    void editor_stays_eight_bit_with_narrow_notices();
};

void test_html_colouring::parts_of_html_are_coloured_data() {
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("tag name") << QByteArray("A ") << true;
    QTest::newRow("attribute name") << QByteArray("HREF") << true;
    QTest::newRow("attribute value") << QByteArray("\"x.htm\"") << true;
    QTest::newRow("entity") << QByteArray("&amp;") << true;
    QTest::newRow("comment") << QByteArray("note") << true;
    QTest::newRow("text between tags") << QByteArray("link") << false;
}

void test_html_colouring::parts_of_html_are_coloured() {
    QFETCH(QByteArray, part);
    QFETCH(bool, coloured);
    auto editor = test_support::make_editor();
    editor->set_text_bytes(sample);
    const qsizetype at = sample.indexOf(part);
    QVERIFY(at >= 0);
    QCOMPARE(colour_at(editor.get(), at) != plain_colour(editor.get()), coloured);
    // The parts differ from one another too: a tag does not look like its value.
    if (part == "HREF") {
        QVERIFY(colour_at(editor.get(), at) != colour_at(editor.get(), sample.indexOf("A ")));
        QVERIFY(colour_at(editor.get(), at) != colour_at(editor.get(), sample.indexOf("\"x")));
    }
}

void test_html_colouring::every_style_keeps_the_paper_and_font() {
    auto editor = test_support::make_editor();
    const long paper =
        editor->SendScintilla(sci::SCI_STYLEGETBACK, static_cast<long>(sci::STYLE_DEFAULT));
    QCOMPARE(paper, long(0xc0ffff));  // RGB 255, 255, 192 as Scintilla holds it (BGR)
    const long size = editor->SendScintilla(sci::SCI_STYLEGETSIZEFRACTIONAL,
                                            static_cast<long>(sci::STYLE_DEFAULT));
    QCOMPARE(size, long(975));
    for (long style = 0; style < 128; ++style) {
        // Scintilla's own styles (margins, call tips) are not text.
        if (style >= sci::STYLE_DEFAULT && style <= sci::STYLE_LASTPREDEFINED) continue;
        QCOMPARE(editor->SendScintilla(sci::SCI_STYLEGETBACK, style), paper);
        QCOMPARE(editor->SendScintilla(sci::SCI_STYLEGETSIZEFRACTIONAL, style), size);
        QCOMPARE(editor->SendScintilla(sci::SCI_STYLEGETBOLD, style), 0L);
        QCOMPARE(editor->SendScintilla(sci::SCI_STYLEGETITALIC, style), 0L);
    }
}

void test_html_colouring::locked_editor_shows_plain_text() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes(sample);
    const long tag_colour = colour_at(editor.get(), 1);
    editor->set_locked(true);
    for (qsizetype at = 0; at < sample.size(); ++at) {
        QCOMPARE(colour_at(editor.get(), at), plain_colour(editor.get()));
    }
    editor->set_locked(true);  // locking twice changes nothing
    editor->set_locked(false);
    QCOMPARE(colour_at(editor.get(), 1), tag_colour);
    QCOMPARE(editor->text_bytes(), sample);
}

void test_html_colouring::editor_stays_eight_bit_with_narrow_notices() {
    auto editor = test_support::make_editor();
    for (const bool locked : {false, true, false}) {
        editor->set_locked(locked);
        QCOMPARE(editor->SendScintilla(sci::SCI_GETCODEPAGE), 0L);
        // Only the notices before a change, which cost nothing on a big page.
        QCOMPARE(editor->SendScintilla(sci::SCI_GETMODEVENTMASK),
                 long(sci::SC_MOD_BEFOREINSERT | sci::SC_MOD_BEFOREDELETE));
    }
    QByteArray every_byte;
    for (int i = 0; i < 256; ++i) every_byte.append(char(i));
    every_byte += "<B>\xe9</B>\r\n";
    editor->set_text_bytes(every_byte);
    editor->set_selection_start(5);
    editor->SendScintilla(sci::SCI_COLOURISE, 0L, -1L);
    QCOMPARE(editor->text_bytes(), every_byte);
    QCOMPARE(editor->selection_start(), qsizetype(5));
    QCOMPARE(editor->selection_length(), qsizetype(0));
}

QTEST_MAIN(test_html_colouring)
#include "test_html_colouring.moc"
