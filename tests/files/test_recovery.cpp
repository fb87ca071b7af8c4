// Recovery files: the unsaved pages every editor keeps all the time, what a later start finds
// of them, and when they go.

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <atomic>

#include "editor/page_editor.h"
#include "files/file_identity.h"
#include "files/file_io.h"
#include "files/recovery.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

QStringList page_files_in(const QString& directory) {
    return QDir(directory).entryList({QStringLiteral("*.page")}, QDir::Files, QDir::Name);
}

using test_support::read_file;
using test_support::write_file;

// The text of the only recovery file in directory; empty when there is not exactly one.
QByteArray kept_text(const QString& directory) {
    const QStringList files = page_files_in(directory);
    if (files.size() != 1) return {};
    const std::optional<recovery::recovered_page> page =
        recovery::decode(read_file(directory + QLatin1Char('/') + files[0]));
    return page ? page->text : QByteArray();
}

const QString latin1_file = file_io::decode_name("/web/caf\xe9.htm");

}  // namespace

class test_recovery : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void format_round_trip_data();
    void format_round_trip();
    void damaged_files_data();
    void damaged_files();
    void earlier_formats_are_read_data();
    void earlier_formats_are_read();
    void keeps_the_unsaved_pages_and_follows_saves();
    void finds_what_ended_editors_left();
    void a_set_is_claimed_by_one_editor();
    void writes_after_a_pause_not_in_the_key_path();
    void writes_while_typing_goes_on();
    void each_write_replaces_the_file_whole();
    void follows_pages_that_move();
    void state_folder_that_cannot_be_written_data();
    void state_folder_that_cannot_be_written();
    void full_disk_keeps_the_last_good_file_data();
    void full_disk_keeps_the_last_good_file();
    void recovery_files_are_the_users_alone();
    void temp_files_of_killed_writes_go_at_the_next_start();

  private:
    void start_fast_journal(int pause_ms, int interval_ms);
    std::unique_ptr<page_editor> editor_;
    std::unique_ptr<QObject> journal_owner_;
    QString state_;
    QString directory_;
};

void test_recovery::init() {
    state_ = test_support::make_temp_dir();
    directory_ = state_ + QStringLiteral("/elvarin");
    qputenv("XDG_STATE_HOME", state_.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", test_support::make_temp_dir().toLocal8Bit());
    editor_ = test_support::make_editor();
    recovery::set_journal_timing({});
}

void test_recovery::cleanup() {
    recovery::set_file_writer({});
    journal_owner_.reset();
    recovery::discard();
    editor_.reset();
}

// A journal that looks every 10 ms.
void test_recovery::start_fast_journal(int pause_ms, int interval_ms) {
    recovery::journal_timing timing;
    timing.tick_ms = 10;
    timing.pause_ms = pause_ms;
    timing.interval_ms = interval_ms;
    recovery::set_journal_timing(timing);
    journal_owner_ = std::make_unique<QObject>();
    recovery::start_journal(journal_owner_.get());
}

void test_recovery::format_round_trip_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << "index.htm"
                           << "/web/index.htm" << QByteArray("<P>x</P>\r\n");
    QTest::newRow("no file, every byte") << "Untitled"
                                         << "" << QByteArray("\0\n\r\xff%0A", 7);
    QTest::newRow("line break in the file path") << "a b"
                                                 << "/odd\n/name%" << QByteArray("\n\n");
    QTest::newRow("latin-1 file name")
        << file_io::decode_name("caf\xe9.htm") << latin1_file << QByteArray("d\xe9j\xe0");
}

void test_recovery::format_round_trip() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    const std::optional<recovery::recovered_page> page =
        recovery::decode(recovery::encode(name, file, text));
    QVERIFY(page);
    QCOMPARE(page->name, name);
    QCOMPARE(file_io::encode_name(page->file), file_io::encode_name(file));
    QCOMPARE(page->text, text);
    QCOMPARE(page->damage, QString());
    QVERIFY(!recovery::decode("some other file\n"));
}

void test_recovery::damaged_files_data() {
    const QByteArray whole =
        recovery::encode(QStringLiteral("index.htm"), QStringLiteral("/web/index.htm"),
                         QByteArray("<P>a page of forty bytes or so</P>\r\n"));
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut in the text") << whole.chopped(10) << "cut short, only 26 of 36 bytes";
    QTest::newRow("cut in the header") << whole.left(30) << "cut short before its text";
    QTest::newRow("a byte changed")
        << QByteArray(whole).replace("forty", "fifty") << "does not match its checksum";
    QTest::newRow("bytes added") << whole + "more"
                                 << "does not match its checksum";
    const QByteArray text("<P>x</P>");
    QTest::newRow("a NUL in the file path")
        << recovery::encode(QStringLiteral("victim.txt"),
                            file_io::decode_name(QByteArray("/home/me/v\0ictim.txt", 20)), text)
        << "its file path has a NUL byte";
    QTest::newRow("a file path that is not whole")
        << recovery::encode(QStringLiteral("x.htm"), QStringLiteral("x.htm"), text)
        << "is not a whole path";
    QTest::newRow("line breaks in the page name")
        << recovery::encode(QStringLiteral("index.htm\nfake.htm (/etc/passwd)"), QString(), text)
        << "its page name has line breaks";
    QTest::newRow("a 2 MB page name")
        << recovery::encode(QString(2 << 20, QLatin1Char('n')), QString(), text)
        << "or is too long";
    const QByteArray long_named =
        recovery::encode(QString(2 << 20, QLatin1Char('n')), QString(), text);
    const qsizetype name_end = long_named.indexOf('\n', long_named.indexOf('\n') + 1);
    QTest::newRow("a 2 MB name, cut after its file line")
        << long_named.left(long_named.indexOf('\n', name_end + 1) + 1)
        << "cut short before its text; its page name";
}

// Files that earlier editors wrote come back: the first format without a checksum, the second
// with a checksum of its own (the values below were made by the editor that wrote them).
void test_recovery::earlier_formats_are_read_data() {
    const QByteArray names = "index.htm\n%2Fweb%2Findex.htm\n";
    const QByteArray text = "<P>a page of forty bytes or so</P>\r\n";
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("damage");
    QTest::newRow("first format") << "Elvarin recovered page 1\n" + names + text << text
                                  << QString();
    QTest::newRow("second format")
        << "Elvarin recovered page 2\n" + names + "36 fd5138ce47c1c2de\n" + text << text
        << QString();
    QTest::newRow("second format, empty")
        << "Elvarin recovered page 2\n" + names + "0 7bc210046bd616cc\n"
        << QByteArray() << QString();
    QTest::newRow("second format, a byte changed")
        << "Elvarin recovered page 2\n" + names + "36 fd5138ce47c1c2de\n" +
               QByteArray(text).replace("forty", "fifty")
        << QByteArray(text).replace("forty", "fifty") << "does not match its checksum";
    // The checksum of the second format is not the third's.
    QTest::newRow("third format line, second format's checksum")
        << "Elvarin recovered page 3\n" + names + "36 fd5138ce47c1c2de\n" + text << text
        << "does not match its checksum";
}

void test_recovery::earlier_formats_are_read() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QFETCH(QString, damage);
    const std::optional<recovery::recovered_page> page = recovery::decode(bytes);
    QVERIFY(page);
    QCOMPARE(page->name, QStringLiteral("index.htm"));
    QCOMPARE(page->file, QStringLiteral("/web/index.htm"));
    QCOMPARE(page->text, text);
    if (damage.isEmpty()) {
        QCOMPARE(page->damage, QString());
    } else {
        QVERIFY2(page->damage.contains(damage), qPrintable(page->damage));
    }
}

// A file cut short (a full disk, a copy that stopped) is reported, never taken for the page.
void test_recovery::damaged_files() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, damage);
    const std::optional<recovery::recovered_page> page = recovery::decode(bytes);
    QVERIFY(page);
    QVERIFY2(page->damage.contains(damage), qPrintable(page->damage));
    // What no editor writes is dropped: the page comes back as Untitled, without a file.
    const QByteArray name = file_io::encode_name(page->name);
    QVERIFY(name.size() <= 1024 && !name.contains('\n'));
    QVERIFY(!file_io::encode_name(page->file).contains('\0'));
    QVERIFY(page->file.isEmpty() || page->file.startsWith(QLatin1Char('/')));

    QVERIFY(QDir().mkpath(directory_));
    write_file(directory_ + QStringLiteral("/1-5-1.page"), bytes);
    const std::vector<recovery::recovered_page> found = recovery::left_behind();
    QCOMPARE(found.size(), size_t(1));
    QVERIFY2(found[0].damage.contains(damage), qPrintable(found[0].damage));
    recovery::remove(found);
}

void test_recovery::keeps_the_unsaved_pages_and_follows_saves() {
    QCOMPARE(recovery::directory(), directory_);
    pages().resize(3);
    pages().page(2).page_name = pages().page(3).page_name = QStringLiteral("Untitled");
    editor_->set_text_bytes("typed on page one");
    pages().page(2).page_text = "saved page";
    file_identity::mark_saved(2, QStringLiteral("/web/two.htm"), pages().page(2).page_text);
    // A text in pieces, as edits leave it: its checksum is that of the whole.
    pages().page(3).page_text = text_rope("page three").replaced(5, 0, "number ");
    QVERIFY(recovery::keep_unsaved_pages());
    QVERIFY(recovery::all_kept());
    QCOMPARE(page_files_in(directory_).size(), 2);
    QList<QByteArray> texts;
    for (const QString& name : page_files_in(directory_)) {
        const std::optional<recovery::recovered_page> kept =
            recovery::decode(read_file(directory_ + QLatin1Char('/') + name));
        QVERIFY(kept);
        QCOMPARE(kept->damage, QString());
        texts.append(kept->text);
    }
    std::sort(texts.begin(), texts.end());
    QCOMPARE(texts, QList<QByteArray>({"page number three", "typed on page one"}));
    // Private to the user.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(directory_) & others, QFile::Permissions());
    // This editor's own files are not left behind: it is running.
    QVERIFY(recovery::left_behind().empty());

    // Page 1 saved: its file goes, page 3's stays.
    file_identity::mark_saved(1, QStringLiteral("/web/one.htm"), editor_->text());
    recovery::page_saved();
    QCOMPARE(page_files_in(directory_).size(), 1);
    QCOMPARE(kept_text(directory_), QByteArray("page number three"));
    recovery::discard();
    QVERIFY(page_files_in(directory_).isEmpty());
}

void test_recovery::finds_what_ended_editors_left() {
    QVERIFY(QDir().mkpath(directory_));
    write_file(directory_ + QStringLiteral("/1-5-2.page"),
               recovery::encode(QStringLiteral("two"), QString(), "second"));
    write_file(directory_ + QStringLiteral("/1-5-1.page"),
               recovery::encode(QStringLiteral("one"), latin1_file, "first"));
    write_file(directory_ + QStringLiteral("/2-7-1.page"), "not a recovery file");
    // A running editor's files are its own (a QLockFile takes the same kernel lock).
    write_file(directory_ + QStringLiteral("/3-9-1.page"),
               recovery::encode(QStringLiteral("busy"), QString(), "in use"));
    QLockFile running(directory_ + QStringLiteral("/3-9.lock"));
    QVERIFY(running.tryLock(0));

    std::vector<recovery::recovered_page> pages = recovery::left_behind();
    QCOMPARE(pages.size(), size_t(2));
    QCOMPARE(pages[0].name, QStringLiteral("one"));
    QCOMPARE(file_io::encode_name(pages[0].file), QByteArray("/web/caf\xe9.htm"));
    QCOMPARE(pages[0].text, QByteArray("first"));
    QCOMPARE(pages[1].name, QStringLiteral("two"));

    // Taken back (as pages 1 and 2), they belong to this editor: gone once nothing is unsaved
    // any more.
    recovery::adopt(pages, 1);
    QVERIFY(recovery::left_behind().empty());
    recovery::page_saved();
    QCOMPARE(page_files_in(directory_),
             QStringList({QStringLiteral("2-7-1.page"), QStringLiteral("3-9-1.page")}));
    // The ended session's lock file went with its pages.
    QVERIFY(!QFile::exists(directory_ + QStringLiteral("/1-5.lock")));
    // Declined ones go at once.
    write_file(directory_ + QStringLiteral("/4-1-1.page"),
               recovery::encode(QStringLiteral("declined"), QString(), "x"));
    recovery::remove(recovery::left_behind());
    QCOMPARE(page_files_in(directory_),
             QStringList({QStringLiteral("2-7-1.page"), QStringLiteral("3-9-1.page")}));

    // The running editor ends: its pages are left behind now.
    running.unlock();
    pages = recovery::left_behind();
    QCOMPARE(pages.size(), size_t(1));
    QCOMPARE(pages[0].text, QByteArray("in use"));
    recovery::remove(pages);
}

// Two editors start after two ended ones: each set of pages is offered by one of them only,
// and a set is free again when the editor that claimed it ends without an answer.
void test_recovery::a_set_is_claimed_by_one_editor() {
    QVERIFY(QDir().mkpath(directory_));
    write_file(directory_ + QStringLiteral("/1-5-1.page"),
               recovery::encode(QStringLiteral("one"), QString(), "first"));
    const std::vector<recovery::recovered_page> claimed = recovery::left_behind();
    QCOMPARE(claimed.size(), size_t(1));
    // Another starting editor: its own open of the lock file, which the claim holds. (flock
    // locks belong to the open file, so this holds within one process too.)
    const QByteArray lock = QFile::encodeName(directory_ + QStringLiteral("/1-5.lock"));
    const int other = ::open(lock.constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
    QVERIFY(recovery::left_behind().empty());
    ::close(other);
    recovery::remove(claimed);
    QVERIFY(page_files_in(directory_).isEmpty());

    // This editor's own lock is held while it keeps pages.
    editor_->set_text_bytes("mine");
    QVERIFY(recovery::keep_unsaved_pages());
    const QStringList locks = QDir(directory_).entryList({QStringLiteral("*.lock")}, QDir::Files);
    QCOMPARE(locks.size(), 1);
    const int mine = ::open(QFile::encodeName(directory_ + QLatin1Char('/') + locks[0]).constData(),
                            O_RDWR | O_CLOEXEC);
    QVERIFY(mine >= 0);
    QCOMPARE(::flock(mine, LOCK_EX | LOCK_NB), -1);
    ::close(mine);
}

// Typing never waits for the disk: the file comes once the user pauses.
void test_recovery::writes_after_a_pause_not_in_the_key_path() {
    start_fast_journal(300, 5000);
    editor_->set_text_bytes("first words");
    QCoreApplication::processEvents();
    QElapsedTimer since;
    since.start();
    QVERIFY(page_files_in(directory_).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(kept_text(directory_), QByteArray("first words"), 3000);
    QVERIFY2(since.elapsed() >= 250, qPrintable(QString::number(since.elapsed())));
    // Back to the saved state (empty, no file): the file goes.
    editor_->set_text_bytes({});
    QTRY_VERIFY(page_files_in(directory_).isEmpty());
}

// A user who never pauses still has the page kept, at the longest interval.
void test_recovery::writes_while_typing_goes_on() {
    start_fast_journal(400, 150);
    QByteArray typed;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, &typist, [&] {
        typed += 'x';
        editor_->set_text_bytes(typed);
    });
    typist.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(!kept_text(directory_).isEmpty(), 2000);
    const QByteArray kept = kept_text(directory_);
    QVERIFY(typist.isActive());
    QVERIFY(typed.startsWith(kept));
    // Written again while the typing goes on.
    QTRY_VERIFY_WITH_TIMEOUT(kept_text(directory_).size() > kept.size(), 2000);
    typist.stop();
    QTRY_COMPARE(kept_text(directory_), typed);
}

// Each write is a new file renamed over the old one: a reader holds either whole version, and
// nothing temporary stays behind.
void test_recovery::each_write_replaces_the_file_whole() {
    start_fast_journal(20, 100);
    editor_->set_text_bytes("version one");
    QTRY_COMPARE(kept_text(directory_), QByteArray("version one"));
    const QString path = directory_ + QLatin1Char('/') + page_files_in(directory_)[0];
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    editor_->set_text_bytes("version two, longer");
    QTRY_COMPARE(kept_text(directory_), QByteArray("version two, longer"));
    QCOMPARE(recovery::decode(old.readAll())->text, QByteArray("version one"));
    QCOMPARE(QDir(directory_).entryList(QDir::Files | QDir::Hidden).size(), 2);  // page, lock
}

// A page deleted before others: the pages behind it keep their files, and the deleted one's
// file goes.
void test_recovery::follows_pages_that_move() {
    pages().resize(3);
    editor_->set_text_bytes("one");
    pages().page(2).page_text = "two";
    pages().page(3).page_text = "three";
    QVERIFY(recovery::keep_unsaved_pages());
    QCOMPARE(page_files_in(directory_).size(), 3);
    QString file_of_three;
    for (const QString& name : page_files_in(directory_)) {
        if (recovery::decode(read_file(directory_ + QLatin1Char('/') + name))->text == "three")
            file_of_three = name;
    }
    pages().erase_page(2);
    QVERIFY(recovery::keep_unsaved_pages());
    QCOMPARE(page_files_in(directory_).size(), 2);
    QVERIFY(page_files_in(directory_).contains(file_of_three));
}

void test_recovery::state_folder_that_cannot_be_written_data() {
    QTest::addColumn<bool>("plain_file");
    QTest::addColumn<bool>("runtime_folder");
    QTest::newRow("a plain file in its place") << true << true;
    QTest::newRow("read-only") << false << true;
    QTest::newRow("read-only, no runtime folder") << false << false;
}

// Said once, naming the folder and the reason; the pages go where they still can.
void test_recovery::state_folder_that_cannot_be_written() {
    QFETCH(bool, plain_file);
    QFETCH(bool, runtime_folder);
    if (::geteuid() == 0 && !plain_file) QSKIP("root writes into read-only folders");
    if (plain_file) {
        write_file(directory_, "in the way");
    } else {
        QVERIFY(QDir().mkpath(directory_));
        QVERIFY(QFile::setPermissions(directory_, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QString runtime = test_support::make_temp_dir();
    qputenv("XDG_RUNTIME_DIR", runtime_folder ? runtime.toLocal8Bit() : QByteArray());
    test_support::message_recorder messages;
    start_fast_journal(20, 100);
    editor_->set_text_bytes("keep me somewhere");
    QTRY_COMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Elvarin"));
    QVERIFY2(messages.boxes[0].text.contains(directory_), qPrintable(messages.boxes[0].text));
    QVERIFY(messages.boxes[0].text.contains(plain_file ? QStringLiteral("not a folder")
                                                       : QStringLiteral("ermission")));
    if (runtime_folder) {
        QVERIFY(messages.boxes[0].text.contains(runtime + QStringLiteral("/elvarin")));
        QTRY_COMPARE(kept_text(runtime + QStringLiteral("/elvarin")),
                     QByteArray("keep me somewhere"));
        QVERIFY(recovery::keep_unsaved_pages());
    } else {
        QVERIFY(!recovery::keep_unsaved_pages());
    }
    QVERIFY(!recovery::keeping_problem().isEmpty());
    editor_->set_text_bytes("more words");
    if (runtime_folder)
        QTRY_COMPARE(kept_text(runtime + QStringLiteral("/elvarin")), QByteArray("more words"));
    QCOMPARE(messages.boxes.size(), 1);  // once
    QFile::setPermissions(directory_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void test_recovery::full_disk_keeps_the_last_good_file_data() {
    QTest::addColumn<bool>("real_disk");
    QTest::newRow("writes fail with ENOSPC") << false;
    QTest::newRow("a full tmpfs") << true;
}

// The disk fills up under both folders: said once, naming the reason, and the last whole
// recovery file stays as it was (a failed write leaves nothing half written either).
void test_recovery::full_disk_keeps_the_last_good_file() {
    QFETCH(bool, real_disk);
    const QString runtime = state_ + QStringLiteral("/runtime");
    std::atomic<bool> full = false;
    if (real_disk) {
        // A small tmpfs in a mount namespace of this process's own, gone when it ends.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(state_).constData(), "tmpfs", 0,
                    "size=64k,mode=0700") != 0) {
            QSKIP("a tmpfs cannot be mounted here (that takes root)");
        }
    } else {
        recovery::set_file_writer(
            [&full](const QString& path, const std::vector<QByteArrayView>& parts) {
                if (full)
                    return file_io::write_result{false, QStringLiteral("No space left on device")};
                return file_io::write_parts_from_scratch(path, parts,
                                                         file_io::file_kind::editors_own_file);
            });
    }
    QVERIFY(QDir().mkpath(runtime));
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    test_support::message_recorder messages;
    start_fast_journal(20, 100);
    editor_->set_text_bytes("the last words that fit");
    QTRY_COMPARE(kept_text(directory_), QByteArray("the last words that fit"));
    // The file is on disk before the writer's result reaches the journal on this thread.
    QTRY_VERIFY(recovery::all_kept());

    full = true;
    editor_->set_text_bytes(QByteArray(128 * 1024, 'x'));  // more than the tmpfs holds
    QTRY_COMPARE(messages.boxes.size(), 1);
    QVERIFY2(messages.boxes[0].text.contains(directory_) &&
                 messages.boxes[0].text.contains(QStringLiteral("No space left on device")),
             qPrintable(messages.boxes[0].text));
    QVERIFY(!recovery::all_kept());
    QCOMPARE(kept_text(directory_), QByteArray("the last words that fit"));
    QCOMPARE(QDir(directory_).entryList(QDir::Files | QDir::Hidden).size(), 2);  // page, lock
    // Typing goes on: nothing more is said, the file stays, and an end says it is not all kept.
    editor_->set_text_bytes(QByteArray(128 * 1024, 'y'));
    recovery::page_saved();
    QVERIFY(!recovery::keep_unsaved_pages());
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(kept_text(directory_), QByteArray("the last words that fit"));
    QVERIFY(!recovery::keeping_problem().isEmpty());
    if (real_disk) {
        journal_owner_.reset();
        recovery::discard();
        QVERIFY(::umount2(QFile::encodeName(state_).constData(), MNT_DETACH) == 0);
    }
}

static mode_t mode_of(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// 0600 as the lock files, whatever the umask; a file an older editor left readable by others
// is made private once this editor takes it over.
void test_recovery::recovery_files_are_the_users_alone() {
    const mode_t umask_before = ::umask(022);
    const auto restore = qScopeGuard([umask_before] { ::umask(umask_before); });
    editor_->set_text_bytes("private words");
    QVERIFY(recovery::keep_unsaved_pages());
    const QStringList written = page_files_in(directory_);
    QCOMPARE(written.size(), 1);
    QCOMPARE(mode_of(directory_ + QLatin1Char('/') + written[0]), mode_t(0600));
    for (const QString& lock : QDir(directory_).entryList({QStringLiteral("*.lock")}))
        QCOMPARE(mode_of(directory_ + QLatin1Char('/') + lock), mode_t(0600));
    recovery::discard();

    const QString old_file = directory_ + QStringLiteral("/1-5-1.page");
    write_file(old_file, recovery::encode(QStringLiteral("old"), QString(), "left readable"));
    QVERIFY(::chmod(QFile::encodeName(old_file).constData(), 0644) == 0);
    const std::vector<recovery::recovered_page> found = recovery::left_behind();
    QCOMPARE(found.size(), size_t(1));
    editor_->set_text_bytes(found[0].text);
    recovery::adopt(found, 1);
    const QStringList adopted = page_files_in(directory_);
    QCOMPARE(adopted.size(), 1);
    QCOMPARE(mode_of(directory_ + QLatin1Char('/') + adopted[0]), mode_t(0600));
}

// A journal write killed midway leaves its temporary file (".zk~..."); the next start removes
// it, but never one that a running editor's write holds, nor one made a moment ago (a write
// takes its lock just after making its file).
void test_recovery::temp_files_of_killed_writes_go_at_the_next_start() {
    QVERIFY(QDir().mkpath(directory_));
    const QString killed = directory_ + QStringLiteral("/.zk~0badf00dkilled");
    const QString running = directory_ + QStringLiteral("/.zk~0badf00drunnin");
    const QString just_made = directory_ + QStringLiteral("/.zk~0badf00dfresh1");
    const QString users = directory_ + QStringLiteral("/notes.txt");
    for (const QString& path : {killed, running, just_made, users}) write_file(path, "half");
    const timeval an_hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const QString& path : {killed, running, users})
        QVERIFY(::utimes(QFile::encodeName(path).constData(), an_hour_ago) == 0);
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QVERIFY(::flock(held, LOCK_EX) == 0);

    QVERIFY(recovery::left_behind().empty());
    ::close(held);
    QVERIFY(!QFile::exists(killed));
    QVERIFY(QFile::exists(running));
    QVERIFY(QFile::exists(just_made));
    QVERIFY(QFile::exists(users));
}

QTEST_MAIN(test_recovery)
#include "test_recovery.moc"
