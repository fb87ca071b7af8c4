// A save in place (a hard-linked page) killed while it writes the file over: a child process
// saves a page and is stopped by the kernel in the middle of the write (SIGXFSZ once the file
// reaches a size limit), which leaves the file part new, part old. The next start, or the next
// open of the file, offers to put back the copy from before that save, and the next start also
// offers the text that was being saved.

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "editor/page_editor.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "files/recovery.h"
#include "main_window/main_window.h"
#include "main_window/session_end.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

// The file before the save, the text saved, and where the kernel stops the write: beyond the
// old file's size (so its backup is whole) and short of the new text's.
const QByteArray old_content(1 << 20, 'O');
const QByteArray new_content(2 << 20, 'N');
constexpr rlim_t write_limit = 3 << 19;

using test_support::read_file;

// The child: opens the page, changes it and saves it. Its recovery files are written as usual;
// the limit comes after the first of them, so that only the save is cut.
[[noreturn]] void save_cut_short(const QString& path, int argc, char* argv[]) {
    QApplication application(argc, argv);
    start_up::start_session();
    const std::unique_ptr<page_editor> editor = test_support::make_editor();
    if (!page_files::open_into_current_page(path)) std::_Exit(3);
    editor->set_text_bytes(new_content);
    QObject journal_owner;
    recovery::set_file_writer([](const QString& file, const std::vector<QByteArrayView>& parts) {
        const file_io::write_result written =
            file_io::write_parts_from_scratch(file, parts, file_io::file_kind::private_file);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = write_limit;
        setrlimit(RLIMIT_FSIZE, &limit);
        return written;
    });
    recovery::start_journal(&journal_owner);
    page_files::save_command(nullptr);
    std::_Exit(0);  // the save was not cut: the test fails
}

}  // namespace

class test_interrupted_save : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void mixed_file_gets_its_copy_back_data();
    void mixed_file_gets_its_copy_back();

  private:
    QString path_;
};

void test_interrupted_save::init() {
    const QString state = test_support::make_temp_dir();
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    const QString dir = test_support::make_temp_dir();
    path_ = dir + QStringLiteral("/page.htm");
    QVERIFY(file_io::write_from_scratch(path_, old_content));
    // A second name: the save writes the file in place, behind a backup.
    QCOMPARE(::link(QFile::encodeName(path_).constData(),
                    QFile::encodeName(dir + QStringLiteral("/other name.htm")).constData()),
             0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ELVARIN_SAVE_CUT_SHORT"), path_);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);  // SIGXFSZ, in the middle of the save
    const QByteArray mixed = read_file(path_);
    QVERIFY2(mixed != old_content && mixed != new_content,
             qPrintable(QString::number(mixed.size()) + QLatin1Char(' ') +
                        QString::fromLatin1(mixed.left(4))));
}

void test_interrupted_save::cleanup() {
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_interrupted_save::mixed_file_gets_its_copy_back_data() {
    QTest::addColumn<bool>("at_start");
    QTest::addColumn<int>("answer");
    QTest::newRow("the next start, Yes") << true << int(QMessageBox::Yes);
    QTest::newRow("the next start, No") << true << int(QMessageBox::No);
    QTest::newRow("the next open, Yes") << false << int(QMessageBox::Yes);
}

void test_interrupted_save::mixed_file_gets_its_copy_back() {
    QFETCH(bool, at_start);
    QFETCH(int, answer);
    const QByteArray mixed = read_file(path_);
    start_up::start_session();
    main_window window;
    test_support::message_recorder messages;
    messages.answers << QMessageBox::StandardButton(answer) << QMessageBox::Yes;
    if (at_start) {
        session_end::offer_recovered_pages();
    } else {
        QVERIFY(page_files::open_into_current_page(path_));
    }
    QVERIFY(messages.boxes.size() >= 1);
    const message_box::request& asked = messages.boxes[0];
    QVERIFY2(asked.text.contains(QStringLiteral("An earlier save of %1 was interrupted.")
                                     .arg(QDir::toNativeSeparators(path_))),
             qPrintable(asked.text));
    QVERIFY2(asked.text.endsWith(
                 QStringLiteral("Do you want to put back the copy from before that save?")),
             qPrintable(asked.text));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.default_button, QMessageBox::Yes);
    QCOMPARE(read_file(path_), answer == QMessageBox::Yes ? old_content : mixed);
    if (at_start) {
        // The text that was being saved comes back too, unsaved.
        QCOMPARE(messages.boxes.size(), 2);
        QCOMPARE(messages.boxes[1].title, QStringLiteral("Recover Pages"));
        QCOMPARE(window.editor()->text_bytes(), new_content);
        QCOMPARE(pages().page(1).page_file_path, path_);
        QVERIFY(pages().page_unsaved(1));
        recovery::discard();
    } else {
        QCOMPARE(messages.boxes.size(), 1);
        QCOMPARE(window.editor()->text_bytes(), old_content);
    }
    // Asked once: the copy stays kept, out of the way, and is not asked about again.
    messages.boxes.clear();
    QVERIFY(page_files::open_into_current_page(path_));
    QCOMPARE(messages.boxes.size(), 0);
}

int main(int argc, char* argv[]) {
    const QByteArray path = qgetenv("ELVARIN_SAVE_CUT_SHORT");
    if (!path.isEmpty()) save_cut_short(file_io::decode_name(path), argc, argv);
    QApplication application(argc, argv);
    test_interrupted_save test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_interrupted_save.moc"
