// Nothing lost, nothing corrupted, nothing run: writes that fail part-way, a save killed in
// the middle, hostile file names, a link planted at the preview file, and NUL bytes through
// every command.

#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "browsers/browser_files.h"
#include "editor/page_editor.h"
#include "files/chooser_driver.h"
#include "files/file_identity.h"
#include "files/file_io.h"
#include "files/project_file.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;
using chooser_driver::read_file;
using chooser_driver::write_file;

namespace {

constexpr qsizetype killed_save_size = 16 * 1024 * 1024;

// Writes beyond limit bytes fail (as on a full disk) while the guard lives.
class file_size_limit {
  public:
    explicit file_size_limit(rlim_t limit) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit() { setrlimit(RLIMIT_FSIZE, &old_); }

  private:
    rlimit old_{};
};

// The child process of the killed-save test: saves two contents in turn until it is killed.
[[noreturn]] void save_until_killed(const QString& path) {
    const QByteArray contents[] = {QByteArray(killed_save_size, 'A'),
                                   QByteArray(killed_save_size, 'B')};
    // Tells the test that the saves begin: it kills this process some time after.
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (int i = 0;; ++i) file_io::write_from_scratch(path, contents[i % 2]);
}

}  // namespace

class test_robustness : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void failed_writes_keep_the_old_file_data();
    void failed_writes_keep_the_old_file();
    void killed_save_leaves_old_or_new_data();
    void killed_save_leaves_old_or_new();
    void hostile_names_survive_save_open_and_project();
    void link_at_the_preview_file_is_replaced();
    void nul_bytes_survive_every_command();

  private:
    std::unique_ptr<main_window> window_;
    QString directory_;
};

void test_robustness::initTestCase() {
    directory_ = test_support::make_temp_dir();
    QVERIFY(QDir::setCurrent(directory_));
    // Backups of files written in place (kept by the killed saves' children too).
    qputenv("XDG_STATE_HOME", QFile::encodeName(test_support::make_temp_dir()));
}

void test_robustness::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
}

void test_robustness::cleanup() {
    discard_kept_dialogs();
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_robustness::failed_writes_keep_the_old_file_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("page save") << "page" << true << "Error";
    QTest::newRow("project save") << "project" << true << "Error";
    // The browser files' writers leave the message to their callers (test_browser_files).
    QTest::newRow("browser list at exit") << "browser list" << false << "";
    QTest::newRow("default browser") << "default browser" << false << "";
    QTest::newRow("preview file") << "preview" << true << "Preview";
}

void test_robustness::failed_writes_keep_the_old_file() {
    QFETCH(QString, what);
    QFETCH(bool, message);
    QFETCH(QString, title);
    const QString dir = test_support::make_temp_dir();
    const QByteArray old_bytes = "old contents\r\n";
    const QByteArray big(64 * 1024, 'x');
    QString target;
    std::function<void()> write;
    if (what == QLatin1String("page")) {
        target = dir + QStringLiteral("/page.htm");
        window_->editor()->set_text_bytes(big);
        pages().page(1).page_file_path = target;
        write = [] { commands::run(QStringLiteral("save")); };
    } else if (what == QLatin1String("project")) {
        target = dir + QStringLiteral("/site.zkj");
        pages().resize(3);
        for (int p = 1; p <= 3; ++p) {
            pages().page(p).page_name = QStringLiteral("page%1").arg(p);
            pages().page(p).page_file_path = dir + QStringLiteral("/page%1.htm").arg(p);
        }
        write = [target] { project_file::write_project(target); };
    } else if (what == QLatin1String("browser list")) {
        browser_files::load_from(dir);
        target = browser_list_path;
        browser_count = 20;
        for (int b = 1; b <= 20; ++b) browser_name[b] = "browser";
        write = [] { browser_files::write_list_file(); };
    } else if (what == QLatin1String("default browser")) {
        browser_files::load_from(dir);
        target = browser_file_path;
        default_browser_name = "firefox";
        default_browser_path = QByteArray(100, 'p');
        write = [] { browser_files::write_default_record(); };
    } else {
        browser_files::load_from(dir);
        default_browser_name = "true";
        default_browser_path = "/bin/true";
        browser_files::write_default_record();
        target = dir + QStringLiteral("/zk~htmtemp.htm");
        pages().page(1).page_temp_path = target;
        window_->editor()->set_text_bytes(big);
        write = [] { commands::run(QStringLiteral("preview")); };
    }
    write_file(target, old_bytes);
    // The page took its file as it now is: the save asks nothing about another program.
    if (what == QLatin1String("page")) file_identity::mark_saved(1, target, text_rope(old_bytes));
    test_support::message_recorder messages;
    {
        file_size_limit limit(old_bytes.size() + 10);
        write();
    }
    QCOMPARE(read_file(target), old_bytes);
    QCOMPARE(messages.boxes.isEmpty(), !message);
    if (message) {
        QCOMPARE(messages.boxes[0].title, title);
        QVERIFY2(messages.boxes[0].text.contains(QFileInfo(target).fileName()),
                 qPrintable(messages.boxes[0].text));
    }
    if (what == QLatin1String("page")) {
        QCOMPARE(pages().page(1).page_file_path,
                 target);  // still its own file, and still not saved
        QVERIFY(pages().page_unsaved(1));
    }
    // Nothing half-written is left beside it.
    QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(std::none_of(entries.begin(), entries.end(),
                          [](const QString& name) { return name.startsWith(QLatin1Char('.')); }),
             qPrintable(entries.join(QLatin1Char(' '))));
}

void test_robustness::killed_save_leaves_old_or_new_data() {
    QTest::addColumn<bool>("hard_linked");
    QTest::newRow("a new file renamed over it") << false;
    // A mix may be left in the file itself then, but a whole version stays in the backup.
    QTest::newRow("a hard-linked file, written in place") << true;
}

void test_robustness::killed_save_leaves_old_or_new() {
    QFETCH(bool, hard_linked);
    const QString path = test_support::make_temp_dir() + QStringLiteral("/big.htm");
    write_file(path, QByteArray(killed_save_size, 'O'));
    if (hard_linked) {
        QVERIFY(QDir().mkpath(file_io::backup_directory()));
        QVERIFY(::link(QFile::encodeName(path).constData(),
                       QFile::encodeName(QFileInfo(path).path() + QStringLiteral("/second.htm"))
                           .constData()) == 0);
    }
    const QDir backups(file_io::backup_directory());
    const auto whole_backups = [&backups] {
        QStringList names = backups.entryList(QDir::Files);
        names.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".part")); });
        return names;
    };
    QRandomGenerator random(test_support::random_seed());
    QByteArray before = read_file(path);
    for (int round = 0; round < 6; ++round) {
        const QStringList backups_before = whole_backups();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ELVARIN_SAVE_UNTIL_KILLED"), path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // A process slow to start on a busy machine would otherwise be killed before its first
        // save, and the round would test nothing.
        QVERIFY2(child.waitForReadyRead(60000), "the saving process never began its saves");
        QTest::qWait(random.bounded(200));  // a random moment, somewhere inside a save
        child.kill();
        QVERIFY(child.waitForFinished());
        const QByteArray bytes = read_file(path);
        QCOMPARE(bytes.size(), killed_save_size);
        QStringList left = whole_backups();
        for (const QString& name : backups_before) left.removeOne(name);
        // Each save backs up the file as it found it; only the killed one's backup stays.
        QVERIFY2(left.size() <= 1, qPrintable(left.join(QLatin1Char(' '))));
        const bool mixed = bytes.count(bytes.at(0)) != bytes.size();
        // A kill before the first save of the round wrote anything (while it copied its backup)
        // leaves the file as the round found it, a mix an earlier round left included.
        if (mixed && bytes != before) {
            QVERIFY2(hard_linked, "a mix of two saves");
            // The file as it was before the killed save: what the child's last whole save
            // wrote, or what the round before left when the first save was killed.
            QCOMPARE(left.size(), 1);
            const QByteArray kept = read_file(backups.filePath(left.first()));
            QVERIFY2(kept == before ||
                         (kept.size() == killed_save_size && kept.count(kept.at(0)) == kept.size()),
                     "the backup is not the file as the killed save found it");
        } else if (!mixed) {
            QVERIFY(bytes.at(0) == 'O' || bytes.at(0) == 'A' || bytes.at(0) == 'B');
        }
        before = bytes;
    }
    // The temporary file of a killed save may remain beside it, never in its place, and only
    // until the next save of the same file.
    const QDir directory(QFileInfo(path).path());
    const QString prefix = file_io::temp_name_prefix(path);
    QStringList left = directory.entryList(QDir::Files | QDir::Hidden);
    left.removeOne(QStringLiteral("big.htm"));
    left.removeOne(QStringLiteral("second.htm"));
    QVERIFY2(left.size() <= 1, qPrintable(left.join(QLatin1Char(' '))));
    for (const QString& name : left) QVERIFY2(name.startsWith(prefix), qPrintable(name));
    // The next save of the file removes what a killed one left beside it; in the backups, the
    // partial copies go and the whole ones are kept out of the way of later saves.
    const QStringList whole = whole_backups();
    const QStringList kept = file_io::take_interrupted_backups(path);
    QCOMPARE(kept.size(), whole.size());
    QVERIFY(file_io::write_from_scratch(path, "saved"));
    const QStringList names =
        hard_linked ? QStringList{"big.htm", "second.htm"} : QStringList{"big.htm"};
    QCOMPARE(directory.entryList(QDir::Files | QDir::Hidden), names);
    QStringList after = backups.entryList(QDir::Files);
    QCOMPARE(after.size(), kept.size());
    for (const QString& name : after)
        QVERIFY2(name.startsWith(QLatin1String("interrupted-")), qPrintable(name));
    for (const QString& backup : kept) QVERIFY(QFile::remove(backup));
}

void test_robustness::hostile_names_survive_save_open_and_project() {
    const QString dir = test_support::make_temp_dir() + QStringLiteral("/a b'\";$(x)`y`\n\u20ac");
    QVERIFY(QDir().mkpath(dir));
    const QString name = QStringLiteral("p $(touch z);`id`\"'\u00fc\u20ac.htm");
    static const char page[] = "<P>hostile\0names\r\n";
    const QByteArray bytes(page, sizeof page - 1);
    window_->editor()->set_text_bytes(bytes);
    test_support::message_recorder messages;

    chooser_driver::when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        chooser_driver::directories(chooser)->set_path(dir);
        chooser_driver::name_box(chooser)->setText(name);
        chooser_driver::click(chooser, "Command1");
    });
    commands::action(QStringLiteral("saveas"))->trigger();
    QCOMPARE(read_file(dir + QLatin1Char('/') + name), bytes);
    QCOMPARE(pages().page(1).page_file_path, dir + QLatin1Char('/') + name);

    window_->editor()->set_text_bytes("something else");
    chooser_driver::when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
        chooser_driver::directories(chooser)->set_path(dir);
        chooser_driver::pick_filter(chooser, 1);
        chooser_driver::double_click(chooser, name);
    });
    commands::action(QStringLiteral("open"))->trigger();
    QCOMPARE(window_->editor()->text_bytes(), bytes);
    QCOMPARE(pages().page(1).page_name, name);

    // Only the question about the text it replaced.
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes.takeFirst().title, QStringLiteral("Open Web Page"));
    // A project record cannot hold a line break: the project is refused with a message.
    pages().page(1).page_file_path = dir + QLatin1Char('/') + name;
    const QString refused = dir + QStringLiteral("/s.zkj");
    QVERIFY(!project_file::write_project(refused));
    QCOMPARE(messages.boxes.size(), 1);
    QVERIFY(!QFile::exists(refused));

    // Every other character goes into the project file and comes back.
    const QString plain_dir =
        test_support::make_temp_dir() + QStringLiteral("/a b'\";$(x)`y`\u20ac");
    QVERIFY(QDir().mkpath(plain_dir));
    write_file(plain_dir + QLatin1Char('/') + name, bytes);
    pages().page(1).page_file_path = plain_dir + QLatin1Char('/') + name;
    const QString project = plain_dir + QStringLiteral("/s;`x`.zkj");
    QVERIFY(project_file::write_project(project));
    pages().page(1).page_name = QStringLiteral("changed");
    window_->editor()->set_text_bytes("changed");
    QVERIFY(project_file::load_project(project));
    QCOMPARE(window_->editor()->text_bytes(), bytes);
    QCOMPARE(pages().page(1).page_name, name);
    QCOMPARE(messages.boxes.size(), 1);
    // Nothing in the names ran.
    QVERIFY(!QFile::exists(dir + QStringLiteral("/z")));
    QVERIFY(!QFile::exists(directory_ + QStringLiteral("/z")));
}

void test_robustness::link_at_the_preview_file_is_replaced() {
    const QString dir = test_support::make_temp_dir();
    browser_files::load_from(dir);
    default_browser_name = "true";
    default_browser_path = "/bin/true";
    browser_files::write_default_record();
    const QString other = dir + QStringLiteral("/precious.txt");
    write_file(other, "precious");
    const QString preview = dir + QStringLiteral("/zk~htmtemp.htm");
    QVERIFY(QFile::link(other, preview));
    pages().page(1).page_temp_path = preview;
    window_->editor()->set_text_bytes("<P>page</P>");
    test_support::message_recorder messages;
    commands::action(QStringLiteral("preview"))->trigger();
    QCOMPARE(read_file(other), QByteArray("precious"));
    QVERIFY(!QFileInfo(preview).isSymLink());
    QCOMPARE(read_file(preview), QByteArray("<P>page</P>"));
}

void test_robustness::nul_bytes_survive_every_command() {
    const QString dir = test_support::make_temp_dir();
    const QString path = dir + QStringLiteral("/nul.htm");
    static const char page[] = "<B>a\0b</B>\r\nfind me\0\0\xff\r\n";
    const QByteArray original(page, sizeof page - 1);
    write_file(path, original);
    test_support::message_recorder messages;
    chooser_driver::when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
        chooser_driver::directories(chooser)->set_path(dir);
        chooser_driver::double_click(chooser, QStringLiteral("nul.htm"));
    });
    commands::action(QStringLiteral("open"))->trigger();
    page_editor* editor = window_->editor();
    QCOMPARE(editor->text_bytes(), original);

    commands::action(QStringLiteral("hidetags"))->trigger();
    commands::action(QStringLiteral("restoretags"))->trigger();
    QCOMPARE(editor->text_bytes(), original);

    test_support::when_shown(QStringLiteral("find_dialog"), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("find"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("found"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    });
    commands::action(QStringLiteral("find"))->trigger();
    QByteArray expected = original;
    expected.replace("find me", "found me");
    QCOMPARE(editor->text_bytes(), expected);

    editor->set_selection_start(0);
    commands::action(QStringLiteral("bold"))->trigger();
    test_support::run_queued_events();
    expected.prepend("<B></B>");
    test_support::when_shown(QStringLiteral("new_page_name"), [](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    commands::action(QStringLiteral("newpage"))->trigger();
    window_->back_button()->click();
    QCOMPARE(editor->text_bytes(), expected);

    pages().page(1).page_file_path = path;
    commands::action(QStringLiteral("save"))->trigger();
    QCOMPARE(read_file(path), expected);
    commands::action(QStringLiteral("undo"))->trigger();  // back before Bold
    QCOMPARE(editor->text_bytes(), original.left(0) + QByteArray(expected).mid(7));
}

int main(int argc, char* argv[]) {
    const QByteArray save_path = qgetenv("ELVARIN_SAVE_UNTIL_KILLED");
    if (!save_path.isEmpty()) save_until_killed(QString::fromLocal8Bit(save_path));
    QApplication application(argc, argv);
    test_robustness test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_robustness.moc"
