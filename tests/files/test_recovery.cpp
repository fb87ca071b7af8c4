// Recovery files: the unsaved pages kept by a session that was ended from outside, what a
// later start finds of them, and when they go.

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTest>

#include "core/main_module.h"
#include "core/page_editor.h"
#include "files/recovery.h"
#include "support/test_support.h"

using namespace main_module;

namespace {

QStringList page_files_in(const QString& directory) {
    return QDir(directory).entryList({QStringLiteral("*.page")}, QDir::Files, QDir::Name);
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class test_recovery : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void format_round_trip_data();
    void format_round_trip();
    void keeps_the_unsaved_pages_and_follows_saves();
    void finds_what_ended_editors_left();

  private:
    std::unique_ptr<page_editor> editor_;
    QString state_;
};

void test_recovery::init() {
    state_ = test_support::make_temp_dir();
    qputenv("XDG_STATE_HOME", state_.toLocal8Bit());
    editor_ = test_support::make_editor();
}

void test_recovery::cleanup() {
    recovery::discard();
    editor_.reset();
}

void test_recovery::format_round_trip_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << "index.htm"
                           << "/web/index.htm" << QByteArray("<P>x</P>\r\n");
    QTest::newRow("no file, every byte") << "Untitled"
                                         << "" << QByteArray("\0\n\r\xff%0A", 7);
    QTest::newRow("line breaks in the names") << "a\nb"
                                              << "/odd\n/name%" << QByteArray("\n\n");
}

void test_recovery::format_round_trip() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    const std::optional<recovery::recovered_page> page =
        recovery::decode(recovery::encode(name, file, text));
    QVERIFY(page);
    QCOMPARE(page->name, name);
    QCOMPARE(page->file, file);
    QCOMPARE(page->text, text);
    QVERIFY(!recovery::decode("some other file\n"));
}

void test_recovery::keeps_the_unsaved_pages_and_follows_saves() {
    const QString directory = state_ + QStringLiteral("/elvarin");
    QCOMPARE(recovery::directory(), directory);
    pages().resize(3);
    pages().page(2).page_name = pages().page(3).page_name = QStringLiteral("Untitled");
    editor_->set_text_bytes("typed on page one");
    pages().page(2).page_text = "saved page";
    mark_saved(2, QStringLiteral("/web/two.htm"), pages().page(2).page_text);
    pages().page(3).page_text = "page three";
    QVERIFY(recovery::keep_unsaved_pages());
    const QStringList kept = page_files_in(directory);
    QCOMPARE(kept.size(), 2);
    QVERIFY(kept[0].endsWith(QLatin1String("-1.page")) &&
            kept[1].endsWith(QLatin1String("-3.page")));
    // Private to the user.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(directory) & others, QFile::Permissions());
    // This editor's own files are not left behind: it is running.
    QVERIFY(recovery::left_behind().empty());

    // Page 1 saved: its file goes, page 3's stays.
    mark_saved(1, QStringLiteral("/web/one.htm"), editor_->text());
    recovery::page_saved();
    QCOMPARE(page_files_in(directory).size(), 1);
    QVERIFY(page_files_in(directory)[0].endsWith(QLatin1String("-3.page")));
    recovery::discard();
    QVERIFY(page_files_in(directory).isEmpty());
}

void test_recovery::finds_what_ended_editors_left() {
    const QString directory = state_ + QStringLiteral("/elvarin");
    QVERIFY(QDir().mkpath(directory));
    write_file(directory + QStringLiteral("/1-5-2.page"),
               recovery::encode(QStringLiteral("two"), QString(), "second"));
    write_file(directory + QStringLiteral("/1-5-1.page"),
               recovery::encode(QStringLiteral("one"), QStringLiteral("/web/one.htm"), "first"));
    write_file(directory + QStringLiteral("/2-7-1.page"), "not a recovery file");
    // A running editor's files are its own.
    write_file(directory + QStringLiteral("/3-9-1.page"),
               recovery::encode(QStringLiteral("busy"), QString(), "in use"));
    QLockFile running(directory + QStringLiteral("/3-9.lock"));
    QVERIFY(running.tryLock(0));

    std::vector<recovery::recovered_page> pages = recovery::left_behind();
    QCOMPARE(pages.size(), size_t(2));
    QCOMPARE(pages[0].name, QStringLiteral("one"));
    QCOMPARE(pages[0].file, QStringLiteral("/web/one.htm"));
    QCOMPARE(pages[0].text, QByteArray("first"));
    QCOMPARE(pages[1].name, QStringLiteral("two"));

    // Taken back, they belong to this editor: gone once nothing is unsaved any more.
    recovery::adopt(pages);
    QVERIFY(recovery::left_behind().empty());
    recovery::page_saved();
    QCOMPARE(page_files_in(directory),
             QStringList({QStringLiteral("2-7-1.page"), QStringLiteral("3-9-1.page")}));
    // Declined ones go at once.
    write_file(directory + QStringLiteral("/4-1-1.page"),
               recovery::encode(QStringLiteral("declined"), QString(), "x"));
    recovery::remove(recovery::left_behind());
    QCOMPARE(page_files_in(directory),
             QStringList({QStringLiteral("2-7-1.page"), QStringLiteral("3-9-1.page")}));
}

QTEST_MAIN(test_recovery)
#include "test_recovery.moc"
