// The two browser files: what start-up reads from them, and the bytes that adding, refusing
// and saving browsers leave in them.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "browsers/browser_choice.h"
#include "browsers/browser_files.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

// Lets add_result be stored in a QVariant, which the outcome column of the refused browser test
// needs.
Q_DECLARE_METATYPE(browser_choice::add_result)

namespace {

// Fills with blanks on the right: "netscape" at width 20 gets 12 of them. Text longer than width
// comes back uncut, so callers that expect a cut must make it themselves.
QByteArray padded(const QByteArray& text, int width) {
    return text + QByteArray(width - text.size(), ' ');
}

// One record of the list file is 130 bytes, 30 for the name and 100 for the path. The number makes
// records distinguishable, so a test can see which ones survived and in what order.
QByteArray list_record(int n) {
    return padded("browser" + QByteArray::number(n), 30) +
           padded("/opt/browser" + QByteArray::number(n) + "/run", 100);
}

using test_support::read_file;
using test_support::write_file;

// A fresh directory with the browser files loaded from it (created empty).
QString fresh_directory() {
    test_support::start_fresh();
    const QString directory = test_support::make_temp_dir();
    // Loading also points browser_list_path and browser_file_path into this directory, and the
    // tests read the files back through them.
    browser_files::load_from(directory);
    return directory;
}

}  // namespace

// Qt Test runs the private slots in the order declared; one ending in _data supplies the rows for
// the slot of the same name without the ending. The browser list and the default are global state,
// so every test starts with start_fresh, directly or through fresh_directory.
class test_browser_files : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void first_start_creates_both_files_empty();
    void list_file_loads_whole_records_data();
    void list_file_loads_whole_records();
    void default_file_loads_record_one_data();
    void default_file_loads_record_one();
    void adding_writes_the_default_and_the_list_only_at_exit();
    void long_name_is_whole_in_the_list_and_cut_in_the_default();
    void refused_browser_changes_nothing_data();
    void refused_browser_changes_nothing();
    void unusable_directory_gives_no_browsers();
    void a_default_that_cannot_be_stored_is_reported_data();
    void a_default_that_cannot_be_stored_is_reported();
    void a_long_list_keeps_its_records_beyond_twenty();
    void two_editors_in_one_directory();
};

void test_browser_files::initTestCase() {
    // The session takes the working directory when it starts: a directory of our own.
    const QString directory = test_support::make_temp_dir();
    // The change of directory has to come before start_fresh, or the session would take the
    // directory the test program was started in.
    QVERIFY(QDir::setCurrent(directory));
    test_support::start_fresh();
    // Compared with currentPath() and not with directory, because the system may spell the same
    // place differently when a symbolic link leads to it.
    QCOMPARE(working_directory(), QDir::currentPath());
}

void test_browser_files::first_start_creates_both_files_empty() {
    test_support::start_fresh();
    browser_files::load_at_start_up();
    const QDir directory(working_directory());
    QCOMPARE(browser_list_path, directory.filePath("zk~allbrowsers.zk"));
    QCOMPARE(browser_file_path, directory.filePath("zk~browser.zk"));
    QCOMPARE(QFileInfo(browser_list_path).size(), 0);
    QCOMPARE(QFileInfo(browser_file_path).size(), 0);
    // The size checks alone prove little, since QFileInfo also reports 0 for a file that does not
    // exist; this one shows that both were created.
    QVERIFY(QFileInfo(browser_list_path).isFile() && QFileInfo(browser_file_path).isFile());
    QCOMPARE(browser_count, 0);
    QVERIFY(default_browser_name.isEmpty() && default_browser_path.isEmpty());
}

// The file is whole_records * 130 + extra_bytes long. Three records and 70 bytes make 460, which
// still counts as three; 129 bytes fall one short of a first record; 25 records exceed the limit
// of twenty.
void test_browser_files::list_file_loads_whole_records_data() {
    QTest::addColumn<int>("whole_records");
    QTest::addColumn<int>("extra_bytes");
    QTest::addColumn<int>("expected_count");

    QTest::newRow("empty") << 0 << 0 << 0;
    QTest::newRow("390 bytes, three browsers") << 3 << 0 << 3;
    QTest::newRow("cut last record ignored") << 3 << 70 << 3;
    QTest::newRow("less than one record") << 0 << 129 << 0;
    QTest::newRow("twenty five records, first twenty kept") << 25 << 0 << 20;
}

void test_browser_files::list_file_loads_whole_records() {
    QFETCH(int, whole_records);
    QFETCH(int, extra_bytes);
    QFETCH(int, expected_count);

    test_support::start_fresh();
    const QString directory = test_support::make_temp_dir();
    QByteArray list;
    for (int n = 1; n <= whole_records; ++n) list += list_record(n);
    // Adds the beginning of the next record, so the tail looks like a real record that was cut
    // off. With extra_bytes 0 nothing is added.
    list += list_record(whole_records + 1).left(extra_bytes);
    write_file(QDir(directory).filePath("zk~allbrowsers.zk"), list);

    browser_files::load_from(directory);
    QCOMPARE(browser_count, expected_count);
    // The browser arrays are counted from 1, so index n matches the number written into the
    // record.
    for (int n = 1; n <= expected_count; ++n) {
        // Fields are taken whole, filling blanks included.
        QCOMPARE(browser_name[n] + browser_path[n], list_record(n));
    }

    // A list that did not change is left as it is, records beyond the twenty included.
    browser_files::write_list_file();
    // The comparison uses the original bytes, so a cut tail must also survive, not just the
    // records that were loaded.
    QCOMPARE(read_file(browser_list_path), list);
}

void test_browser_files::default_file_loads_record_one_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("path");

    // The default file uses a name field of 20 bytes, not the 30 of the list, so its record is 120
    // bytes long.
    const QByteArray name = padded("netscape", 20);
    const QByteArray path = padded("/opt/nav/netscape", 100);
    QTest::newRow("empty file, no default") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("one record") << name + path << name << path;
    QTest::newRow("bytes behind record one") << name + path + "trailing" << name << path;
    // 119 bytes are one short of a record. Even the complete name field is then ignored, and both
    // values stay empty.
    QTest::newRow("cut record, no default")
        << (name + path).left(119) << QByteArray() << QByteArray();
}

void test_browser_files::default_file_loads_record_one() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, path);

    test_support::start_fresh();
    const QString directory = test_support::make_temp_dir();
    write_file(QDir(directory).filePath("zk~browser.zk"), file);
    browser_files::load_from(directory);
    QCOMPARE(default_browser_name, name);
    QCOMPARE(default_browser_path, path);
    // read_default_path() must agree with the path that loading put into the global variable.
    QCOMPARE(browser_files::read_default_path(), path);
}

void test_browser_files::adding_writes_the_default_and_the_list_only_at_exit() {
    fresh_directory();
    test_support::message_recorder messages;

    // browser_dialog_ok takes the path first and the name second, while add_browser takes the name
    // first.
    QCOMPARE(browser_choice::browser_dialog_ok("/opt/nav/netscape", "netscape"),
             browser_choice::add_result::added);
    QCOMPARE(browser_count, 1);
    // The default is on disk as soon as the dialog is accepted; the list file checked next is
    // still empty until write_list_file runs.
    QCOMPARE(read_file(browser_file_path),
             padded("netscape", 20) + padded("/opt/nav/netscape", 100));
    QCOMPARE(read_file(browser_list_path), QByteArray());
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("You have just selected \"netscape\" as your new default browser."));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("New Default Browser Selected"));
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Information);

    const QByteArray record = padded("netscape", 30) + padded("/opt/nav/netscape", 100);
    browser_files::write_list_file();
    QCOMPARE(read_file(browser_list_path), record);

    // The same program again is listed twice.
    browser_choice::browser_dialog_ok("/opt/nav/netscape", "netscape");
    browser_files::write_list_file();
    // Two records and not three: the second write adds the new entry without repeating the one
    // stored by the first.
    QCOMPARE(read_file(browser_list_path), record + record);

    // Writing the default record keeps whatever the file holds behind it.
    write_file(browser_file_path, QByteArray(120, 'x') + "tail");
    browser_files::write_default_record();
    QCOMPARE(read_file(browser_file_path),
             padded("netscape", 20) + padded("/opt/nav/netscape", 100) + "tail");
}

void test_browser_files::long_name_is_whole_in_the_list_and_cut_in_the_default() {
    fresh_directory();
    test_support::message_recorder messages;
    // 25 characters fit the list's field of 30, with five blanks added, but exceed the default's
    // 20, where the name ends after "t". The message must still show all 25.
    const QByteArray name = "abcdefghijklmnopqrstuvwxy";  // 25 characters
    browser_choice::browser_dialog_ok("/opt/" + name, name);
    browser_files::write_list_file();
    QCOMPARE(read_file(browser_list_path), padded(name, 30) + padded("/opt/" + name, 100));
    QCOMPARE(read_file(browser_file_path), name.left(20) + padded("/opt/" + name, 100));
    QCOMPARE(messages.boxes.size(), 1);
    QVERIFY(messages.boxes[0].text.contains('"' + name + '"'));
}

void test_browser_files::refused_browser_changes_nothing_data() {
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<browser_choice::add_result>("outcome");

    // A full list ends the command that showed the chooser; a long path lets the user choose
    // again.
    QTest::newRow("twenty-first browser")
        << 20 << "/usr/bin/firefox"
        << "Browser List Full" << browser_choice::add_result::list_full;
    // The path has 1 + 100 + 8 = 109 characters against a field of 100. One browser is listed
    // beforehand, so a full list cannot be the cause of this refusal.
    QTest::newRow("path longer than its field")
        << 1 << "/" + QString(100, 'p') + "/firefox"
        << "Browser Path Too Long" << browser_choice::add_result::path_too_long;
}

void test_browser_files::refused_browser_changes_nothing() {
    QFETCH(int, listed);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(browser_choice::add_result, outcome);

    fresh_directory();
    // Fills the list through add_browser, without the dialog step. For the first row this takes up
    // all twenty places.
    for (int n = 1; n <= listed; ++n) {
        browser_choice::add_browser("browser" + QByteArray::number(n),
                                    "/opt/browser" + QByteArray::number(n) + "/run");
    }
    // Taken after the list is filled and before the refused call, so a later difference can come
    // from the refusal alone.
    const QByteArray default_file = read_file(browser_file_path);
    test_support::message_recorder messages;

    QCOMPARE(browser_choice::browser_dialog_ok(path, "firefox"), outcome);
    QCOMPARE(browser_count, listed);
    QCOMPARE(read_file(browser_file_path), default_file);
    // The recorder was created after the setup, so the single box counted here belongs to the
    // refused browser.
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].title, title);
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);

    browser_files::write_list_file();
    // The file must hold the accepted browsers alone: 2600 bytes for twenty, 130 for one.
    QCOMPARE(read_file(browser_list_path).size(), listed * 130);
}

void test_browser_files::unusable_directory_gives_no_browsers() {
    test_support::start_fresh();
    // "/gone" is not created, so neither browser file can be opened or made there.
    const QString directory = test_support::make_temp_dir() + "/gone";
    browser_files::load_from(directory);
    QCOMPARE(browser_count, 0);
    QVERIFY(default_browser_name.isEmpty() && default_browser_path.isEmpty());

    test_support::message_recorder messages;
    browser_choice::browser_dialog_ok("/usr/bin/firefox",
                                      "firefox");  // the default cannot be written
    // The browser still joins the list in memory although its default could not be stored.
    QCOMPARE(browser_count, 1);
    browser_files::write_list_file();
    // Neither the failed default nor the list write may create the missing folder.
    QVERIFY(!QFileInfo::exists(directory));
    QCOMPARE(browser_files::read_default_path(), QByteArray());
}

void test_browser_files::a_default_that_cannot_be_stored_is_reported_data() {
    // The column names the action to try; the test body turns it into one of three calls, and all
    // of them must lead to the same warning.
    QTest::addColumn<QString>("change");
    QTest::newRow("Locate Your Browser's OK") << "chooser";
    QTest::newRow("Select As Default") << "select";
    QTest::newRow("Delete") << "delete";
}

// In a folder that cannot hold the browser files the editor never claims a stored default:
// one message names the file and the reason.
void test_browser_files::a_default_that_cannot_be_stored_is_reported() {
    QFETCH(QString, change);
    test_support::start_fresh();
    const QString folder = test_support::make_temp_dir() + QStringLiteral("/gone");
    browser_files::load_from(folder);  // the folder does not exist
    // The list is set directly in the global variables, from index 1, with browser_count matching
    // the entries. This gives select and delete something to work on without an earlier attempt to
    // save.
    browser_count = 2;
    browser_name[1] = "one";
    browser_path[1] = "/opt/one";
    browser_name[2] = "two";
    browser_path[2] = "/opt/two";
    test_support::message_recorder messages;
    if (change == QLatin1String("chooser")) {
        QCOMPARE(browser_choice::browser_dialog_ok(QStringLiteral("/opt/firefox/firefox"),
                                                   QStringLiteral("firefox")),
                 browser_choice::add_result::not_saved);
        // The two entries set above plus the new one: not_saved concerns the default file and does
        // not undo the addition.
        QCOMPARE(browser_count, 3);  // listed for this run all the same
    } else if (change == QLatin1String("select")) {
        browser_choice::make_default(1);
    } else {
        browser_choice::delete_browser(1);
    }
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Default Browser Not Saved"));
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    // The check stops at the opening bracket, because the reason that follows depends on the
    // system. The path is compared with native separators, as the message shows it.
    QVERIFY2(messages.boxes[0].text.startsWith(
                 QStringLiteral("The default browser could not be saved in the file \"") +
                 QDir::toNativeSeparators(folder + QStringLiteral("/zk~browser.zk")) +
                 QStringLiteral("\" (")),
             qPrintable(messages.boxes[0].text));
    QVERIFY(!QFileInfo::exists(folder));

    // Where the file can be written, the chooser announces the new default as ever.
    messages.boxes.clear();
    fresh_directory();
    browser_choice::browser_dialog_ok(QStringLiteral("/opt/firefox/firefox"),
                                      QStringLiteral("firefox"));
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("New Default Browser Selected"));
}

// A list of 100 records survives a run that changes nothing, byte for byte and without being
// written; a run that deletes a shown browser keeps the 80 records behind the twenty shown.
void test_browser_files::a_long_list_keeps_its_records_beyond_twenty() {
    test_support::start_fresh();
    const QString directory = test_support::make_temp_dir();
    QByteArray list;
    for (int n = 1; n <= 100; ++n) list += list_record(n);
    const QString path = QDir(directory).filePath("zk~allbrowsers.zk");
    write_file(path, list);
    // Read before loading, so that any write during the unchanged run can show up as a newer time.
    const QDateTime written = QFileInfo(path).lastModified();
    browser_files::load_from(directory);
    QCOMPARE(browser_count, 20);
    browser_files::write_list_file();
    QCOMPARE(read_file(path), list);
    // A rewrite with identical bytes would pass the comparison above; the modification time is
    // there to reveal it.
    QCOMPARE(QFileInfo(path).lastModified(), written);

    browser_choice::delete_browser(1);
    browser_files::write_list_file();
    // mid(130) drops exactly the first record, leaving 99. Had the twenty loaded entries simply
    // been written back, 19 would remain.
    QCOMPARE(read_file(path), list.mid(130));
    browser_files::load_from(directory);
    // After the deletion the twenty places hold records 2 to 21, so the last place shows one that
    // was beyond the limit before.
    QCOMPARE(browser_name[20] + browser_path[20], list_record(21));
}

// Two editors in one directory: the one that changed nothing leaves the other's additions
// alone; the one that changed the list makes its own change to the file as the other left it.
void test_browser_files::two_editors_in_one_directory() {
    test_support::start_fresh();
    const QString directory = test_support::make_temp_dir();
    const QString path = QDir(directory).filePath("zk~allbrowsers.zk");
    write_file(path, list_record(1) + list_record(2));
    browser_files::load_from(directory);  // this editor starts

    // The other editor adds browser 3 and exits.
    write_file(path, list_record(1) + list_record(2) + list_record(3));
    // This editor still knows two browsers; writing out its own list here would remove browser 3.
    browser_files::write_list_file();  // this one changed nothing
    QCOMPARE(read_file(path), list_record(1) + list_record(2) + list_record(3));

    // Now this one deletes browser 1 and adds browser 4; the other has meanwhile added 5.
    write_file(path, list_record(1) + list_record(2) + list_record(3) + list_record(5));
    browser_choice::delete_browser(1);
    // The fields are passed already padded, so the stored record can be compared directly with
    // list_record(4).
    QCOMPARE(browser_choice::add_browser(padded("browser4", 30), padded("/opt/browser4/run", 100)),
             browser_choice::add_result::added);
    browser_files::write_list_file();
    // Record 1 is taken out of the file as it now stands and record 4 goes to the end. Records 3
    // and 5, which this editor never loaded, keep their places.
    QCOMPARE(read_file(path), list_record(2) + list_record(3) + list_record(5) + list_record(4));
}

// Supplies main() for this class. The moc file has to be included afterwards because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(test_browser_files)
#include "test_browser_files.moc"
