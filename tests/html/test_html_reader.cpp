// The reader's own promises beyond the html5lib trees: the byte ranges it gives (each start
// tag's, each end's cause), how each element ended, 8-bit pages read as windows-1252, and a
// reader copied at any token boundary reading on exactly as the one it was copied from (over
// every page of the html5lib tree-construction tests).

#include <QDir>
#include <QFile>
#include <QTest>

#include "html/reader/html_reader.h"

namespace {

// Every event as a line: "start b 3-6", "end b end_tag 7-11", "text 'x' 6-7", "error 12".
struct log_sink : html::html_sink {
    void element_start(const html::element_start_event& e) override {
        lines << QStringLiteral("start %1 %2-%3")
                     .arg(QString::fromUtf8(e.name.data(), qsizetype(e.name.size())))
                     .arg(e.range.start)
                     .arg(e.range.end);
    }
    void element_end(const html::element_end_event& e) override {
        static const char* const how[] = {"end_tag",     "implied", "adoption",
                                          "end_of_page", "empty",   "removed"};
        lines << QStringLiteral("end %1 %2 %3-%4")
                     .arg(QString::fromUtf8(e.name.data(), qsizetype(e.name.size())),
                          QLatin1String(how[int(e.how)]))
                     .arg(e.cause.start)
                     .arg(e.cause.end);
    }
    void text(html::place, std::string_view characters, html::byte_range range,
              bool moved) override {
        lines << QStringLiteral("text%1 '%2' %3-%4")
                     .arg(moved ? QStringLiteral(" moved") : QString(),
                          QString::fromUtf8(characters.data(), qsizetype(characters.size())))
                     .arg(range.start)
                     .arg(range.end);
    }
    void parse_error(const html::parse_error_event& e) override {
        lines << QStringLiteral("error %1").arg(e.position);
    }
    QStringList lines;
};

QStringList read(const QByteArray& page, html::page_encoding encoding = html::page_encoding::utf8) {
    log_sink sink;
    html::reader_options options;
    options.encoding = encoding;
    html::html_reader reader(std::string_view(page.constData(), size_t(page.size())), sink,
                             options);
    reader.read();
    return sink.lines;
}

// Only the lines of one kind.
QStringList only(const QStringList& lines, const QString& kind) {
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(kind)) out << line;
    return out;
}

}  // namespace

class test_html_reader : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void ranges_and_ends_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("own end tag, implied, void, end of page")
            << QByteArray("<!DOCTYPE html><b>x</b><p>a<p>b<br><div>c") << "end"
            << QStringList{"end head implied 15-18",     "end b end_tag 19-23",
                           "end p implied 27-30",        "end br empty 31-35",
                           "end p implied 35-40",        "end div end_of_page 41-41",
                           "end body end_of_page 41-41", "end html end_of_page 41-41"};
        QTest::newRow("adoption agency")
            << QByteArray("<!DOCTYPE html><b><i>x</b>y</i>") << "end"
            << QStringList{"end head implied 15-18",     "end i adoption 22-26",
                           "end b end_tag 22-26",        "end i end_tag 27-31",
                           "end body end_of_page 31-31", "end html end_of_page 31-31"};
        QTest::newRow("start tag ranges, implied elements empty at their cause")
            << QByteArray("<p class=\"a b\">x") << "start"
            << QStringList{"start html 0-0", "start head 0-0", "start body 0-0", "start p 0-15"};
        QTest::newRow("text moved out of a table, CR LF as one LF")
            << QByteArray("<table>a\r\n<tr><td>b</table>") << "text"
            << QStringList{"text moved 'a' 7-8", "text moved '\n' 8-10", "text 'b' 18-19"};
        QTest::newRow("8-bit page and references decoded")
            << QByteArray("<p>\xe9\x80&eacute;&#x80;") << "text"
            << QStringList{"text '\u00e9\u20ac' 3-5", "text '\u00e9\u20ac' 5-19"};
    }

    void ranges_and_ends() {
        QFETCH(QByteArray, page);
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        QCOMPARE(only(read(page, html::page_encoding::windows_1252), kind), expected);
    }

    // A copy of a reader taken at a token boundary and read on tells the rest of the page as
    // the reader it was copied from does, and both as a reader that never stopped.
    void resumes_from_a_copy() {
        const QDir dir(QStringLiteral(HTML5LIB_TESTS "/tree-construction"));
        int pages = 0;
        for (const QString& name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> parts = file.readAll().split('#');
            for (const QByteArray& part : parts) {
                if (!part.startsWith("data\n")) continue;
                const QByteArray page = part.mid(5);
                const QStringList whole = read(page);
                for (const qsizetype split : {page.size() / 3, page.size() / 2, page.size() - 2}) {
                    log_sink first;
                    const std::string_view bytes(page.constData(), size_t(page.size()));
                    html::html_reader reader(bytes, first);
                    if (reader.read_until(split)) continue;
                    html::html_reader copy = reader;
                    log_sink rest = first;
                    copy.rebind(bytes, rest);
                    copy.read();
                    reader.read();
                    QCOMPARE(rest.lines, whole);
                    QCOMPARE(first.lines, whole);
                }
                ++pages;
            }
        }
        QVERIFY(pages > 1500);
    }
};

QTEST_GUILESS_MAIN(test_html_reader)
#include "test_html_reader.moc"
