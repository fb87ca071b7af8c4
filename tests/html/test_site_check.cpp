// Check Site over a small site (fixtures/site) copied into a scratch folder: every kind of
// finding once, beside the look-alikes that a browser follows without trouble; references
// in URL lists and styles; the rename of a page's references; and the bound on time.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "html/site_check.h"
#include "html/site_references.h"
#include "support/test_support.h"

using namespace site_check;

namespace {

// Gives the caller a folder of its own, so a test may add links or folders without changing the
// fixtures. The iterator lists plain files only: a fixture folder that holds no file is not
// copied, nor is a hidden file.
QString copy_site() {
    const QString to = test_support::make_temp_dir() + QStringLiteral("/site");
    const QString from = QStringLiteral(SITE_FIXTURES);
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(file);
        // QFile::copy does not make folders, so the target's folder has to exist first; mkpath
        // also succeeds when it is already there.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target)) qFatal("cannot copy %s", qPrintable(file));
    }
    return to;
}

// Ends the program on failure instead of using QVERIFY, which returns without a value from the
// function it stands in and so does not fit one that returns bytes.
QByteArray read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// These words are part of the expected lines in the tests, so changing one means changing those
// lines too. The switch has no default, which lets a compiler warn when a new kind is not handled
// here.
const char* kind_name(finding_kind kind) {
    switch (kind) {
        case finding_kind::missing_file:
            return "missing";
        case finding_kind::wrong_case:
            return "case";
        case finding_kind::folder_without_index:
            return "no index";
        case finding_kind::missing_anchor:
            return "anchor";
        case finding_kind::duplicate_id:
            return "duplicate id";
        case finding_kind::empty_href:
            return "empty href";
        case finding_kind::outside_site:
            return "outside";
        case finding_kind::unsaved_page:
            return "unsaved";
        case finding_kind::unreadable:
            return "unreadable";
        case finding_kind::unused_file:
            return "unused";
    }
    return "?";
}

// One line a finding: page (relative to the site), line:column, kind, reference.
QStringList described(const report& done, const QString& site) {
    // The lines keep the order of the findings, so comparing the lists checks the order as well. A
    // finding with an empty reference leaves a blank at the end of its line.
    QStringList lines;
    for (const finding& f : done.findings) {
        // An unsaved page has a title where others have a path. relativeFilePath gives back a
        // relative name as it is, so such a title comes through unchanged.
        const QString page = f.page.startsWith(site) ? QDir(site).relativeFilePath(f.page) : f.page;
        // Kind and reference go in by one arg() call, which fills both markers at once: a
        // reference with a percent sign, such as a%20b, is not searched for markers again.
        lines << QStringLiteral("%1 %2:%3 %4 %5")
                     .arg(page)
                     .arg(f.line)
                     .arg(f.column)
                     .arg(QString::fromLatin1(kind_name(f.kind)), f.reference);
    }
    return lines;
}

// The page as it is on disk, with no title. A test that needs unsaved edits changes the text of
// the result, and the file stays as it was.
site_page open_page(const QString& path) {
    return {path, QString(), read(path), false};
}

}  // namespace

// The tests share no state, so one can be run alone. Qt Test calls a slot ending in _data first,
// to fill the rows for the slot of the same name. Because the class has Q_OBJECT and lives in a
// .cpp file, its moc file has to be included at the end.
class test_site_check : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void fixture_site_gives_exactly_its_findings();
    void open_pages_are_read_from_memory();
    void unused_files_and_links_back_into_the_site();
    void unsaved_page_is_said_once();
    void urls_in_lists_styles_and_refreshes_data();
    void urls_in_lists_styles_and_refreshes();
    void references_follow_a_moved_page();
    void a_hundred_pages_are_checked_quickly();
};

// Only the index is handed over; the other pages counted in pages_read are found by the check
// itself.
void test_site_check::fixture_site_gives_exactly_its_findings() {
    const QString site = copy_site();
    const report done = check_site({open_page(site + "/index.htm")});
    // Line and column count within the fixture's index.htm, so an edit there moves them. The order
    // matters too: the messages below are picked by their index in this list.
    const QStringList expected = {
        "index.htm 8:10 anchor contact.htm#form", "index.htm 10:11 case Logo.PNG",
        "index.htm 11:10 missing missing.htm",    "index.htm 12:10 no index docs/",
        "index.htm 14:10 outside ../outside.htm", "index.htm 15:10 empty href ",
        "index.htm 18:56 anchor #nowhere",        "index.htm 22:30 missing img/missing.png",
        "index.htm 24:27 missing img/gone.png",   "index.htm 25:27 duplicate id dup",
    };
    // Has to come before the messages: a mismatch ends the test here, so findings[9] is not
    // reached when there are fewer than ten.
    QCOMPARE(described(done, site), expected);
    QCOMPARE(done.references, 28);
    QCOMPARE(done.external, 3);
    QCOMPARE(done.pages_read, 6);
    QCOMPARE(summary(done), QStringLiteral("28 references checked, 10 problems, 3 external"));
    // The messages name what is wrong.
    QCOMPARE(done.findings[1].message,
             QStringLiteral("written Logo.PNG, but the file is logo.png: a server that minds case "
                            "will not find it"));
    QCOMPARE(done.findings[9].message,
             QStringLiteral("the id \"dup\" is given twice in this page (first at 25:8)"));
    QCOMPARE(done.findings[0].message, QStringLiteral("contact.htm has no id or name \"form\""));
}

void test_site_check::open_pages_are_read_from_memory() {
    const QString site = copy_site();
    // The open contact page has gained the anchor (not saved); the saved index has lost a link.
    site_page contact = open_page(site + "/contact.htm");
    // The new text leaves its last tag open, so what followed the old id, up to its ">", now
    // closes the added <p>. If the fixture no longer held this id, nothing would be replaced and
    // the check for contact.htm#form below would fail.
    contact.text.replace("id=\"main\"", "id=\"main\"><p id=\"form\"");
    site_page index = open_page(site + "/index.htm");
    index.text.replace("<a href=\"missing.htm\">", "<a href=\"about.htm\">");
    const QStringList lines = described(check_site({index, contact}), site);
    QVERIFY(!lines.join('\n').contains("contact.htm#form"));
    QVERIFY(!lines.join('\n').contains("missing.htm"));
    // A finding that neither edit touches has to remain; otherwise a check that reported nothing
    // would pass.
    QVERIFY(lines.join('\n').contains("Logo.PNG"));
}

void test_site_check::unused_files_and_links_back_into_the_site() {
    const QString site = copy_site();
    // The link leads from img back to the top of the site, so a walk that followed it would go
    // round in circles. It is expected as one unreadable entry.
    QVERIFY(QFile::link(site, site + "/img/loop"));
    const report done = check_site({open_page(site + "/index.htm")}, {.unused_files = true});
    QStringList lines = described(done, site);
    // The blanks around the kind matter: without them, a line of another kind would be kept when
    // its file name holds one of these words, as img/unused.gif does.
    lines = lines.filter(QRegularExpression(" (unused|unreadable) "));
    QCOMPARE(lines, QStringList({"img/loop 0:0 unreadable ", "img/unused.gif 0:0 unused "}));
    // The ten problems of the plain check and the unreadable link make 11; the unused file is
    // counted apart.
    QCOMPARE(summary(done),
             QStringLiteral("28 references checked, 11 problems, 3 external, 1 unused file"));
}

void test_site_check::unsaved_page_is_said_once() {
    site_page untitled{QString(), QStringLiteral("Web Page 2 - Untitled"),
                       "<a href=\"a.htm\">a</a>\n<img src=\"b.png\">\n<a href=\"http://x\">x</a>",
                       true};
    const report done = check_site({untitled});
    QCOMPARE(described(done, QString()), QStringList({"Web Page 2 - Untitled 1:10 unsaved a.htm"}));
    QCOMPARE(done.external, 1);
}

void test_site_check::urls_in_lists_styles_and_refreshes_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArrayList>("urls");
    // A comma inside a URL belongs to it, as in b,c.png; the one after a width or density parts
    // two entries.
    QTest::newRow("srcset with widths and densities")
        << QByteArray("<img srcset=\" a.png 100w,b,c.png 2x ,  d.png\">")
        << QByteArrayList{"a.png", "b,c.png", "d.png"};
    QTest::newRow("style attribute, quotes and none")
        << QByteArray("<p style=\"background:url( 'x.png' ); list-style: URL(y.gif)\">")
        << QByteArrayList{"x.png", "y.gif"};
    QTest::newRow("style element, comment left out")
        << QByteArray("<style>/* url(no.png) */ a{b:url(\"s.png\")}</style><p>url(text.png)")
        << QByteArrayList{"s.png"};
    QTest::newRow("refresh") << QByteArray("<meta http-equiv=Refresh content=\"0;URL='next.htm'\">")
                             << QByteArrayList{"next.htm"};
    // The URL is given decoded, so it differs from the bytes in the page, where the & is written
    // with five.
    QTest::newRow("character reference in a value")
        << QByteArray("<a href=\"a.htm?x=1&amp;y=2\">") << QByteArrayList{"a.htm?x=1&y=2"};
    // The link after the script shows that reading goes on normally once the raw text ends.
    QTest::newRow("raw text holds no references")
        << QByteArray(
               "<title><a href=t.htm></title><script>'<img src=s.png>'</script><a href=u.htm>")
        << QByteArrayList{"u.htm"};
    QTest::newRow("svg xlink") << QByteArray("<svg><image xlink:href=\"i.svg\"/></svg>")
                               << QByteArrayList{"i.svg"};
}

void test_site_check::urls_in_lists_styles_and_refreshes() {
    QFETCH(QByteArray, page);
    QFETCH(QByteArrayList, urls);
    const page_facts facts = read_page(page, true);
    QByteArrayList found;
    for (const page_reference& reference : facts.references) {
        found << reference.url;
        // Where the URL is written as it is read, its bytes are the URL.
        if (reference.written_as_is)
            QCOMPARE(page.mid(reference.position, reference.length), reference.url);
    }
    QCOMPARE(found, urls);
}

void test_site_check::references_follow_a_moved_page() {
    const QString site = copy_site();
    QDir().mkpath(site + "/news");
    const QByteArray page =
        "<a href=\"about.htm\">1</a> <a href='about.htm#team'>2</a> <a href=about.htm?x>3</a>\r\n"
        "<a href=\"sub/../about.htm\">4</a> <a href=\"abouts.htm\">no</a> <a "
        "href=\"http://h/about.htm\">no</a>";
    // The result is a list of changes, with positions in the page as passed in; applying them is
    // left to the caller. abouts.htm and the page on another host must not be among them.
    const std::vector<reference_change> changes = references_to(
        page, true, site + "/index.htm", site + "/about.htm", site + "/news/about us.htm");
    QCOMPARE(changes.size(), size_t(4));
    QByteArray changed = page;
    // Goes from the last change to the first, since a replacement moves what follows it. The first
    // alone makes the page ten bytes longer, from about.htm to news/about%20us.htm, and would put
    // the later positions wrong.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        changed.replace(change->position, change->length, change->text);
    // Quotes, fragment and query stay as they were. The blank in the new name has to become %20:
    // in the third link, which has no quotes, a bare blank would end the value.
    QCOMPARE(
        changed,
        QByteArray("<a href=\"news/about%20us.htm\">1</a> <a href='news/about%20us.htm#team'>2</a> "
                   "<a href=news/about%20us.htm?x>3</a>\r\n"
                   "<a href=\"news/about%20us.htm\">4</a> <a href=\"abouts.htm\">no</a> "
                   "<a href=\"http://h/about.htm\">no</a>"));
    // From a page in another folder, with a base of its own.
    const QByteArray based = "<base href=\"../\"><a href=\"about.htm\">";
    // The base leads from sub back to the top, so about.htm means the page there, and the new
    // reference is written from the base too: news/n.htm, not ../news/n.htm.
    const std::vector<reference_change> from_sub = references_to(
        based, true, site + "/sub/page.htm", site + "/about.htm", site + "/news/n.htm");
    QCOMPARE(from_sub.size(), size_t(1));
    QCOMPARE(from_sub[0].text, QByteArray("news/n.htm"));
}

void test_site_check::a_hundred_pages_are_checked_quickly() {
    // 100 pages of about 100 KB with 200 references each: 20,000 references.
    const QString site = test_support::make_temp_dir();
    std::vector<site_page> pages;
    for (int n = 0; n < 100; ++n) {
        QByteArray text = "<html><body>\n";
        for (int r = 0; r < 200; ++r) {
            // Reference r of page n goes to page (n + r) % 100, so page 99 links to page0.htm#p1
            // when r is 1. Since the pages all have p0 to p199, each target exists.
            text += "<p id=\"p" + QByteArray::number(r) + "\">" + QByteArray(450, 'x') +
                    " <a href=\"page" + QByteArray::number((n + r) % 100) + ".htm#p" +
                    QByteArray::number(r) + "\">link</a>\n";
        }
        const QString path = site + QStringLiteral("/page%1.htm").arg(n);
        // The file is closed, and its text written out, when it goes out of scope at the end of
        // the round, before the check starts.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        pages.push_back({path, QString(), text, false});
    }
    QElapsedTimer timer;
    timer.start();
    const report done = check_site(pages);
    const qint64 took = timer.elapsed();
    QCOMPARE(done.references, 20000);
    // Wrong results must not pass as fast ones: each of the references has to be counted and
    // resolved.
    QCOMPARE(done.findings.size(), size_t(0));
    qInfo("20,000 references in 100 pages of 100 KB: %lld ms", took);
    QVERIFY2(took < 2000, "far beyond the 200 ms it takes on an idle machine");
}

QTEST_MAIN(test_site_check)
#include "test_site_check.moc"
