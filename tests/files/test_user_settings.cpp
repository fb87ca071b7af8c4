// The settings file is read only when it is a regular file: a FIFO, a device or a folder in its
// place must not hold up the start.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <future>

#include "files/user_settings.h"
#include "support/test_support.h"

// Checks how user settings open, store and read back a value, first with a plain file, then with a
// pipe, a folder or a link to a pipe at their path. Each test starts with the parent folder
// present and puts its own object at path_, which is cleared again afterwards. The second test
// runs once per kind and reads on another thread, so a blocked open shows up as a timeout.
class test_user_settings : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void a_regular_file_is_read_and_written();
    void what_is_no_regular_file_is_never_opened_data();
    void what_is_no_regular_file_is_never_opened();

  private:
    QString path_;
};

void test_user_settings::init() {
    path_ = user_settings::file_path();
    QVERIFY(QDir().mkpath(QFileInfo(path_).path()));
}

void test_user_settings::cleanup() {
    // isDir() follows links, but unlink() takes away the link itself, even one whose target is
    // gone.
    if (QFileInfo(path_).isDir()) {
        QDir(path_).removeRecursively();
    } else {
        ::unlink(QFile::encodeName(path_).constData());
    }
}

void test_user_settings::a_regular_file_is_read_and_written() {
    // The temporary QSettings writes its value out when it is destroyed at the end of this
    // statement, so the file exists for the next check.
    user_settings::open().setValue(QStringLiteral("view/zoom"), 3);
    QVERIFY(QFileInfo(path_).isFile());
    QCOMPARE(user_settings::open().value(QStringLiteral("view/zoom")).toInt(), 3);
    // Through a link to a regular file too.
    const QString real = path_ + QStringLiteral(".real");
    QVERIFY(QFile::rename(path_, real));
    QVERIFY(QFile::link(real, path_));
    QCOMPARE(user_settings::open().value(QStringLiteral("view/zoom")).toInt(), 3);
    QVERIFY(QFile::remove(real));
}

void test_user_settings::what_is_no_regular_file_is_never_opened_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a fifo") << "link to a fifo";
}

void test_user_settings::what_is_no_regular_file_is_never_opened() {
    QFETCH(QString, kind);
    const QString fifo =
        kind == QLatin1String("link to a fifo") ? path_ + QStringLiteral(".fifo") : path_;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path_));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (fifo != path_) QVERIFY(QFile::link(fifo, path_));
    }
    auto reading = std::async(std::launch::async, [] {
        QSettings settings = user_settings::open();
        settings.setValue(QStringLiteral("view/zoom"), 2);
        settings.sync();
        // Nothing stores this key, so the expected answer is false.
        return settings.value(QStringLiteral("recent/pages")).isValid();
    });
    const bool done = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done && kind != QLatin1String("folder")) {
        // Let the stuck reader go, so that the test can end.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    QVERIFY2(done, "reading the settings waits on what is in the file's place");
    QVERIFY(!reading.get());
    struct stat info {};
    // lstat() does not follow links: the pipe or folder must still be there after setValue() and
    // sync(), not replaced by a file.
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    QVERIFY(kind == QLatin1String("folder") ? S_ISDIR(info.st_mode) : S_ISFIFO(info.st_mode));
    // cleanup() removes only path_, here the link, so the pipe beside it goes now.
    if (fifo != path_) ::unlink(QFile::encodeName(fifo).constData());
}

QTEST_MAIN(test_user_settings)
#include "test_user_settings.moc"
