// Writing a file from scratch (and what it keeps of the file), reading whole files, file names
// that are not UTF-8, and the fixed-record fields.
//
// The tests may run as root, whom permissions do not stop: a read-only file is told by its
// mode bits, and what only an ordinary user meets (a directory that takes no new files) runs
// in a child process that has become the user "nobody".

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <climits>
#include <csignal>

#include "files/file_identity.h"
#include "files/file_io.h"
#include "support/test_support.h"
#include "text/content_hash.h"
#include "text/fixed_record.h"

// Drives file_io, fixed_record and file_identity against real files and compares what the disk
// then holds: bytes, inode, mode, owner and the names in the directory. Qt Test runs the private
// slots in the order of their declaration, and most of them work in a temporary directory of their
// own. What they share is process-wide: the backup directory that initTestCase sets up, the
// ignored SIGXFSZ, the umask, the file size limit and the memory figure set for tests. A slot that
// changes one of these has to put it back, and one that leaves a backup behind has to remove it,
// since others expect an empty backup directory.
class test_file_helpers : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void write_replaces_the_whole_file();
    // Qt Test calls a slot of this name once before the other tests, wherever it stands in the
    // list.
    void initTestCase();
    void write_replaces_a_link_instead_of_following_it();
    void write_follows_the_link_of_a_users_file();
    void write_keeps_permissions();
    void new_file_takes_the_umask();
    void new_file_takes_the_directory_default_acl();
    void read_only_file_is_refused();
    void owner_and_group_are_kept();
    void hard_linked_file_is_written_in_place();
    void file_in_a_closed_directory_is_written_in_place();
    void failed_write_in_place_puts_the_old_content_back();
    void failed_write_in_place_leaves_the_file_as_the_save_found_it();
    void replaced_file_keeps_its_extended_attributes();
    void dangling_link_says_its_target_is_missing();
    // A slot ending in _data fills the table for the slot of the same name without that ending,
    // which then runs once for each row. The two names must stay in step, or the test finds no
    // rows to fetch.
    void long_names_can_be_saved_data();
    void long_names_can_be_saved();
    void temp_file_of_a_killed_save_is_removed();
    void failed_write_leaves_the_old_file();
    void too_big_files_are_refused_unread();
    void loads_beyond_the_memory_are_refused_data();
    void loads_beyond_the_memory_are_refused();
    void largest_readable_size_data();
    void largest_readable_size();
    void cgroup_memory_room_data();
    void cgroup_memory_room();
    void names_map_bytes_losslessly_data();
    void names_map_bytes_losslessly();
    void random_names_map_bytes_losslessly();
    void names_that_are_not_utf8_are_listed_read_and_written();
    void remove_file_of_a_missing_file_is_no_error();
    void reading_refuses_what_is_not_a_file();
    void join_path_data();
    void join_path();
    void field_data();
    void field();
    void records();
    void a_rewrite_within_a_clock_tick_is_seen();
};

namespace {
// Reads through QFile and not through file_io::read_whole, so a check of what was written does not
// rest on the reader under test. The marker for a file that cannot be opened keeps a missing file
// apart from an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

using test_support::write_file;

// Uses lstat, so a symbolic link is described itself and not its target. The name goes through
// encode_name, which also reaches names that are not UTF-8.
struct stat status_of(const QString& path) {
    struct stat info {};
    ::lstat(file_io::encode_name(path).constData(), &info);
    return info;
}

// A name as written, with each "<hh>" standing for the byte hh that is no part of UTF-8.
QString escaped(const char* text) {
    const QString marked = QString::fromUtf8(text);
    QString name;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        // The closing bracket is looked for exactly three places on, and the size check keeps that
        // look inside the text. In "caf<e9>.htm" the "<" is at 3 and the ">" at 6; a "<" without
        // its ">" there is copied as it stands.
        if (marked[i] == QLatin1Char('<') && i + 3 < marked.size() && marked[i + 3] == '>') {
            // The byte e9 becomes 0xDC00 + 0xE9 = U+DCE9, a low surrogate standing alone. Valid
            // UTF-8 never decodes to one, so such a character cannot be mistaken for a real one in
            // the name.
            name += QChar(char16_t(0xDC00 + marked.mid(i + 1, 2).toInt(nullptr, 16)));
            // Moves to the ">", and the loop's own step then passes it.
            i += 3;
        } else {
            name += marked[i];
        }
    }
    return name;
}

// Serves as user id and as group id alike.
constexpr uid_t nobody = 65534;

// Runs check as an ordinary user: in a child process that has become "nobody" when the test
// runs as root, else right here. The files it touches must be open to that user.
bool as_ordinary_user(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    // The child has a copy of the memory, so whatever check changes in variables is lost with it.
    // Only its files and the exit status come back, which is why check has to answer with a bool.
    const pid_t child = ::fork();
    // The child leaves through _exit: it must not return into the test run, which would then go on
    // twice, nor run the exit handlers and flush the output buffers it copied from the parent.
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. If a step fails, check is not run and the child reports failure, so a test
        // cannot pass by having run as root.
        const bool became =
            ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        ::_exit(became && check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as a failed check too, not only one that exits with 1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A directory that the ordinary user of as_ordinary_user owns.
QString users_directory() {
    const QString dir = test_support::make_temp_dir();
    // Only root can give the directory away, and only then is it needed: otherwise the user
    // running the tests is the ordinary user and already owns it.
    if (::geteuid() == 0) {
        ::chown(QFile::encodeName(dir).constData(), nobody, nobody);
    }
    return dir;
}

// Names only, without the directory. Hidden ones are listed as well, so a leftover whose name
// begins with a dot does not go unnoticed.
QStringList backups() {
    return QDir(file_io::backup_directory()).entryList(QDir::Files | QDir::Hidden);
}

// Writes 5000 bytes to path while no file may grow past 1000 bytes, as on a disk that fills
// in the middle of the write.
file_io::write_result write_past_a_full_disk(const QString& path) {
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    // Only the soft limit goes down; the hard one stays, so that an ordinary user can raise the
    // soft limit again afterwards. The limit holds for every file the process writes, so backup
    // and restored content must stay under 1000 bytes too: the callers use old contents of 100 and
    // 200 bytes.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept until the old limit is back, so the caller's checks, which may return
    // early, run without the small limit.
    file_io::write_result result = file_io::write_from_scratch(path, QByteArray(5000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    return result;
}
}  // namespace

void test_file_helpers::initTestCase() {
    // Backups of files written in place go here, not into the home of whoever runs the tests.
    const QString state = test_support::make_temp_dir();
    // Has to come before backup_directory() is first asked below, so that the answer lies under
    // the temporary directory. Child processes inherit the setting.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    // Open to the ordinary user of as_ordinary_user too.
    QVERIFY(QDir().mkpath(file_io::backup_directory()));
    // Each level of the path needs the permissions, since a user who cannot search a parent
    // directory does not reach what is in it. chmod sets them exactly, whereas directories just
    // made are subject to the umask.
    for (const QString& dir :
         {state, state + QStringLiteral("/elvarin"), file_io::backup_directory()})
        ::chmod(QFile::encodeName(dir).constData(), 0777);
    // By default this signal ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with an error instead, which is what write_past_a_full_disk needs.
    std::signal(SIGXFSZ, SIG_IGN);
}

void test_file_helpers::write_replaces_the_whole_file() {
    const QString path = test_support::make_temp_dir() + QStringLiteral("/page.htm");
    // The first content is far longer than the second, so any tail left of it would show in the
    // comparison.
    QVERIFY(file_io::write_from_scratch(path, QByteArray(1000, 'x')));
    // The length is given because the text holds a zero byte: 5 letters, the zero, CR and LF make
    // 8. A writer that stopped at the zero or converted line ends would fail here.
    const QByteArray bytes("short\0\r\n", 8);
    QVERIFY(file_io::write_from_scratch(path, bytes));
    QCOMPARE(contents(path), bytes);
    QCOMPARE(file_io::read_whole(path).value(), bytes);
    // Hidden files count as well, so this also shows that no temporary file stays beside the page.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The editor's own files replace what stands at their path, so a planted link leads nowhere.
void test_file_helpers::write_replaces_a_link_instead_of_following_it() {
    const QString dir = test_support::make_temp_dir();
    const QString other = dir + QStringLiteral("/other.txt");
    QVERIFY(file_io::write_from_scratch(other, "precious"));
    QVERIFY(QFile::link(other, dir + QStringLiteral("/zk~htmtemp.htm")));
    // The file kind makes the difference: without it the same call follows the link, as
    // write_follows_the_link_of_a_users_file shows.
    QVERIFY(file_io::write_from_scratch(dir + QStringLiteral("/zk~htmtemp.htm"), "preview",
                                        file_io::file_kind::editors_own_file));
    QCOMPARE(contents(other), QByteArray("precious"));
    QVERIFY(!QFileInfo(dir + QStringLiteral("/zk~htmtemp.htm")).isSymLink());
    QCOMPARE(contents(dir + QStringLiteral("/zk~htmtemp.htm")), QByteArray("preview"));
}

// A page file that is a link is saved to the file it points to, and the link stays.
void test_file_helpers::write_follows_the_link_of_a_users_file() {
    const QString dir = test_support::make_temp_dir();
    QVERIFY(QDir(dir).mkdir(QStringLiteral("real")));
    const QString real = dir + QStringLiteral("/real/index.htm");
    QVERIFY(file_io::write_from_scratch(real, "old"));
    QVERIFY(QFile::link(QStringLiteral("real/index.htm"), dir + QStringLiteral("/index.htm")));
    // chain.htm leads to index.htm, and that to real/index.htm. Both targets are relative, so each
    // must be resolved from the directory of its link and not from the working directory of the
    // process.
    QVERIFY(QFile::link(QStringLiteral("index.htm"), dir + QStringLiteral("/chain.htm")));
    QVERIFY(file_io::write_from_scratch(dir + QStringLiteral("/chain.htm"), "new"));
    QCOMPARE(contents(real), QByteArray("new"));
    QVERIFY(QFileInfo(dir + QStringLiteral("/index.htm")).isSymLink());
    QVERIFY(QFileInfo(dir + QStringLiteral("/chain.htm")).isSymLink());
    // The two are the links index.htm and chain.htm; the directory "real" is not counted. A link
    // replaced by a file would keep the count, hence the isSymLink checks before it, while a
    // temporary file left here would make it three.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);

    // A link to a file not yet there makes that file.
    QVERIFY(QFile::link(QStringLiteral("real/new.htm"), dir + QStringLiteral("/dangling.htm")));
    QVERIFY(file_io::write_from_scratch(dir + QStringLiteral("/dangling.htm"), "made"));
    QCOMPARE(contents(dir + QStringLiteral("/real/new.htm")), QByteArray("made"));
    QVERIFY(QFileInfo(dir + QStringLiteral("/dangling.htm")).isSymLink());
}

void test_file_helpers::write_keeps_permissions() {
    const QString path = test_support::make_temp_dir() + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, "one"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QVERIFY(file_io::write_from_scratch(path, "two"));
    // The mask 07777 takes in the set-user-id, set-group-id and sticky bits, so a save that added
    // one of them would fail as well.
    QCOMPARE(int(status_of(path).st_mode & 07777), 0640);
}

void test_file_helpers::new_file_takes_the_umask() {
    const QString dir = test_support::make_temp_dir();
    // A new file asks for 0666, and 0666 without the bits of 027 is 0640. The umask belongs to the
    // whole process, so it is put back before the modes are compared.
    const mode_t before = ::umask(027);
    QVERIFY(file_io::write_from_scratch(dir + QStringLiteral("/new.htm"), "new"));
    QVERIFY(file_io::write_from_scratch(dir + QStringLiteral("/own.zk"), "own",
                                        file_io::file_kind::editors_own_file));
    ::umask(before);
    QCOMPARE(int(status_of(dir + QStringLiteral("/new.htm")).st_mode & 07777), 0640);
    QCOMPARE(int(status_of(dir + QStringLiteral("/own.zk")).st_mode & 07777), 0640);
}

// A directory shared through a default ACL gives its new files the ACL's permissions instead of
// the umask's: a save must leave that to the system, not work the mode out for itself.
void test_file_helpers::new_file_takes_the_directory_default_acl() {
    const QString dir = test_support::make_temp_dir();
    // The system's form of the ACL "user::rw-, group::rw-, other::r--".
    struct entry {
        quint16 tag, permissions;
        quint32 id;
    };
    // Handed to the system as raw bytes, so the widths and the order of the fields matter: 4 bytes
    // of version and 3 entries of 8 bytes make 28, with no padding. The entries stand in ascending
    // order of their tags, as the system demands, and ~0u fills the id where an entry names no
    // particular user or group.
    struct {
        quint32 version = 2;
        entry entries[3] = {{0x01, 6, ~0u}, {0x04, 6, ~0u}, {0x20, 4, ~0u}};
    } acl;
    if (::setxattr(QFile::encodeName(dir).constData(), "system.posix_acl_default", &acl, sizeof acl,
                   0) != 0) {
        QSKIP("The file system here keeps no ACLs.");
    }
    // With this umask alone the file would get 0600, well apart from the 0664 that the ACL gives,
    // so the final check tells which of the two was applied.
    const mode_t before = ::umask(077);
    // Kept in a variable so that the umask is back before a failing check can leave the function.
    const bool written = file_io::write_from_scratch(dir + QStringLiteral("/shared.htm"), "x").ok;
    ::umask(before);
    QVERIFY(written);
    QCOMPARE(int(status_of(dir + QStringLiteral("/shared.htm")).st_mode & 0777), 0664);
}

void test_file_helpers::read_only_file_is_refused() {
    const QString path = test_support::make_temp_dir() + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, "old"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    const ino_t inode = status_of(path).st_ino;
    const file_io::write_result result = file_io::write_from_scratch(path, "new");
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("The file is read-only"));
    QCOMPARE(contents(path), QByteArray("old"));
    // The same inode shows that no new file was renamed over this one. With the content and the
    // mode unchanged too, the refusal has left no trace on the file.
    QCOMPARE(status_of(path).st_ino, inode);
    QCOMPARE(int(status_of(path).st_mode & 07777), 0444);
}

void test_file_helpers::owner_and_group_are_kept() {
    if (::geteuid() != 0) QSKIP("Only root can give a file to another user to save it then.");
    const QString path = test_support::make_temp_dir() + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, "theirs"));
    QVERIFY(::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0);
    // Set after the owner, because a chown can clear the set-group-id bit on some files. 02664 is
    // that bit with rw-rw-r--, and the check at the end looks for it along with the owner and the
    // group.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 02664) == 0);
    QVERIFY(file_io::write_from_scratch(path, "saved by root"));
    QCOMPARE(contents(path), QByteArray("saved by root"));
    QCOMPARE(status_of(path).st_uid, nobody);
    QCOMPARE(status_of(path).st_gid, gid_t(nobody));
    QCOMPARE(int(status_of(path).st_mode & 07777), 02664);
}

void test_file_helpers::hard_linked_file_is_written_in_place() {
    const QString dir = test_support::make_temp_dir();
    const QString path = dir + QStringLiteral("/page.htm");
    const QString other = dir + QStringLiteral("/other-name.htm");
    // Longer than the new content, so an in-place write that did not cut the file to its new
    // length would leave a tail.
    QVERIFY(file_io::write_from_scratch(path, "old content, longer than the new"));
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);
    const ino_t inode = status_of(path).st_ino;
    QVERIFY(file_io::write_from_scratch(path, "new"));
    QCOMPARE(contents(path), QByteArray("new"));
    QCOMPARE(contents(other), QByteArray("new"));
    // A rename would have given page.htm a new inode and left other-name.htm with the old content
    // and a link count of 1. The inode, the count of 2 and the content under both names rule that
    // out.
    QCOMPARE(status_of(path).st_ino, inode);
    QCOMPARE(status_of(path).st_nlink, nlink_t(2));
    // An in-place write keeps a backup while it runs; after a good one nothing of it may remain.
    QCOMPARE(backups(), QStringList());
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void test_file_helpers::file_in_a_closed_directory_is_written_in_place() {
    const QString dir = users_directory();
    const QString path = dir + QStringLiteral("/page.htm");
    // Made while the directory still takes new files. The file then goes to the ordinary user, who
    // needs to be able to write to it, since writing in place is all that is left to him.
    QVERIFY(file_io::write_from_scratch(path, "old"));
    ::chown(QFile::encodeName(path).constData(), ::geteuid() == 0 ? nobody : ::geteuid(),
            ::geteuid() == 0 ? nobody : ::getegid());
    // Without write permission on the directory, no temporary file can be made there and none
    // renamed over the page, but an existing file can still be opened for writing.
    QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0555) == 0);
    // The answer is kept so that the directory is open again before any check can return.
    const bool written =
        as_ordinary_user([&] { return file_io::write_from_scratch(path, "new content").ok; });
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    QVERIFY(written);
    QCOMPARE(contents(path), QByteArray("new content"));
    QCOMPARE(backups(), QStringList());
    // A new file there still cannot be made.
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    // The refusal is negated inside the child, so that its exit status 0 means "refused". Negating
    // outside would also accept a child that never became the ordinary user.
    const bool refused = as_ordinary_user(
        [&] { return !file_io::write_from_scratch(dir + QStringLiteral("/new.htm"), "x").ok; });
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    QVERIFY(refused);
}

// A full disk in the middle of the write: the old content comes back from the backup.
void test_file_helpers::failed_write_in_place_puts_the_old_content_back() {
    const QString dir = test_support::make_temp_dir();
    const QString path = dir + QStringLiteral("/page.htm");
    const QByteArray old_content(100, 'o');
    QVERIFY(file_io::write_from_scratch(path, old_content));
    // The second name is what makes the save write in place, as in
    // hard_linked_file_is_written_in_place. Without it the page would be replaced by a new file,
    // and no old content would need putting back.
    QVERIFY(::link(QFile::encodeName(path).constData(),
                   QFile::encodeName(dir + QStringLiteral("/other.htm")).constData()) == 0);
    const file_io::write_result result = write_past_a_full_disk(path);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(contents(path), old_content);
    // Once the old content is back, the backup has done its work and must be gone.
    QCOMPARE(backups(), QStringList());
}

// A backup that a killed save left is older than what the file now holds: a later save that
// fails puts back its own backup, and the leftover stays as it was.
void test_file_helpers::failed_write_in_place_leaves_the_file_as_the_save_found_it() {
    const QString dir = test_support::make_temp_dir();
    const QString path = dir + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, QByteArray(100, 'o')));
    QVERIFY(::link(QFile::encodeName(path).constData(),
                   QFile::encodeName(dir + QStringLiteral("/other.htm")).constData()) == 0);
    const struct stat info = status_of(path);
    // Backup names begin with the device and inode numbers of the file: device 5 and inode 77
    // would give "5-77-page.htm". The numbers must be those of this very file, or the save would
    // have no reason to look at the leftover at all.
    const QString leftover = file_io::backup_directory() +
                             QStringLiteral("/%1-%2-page.htm").arg(info.st_dev).arg(info.st_ino);
    const QString part =
        file_io::backup_directory() +
        QStringLiteral("/%1-%2-qwerty-page.htm.part").arg(info.st_dev).arg(info.st_ino);
    write_file(leftover, QByteArray(100, 'o'));
    write_file(part, "half a copy");
    // What the file holds when the next save begins (another program wrote it).
    const QByteArray last_saved(200, 's');
    // Both the size and the bytes differ from the leftover's, so the content after the failed save
    // tells which copy was put back. The write reaches other.htm too, as both names are still one
    // file.
    write_file(path, last_saved);
    const file_io::write_result result = write_past_a_full_disk(path);
    QVERIFY(!result.ok);
    QCOMPARE(contents(path), last_saved);
    QCOMPARE(contents(dir + QStringLiteral("/other.htm")), last_saved);
    QCOMPARE(contents(leftover), QByteArray(100, 'o'));
    // The two leftovers fare differently: the unfinished ".part" copy is cleared away by the save,
    // while the complete one stays and is the only name listed.
    QVERIFY(!QFile::exists(part));
    QCOMPARE(backups(), QStringList{QFileInfo(leftover).fileName()});
    // Nor does a good save use or remove it.
    QVERIFY(file_io::write_from_scratch(path, "good"));
    QCOMPARE(contents(leftover), QByteArray(100, 'o'));
    QCOMPARE(backups(), QStringList{QFileInfo(leftover).fileName()});
    // The backup directory is shared by the whole run, and other tests expect to find it empty.
    QVERIFY(QFile::remove(leftover));
}

void test_file_helpers::replaced_file_keeps_its_extended_attributes() {
    const QString path = test_support::make_temp_dir() + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, "old"));
    const QByteArray name = QFile::encodeName(path);
    if (::setxattr(name.constData(), "user.elvarin-test", "kept", 4, 0) != 0)
        QSKIP("the file system of the temporary directory takes no user extended attributes");
    // The changed inode further down proves that the save took the way of a new file. Written in
    // place, the file would keep its attributes without anyone copying them, and the test would
    // show nothing.
    const ino_t before = status_of(path).st_ino;
    QVERIFY(file_io::write_from_scratch(path, "new"));
    QCOMPARE(contents(path), QByteArray("new"));
    QVERIFY(status_of(path).st_ino != before);  // a new file, renamed over the old one
    char value[16] = {};
    // The value was stored as 4 bytes without a closing zero, so 4 is the length expected back.
    QCOMPARE(::getxattr(name.constData(), "user.elvarin-test", value, sizeof value), ssize_t(4));
    QCOMPARE(QByteArray(value, 4), QByteArray("kept"));
}

void test_file_helpers::dangling_link_says_its_target_is_missing() {
    const QString dir = test_support::make_temp_dir();
    const QString link = dir + QStringLiteral("/page.htm");
    // The target is absolute, and the message is expected to show it in just that form. Writing
    // through such a link makes the missing file, but reading has nothing to give and must say
    // why.
    QVERIFY(QFile::link(dir + QStringLiteral("/gone.htm"), link));
    QString error;
    QVERIFY(!file_io::read_whole(link, &error));
    QCOMPARE(error, QStringLiteral("It is a symbolic link whose target \"%1\" is missing.")
                        .arg(dir + QStringLiteral("/gone.htm")));
}

void test_file_helpers::long_names_can_be_saved_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("248 bytes") << 248;
    QTest::newRow("255 bytes, the longest a name can be") << 255;
    // The minus sign is only a mark for the test, asking for two-byte characters; the length meant
    // is 255.
    QTest::newRow("255 bytes of two-byte characters") << -255;
}

void test_file_helpers::long_names_can_be_saved() {
    QFETCH(int, length);
    QString name;
    if (length > 0) {
        name = QString(length - 4, QLatin1Char('n')) + QStringLiteral(".htm");
    } else {
        // For 255 bytes this gives (255 - 5) / 2 = 125 characters of two bytes, 250 in all, and
        // "x.htm" adds the other 5. The "x" is needed because 255 is odd.
        name = QString((-length - 5) / 2, QChar(0xe9)) + QStringLiteral("x.htm");
        QCOMPARE(file_io::encode_name(name).size(), qsizetype(-length));
    }
    const QString dir = test_support::make_temp_dir();
    const QString path = dir + QLatin1Char('/') + name;
    // The first save makes the file and the second replaces it. A temporary name formed by adding
    // to the file's own name would pass the 255 bytes a name may have, and the save would fail.
    const file_io::write_result first = file_io::write_from_scratch(path, "first");
    QVERIFY2(first.ok, qPrintable(first.error));
    QVERIFY(file_io::write_from_scratch(path, "second"));
    QCOMPARE(file_io::read_whole(path).value_or("<unread>"), QByteArray("second"));
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void test_file_helpers::temp_file_of_a_killed_save_is_removed() {
    const QString dir = test_support::make_temp_dir();
    const QString path = dir + QStringLiteral("/page.htm");
    const QString prefix = file_io::temp_name_prefix(path);
    QVERIFY(prefix.startsWith(QLatin1String(".zk~")));
    // The prefix stays short however long the file's name is, which leaves room for the rest of a
    // temporary name.
    QVERIFY(prefix.size() < 16);
    QCOMPARE(file_io::temp_name_prefix(dir + QStringLiteral("/other.htm")) == prefix, false);
    QVERIFY(file_io::write_from_scratch(path, "old"));
    const QString stale = dir + QLatin1Char('/') + prefix + QStringLiteral("stale1");
    const QString running = dir + QLatin1Char('/') + prefix + QStringLiteral("busy22");
    // The same directory but the prefix of another file: a save may clear away only temporary
    // files that belong to its own target.
    const QString someone_elses = dir + QLatin1Char('/') +
                                  file_io::temp_name_prefix(dir + QStringLiteral("/other.htm")) +
                                  QStringLiteral("stale3");
    for (const QString& temp : {stale, running, someone_elses})
        QVERIFY(file_io::write_from_scratch(temp, "half"));
    // A save still running holds a lock on its temporary file.
    const int busy = ::open(QFile::encodeName(running).constData(), O_RDONLY);
    QVERIFY(busy >= 0);
    // An flock lock belongs to the opened file, not to the process, so it holds off the save below
    // even though both run in the same process. Closing busy gives it up.
    QVERIFY(::flock(busy, LOCK_EX) == 0);
    QVERIFY(file_io::write_from_scratch(path, "new"));
    ::close(busy);
    QCOMPARE(contents(path), QByteArray("new"));
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(running));
    QVERIFY(QFile::exists(someone_elses));
}
void test_file_helpers::failed_write_leaves_the_old_file() {
    const QString dir = test_support::make_temp_dir();
    const QString path = dir + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path, "old contents"));
    // A directory standing where the file should go cannot be replaced by a rename.
    const QString blocked = dir + QStringLiteral("/blocked");
    // Neither "blocked" nor what is in it counts in the final listing, which takes files only;
    // page.htm is the one expected there.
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
    // Removal counts as done when the file is not there, whether or not it ever was.
    QVERIFY(file_io::remove_file(dir + QStringLiteral("/never-written.htm")));
    QVERIFY(file_io::write_from_scratch(dir + QStringLiteral("/a.htm"), "a"));
    QVERIFY(file_io::remove_file(dir + QStringLiteral("/a.htm")));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/a.htm")));
}

void test_file_helpers::reading_refuses_what_is_not_a_file() {
    // Opening a pipe for reading normally waits until somebody opens it for writing, so a plain
    // open would hang the test here.
    const QString fifo = test_support::make_temp_dir() + QStringLiteral("/pipe.htm");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    QVERIFY(!file_io::read_whole(fifo));  // without waiting for a writer
    QString error;
    // This device never comes to an end, so reading it whole would go on until the memory ran out.
    QVERIFY(!file_io::read_whole(QStringLiteral("/dev/zero"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!file_io::read_whole(test_support::make_temp_dir()));
    QVERIFY(!file_io::read_whole(QStringLiteral("/no/such/file.htm")));
}

void test_file_helpers::too_big_files_are_refused_unread() {
    const QString dir = test_support::make_temp_dir();
    // 100 GiB lies beyond any limit, while 2 GiB is 2147483648 bytes, just one more than INT_MAX,
    // the largest size that is ever readable.
    for (const qint64 size : {qint64(100) * 1024 * 1024 * 1024, qint64(2) * 1024 * 1024 * 1024}) {
        const QString path = dir + QStringLiteral("/sparse-%1.htm").arg(size);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));  // sparse: takes no room on the disk
        file.close();
        QString error;
        QVERIFY(!file_io::read_whole(path, &error));
        // The message has to give the exact number of bytes, so the user can see which size was
        // refused.
        QVERIFY2(error.contains(QString::number(size)), qPrintable(error));
    }
}

// A load takes about load_bytes_per_byte times the file at its peak: one that the memory
// available cannot take is refused before anything is read, with a reason that gives the
// figures.
void test_file_helpers::loads_beyond_the_memory_are_refused_data() {
    QTest::addColumn<qint64>("memory");
    QTest::addColumn<bool>("read");
    constexpr qint64 mib = qint64(1) << 20;
    // The file of the test has 100 MiB. At the rate of one fifth expected in
    // largest_readable_size_data, it needs 500 MiB, which lies between the 400 here and the 600 of
    // the next row.
    QTest::newRow("needs more than is available") << 400 * mib << false;
    QTest::newRow("fits") << 600 * mib << true;
}

void test_file_helpers::loads_beyond_the_memory_are_refused() {
    QFETCH(qint64, memory);
    QFETCH(bool, read);
    constexpr qint64 size = qint64(100) << 20;
    const QString path = test_support::make_temp_dir() + QStringLiteral("/large.htm");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));  // sparse
    file.close();
    file_io::set_memory_available_for_tests(memory);
    QString error;
    const bool was_read = file_io::read_whole(path, &error).has_value();
    // Put back before the checks: a failing one returns at once, and the made-up figure would then
    // stay in force for the tests that follow.
    file_io::set_memory_available_for_tests(-1);
    QCOMPARE(was_read, read);
    if (!read) {
        QCOMPARE(error, QStringLiteral("The file holds %1 bytes: opening it needs about %2 bytes "
                                       "of memory, and %3 bytes are available.")
                            .arg(size)
                            .arg(size * file_io::load_bytes_per_byte)
                            .arg(memory));
    }
}

void test_file_helpers::largest_readable_size_data() {
    QTest::addColumn<qint64>("memory");
    QTest::addColumn<qint64>("largest");
    constexpr qint64 gib = qint64(1) << 30;
    QTest::newRow("memory not known: the widget's limit") << qint64(-1) << qint64(INT_MAX);
    // A fifth of 64 GiB is 12.8 GiB, so the cap of INT_MAX decides and not the memory.
    QTest::newRow("plenty of memory: the widget's limit") << 64 * gib << qint64(INT_MAX);
    QTest::newRow("little memory: a fifth of it") << 5 * gib / 4 << gib / 4;
    // A page of 1.9 GB once took 5.9 GB at its peak: 8 GB does not open it.
    QTest::newRow("8 GB: less than 1.9 GB") << 8 * gib << 8 * gib / 5;
}

void test_file_helpers::largest_readable_size() {
    QFETCH(qint64, memory);
    QFETCH(qint64, largest);
    QCOMPARE(file_io::largest_readable_size(memory), largest);
}

// What a memory cgroup still allows, read from a folder laid out as / is: the cgroup named in
// /proc/self/cgroup and every one above it up to the root, the least of what each leaves.
void test_file_helpers::cgroup_memory_room_data() {
    QTest::addColumn<QStringList>("files");  // "path=content"
    QTest::addColumn<qint64>("room");
    constexpr qint64 mib = qint64(1) << 20;
    const QString v2 = QStringLiteral("sys/fs/cgroup/user.slice/app.scope/");
    // The limit is 400 MiB with 100 MiB in use, of which 10 MiB are inactive file cache that can
    // be given back: 400 - 100 + 10 = 310.
    QTest::newRow("v2, the process's own cgroup, its inactive cache counted free")
        << QStringList{"proc/self/cgroup=0::/user.slice/app.scope\n", v2 + "memory.max=419430400\n",
                       v2 + "memory.current=104857600\n",
                       v2 + "memory.stat=anon 94371840\ninactive_file 10485760\n"}
        << 310 * mib;
    // The process's own cgroup says "max" and so sets no limit, but user.slice above it allows 200
    // MiB and uses 150, which leaves 50.
    QTest::newRow("v2, a tighter limit on a cgroup above")
        << QStringList{"proc/self/cgroup=0::/user.slice/app.scope\n", v2 + "memory.max=max\n",
                       v2 + "memory.current=104857600\n",
                       "sys/fs/cgroup/user.slice/memory.max=209715200\n",
                       "sys/fs/cgroup/user.slice/memory.current=157286400\n"}
        << 50 * mib;
    QTest::newRow("v2 in a container: the limit at its root")
        << QStringList{"proc/self/cgroup=0::/\n", "sys/fs/cgroup/memory.max=1000\n",
                       "sys/fs/cgroup/memory.current=400\n"}
        << qint64(600);
    // -1 stands for "no limit found" and must stay apart from 0, which means that nothing is left.
    QTest::newRow("v2 without a limit")
        << QStringList{"proc/self/cgroup=0::/user.slice/app.scope\n", v2 + "memory.max=max\n",
                       v2 + "memory.current=104857600\n"}
        << qint64(-1);
    // 100 - 150 would be negative; the answer stops at 0, so it cannot be taken for the -1 of no
    // limit.
    QTest::newRow("v2, more used than the limit")
        << QStringList{"proc/self/cgroup=0::/a\n", "sys/fs/cgroup/a/memory.max=100\n",
                       "sys/fs/cgroup/a/memory.current=150\n"}
        << qint64(0);
    // Only the line naming the memory controller counts, and its path is looked up below
    // sys/fs/cgroup/memory. There 300 MiB less 100 in use plus 1 of inactive cache leave 201. The
    // huge figure at the root leaves far more, so the lower cgroup decides.
    QTest::newRow("v1 memory controller among others")
        << QStringList{"proc/self/cgroup=12:cpu,cpuacct:/x\n4:memory:/user/app\n1:name=systemd:/y\n",
                       "sys/fs/cgroup/memory/user/app/memory.limit_in_bytes=314572800\n",
                       "sys/fs/cgroup/memory/user/app/memory.usage_in_bytes=104857600\n",
                       "sys/fs/cgroup/memory/user/app/memory.stat=cache 0\ntotal_inactive_file "
                       "1048576\n",
                       "sys/fs/cgroup/memory/memory.limit_in_bytes=9223372036854771712\n",
                       "sys/fs/cgroup/memory/memory.usage_in_bytes=5000000000\n"}
        << 201 * mib;
    // Taken literally, the ".." parts would lead out of sys/fs/cgroup. The answer comes from the
    // limit at its root instead: 1000 - 10 = 990.
    QTest::newRow("a cgroup outside the process's view is not followed out of the folder")
        << QStringList{"proc/self/cgroup=0::/../../etc\n", "sys/fs/cgroup/memory.max=1000\n",
                       "sys/fs/cgroup/memory.current=10\n"}
        << qint64(990);
    QTest::newRow("no cgroups") << QStringList{} << qint64(-1);
}

void test_file_helpers::cgroup_memory_room() {
    QFETCH(QStringList, files);
    QFETCH(qint64, room);
    const QString root = test_support::make_temp_dir();
    for (const QString& entry : files) {
        // The path ends at the first "=".
        const QString path = root + QLatin1Char('/') + entry.section(QLatin1Char('='), 0, 0);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Declared inside the loop, so each file is closed, and its buffered bytes written out,
        // before cgroup_memory_room reads the folder.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Takes everything after the first "=", with any later ones kept: the v1 row has
        // "name=systemd" in its content.
        file.write(entry.section(QLatin1Char('='), 1, -1).toUtf8());
    }
    QCOMPARE(file_io::cgroup_memory_room(root), room);
}

void test_file_helpers::names_map_bytes_losslessly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("ascii") << QByteArray("index.htm") << QStringLiteral("index.htm");
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9.htm") << QStringLiteral("caf\u00e9.htm");
    QTest::newRow("latin-1") << QByteArray("caf\xe9.htm") << escaped("caf<e9>.htm");
    // This is U+1F080, which QString holds as the pair D83C DC80. Its second half looks just like
    // the escaped byte 80, so encode_name has to recognise a pair before it takes a low surrogate
    // for a byte.
    QTest::newRow("four-byte utf-8")
        << QByteArray("\xf0\x9f\x82\x80") << QString::fromUtf8("\xf0\x9f\x82\x80");
    // Decoded loosely, these two bytes would give "/", which would turn a part of a name into a
    // separator and come back as one byte.
    QTest::newRow("overlong form") << QByteArray("\xc0\xaf") << escaped("<c0><af>");
    // Decoded loosely, these three bytes would give U+DCE9, the very character that stands for the
    // single byte e9, and encoding it would return one byte instead of three. So each byte is
    // escaped by itself.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa9") << escaped("<ed><b3><a9>");
    QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << escaped("a<e2><82>");
    // The sequence would mean U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << escaped("<f4><90><80><80>");
}

void test_file_helpers::names_map_bytes_losslessly() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    // Both directions are checked, since a decoder and an encoder that share a mistake could still
    // agree with each other on the round trip alone.
    QCOMPARE(file_io::decode_name(bytes), name);
    QCOMPARE(file_io::encode_name(name), bytes);
}

void test_file_helpers::random_names_map_bytes_losslessly() {
    const quint32 seed = test_support::random_seed("ELVARIN_NAME_SEED");
    QRandomGenerator random(seed);
    for (int round = 0; round < 20000; ++round) {
        // The upper bound is not included, so a name has 1 to 11 bytes.
        QByteArray bytes(random.bounded(1, 12), Qt::Uninitialized);
        // One byte in four is drawn from all 256 values, the others from 80 to ff. No file is made
        // with these names, so a zero byte or a "/" among them does no harm.
        for (char& byte : bytes) {
            // Mostly the bytes that make and break UTF-8 sequences.
            byte = char(random.bounded(4) == 0 ? random.bounded(256) : 0x80 + random.bounded(0x80));
        }
        const QByteArray back = file_io::encode_name(file_io::decode_name(bytes));
        if (back != bytes) QFAIL(qPrintable("lost " + bytes.toHex(' ') + " as " + back.toHex(' ')));
    }
}

void test_file_helpers::names_that_are_not_utf8_are_listed_read_and_written() {
    const QString dir = test_support::make_temp_dir();
    // Built as bytes and opened with the system's own call, because QFile cannot express this
    // name: e9 followed by "." is not UTF-8.
    const QByteArray raw = QFile::encodeName(dir) + "/caf\xe9.htm";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "latin", 5), ssize_t(5));
    ::close(fd);
    const std::optional<std::vector<file_io::directory_entry>> listed =
        file_io::list_directory(dir);
    QVERIFY(listed && listed->size() == 1);
    const QString name = listed->front().name;
    QVERIFY(listed->front().is_regular);
    QCOMPARE(name, escaped("caf<e9>.htm"));
    const QString path = file_io::join_path(dir, name);
    QCOMPARE(file_io::read_whole(path).value_or("<unread>"), QByteArray("latin"));
    QVERIFY(file_io::write_from_scratch(path, "saved"));
    QVERIFY(file_io::exists(path));
    QCOMPARE(contents(QFile::decodeName(raw)), QByteArray("<unreadable>"));  // Qt loses the byte
    // Zeroed and larger than the 5 bytes read, so the text is closed by a zero when it is made
    // into a QByteArray below.
    char back[8] = {};
    const int again = ::open(raw.constData(), O_RDONLY);
    QVERIFY(again >= 0);
    QCOMPARE(::read(again, back, sizeof back), ssize_t(5));
    ::close(again);
    QCOMPARE(QByteArray(back), QByteArray("saved"));
    // Still one entry: the save went to the file with the raw byte in its name and did not make a
    // second one under a changed name.
    QCOMPARE(file_io::list_directory(dir)->size(), size_t(1));
}

void test_file_helpers::join_path_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The root already ends in "/", so no second one may be added.
    QTest::newRow("root") << "/"
                          << "index.htm"
                          << "/index.htm";
    QTest::newRow("sub-directory") << "/web"
                                   << "index.htm"
                                   << "/web/index.htm";
    // The ".." is left for the system to resolve; working it out in the text could lead elsewhere
    // when "/web" is a link.
    QTest::newRow("relative name kept as typed") << "/web"
                                                 << "../a.htm"
                                                 << "/web/../a.htm";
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
    // Lengths are given on both sides because a QByteArray made from the bare literal would end at
    // the zero byte. The zero counts as a byte of the field, so only one blank is added.
    QTest::newRow("8-bit bytes kept") << QByteArray("\xe9\0", 2) << 3 << QByteArray("\xe9\0 ", 3);
}

void test_file_helpers::field() {
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    QCOMPARE(fixed_record::field(text, width), expected);
}

void test_file_helpers::records() {
    // The bytes are 10 + 10 + 4 = 24, which is two whole records of 10 and a rest of 4.
    const QByteArray file =
        fixed_record::field("one", 10) + fixed_record::field("two", 10) + "tail";
    QCOMPARE(fixed_record::record_count(file, 10), qsizetype(2));
    // Records are numbered from 1, so 2 is the last whole one here.
    QCOMPARE(fixed_record::record(file, 10, 2), QByteArray("two       "));
    QCOMPARE(fixed_record::record(file, 10, 3), QByteArray());  // the short tail is no record
    QCOMPARE(fixed_record::read_field(fixed_record::record(file, 10, 1), 0, 4), QByteArray("one "));
    // A record shorter than the field is filled up with blanks, so the result has the asked width
    // in any case.
    QCOMPARE(fixed_record::read_field("ab", 0, 4), QByteArray("ab  "));
}

// A file rewritten with the same size so soon after the page took it that the file system's
// clock shows the same times (its tick is a few milliseconds) has the same status: its bytes
// tell. Long after its last change, the status alone answers, and nothing is read.
void test_file_helpers::a_rewrite_within_a_clock_tick_is_seen() {
    using file_identity::on_disk;
    const QString path = test_support::make_temp_dir() + QStringLiteral("/page.htm");
    // "as taken" and "rewrite!" both have 8 bytes, so the size gives nothing away.
    write_file(path, "as taken");
    file_identity::file_state known = file_identity::state_of(path, text_rope("as taken"));
    write_file(path, "rewrite!");
    // As if the clock had not ticked between the two writes.
    const text_rope taken_bytes = known.bytes;
    // Takes the status of the rewritten file but puts the bytes of the first version back into it.
    // This makes the case certain, whereas two quick writes would only sometimes get the same
    // times.
    known = file_identity::status_of(path);
    known.bytes = taken_bytes;
    QCOMPARE(file_identity::compare(known, path), on_disk::changed);
    // The same look a while after the change: trusted without reading (the hash is not even
    // right).
    known.looked_ns = std::max(known.modified_ns, known.changed_ns) + 2000000000;
    QCOMPARE(file_identity::compare(known, path), on_disk::as_loaded);
    // And the same bytes found by reading, within the tick, keep the page's file as it was,
    // whether the look holds the bytes or only their hash.
    known = file_identity::status_of(path);
    known.bytes = text_rope("rewrite!");
    QCOMPARE(file_identity::compare(known, path), on_disk::as_loaded);
    known = file_identity::status_of(path);
    known.hash = content_hash::of(QByteArray("rewrite!"));
    QCOMPARE(file_identity::compare(known, path), on_disk::as_loaded);
}

// Makes the main function that runs the class. As the class is declared in this source file and
// not in a header, the output of moc has to be included after it.
QTEST_MAIN(test_file_helpers)
#include "test_file_helpers.moc"
