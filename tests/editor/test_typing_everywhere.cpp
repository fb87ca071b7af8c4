// Typing never breaks the editor's colouring, wherever it happens: every printable character,
// typed with the editor's own key handling at each of the first 200 positions of real pages and
// just after every kind of construct (a doctype, a comment, a tag, an attribute, an entity, a
// script, a style), in both views, each time painted and then taken back with Backspace. A
// page that begins with "<!DOCTYPE html>" once aborted the editor when "&" was typed at its
// very start.

#include <QDir>
#include <QFile>
#include <QTest>

#include "editor/page_editor.h"
#include "support/test_support.h"

namespace {

// A page of the colour tests, or of Check Tags' tests.
QByteArray fixture(const QString& name) {
    QString path = QDir(QStringLiteral(COLOUR_FIXTURES)).filePath(name);
    if (!QFile::exists(path)) path = QDir(QStringLiteral(TAG_FIXTURES)).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Where something ends that the colouring leaves in a state of its own.
QList<qsizetype> construct_ends(const QByteArray& page) {
    QList<qsizetype> ends;
    for (const char* mark : {"<!DOCTYPE html>",
                             "-->",
                             "<!--",
                             "<script",
                             "<script>",
                             "</script>",
                             "<style",
                             "</style>",
                             "=\"",
                             "='",
                             "&amp;",
                             "&#",
                             "<![CDATA[",
                             "]]>",
                             "/*",
                             "*/",
                             "//",
                             "\"",
                             "'",
                             "<?xml",
                             "?>",
                             "</",
                             "<",
                             ">",
                             "="}) {
        const qsizetype at = page.indexOf(mark);
        if (at >= 0) ends.append(at + qsizetype(qstrlen(mark)));
    }
    return ends;
}

}  // namespace

class test_typing_everywhere : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup();
    void every_character_everywhere_data();
    void every_character_everywhere();
};

void test_typing_everywhere::cleanup() {
    page_editor::set_long_line_threshold(page_editor::default_long_line_threshold);
}

void test_typing_everywhere::every_character_everywhere_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("long_lines");
    const QByteArray everything = fixture(QStringLiteral("everything.htm"));
    const QByteArray nodejs = fixture(QStringLiteral("nodejs-api-index.html")).left(1500);
    const QByteArray libffi = fixture(QStringLiteral("libffi-thread-safety.html"));
    const QByteArray doctype =
        "<!DOCTYPE html>\r\n<html><head><title>A &amp; B</title></head>\r\n"
        "<body><p>x</p></body></html>\r\n";
    // The same pages with one line long enough for the long-line view.
    const QByteArray long_line = "<p class=\"long\">" + QByteArray(300, 'x') + "</p>\r\n";
    const struct {
        const char* name;
        QByteArray page;
    } pages[] = {{"doctype", doctype},
                 {"everything", everything},
                 {"nodejs head", nodejs},
                 {"libffi style and comments", libffi.left(3000)}};
    for (const auto& p : pages) {
        QTest::newRow(qPrintable(QStringLiteral("%1, widget's view").arg(p.name)))
            << p.page << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, long-line view").arg(p.name)))
            << p.page + long_line << true;
    }
}

void test_typing_everywhere::every_character_everywhere() {
    QFETCH(QByteArray, page);
    QFETCH(bool, long_lines);
    if (long_lines) page_editor::set_long_line_threshold(256);
    auto editor = test_support::make_editor();
    editor->resize(500, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->set_text_bytes(page);
    QCOMPARE(editor->long_lines_shown(), long_lines);
    QList<qsizetype> positions;
    for (qsizetype p = 0; p < std::min<qsizetype>(200, page.size()); ++p) positions.append(p);
    positions += construct_ends(page);
    for (const qsizetype position : positions) {
        for (char c = ' '; c <= '~'; ++c) {
            editor->set_selection_start(position);
            test_support::type_text(editor.get(), QString(QLatin1Char(c)));
            editor->shown_surface()->repaint();
            test_support::press_key(editor.get(), Qt::Key_Backspace);
            editor->shown_surface()->repaint();
            if (editor->text_bytes() != page) {
                QFAIL(qPrintable(QStringLiteral("'%1' typed at %2 was not taken back")
                                     .arg(QLatin1Char(c))
                                     .arg(position)));
            }
        }
    }
    QVERIFY(editor->find_fault().isEmpty());
}

QTEST_MAIN(test_typing_everywhere)
#include "test_typing_everywhere.moc"
