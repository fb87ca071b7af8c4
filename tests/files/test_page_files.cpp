// Page files: Save As and Open keep every byte and line end, Save replaces the whole old file,
// the page table after each, the load error, and saving where nothing can be written.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "chooser_driver.h"
#include "core/commands.h"
#include "core/main_module.h"
#include "core/page_editor.h"
#include "files/file_chooser.h"
#include "files/file_commands.h"
#include "files/page_files.h"
#include "support/test_support.h"

using namespace main_module;
using namespace chooser_driver;

namespace {
void run(const char* command) {
    commands::find_handler(QLatin1String(command))();
}
}  // namespace

class test_page_files : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void save_as_and_open_keep_every_byte();
    void save_replaces_a_longer_file_whole();
    void cancel_in_save_as_changes_nothing();
    void load_error_data();
    void load_error();
    void open_into_current_page();
    void save_where_nothing_can_be_written_data();
    void save_where_nothing_can_be_written();

  private:
    std::unique_ptr<page_editor> editor_;
    std::unique_ptr<QPushButton> button_;
    QString dir_;
};

void test_page_files::initTestCase() {
    file_commands::register_commands(nullptr);
}

void test_page_files::init() {
    file_chooser::discard_all();
    editor_ = test_support::make_editor();
    button_ = std::make_unique<QPushButton>();
    page_button = button_.get();
    dir_ = test_support::make_temp_dir();
}

void test_page_files::cleanup() {
    QCOMPARE(test_support::stray_windows(), QStringList());
    page_button = nullptr;
    button_.reset();
    editor_.reset();
}

void test_page_files::save_as_and_open_keep_every_byte() {
    QByteArray text;
    for (int byte = 0; byte < 256; ++byte) text += char(byte);
    text += "\r\nCR LF\r\nLF\nCR\rend\r\n\r\n";
    editor_->set_text_bytes(text);
    QVERIFY(QDir(dir_).mkdir(QStringLiteral("old")));
    page_temp_path[1] = dir_ + QStringLiteral("/old/zk~htmtemp.htm");
    write_file(page_temp_path[1], "old preview");
    const QString path = dir_ + QStringLiteral("/round.htm");

    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        name_box(chooser)->setText(QStringLiteral("round.htm"));
        click(chooser, "Command1");
    });
    save_cancelled = 1;
    run("saveas");
    QCOMPARE(read_file(path), text);
    QCOMPARE(page_file_path[1], path);
    QCOMPARE(page_name[1], QStringLiteral("round.htm"));
    QCOMPARE(page_temp_path[1], dir_ + QStringLiteral("/zk~htmtemp.htm"));
    QCOMPARE(save_cancelled, 0);
    QVERIFY(!QFile::exists(dir_ + QStringLiteral("/old/zk~htmtemp.htm")));

    // Into page 2, whose old preview copy goes.
    page_count = 2;
    current_page = 2;
    page_name[2] = QStringLiteral("Untitled");
    page_temp_path[2] = dir_ + QStringLiteral("/old/zk~htmtemp.htm");
    write_file(page_temp_path[2], "old preview");
    editor_->set_text_bytes("something else");
    when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        QVERIFY(files(chooser)->select_name(QStringLiteral("round.htm")));
        click(chooser, "Command1");
    });
    run("open");
    QCOMPARE(editor_->text_bytes(), text);
    QCOMPARE(page_text[2], text);
    QCOMPARE(page_name[2], QStringLiteral("round.htm"));
    QCOMPARE(button_->text(), QStringLiteral("Web Page 2 - round.htm"));
    QCOMPARE(page_temp_path[2], dir_ + QStringLiteral("/zk~htmtemp.htm"));
    QVERIFY(page_file_path[2].isEmpty());
    QVERIFY(!QFile::exists(dir_ + QStringLiteral("/old/zk~htmtemp.htm")));

    // A loaded page counts as not saved: Save asks, offering the file's name.
    QString offered;
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        offered = name_box(chooser)->text();
        click(chooser, "Command2");
    });
    run("save");
    QCOMPARE(offered, QStringLiteral("round.htm"));
}

void test_page_files::save_replaces_a_longer_file_whole() {
    const QString path = dir_ + QStringLiteral("/page.htm");
    write_file(path, QByteArray(5000, 'x'));
    page_file_path[1] = path;
    editor_->set_text_bytes("short\r\n");
    run("save");
    QCOMPARE(read_file(path), QByteArray("short\r\n"));
    QCOMPARE(page_file_path[1], path);
}

void test_page_files::cancel_in_save_as_changes_nothing() {
    page_name[1] = QStringLiteral("home");
    page_file_path[1] = dir_ + QStringLiteral("/home.htm");
    const QString temp = page_temp_path[1];
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        click(chooser, "Command2");
    });
    run("saveas");
    QCOMPARE(save_cancelled, 1);
    QCOMPARE(page_name[1], QStringLiteral("home"));
    QCOMPARE(page_file_path[1], dir_ + QStringLiteral("/home.htm"));
    QCOMPARE(page_temp_path[1], temp);
    QVERIFY(QDir(dir_).entryList(QDir::Files).isEmpty());
}

void test_page_files::load_error_data() {
    QTest::addColumn<bool>("double_click");
    QTest::newRow("OK discards the chooser") << false;
    QTest::newRow("double click only hides it") << true;
}

// The file goes away between listing and OK, so it cannot be read.
void test_page_files::load_error() {
    QFETCH(bool, double_click);
    const QString path = dir_ + QStringLiteral("/gone.htm");
    write_file(path, "text");
    editor_->set_text_bytes("kept");
    page_file_path[1] = dir_ + QStringLiteral("/saved.htm");
    test_support::message_recorder recorder;

    when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        QVERIFY(files(chooser)->select_name(QStringLiteral("gone.htm")));
        QVERIFY(QFile::remove(path));
        if (double_click) {
            chooser_driver::double_click(chooser, QStringLiteral("gone.htm"));
        } else {
            click(chooser, "Command1");
        }
    });
    run("open");
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].text,
             QStringLiteral("There was an error loading the file. The file may be too big (above "
                            "32K) or not in a format Elvarin can read."));
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(recorder.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(editor_->text_bytes(), QByteArray("kept"));
    QCOMPARE(page_name[1], QStringLiteral("Untitled"));
    QCOMPARE(page_file_path[1], dir_ + QStringLiteral("/saved.htm"));

    // Kept in its directory after a double click; afresh in the working directory after OK.
    QWidget* chooser = file_chooser::existing(file_chooser::kind::open_dialog);
    QCOMPARE(chooser != nullptr, double_click);
    if (chooser) QCOMPARE(directories(chooser)->path(), dir_);
}

void test_page_files::open_into_current_page() {
    write_file(dir_ + QStringLiteral("/empty.htm"), "");
    editor_->set_text_bytes("before");
    QVERIFY(page_files::open_into_current_page(dir_ + QStringLiteral("/empty.htm")));
    QCOMPARE(editor_->text_bytes(), QByteArray());
    QCOMPARE(page_name[1], QStringLiteral("empty.htm"));
    QCOMPARE(page_temp_path[1], dir_ + QStringLiteral("/zk~htmtemp.htm"));

    test_support::message_recorder recorder;
    QVERIFY(!page_files::open_into_current_page(dir_ + QStringLiteral("/missing.htm")));
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(page_name[1], QStringLiteral("empty.htm"));
}

void test_page_files::save_where_nothing_can_be_written_data() {
    QTest::addColumn<bool>("through_chooser");
    QTest::addColumn<QString>("directory");  // "<dir>" stands for the test's directory
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");  // a file that must stay as it was

    QTest::newRow("save over a file under /proc") << false << "/proc"
                                                  << "version"
                                                  << "/proc/version";
    QTest::newRow("save as under /proc") << true << "/proc"
                                         << "version"
                                         << "/proc/version";
    QTest::newRow("save into a directory replaced by a file") << false << "<dir>/web"
                                                              << "page.htm"
                                                              << "<dir>/web";
    QTest::newRow("save as into a directory replaced by a file") << true << "<dir>"
                                                                 << "web/page.htm"
                                                                 << "<dir>/web";
}

void test_page_files::save_where_nothing_can_be_written() {
    QFETCH(bool, through_chooser);
    QFETCH(QString, directory);
    QFETCH(QString, name);
    QFETCH(QString, kept);
    directory.replace(QLatin1String("<dir>"), dir_);
    kept.replace(QLatin1String("<dir>"), dir_);
    if (kept.startsWith(dir_)) write_file(kept, "in the way");
    const QByteArray kept_before = read_file(kept);
    const QString target = directory + '/' + name;
    editor_->set_text_bytes("new text");
    page_name[1] = QStringLiteral("page.htm");
    page_file_path[1] = through_chooser ? dir_ + QStringLiteral("/earlier.htm") : target;
    test_support::message_recorder recorder;

    bool open_after_ok = false;
    if (through_chooser) {
        when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
            QVERIFY(directories(chooser)->set_path(directory));
            name_box(chooser)->setText(name);
            click(chooser, "Command1");
            open_after_ok = chooser->isVisible();
            click(chooser, "Command2");
        });
        run("saveas");
        QVERIFY(open_after_ok);
        QCOMPARE(save_cancelled, 1);
    } else {
        run("save");
    }
    // Save As onto an existing file first asks whether to replace it (answered Yes here).
    const bool asked = through_chooser && QFile::exists(target);
    QCOMPARE(recorder.boxes.size(), asked ? 2 : 1);
    const message_box::request& error = recorder.boxes.last();
    QCOMPARE(error.title, QStringLiteral("Error"));
    QCOMPARE(error.icon, QMessageBox::Warning);
    QVERIFY2(error.text.contains(QLatin1Char('"') + target + QLatin1Char('"')),
             qPrintable(error.text));
    QVERIFY(page_file_path[1].isEmpty());
    QCOMPARE(page_name[1], QStringLiteral("page.htm"));
    QCOMPARE(read_file(kept), kept_before);
}

QTEST_MAIN(test_page_files)
#include "test_page_files.moc"
