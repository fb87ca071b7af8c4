// Page files: Save As and Open keep every byte and line end, Save replaces the whole old file,
// the page table after each, the load error, and saving where nothing can be written.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "chooser_driver.h"
#include "editor/page_editor.h"
#include "files/file_chooser.h"
#include "files/file_commands.h"
#include "files/load_error.h"
#include "files/page_files.h"
#include "kit/commands.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace chooser_driver;

namespace {
// Goes through the command table, so it needs the registration done in initTestCase. Tests that
// check how a chooser ended call page_files directly instead, since nothing is returned here.
void run(const char* command) {
    commands::run(QLatin1String(command));
}

// Compared as a whole, so a change to a single word of the message fails the tests that use it.
const QString load_error_text = QStringLiteral(
    "There was an error loading the file. The file may be too big (above 32K) or not in a format "
    "Elvarin can read.");

// A file of size bytes that takes no room on the disk.
void make_sparse_file(const QString& path, qint64 size) {
    QFile file(path);
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize sets the length without writing any data, so on a file system with holes even the 100
    // GB rows finish at once.
    QVERIFY(file.resize(size));
}
}  // namespace

// Drives the page commands against real files in a temporary directory and compares the bytes on
// disk, the editor's text and the page table afterwards. A test first registers a callback with
// when_shown, then starts the command, which blocks until the callback has ended the chooser.
// Message boxes are answered by a message_recorder, with Yes unless the test queues another
// answer. The commands are registered once for the whole run, while editor, caption button and
// directory are new for each test and each data row.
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
    void read_only_page_file_is_not_replaced();
    void save_as_asks_before_replacing_another_file_data();
    void save_as_asks_before_replacing_another_file();
    void enter_in_the_filter_box_chooses_nothing_data();
    void enter_in_the_filter_box_chooses_nothing();
    void too_big_file_is_refused_and_the_page_kept_data();
    void too_big_file_is_refused_and_the_page_kept();
    void load_error_box_shows_the_file_and_the_reason();
    void name_that_is_not_utf8_opens_and_saves_back();
    void opening_the_preview_copy_keeps_it();
    void save_as_to_a_whole_path_typed_in_the_name_box();
    void old_preview_copy_goes_only_when_this_run_wrote_it_data();
    void old_preview_copy_goes_only_when_this_run_wrote_it();

  private:
    std::unique_ptr<page_editor> editor_;
    // Stands in for the page's button: it receives each caption the page table announces, so a
    // test can read the last one as its text.
    std::unique_ptr<QPushButton> button_;
    QString dir_;
    QWidget owner_;  // the choosers' owner, never shown
};

void test_page_files::initTestCase() {
    file_commands::register_commands(&owner_);
}

void test_page_files::init() {
    editor_ = test_support::make_editor();
    button_ = std::make_unique<QPushButton>();
    // The page table outlives the single test. Destroying button_ in cleanup ends this connection,
    // so no caption reaches a dead button.
    QObject::connect(&main_module::pages(), &main_module::project::caption_shown, button_.get(),
                     &QPushButton::setText);
    dir_ = test_support::make_temp_dir();
}

void test_page_files::cleanup() {
    // A chooser or box that a test leaves open fails that test here, instead of disturbing the
    // next one.
    QCOMPARE(test_support::stray_windows(), QStringList());
    button_.reset();
    editor_.reset();
}

void test_page_files::save_as_and_open_keep_every_byte() {
    QByteArray text;
    // Every byte value from 0 to 255 occurs once. A zero byte would cut a C string short, and the
    // bytes from 128 up in this order are not valid UTF-8, so any decoding on the way would show.
    // The counter is an int because it has to reach 256.
    for (int byte = 0; byte < 256; ++byte) text += char(byte);
    // All three line ends are mixed, and the text ends in an empty line, so neither a conversion
    // to one style nor a trimmed end goes unnoticed.
    text += "\r\nCR LF\r\nLF\nCR\rend\r\n\r\n";
    editor_->set_text_bytes(text);
    QVERIFY(QDir(dir_).mkdir(QStringLiteral("old")));
    pages().page(1).page_temp_path = dir_ + QStringLiteral("/old/zk~htmtemp.htm");
    write_file(pages().page(1).page_temp_path, "old preview");
    // Marks the copy as written by this run. Without the mark it would count as the user's file
    // and stay, and the check that it has gone would fail.
    page_files::note_preview_written(pages().page(1).page_temp_path);
    const QString path = dir_ + QStringLiteral("/round.htm");

    // Registered before the command, because save_as_command does not return until the chooser has
    // been ended from inside this callback.
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        name_box(chooser)->setText(QStringLiteral("round.htm"));
        click(chooser, "Command1");
    });
    QCOMPARE(page_files::save_as_command(&owner_), file_chooser::ending::ok);
    QCOMPARE(read_file(path), text);
    QCOMPARE(pages().page(1).page_file_path, path);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("round.htm"));
    // The preview copy's path follows the page into the folder of its new file; only the old copy
    // in old/ is deleted.
    QCOMPARE(pages().page(1).page_temp_path, dir_ + QStringLiteral("/zk~htmtemp.htm"));
    QVERIFY(!QFile::exists(dir_ + QStringLiteral("/old/zk~htmtemp.htm")));

    // Into page 2, whose old preview copy goes.
    pages().resize(2);
    pages().switch_to_page(2, shown_text::drop);
    pages().page(2).page_name = QStringLiteral("Untitled");
    pages().page(2).page_temp_path = dir_ + QStringLiteral("/old/zk~htmtemp.htm");
    write_file(pages().page(2).page_temp_path, "old preview");
    page_files::note_preview_written(pages().page(2).page_temp_path);
    // Differs from the file's text, so the comparison after opening cannot pass on what page 1
    // left in the editor.
    editor_->set_text_bytes("something else");
    when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        QVERIFY(files(chooser)->select_name(QStringLiteral("round.htm")));
        click(chooser, "Command1");
    });
    {
        // The text it replaces is unsaved: asked first, and replaced after the Yes.
        test_support::message_recorder recorder;
        run("open");
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].title, QStringLiteral("Open Web Page"));
    }
    QCOMPARE(editor_->text_bytes(), text);
    // The loaded text has to be in the page table as well as in the editor, without a page switch
    // to store it.
    QCOMPARE(pages().page(2).page_text, text);
    QCOMPARE(pages().page(2).page_name, QStringLiteral("round.htm"));
    QCOMPARE(button_->text(), QStringLiteral("Web Page 2 - round.htm"));
    QCOMPARE(pages().page(2).page_temp_path, dir_ + QStringLiteral("/zk~htmtemp.htm"));
    QCOMPARE(pages().page(2).page_file_path, path);
    QVERIFY(!pages().page_unsaved(2));
    QVERIFY(!QFile::exists(dir_ + QStringLiteral("/old/zk~htmtemp.htm")));
}

void test_page_files::save_replaces_a_longer_file_whole() {
    const QString path = dir_ + QStringLiteral("/page.htm");
    // The old file has 5000 bytes and the new text 7. Written over the start without cutting the
    // file, 4993 old bytes would remain behind it.
    write_file(path, QByteArray(5000, 'x'));
    // With a file of its own the page is saved straight to that path, so no chooser callback is
    // needed here.
    test_support::take_own_file(1, path);
    editor_->set_text_bytes("short\r\n");
    run("save");
    QCOMPARE(read_file(path), QByteArray("short\r\n"));
    QCOMPARE(pages().page(1).page_file_path, path);
}

void test_page_files::cancel_in_save_as_changes_nothing() {
    pages().page(1).page_name = QStringLiteral("home");
    pages().page(1).page_file_path = dir_ + QStringLiteral("/home.htm");
    // The test does not set this path itself, so the value is remembered for the comparison after
    // Cancel.
    const QString temp = pages().page(1).page_temp_path;
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        click(chooser, "Command2");
    });
    QCOMPARE(page_files::save_as_command(&owner_), file_chooser::ending::cancel);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("home"));
    QCOMPARE(pages().page(1).page_file_path, dir_ + QStringLiteral("/home.htm"));
    QCOMPARE(pages().page(1).page_temp_path, temp);
    // Not even an empty or temporary file may be left in the chosen folder.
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
    pages().page(1).page_file_path = dir_ + QStringLiteral("/saved.htm");
    test_support::message_recorder recorder;

    when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        QVERIFY(files(chooser)->select_name(QStringLiteral("gone.htm")));
        // Removed only after the selection, because the list has to contain the name for
        // select_name to succeed.
        QVERIFY(QFile::remove(path));
        if (double_click) {
            // The namespace is needed: the local bool double_click hides the function of the same
            // name.
            chooser_driver::double_click(chooser, QStringLiteral("gone.htm"));
        } else {
            click(chooser, "Command1");
        }
    });
    run("open");
    // The kept text is unsaved: asked about first (Yes), then the load fails.
    QCOMPARE(recorder.boxes.takeFirst().title, QStringLiteral("Open Web Page"));
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].text,
             QStringLiteral("There was an error loading the file. The file may be too big (above "
                            "32K) or not in a format Elvarin can read."));
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(recorder.boxes[0].icon, QMessageBox::Warning);
    // The file and the reason go to the box's detail text.
    QVERIFY2(recorder.boxes[0].detail.startsWith(path + QStringLiteral("\n\n")),
             qPrintable(recorder.boxes[0].detail));
    // This is the system's own English wording for a missing file, so the check depends on the
    // language the test runs in.
    QVERIFY2(recorder.boxes[0].detail.endsWith(QStringLiteral("No such file or directory")),
             qPrintable(recorder.boxes[0].detail));
    QCOMPARE(editor_->text_bytes(), QByteArray("kept"));
    QCOMPARE(pages().page(1).page_name, QStringLiteral("Untitled"));
    QCOMPARE(pages().page(1).page_file_path, dir_ + QStringLiteral("/saved.htm"));

    // Kept in its directory after a double click; afresh in the working directory after OK.
    QWidget* chooser = file_chooser::existing(file_chooser::kind::open_dialog);
    // existing gives null when there is no such chooser. After OK it must be gone, after the
    // double click it must still be there.
    QCOMPARE(chooser != nullptr, double_click);
    if (chooser) QCOMPARE(directories(chooser)->path(), dir_);
}

void test_page_files::open_into_current_page() {
    write_file(dir_ + QStringLiteral("/empty.htm"), "");
    editor_->set_text_bytes("before");
    QVERIFY(page_files::open_into_current_page(dir_ + QStringLiteral("/empty.htm")));
    // A file of no bytes is a valid page: it empties the editor and is not taken for a load error.
    QCOMPARE(editor_->text_bytes(), QByteArray());
    QCOMPARE(pages().page(1).page_name, QStringLiteral("empty.htm"));
    QCOMPARE(pages().page(1).page_temp_path, dir_ + QStringLiteral("/zk~htmtemp.htm"));

    test_support::message_recorder recorder;
    QVERIFY(!page_files::open_into_current_page(dir_ + QStringLiteral("/missing.htm")));
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Error"));
    // The failed open must leave the page as the successful one before it set it.
    QCOMPARE(pages().page(1).page_name, QStringLiteral("empty.htm"));
}

// Two causes, each reached by Save and by Save As: a folder in which no file can be created, and a
// path that leads through a plain file as if it were a folder.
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
    // The chooser stays in <dir> and the name carries the web/ part, because web is a file and
    // cannot be entered as a directory.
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
    // Only the <dir> rows need the obstacle made: web becomes a plain file. /proc/version is
    // already there and must not be written by the test.
    if (kept.startsWith(dir_)) write_file(kept, "in the way");
    const QByteArray kept_before = read_file(kept);
    // In the last row this gives dir_/web/page.htm, the same target as in the row for plain Save.
    const QString target = directory + '/' + name;
    editor_->set_text_bytes("new text");
    pages().page(1).page_name = QStringLiteral("page.htm");
    // For Save As the page gets a different file of its own, so a path wrongly changed to the
    // target can be told from one that was kept. Plain Save has to own the target, as that is
    // where it writes.
    test_support::take_own_file(1,
                                through_chooser ? dir_ + QStringLiteral("/earlier.htm") : target);
    test_support::message_recorder recorder;

    bool open_after_ok = false;
    if (through_chooser) {
        when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
            QVERIFY(directories(chooser)->set_path(directory));
            name_box(chooser)->setText(name);
            click(chooser, "Command1");
            // A failed save returns to the chooser, so its state is read between the two clicks.
            // Without the Cancel that follows, save_as_command would not return.
            open_after_ok = chooser->isVisible();
            click(chooser, "Command2");
        });
        QCOMPARE(page_files::save_as_command(&owner_), file_chooser::ending::cancel);
        QVERIFY(open_after_ok);
    } else {
        run("save");
    }
    // Save As onto an existing file first asks whether to replace it (answered Yes here).
    const bool asked = through_chooser && QFile::exists(target);
    // Save As to /proc/version finds an existing file, so there are two boxes, the question and
    // the error. For web/page.htm nothing exists at the target and only the error comes.
    QCOMPARE(recorder.boxes.size(), asked ? 2 : 1);
    // The error comes after the question if there is one, so the last box is the right one in
    // every row.
    const message_box::request& error = recorder.boxes.last();
    QCOMPARE(error.title, QStringLiteral("Error"));
    QCOMPARE(error.icon, QMessageBox::Warning);
    QVERIFY2(error.text.contains(QLatin1Char('"') + target + QLatin1Char('"')),
             qPrintable(error.text));
    // The page keeps its own file and stays unsaved.
    QCOMPARE(pages().page(1).page_file_path,
             through_chooser ? dir_ + QStringLiteral("/earlier.htm") : target);
    QVERIFY(pages().page_unsaved(1));
    QCOMPARE(pages().page(1).page_name, QStringLiteral("page.htm"));
    QCOMPARE(read_file(kept), kept_before);
}

void test_page_files::read_only_page_file_is_not_replaced() {
    const QString path = dir_ + QStringLiteral("/locked.htm");
    write_file(path, "old text");
    // Only the file is locked; its folder stays writable. Renaming a new file over it would
    // therefore succeed on Unix, so the refusal has to come from the file's own permissions.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    test_support::take_own_file(1, path);
    editor_->set_text_bytes("new text");
    test_support::message_recorder recorder;
    run("save");
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Error"));
    QVERIFY2(recorder.boxes[0].text.contains(QLatin1Char('"') + path + QLatin1Char('"')) &&
                 recorder.boxes[0].text.contains(QStringLiteral("read-only")),
             qPrintable(recorder.boxes[0].text));
    QCOMPARE(read_file(path), QByteArray("old text"));
    QCOMPARE(pages().page(1).page_file_path,
             path);  // still the page's own file, and the page not saved
    QVERIFY(pages().page_unsaved(1));
}

void test_page_files::save_as_asks_before_replacing_another_file_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("own_file");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("another file, No") << "other.htm" << false << QMessageBox::No;
    QTest::newRow("another file, Yes") << "other.htm" << false << QMessageBox::Yes;
    // The answer is No although no question is expected: a question asked by mistake would stop
    // the save and fail the row. The new file's row works the same way.
    QTest::newRow("the page's own file") << "own.htm" << true << QMessageBox::No;
    QTest::newRow("a new file") << "new.htm" << false << QMessageBox::No;
}

void test_page_files::save_as_asks_before_replacing_another_file() {
    QFETCH(QString, target);
    QFETCH(bool, own_file);
    QFETCH(QMessageBox::StandardButton, answer);
    write_file(dir_ + QStringLiteral("/other.htm"), "someone else's");
    write_file(dir_ + QStringLiteral("/own.htm"), "the page before");
    test_support::take_own_file(1, dir_ + QStringLiteral("/own.htm"));
    editor_->set_text_bytes("page text");
    const QString path = dir_ + QLatin1Char('/') + target;
    // Existence and contents are taken before the command, because a successful save creates or
    // changes the file.
    const bool existed = QFile::exists(path);
    const QByteArray before = read_file(path);
    test_support::message_recorder recorder;
    recorder.answers << answer;
    bool open_after_no = false;
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        name_box(chooser)->setText(target);
        click(chooser, "Command1");
        open_after_no = chooser->isVisible();
        // After a successful save the chooser has already ended, so Cancel is clicked only when it
        // is still open.
        if (open_after_no) click(chooser, "Command2");
    });
    run("saveas");

    // For other.htm, which exists and is not the page's own, this is true. With the answer No,
    // saved is then false: the chooser stays open, the file keeps its old text and the page keeps
    // own.htm.
    const bool asks = existed && !own_file;
    QCOMPARE(recorder.boxes.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(recorder.boxes[0].text,
                 path + QStringLiteral(" already exists. Do you want to replace it?"));
        QCOMPARE(recorder.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(recorder.boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(recorder.boxes[0].default_button, QMessageBox::No);
    }
    const bool saved = !asks || answer == QMessageBox::Yes;
    QCOMPARE(open_after_no, !saved);  // No returns to the chooser
    QCOMPARE(read_file(path), saved ? QByteArray("page text") : before);
    QCOMPARE(pages().page(1).page_file_path, saved ? path : dir_ + QStringLiteral("/own.htm"));
}

void test_page_files::enter_in_the_filter_box_chooses_nothing_data() {
    QTest::addColumn<QString>("chooser_name");
    QTest::newRow("Save Web Page As") << "saveas_dialog";
    QTest::newRow("Open Web Page") << "open_dialog";
}

// Typing a pattern and Enter in the filter box once saved over a listed file without a word.
void test_page_files::enter_in_the_filter_box_chooses_nothing() {
    QFETCH(QString, chooser_name);
    write_file(dir_ + QStringLiteral("/listed.htm"), "on disk");
    editor_->set_text_bytes("page text");
    test_support::message_recorder recorder;
    bool still_open = false;
    int entries = 0;
    when_shown(chooser_name, [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        QVERIFY(files(chooser)->select_name(QStringLiteral("listed.htm")));
        // The name box may be null, so it is filled only where there is one. With a listed file
        // selected and named, an Enter that reached the OK button would have something to choose,
        // and the test would notice.
        if (QLineEdit* name = name_box(chooser)) name->setText(QStringLiteral("listed.htm"));
        QLineEdit* typed = filter(chooser)->lineEdit();
        QVERIFY(test_support::focus(typed));
        typed->selectAll();
        QTest::keyClicks(typed, QStringLiteral("*.txt"));
        QTest::keyClick(typed, Qt::Key_Return);
        // Return and the keypad's Enter are separate key codes in Qt, so both are tried.
        QTest::keyClick(typed, Qt::Key_Enter);
        // Read before Command2 is clicked, since that click ends the chooser.
        still_open = chooser->isVisible();
        entries = filter(chooser)->count();
        click(chooser, "Command2");
    });
    run(chooser_name == QLatin1String("open_dialog") ? "open" : "saveas");
    QVERIFY(still_open);
    // Both Enter keys have been pressed by then, so an extra entry added by the second one would
    // make the count too high.
    QCOMPARE(entries, 2);
    QCOMPARE(read_file(dir_ + QStringLiteral("/listed.htm")), QByteArray("on disk"));
    QCOMPARE(editor_->text_bytes(), QByteArray("page text"));
    // The editor's text is unsaved, yet Open asks nothing: the question comes only after a file
    // has been chosen.
    QVERIFY(recorder.boxes.isEmpty());
}

void test_page_files::too_big_file_is_refused_and_the_page_kept_data() {
    QTest::addColumn<bool>("through_chooser");
    QTest::addColumn<qint64>("size");
    // The first factor is qint64, so the whole product is computed in 64 bits. The result,
    // 107374182400, would overflow an int.
    QTest::newRow("100 GB from the chooser") << true << qint64(100) * 1024 * 1024 * 1024;
    QTest::newRow("100 GB by name") << false << qint64(100) * 1024 * 1024 * 1024;
    // This is 2147483648, one more than the largest 32-bit signed int, so a size kept in an int
    // would turn negative.
    QTest::newRow("just over 2 GiB by name") << false << (qint64(2) << 30);
}

void test_page_files::too_big_file_is_refused_and_the_page_kept() {
    QFETCH(bool, through_chooser);
    QFETCH(qint64, size);
    const QString path = dir_ + QStringLiteral("/huge.htm");
    make_sparse_file(path, size);
    editor_->set_text_bytes("unsaved work");
    pages().page(1).page_name = QStringLiteral("work.htm");
    test_support::message_recorder recorder;
    if (through_chooser) {
        when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
            QVERIFY(directories(chooser)->set_path(dir_));
            QVERIFY(files(chooser)->select_name(QStringLiteral("huge.htm")));
            click(chooser, "Command1");
        });
        run("open");
        // The kept text is unsaved: asked about first (Yes), then the load is refused.
        QCOMPARE(recorder.boxes.takeFirst().title, QStringLiteral("Open Web Page"));
    } else {
        // Called directly, the function does not ask about the unsaved text; that question belongs
        // to the open command. The load error is therefore the only box.
        QVERIFY(!page_files::open_into_current_page(path));
    }
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].text, load_error_text);
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Error"));
    // The size must appear in plain digits, such as 107374182400, because QString::number puts in
    // no separators.
    QVERIFY2(recorder.boxes[0].detail.startsWith(path + QStringLiteral("\n\n")) &&
                 recorder.boxes[0].detail.contains(QString::number(size)),
             qPrintable(recorder.boxes[0].detail));
    QCOMPARE(editor_->text_bytes(), QByteArray("unsaved work"));
    QCOMPARE(pages().page(1).page_name, QStringLiteral("work.htm"));
}

// The real box, without a responder: the message first, then the file and the reason, in
// the box's visible text (nothing behind a "Show Details..." button).
void test_page_files::load_error_box_shows_the_file_and_the_reason() {
    QStringList shown;
    // Starts as true, so the test fails if the callback never runs.
    bool details_button = true;
    test_support::when_shown(QStringLiteral("message_box"), [&](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        QVERIFY(message);
        QList<QLabel*> labels;
        for (QLabel* label : message->findChildren<QLabel*>()) {
            // Hidden labels and those without text, such as one that holds only an icon, are not
            // part of what the user reads.
            if (label->isVisible() && !label->text().isEmpty()) labels.append(label);
        }
        // findChildren follows the object tree, not the layout, so the labels are sorted from top
        // to bottom before their order is compared.
        std::sort(labels.begin(), labels.end(),
                  [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
        for (const QLabel* label : labels) shown.append(label->text());
        details_button = !message->detailedText().isEmpty();
        // show blocks while the box is open; this click is what lets it return.
        message->button(QMessageBox::Ok)->click();
    });
    load_error::show(QStringLiteral("/web/huge.htm"), QStringLiteral("Too big."));
    QCOMPARE(shown, (QStringList{load_error_text, QStringLiteral("/web/huge.htm\n\nToo big.")}));
    QVERIFY(!details_button);
}

// A Latin-1 name (bytes 63 61 66 E9) is listed, opens, and is saved back under the same bytes.
void test_page_files::name_that_is_not_utf8_opens_and_saves_back() {
    // Built from bytes, since the name is not valid UTF-8: E9 announces a longer sequence, and the
    // dot after it cannot continue one. The dot also ends the hex escape in the literal.
    const QByteArray raw = QFile::encodeName(dir_) + "/caf\xe9.htm";
    // The system call takes the bytes as they stand, so the file's name does not depend on how a
    // QString would be encoded.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "latin-1 name", 12), ssize_t(12));
    ::close(fd);
    const QString name = file_io::decode_name("caf\xe9.htm");
    // A folder of such a name is listed and opens too.
    QVERIFY(::mkdir(QFile::encodeName(dir_) + "/d\xe9j\xe0", 0755) == 0);
    const QString folder = file_io::decode_name("d\xe9j\xe0");

    QStringList listed;
    bool folder_listed = false;
    bool folder_opens = false;
    when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        // The directory list indents each level by two spaces. For a dir_ of /tmp/x there are two
        // slashes, so a folder inside it is at level 3 and its entry begins with six spaces.
        folder_listed =
            !directories(chooser)
                 ->findItems(QStringLiteral("  ").repeated(dir_.count('/') + 1) + folder,
                             Qt::MatchExactly)
                 .isEmpty();
        folder_opens = directories(chooser)->set_path(file_io::join_path(dir_, folder)) &&
                       directories(chooser)->path() == file_io::join_path(dir_, folder);
        // Back to dir_ after the visit to the subfolder, because the file list and the selection
        // below are meant for this directory.
        QVERIFY(directories(chooser)->set_path(dir_));
        listed = files(chooser)->names();
        QVERIFY(files(chooser)->select_name(name));
        click(chooser, "Command1");
    });
    run("open");
    QVERIFY(folder_listed);
    QVERIFY(folder_opens);
    QCOMPARE(listed, QStringList{name});
    QCOMPARE(editor_->text_bytes(), QByteArray("latin-1 name"));
    QCOMPARE(pages().page(1).page_name, name);

    editor_->set_text_bytes("saved back");
    test_support::message_recorder recorder;  // a question to replace it is answered Yes
    QString offered;
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        offered = name_box(chooser)->text();
        // The offered name is left untouched, so what is saved is the name the chooser filled in
        // from the page.
        click(chooser, "Command1");
    });
    run("saveas");
    QCOMPARE(offered, name);
    // Compared as bytes: two different byte names could look alike once they are decoded for
    // display.
    QCOMPARE(file_io::encode_name(pages().page(1).page_file_path), raw);
    // Filled with zeros and larger than the 10 bytes expected, so the text is terminated when it
    // is made into a QByteArray below.
    char back[16] = {};
    const int again = ::open(raw.constData(), O_RDONLY);
    QVERIFY(again >= 0);
    QCOMPARE(::read(again, back, sizeof back), ssize_t(10));
    ::close(again);
    QCOMPARE(QByteArray(back), QByteArray("saved back"));
    // A save under another spelling of the name would have added a third entry.
    QCOMPARE(file_io::list_directory(dir_)->size(), size_t(2));  // the file and the folder
}

// A page whose preview copy is in dir opens dir/zk~htmtemp.htm: the old preview copy is the
// very file being opened, and stays.
void test_page_files::opening_the_preview_copy_keeps_it() {
    const QString copy = dir_ + QStringLiteral("/zk~htmtemp.htm");
    write_file(copy, "a page of its own");
    pages().page(1).page_temp_path = copy;
    QVERIFY(page_files::open_into_current_page(copy));
    QCOMPARE(read_file(copy), QByteArray("a page of its own"));
    QCOMPARE(editor_->text_bytes(), QByteArray("a page of its own"));
    // The opened file lies in the same folder as the old copy, so the new preview path comes out
    // equal to the old one.
    QCOMPARE(pages().page(1).page_temp_path, copy);
}

// /home/me/site/x.htm typed while the chooser shows /home/me/pages is saved as it stands.
void test_page_files::save_as_to_a_whole_path_typed_in_the_name_box() {
    QVERIFY(QDir(dir_).mkpath(QStringLiteral("pages")));
    QVERIFY(QDir(dir_).mkpath(QStringLiteral("site")));
    editor_->set_text_bytes("<P>x</P>");
    const QString path = dir_ + QStringLiteral("/site/x.htm");
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_ + QStringLiteral("/pages")));
        // The name box holds an absolute path, which must win over the folder shown; joined to
        // pages/ it would name a place that does not exist.
        name_box(chooser)->setText(path);
        click(chooser, "Command1");
    });
    test_support::message_recorder messages;
    QCOMPARE(page_files::save_as_command(&owner_), file_chooser::ending::ok);
    QCOMPARE(messages.boxes.size(), 0);
    QCOMPARE(read_file(path), QByteArray("<P>x</P>"));
    QCOMPARE(pages().page(1).page_file_path, path);
    // Only the last part of the typed path becomes the page's name, while the preview path takes
    // its folder.
    QCOMPARE(pages().page(1).page_name, QStringLiteral("x.htm"));
    QCOMPARE(pages().page(1).page_temp_path, dir_ + QStringLiteral("/site/zk~htmtemp.htm"));
}

// Open and Save As each run with and without the note that this run wrote the copy. The files are
// the same in both cases, so the note alone decides.
void test_page_files::old_preview_copy_goes_only_when_this_run_wrote_it_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("previewed");
    QTest::newRow("Open, a file of the user's") << "open" << false;
    QTest::newRow("Open, the preview of this run") << "open" << true;
    QTest::newRow("Save As, a file of the user's") << "saveas" << false;
    QTest::newRow("Save As, the preview of this run") << "saveas" << true;
}

// A zk~htmtemp.htm in the page's old folder that no preview of this run wrote is the user's.
void test_page_files::old_preview_copy_goes_only_when_this_run_wrote_it() {
    QFETCH(QString, command);
    QFETCH(bool, previewed);
    QVERIFY(QDir(dir_).mkdir(QStringLiteral("old")));
    const QString old_copy = dir_ + QStringLiteral("/old/zk~htmtemp.htm");
    write_file(old_copy, "the user's own notes");
    // The text in the file plays no part: the previewed rows delete it although it reads like the
    // user's notes.
    if (previewed) page_files::note_preview_written(old_copy);
    pages().page(1).page_temp_path = old_copy;
    const QString path = dir_ + QStringLiteral("/page.htm");
    if (command == QLatin1String("open")) {
        write_file(path, "a page");
        // Both branches call page_files directly with a full path, so neither a chooser nor a
        // recorder is needed.
        QVERIFY(page_files::open_into_current_page(path));
    } else {
        editor_->set_text_bytes("a page");
        QVERIFY(page_files::save_current_page_as(path, QStringLiteral("page.htm")));
    }
    // The page moves to the new folder's preview path in every row, whether the old copy is
    // deleted or not.
    QCOMPARE(pages().page(1).page_temp_path, dir_ + QStringLiteral("/zk~htmtemp.htm"));
    QCOMPARE(QFile::exists(old_copy), !previewed);
    // Being there is not enough: a copy that was kept must also hold the same bytes as before.
    if (!previewed) QCOMPARE(read_file(old_copy), QByteArray("the user's own notes"));
}

// Supplies main with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(test_page_files)
#include "test_page_files.moc"
