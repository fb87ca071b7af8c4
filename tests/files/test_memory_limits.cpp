// Opening a page under an address-space limit (RLIMIT_AS), in a child process of this test, as
// a limit cannot be lifted again once set: a file too big for what the limit leaves is refused
// with the load error, before it is read; and when the memory runs out on the way anyway (the
// check told the memory is there), the load is refused the same way and the editor goes on. The
// child prints what it met, and ends by itself.

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "editor/page_editor.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "support/test_support.h"
#include "text/project.h"

namespace {

constexpr qint64 mib = qint64(1) << 20;

// The child: argv = program, "--open-under-limit", file, room in MiB, "check" or "no-check".
int open_under_limit(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const qint64 room = QByteArray(argv[3]).toLongLong() * mib;
    const bool checked = qstrcmp(argv[4], "check") == 0;
    std::unique_ptr<page_editor> editor = test_support::make_editor();
    test_support::message_recorder messages;
    editor->set_text_bytes("the page before");
    main_module::pages().current().page_text = editor->text();
    // The check told there is plenty: the memory runs out in the load itself.
    if (!checked) file_io::set_memory_available_for_tests(qint64(1) << 40);

    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 2;
    const qint64 used = statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
    const rlimit limit{rlim_t(used + room), rlim_t(used + room)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 3;

    const bool opened = page_files::open_into_current_page(path);
    // Still here, and the page as it was: typing goes on.
    editor->set_selection_start(editor->text_length());
    test_support::type_text(editor.get(), QStringLiteral("!"));
    std::printf("opened %d\n", int(opened));
    for (const message_box::request& box : messages.boxes) {
        std::printf("box %s | %s\n", qPrintable(box.text),
                    qPrintable(QString(box.detail).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    }
    std::printf("page %s\n", editor->text_bytes().constData());
    return 0;
}

}  // namespace

class test_memory_limits : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void a_load_beyond_the_limit_is_refused_data();
    void a_load_beyond_the_limit_is_refused();
};

void test_memory_limits::a_load_beyond_the_limit_is_refused_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("room");  // MiB of address space left when the load starts
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused before it is read")
        << 1536 * mib << 512 << true
        << QStringLiteral("The file holds %1 bytes: opening it needs about %2 bytes of memory")
               .arg(1536 * mib)
               .arg(1536 * mib * file_io::load_bytes_per_byte);
    QTest::newRow("no room for the bytes read")
        << 1536 * mib << 512 << false
        << QStringLiteral("Not enough memory to hold the file (%1 bytes).").arg(1536 * mib);
    QTest::newRow("no room for the widget's document")
        << 160 * mib << 384 << false
        << QStringLiteral("Not enough memory to hold the file (%1 bytes).").arg(160 * mib);
}

void test_memory_limits::a_load_beyond_the_limit_is_refused() {
    QFETCH(qint64, size);
    QFETCH(int, room);
    QFETCH(bool, checked);
    QFETCH(QString, reason);
    const QString path = test_support::make_temp_dir() + QStringLiteral("/large.htm");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));  // sparse: no room on the disk
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--open-under-limit"), path, QString::number(room),
                 checked ? QStringLiteral("check") : QStringLiteral("no-check")});
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QStringLiteral("the child ended with %1 (%2):\n%3")
                            .arg(child.exitCode())
                            .arg(child.exitStatus() == QProcess::NormalExit ? "exit" : "crash")
                            .arg(out)));
    QVERIFY2(out.contains(QLatin1String("opened 0\n")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("box There was an error loading the file.")),
             qPrintable(out));
    QVERIFY2(out.contains(reason), qPrintable(out));
    QVERIFY2(out.count(QLatin1String("box ")) == 1, qPrintable(out));
    QVERIFY2(out.endsWith(QLatin1String("page the page before!\n")), qPrintable(out));
}

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--open-under-limit") == 0)
        return open_under_limit(argc, argv);
    QApplication app(argc, argv);
    test_memory_limits test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_memory_limits.moc"
