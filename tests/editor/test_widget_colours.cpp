// The colours of real pages, byte for byte, against the golden files beside them
// (fixtures/colours/*.colours): the widget's view as it paints them, and the long-line view's
// colouring of the same bytes. ELVARIN_WRITE_COLOURS=1 writes the golden files from the
// widget's view instead (review the diff before committing it).

#include <Qsci/qsciscintillabase.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTest>

#include "editor/page_editor.h"
#include "html/html_colouring.h"
#include "support/test_support.h"

namespace {

using sci = QsciScintillaBase;

QDir fixtures() {
    return QDir(QStringLiteral(COLOUR_FIXTURES));
}

// A page of a golden file: beside it, or among Check Tags' pages.
QString page_path(const QString& name) {
    const QString beside = fixtures().filePath(name);
    return QFile::exists(beside) ? beside : QDir(QStringLiteral(TAG_FIXTURES)).filePath(name);
}

using test_support::read_file;

QRgb rgb_of_bgr(long bgr) {
    return qRgb(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

// The colour of every byte as the widget's view paints it.
std::vector<QRgb> widget_colours(const QByteArray& page) {
    auto editor = test_support::make_editor();
    editor->set_text_bytes(page);
    editor->SendScintilla(sci::SCI_COLOURISE, 0L, -1L);
    std::vector<QRgb> colours;
    colours.reserve(size_t(page.size()));
    for (qsizetype i = 0; i < page.size(); ++i) {
        const long style =
            editor->SendScintilla(sci::SCI_GETSTYLEAT, static_cast<unsigned long>(i));
        colours.push_back(rgb_of_bgr(editor->SendScintilla(sci::SCI_STYLEGETFORE, style)));
    }
    return colours;
}

// The colour of every byte as the long-line view paints it.
std::vector<QRgb> long_view_colours(const QByteArray& page) {
    std::vector<QRgb> colours;
    html_colouring::state state;
    for (qsizetype i = 0; i < page.size(); ++i) {
        colours.push_back(
            html_colouring::colour(html_colouring::step(state, page.constData(), i, page.size()))
                .rgb());
    }
    return colours;
}

// The page's lines, each with its line end.
QList<QByteArray> lines_of(const QByteArray& page) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < page.size(); ++i) {
        const bool crlf = page[i] == '\r' && i + 1 < page.size() && page[i + 1] == '\n';
        if (crlf) ++i;
        if (page[i] == '\n' || page[i] == '\r') {
            lines.append(page.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < page.size()) lines.append(page.mid(start));
    return lines;
}

QByteArray without_line_end(QByteArray line) {
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return line;
}

// Letters for the colours, named in the file's header ("# t 000000").
const char* const letters = "tgeavcndABCDEFGHIJKLMNOPQRSTUVWXYZhijklmopqrsuwxyz";

QByteArray golden_text(const QByteArray& page, const std::vector<QRgb>& colours) {
    QMap<QRgb, char> letter_of;
    // The HTML colours keep the same letters in every file.
    const html_colouring::style named[] = {
        html_colouring::style::text,    html_colouring::style::tag,
        html_colouring::style::tag_end, html_colouring::style::attribute,
        html_colouring::style::value,   html_colouring::style::comment,
        html_colouring::style::entity,  html_colouring::style::declaration};
    int next = 0;
    for (const html_colouring::style s : named)
        letter_of.insert(html_colouring::colour(s).rgb(), letters[next++]);
    QByteArray body;
    QList<QRgb> used;
    qsizetype at = 0;
    for (const QByteArray& line : lines_of(page)) {
        body += without_line_end(line) + '\n';
        for (qsizetype i = 0; i < line.size(); ++i, ++at) {
            const QRgb c = colours[size_t(at)];
            if (!letter_of.contains(c)) letter_of.insert(c, letters[next++]);
            if (!used.contains(c)) used.append(c);
            body += letter_of.value(c);
        }
        body += '\n';
    }
    QByteArray header;
    std::sort(used.begin(), used.end(),
              [&](QRgb a, QRgb b) { return letter_of.value(a) < letter_of.value(b); });
    for (const QRgb c : used) {
        header += "# " + QByteArray(1, letter_of.value(c)) + ' ' +
                  QByteArray::number(c & 0xffffff, 16).rightJustified(6, '0') + '\n';
    }
    return header + body;
}

// The colour of every byte the golden file names, or an empty list when it cannot be read.
std::vector<QRgb> golden_colours(const QByteArray& golden, const QByteArray& page) {
    QMap<char, QRgb> colour_of;
    const QList<QByteArray> rows = golden.split('\n');
    qsizetype row = 0;
    while (row < rows.size() && rows[row].startsWith("# ")) {
        colour_of.insert(rows[row][2], QRgb(rows[row].mid(4).toUInt(nullptr, 16)) | 0xff000000);
        ++row;
    }
    std::vector<QRgb> colours;
    for (const QByteArray& line : lines_of(page)) {
        if (row + 1 >= rows.size() || rows[row] != without_line_end(line)) return {};
        const QByteArray& row_letters = rows[row + 1];
        if (row_letters.size() != line.size()) return {};
        for (const char letter : row_letters) colours.push_back(colour_of.value(letter));
        row += 2;
    }
    return colours;
}

// Where two colourings first differ, as a line and column with the line's text.
QString first_difference(const QByteArray& page, const std::vector<QRgb>& expected,
                         const std::vector<QRgb>& actual) {
    qsizetype at = 0;
    int number = 1;
    for (const QByteArray& line : lines_of(page)) {
        for (qsizetype i = 0; i < line.size(); ++i, ++at) {
            if (expected[size_t(at)] != actual[size_t(at)]) {
                return QStringLiteral("line %1 column %2 (byte %3): expected %4, got %5 in: %6")
                    .arg(number)
                    .arg(i + 1)
                    .arg(at)
                    .arg(QColor(expected[size_t(at)]).name(), QColor(actual[size_t(at)]).name(),
                         QString::fromLatin1(without_line_end(line)));
            }
        }
        ++number;
    }
    return {};
}

}  // namespace

class test_widget_colours : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void pages_keep_their_colours_data();
    void pages_keep_their_colours();
    void colours_follow_typing();
    void the_end_of_a_large_page_is_coloured_without_the_rest();
};

namespace {

QRgb shown_colour(page_editor* editor, qsizetype position) {
    const long style =
        editor->SendScintilla(sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position));
    return rgb_of_bgr(editor->SendScintilla(sci::SCI_STYLEGETFORE, style));
}

const QRgb tag_colour = html_colouring::colour(html_colouring::style::tag).rgb();
const QRgb comment_colour = html_colouring::colour(html_colouring::style::comment).rgb();

}  // namespace

// What is shown is styled again after a key: a comment opened at the start takes in the
// tags after it, and Backspace gives them back.
void test_widget_colours::colours_follow_typing() {
    auto editor = test_support::make_editor();
    editor->resize(400, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    const QByteArray page = "<!-\r\n<p class=x>one</p>\r\n<b>two</b>\r\n";
    editor->set_text_bytes(page);
    editor->viewport()->repaint();
    const qsizetype b = page.indexOf("<b>");
    QCOMPARE(shown_colour(editor.get(), b), tag_colour);
    editor->set_selection_start(3);
    test_support::type_text(editor.get(), QStringLiteral("-"));
    editor->viewport()->repaint();
    QCOMPARE(shown_colour(editor.get(), b + 1), comment_colour);
    test_support::press_key(editor.get(), Qt::Key_Backspace);
    editor->viewport()->repaint();
    QCOMPARE(shown_colour(editor.get(), b), tag_colour);
}

// Ctrl+End at once after a large page is shown styles a screenful at the end, from a guess
// while the kept states are being found, and again from them once they are there; the
// middle of the page stays unstyled.
void test_widget_colours::the_end_of_a_large_page_is_coloured_without_the_rest() {
    auto editor = test_support::make_editor();
    editor->resize(400, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QByteArray page = "<p>start</p><!-- a comment that runs on\r\n";
    while (page.size() < 4 * 1024 * 1024) page += "text text text text text text text text\r\n";
    page += "the comment ends here -->\r\n<b>end</b>\r\n";
    editor->set_text_bytes(page);
    QElapsedTimer timer;
    timer.start();
    test_support::press_key(editor.get(), Qt::Key_End, Qt::ControlModifier);
    editor->viewport()->repaint();
    QCOMPARE(editor->caret(), page.size());
    const qsizetype end_tag = page.lastIndexOf("<b>");
    QCOMPARE(shown_colour(editor.get(), end_tag), tag_colour);
    QTRY_COMPARE(shown_colour(editor.get(), end_tag - 10), comment_colour);
    QCOMPARE(
        editor->SendScintilla(sci::SCI_GETSTYLEAT, static_cast<unsigned long>(page.size() / 2)),
        0L);
}

void test_widget_colours::pages_keep_their_colours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("long_view");
    for (QString name :
         fixtures().entryList({QStringLiteral("*.colours")}, QDir::Files, QDir::Name)) {
        name.chop(int(qstrlen(".colours")));
        QTest::newRow(qPrintable(name + QStringLiteral(" in the widget's view"))) << name << false;
        QTest::newRow(qPrintable(name + QStringLiteral(" in the long-line view"))) << name << true;
    }
}

void test_widget_colours::pages_keep_their_colours() {
    QFETCH(QString, name);
    QFETCH(bool, long_view);
    const QByteArray page = read_file(page_path(name));
    QVERIFY(!page.isEmpty());
    const QString golden_path = fixtures().filePath(name + QStringLiteral(".colours"));
    if (qEnvironmentVariableIntValue("ELVARIN_WRITE_COLOURS") == 1) {
        if (long_view) QSKIP("golden files are written from the widget's view");
        QFile out(golden_path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(golden_text(page, widget_colours(page)));
        return;
    }
    const std::vector<QRgb> expected = golden_colours(read_file(golden_path), page);
    QVERIFY2(expected.size() == size_t(page.size()), "the golden file does not fit the page");
    const std::vector<QRgb> actual = long_view ? long_view_colours(page) : widget_colours(page);
    const QString difference = first_difference(page, expected, actual);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(test_widget_colours)
#include "test_widget_colours.moc"
