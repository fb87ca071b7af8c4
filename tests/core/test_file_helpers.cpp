// Writing a file from scratch and the fixed-record fields.

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

#include "core/file_io.h"
#include "core/fixed_record.h"
#include "support/test_support.h"

class test_file_helpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void write_replaces_the_whole_file();
    void write_replaces_a_link_instead_of_following_it();
    void write_keeps_permissions();
    void failed_write_leaves_the_old_file();
    void remove_file_of_a_missing_file_is_no_error();
    void reading_refuses_what_is_not_a_file();
    void join_path_data();
    void join_path();
    void field_data();
    void field();
    void records();
};

namespace {
QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}
}  // namespace

void test_file_helpers::write_replaces_the_whole_file() {
    const QString path = test_support::make_temp_dir() + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, QByteArray(1000, 'x')));
    // The length is given because the NUL would otherwise end the text after "short": five
    // letters, NUL, CR and LF make 8 bytes. Being shorter than the 1000 bytes before, it also
    // shows that no old tail remains.
    const QByteArray bytes("short\0\r\n", 8);
    QVERIFY(file_io::write_from_scratch(path, bytes));
    QCOMPARE(contents(path), bytes);
    QCOMPARE(file_io::read_whole(path).value(), bytes);
    // Hidden files are counted because the temporary names of a save begin with a dot.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void test_file_helpers::write_replaces_a_link_instead_of_following_it() {
    const QString dir = test_support::make_temp_dir();
    const QString other = dir + QStringLiteral("/other.txt");
    QVERIFY(file_io::write_from_scratch(other, "precious"));
    QVERIFY(QFile::link(other, dir + QStringLiteral("/zk~htmtemp.htm")));
    QVERIFY(file_io::write_from_scratch(dir + QStringLiteral("/zk~htmtemp.htm"), "preview"));
    QCOMPARE(contents(other), QByteArray("precious"));
    QVERIFY(!QFileInfo(dir + QStringLiteral("/zk~htmtemp.htm")).isSymLink());
    QCOMPARE(contents(dir + QStringLiteral("/zk~htmtemp.htm")), QByteArray("preview"));
}

void test_file_helpers::write_keeps_permissions() {
    const QString path = test_support::make_temp_dir() + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, "one"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QVERIFY(file_io::write_from_scratch(path, "two"));
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 07777), 0640);
}

void test_file_helpers::failed_write_leaves_the_old_file() {
    const QString dir = test_support::make_temp_dir();
    const QString path = dir + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, "old contents"));
    // A directory standing where the file should go cannot be replaced by a rename.
    const QString blocked = dir + QStringLiteral("/blocked");
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
    const file_io::write_result result = file_io::write_from_scratch(blocked, "new");
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    // A file in a directory that does not exist.
    QVERIFY(!file_io::write_from_scratch(dir + QStringLiteral("/missing/page.htm"), "new").ok);
    // /proc refuses new files even to root.
    QVERIFY(!file_io::write_from_scratch(QStringLiteral("/proc/elvarin-test.htm"), "new").ok);
    QCOMPARE(contents(path), QByteArray("old contents"));
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

void test_file_helpers::remove_file_of_a_missing_file_is_no_error() {
    const QString dir = test_support::make_temp_dir();
    // The wanted result is that the file is not there, so a file that never existed counts as
    // success.
    QVERIFY(file_io::remove_file(dir + QStringLiteral("/never-written.htm")));
    QVERIFY(file_io::write_from_scratch(dir + QStringLiteral("/a.htm"), "a"));
    QVERIFY(file_io::remove_file(dir + QStringLiteral("/a.htm")));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/a.htm")));
}

void test_file_helpers::reading_refuses_what_is_not_a_file() {
    QString error;
    QVERIFY(!file_io::read_whole(QStringLiteral("/dev/zero"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!file_io::read_whole(test_support::make_temp_dir()));
    QVERIFY(!file_io::read_whole(QStringLiteral("/no/such/file.htm")));
}

void test_file_helpers::join_path_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root") << "/" << "index.htm" << "/index.htm";
    QTest::newRow("sub-directory") << "/web" << "index.htm" << "/web/index.htm";
    QTest::newRow("relative name kept as typed") << "/web" << "../a.htm" << "/web/../a.htm";
}

void test_file_helpers::join_path() {
    QFETCH(QString, directory);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(file_io::join_path(directory, name), expected);
}

void test_file_helpers::field_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("filled with blanks") << QByteArray("ab") << 5 << QByteArray("ab   ");
    QTest::newRow("exact width") << QByteArray("abcde") << 5 << QByteArray("abcde");
    QTest::newRow("cut when longer") << QByteArray("abcdefg") << 5 << QByteArray("abcde");
    QTest::newRow("empty") << QByteArray() << 3 << QByteArray("   ");
    // Lengths are given because of the NUL, which counts as content; only the third byte is
    // filled, with a blank.
    QTest::newRow("8-bit bytes kept") << QByteArray("\xe9\0", 2) << 3 << QByteArray("\xe9\0 ", 3);
}

void test_file_helpers::field() {
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    QCOMPARE(fixed_record::field(text, width), expected);
}

void test_file_helpers::records() {
    const QByteArray file = fixed_record::field("one", 10) + fixed_record::field("two", 10) + "tail";
    QCOMPARE(fixed_record::record_count(file, 10), qsizetype(2));
    QCOMPARE(fixed_record::record(file, 10, 2), QByteArray("two       "));
    QCOMPARE(fixed_record::record(file, 10, 3), QByteArray());  // the short tail is no record
    QCOMPARE(fixed_record::read_field(fixed_record::record(file, 10, 1), 0, 4), QByteArray("one "));
    QCOMPARE(fixed_record::read_field("ab", 0, 4), QByteArray("ab  "));
}

// Supplies main. The .moc file is included after it because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(test_file_helpers)
#include "test_file_helpers.moc"
