// Bytes 80..9F of an 8-bit page are drawn as their Windows-1252 characters in both views
// (curly quotes, the euro sign) instead of the empty boxes of control codes; the five that
// Windows-1252 leaves undefined keep their boxes; copying gives the same characters as before.

#include <QImage>
#include <QTest>

#include "editor/page_editor.h"
#include "support/test_support.h"
#include "text/text_codec.h"

namespace {

const QByteArray page = "x\x93\x94\x80\x85\x81\x8d y\r\n";

// What the shown view draws for the byte at position: its cell, cut from the view's picture.
QImage cell(page_editor* editor, const QImage& picture, qsizetype position) {
    const QRect box = editor->character_rect(position);
    const QPoint at = editor->shown_surface()->mapFromGlobal(box.topLeft());
    const QRect next = editor->character_rect(position + 1);
    const int width = std::max(1, next.left() - box.left());
    const qreal scale = picture.devicePixelRatio();
    return picture.copy(
        QRect(QPointF(at * scale).toPoint(), QSizeF(width * scale, box.height() * scale).toSize()));
}

// How much of a cell is drawn in something other than the paper's colour.
int ink(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 3 * 160) ++count;
        }
    }
    return count;
}

}  // namespace

class test_eight_bit_characters : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() {
        page_editor::set_long_line_threshold(page_editor::default_long_line_threshold);
    }
    void drawn_as_windows_1252_data();
    void drawn_as_windows_1252();
    void copied_as_before();
};

void test_eight_bit_characters::drawn_as_windows_1252_data() {
    QTest::addColumn<bool>("long_lines");
    QTest::newRow("widget's view") << false;
    QTest::newRow("long-line view") << true;
}

void test_eight_bit_characters::drawn_as_windows_1252() {
    QFETCH(bool, long_lines);
    if (long_lines) page_editor::set_long_line_threshold(4);
    auto editor = test_support::make_editor();
    editor->resize(400, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->set_text_bytes(page);
    QCOMPARE(editor->long_lines_shown(), long_lines);
    editor->set_selection_start(page.size());  // the caret out of the way
    const QImage picture = editor->shown_surface()->grab().toImage();
    const QImage open_quote = cell(editor.get(), picture, 1);
    const QImage close_quote = cell(editor.get(), picture, 2);
    const QImage euro = cell(editor.get(), picture, 3);
    const QImage ellipsis = cell(editor.get(), picture, 4);
    const QImage undefined = cell(editor.get(), picture, 5);
    const QImage other_undefined = cell(editor.get(), picture, 6);
    // Control codes are all the same empty box in the widget's view (cells a fraction of a
    // pixel apart differ in their edges; the long-line view leaves them blank); characters
    // differ from it and from each other.
    if (!long_lines) {
        QVERIFY(std::abs(ink(undefined) - ink(other_undefined)) <= ink(undefined) / 5);
    }
    QVERIFY(open_quote != close_quote);
    QVERIFY(open_quote != undefined);
    QVERIFY(euro != undefined);
    QVERIFY(ellipsis != undefined);
    // A quote is a small mark at the top; the euro sign and the box fill their cells more.
    QVERIFY2(ink(open_quote) > 0 && ink(open_quote) < ink(euro),
             qPrintable(QStringLiteral("%1 %2").arg(ink(open_quote)).arg(ink(euro))));
}

void test_eight_bit_characters::copied_as_before() {
    QCOMPARE(text_codec::to_qstring(QByteArray("\x93\x94\x80\x85\x81"),
                                    page_format::encoding::eight_bit),
             QString::fromUtf16(u"\u201C\u201D\u20AC\u2026\u0081"));
}

QTEST_MAIN(test_eight_bit_characters)
#include "test_eight_bit_characters.moc"
