// Page files that another program changes: Save and Save As over the page's own file ask
// first, activation offers a reload once for each change, and the backup that an interrupted
// in-place save left behind is told of and kept when the file is opened or saved.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include "chooser_driver.h"
#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/disk_changes.h"
#include "files/file_commands.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "files/recovery.h"
#include "kit/commands.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace chooser_driver;

namespace {

// What another program does to the file after the page took it.
enum class change { none, rewrite, same_size_rewrite, same_bytes_again, replace_by_rename, remove };

// Works at once and in the test's own process, so the file has changed by the time it returns. A
// QVERIFY that fails in here marks the test as failed but leaves just this function, and the
// calling test runs on.
void apply(change what, const QString& path) {
    switch (what) {
        case change::none:
            break;
        case change::rewrite:
            write_file(path, "written by another program");
            break;
        case change::same_size_rewrite: {
            // Other bytes of the same length, at once: as likely as not within the same tick
            // of the file system's clock as the load, so that the file's status is the same.
            QByteArray bytes = read_file(path);
            // Every byte ends up different from what it was: an x turns into y and anything else
            // into x. The 11 bytes "as loaded\r\n" become eleven times x, so the size gives
            // nothing away and the content alone shows the change.
            for (char& byte : bytes) byte = byte == 'x' ? 'y' : 'x';
            write_file(path, bytes);
            break;
        }
        // The content stays the same while the file's times move, which must not count as a
        // change.
        case change::same_bytes_again: {
            const QByteArray bytes = read_file(path);
            write_file(path, bytes);
            // Another time than the load's, however coarse the file system's clock.
            const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
            // This has to follow the write, which would set the modification time anew. The two
            // entries are the access and the modification time.
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
            break;
        }
        case change::replace_by_rename:
            // The new file is written beside the old one, so the rename stays within one file
            // system. Afterwards the path names another file with another inode, as it does after
            // an editor that saves by renaming.
            write_file(path + QStringLiteral(".new"), "another editor's save");
            QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                             QFile::encodeName(path).constData()) == 0);
            break;
        case change::remove:
            QVERIFY(QFile::remove(path));
            break;
    }
}

// The caller must have checked that the box exists before it indexes the list. The first mismatch
// ends this helper and fails the test, but the caller goes on with its next step.
void check_box(const message_box::request& box, const QString& text, const QString& title,
               QMessageBox::StandardButton default_button) {
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, title);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.default_button, default_button);
}

// Save and Save As onto the page's own file are both held to this one wording, with the full path
// in front.
QString replace_question(const QString& path) {
    return path + QStringLiteral(
                      " has been changed by another program since it was opened or "
                      "saved. Do you want to replace it?");
}

QString reload_question(const QString& path) {
    return path + QStringLiteral(" has been changed by another program. Do you want to reload it?");
}

}  // namespace

// Qt runs init and cleanup around each test function and around each row of its data, so every row
// starts from one page freshly opened from an unchanged file.
class test_disk_changes : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void save_over_a_changed_file_asks_data();
    void save_over_a_changed_file_asks();
    void save_as_onto_the_own_changed_file_asks();
    void activation_offers_a_reload_data();
    void activation_offers_a_reload();
    void each_change_is_offered_once();
    void reload_of_a_page_not_shown();
    void window_activation_runs_the_check();
    void recovery_file_follows_declined_saves_and_reloads();
    void interrupted_save_is_told_and_its_backup_kept_data();
    void interrupted_save_is_told_and_its_backup_kept();

  private:
    std::unique_ptr<page_editor> editor_;
    QString dir_;
    QString path_;
    // Handed to register_commands once and kept as a member, so it outlives every command the
    // tests run. QTEST_MAIN makes the application before the test object, which a QWidget member
    // needs.
    QWidget owner_;
};

void test_disk_changes::initTestCase() {
    // Set before the first page is opened, so that state kept under this variable goes to a
    // temporary directory and not to the user's own. It is set once, so all tests of the run share
    // that directory and have to clear what they leave there.
    qputenv("XDG_STATE_HOME", QFile::encodeName(test_support::make_temp_dir()));
    file_commands::register_commands(&owner_);
}

// The order matters: the file has to exist before it is opened, and the editor before a page is
// loaded into it. What the page takes from the file here is what the later changes are measured
// against. The line ends in \r\n, and since the tests compare bytes, that ending has to survive
// loading and saving.
void test_disk_changes::init() {
    editor_ = test_support::make_editor();
    dir_ = test_support::make_temp_dir();
    path_ = dir_ + QStringLiteral("/page.htm");
    write_file(path_, "as loaded\r\n");
    QVERIFY(page_files::open_into_current_page(path_));
}

void test_disk_changes::cleanup() {
    // Discarded after each row, so that a recovery file of one test is not counted among the texts
    // of the next.
    recovery::discard();
    // If a window was left open, this comparison returns early and the editor lives on until the
    // next init replaces it.
    QCOMPARE(test_support::stray_windows(), QStringList());
    editor_.reset();
}

// The answer matters just where a question is expected. In the rows without one it is No, so a
// question asked by mistake would also leave the file unwritten and fail the check of its content.
void test_disk_changes::save_over_a_changed_file_asks_data() {
    QTest::addColumn<change>("what");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    QTest::newRow("unchanged: no question") << change::none << QMessageBox::No << false << true;
    QTest::newRow("rewritten, No keeps it") << change::rewrite << QMessageBox::No << true << false;
    QTest::newRow("rewritten, Yes replaces it")
        << change::rewrite << QMessageBox::Yes << true << true;
    QTest::newRow("replaced by a rename, No keeps it")
        << change::replace_by_rename << QMessageBox::No << true << false;
    QTest::newRow("rewritten with the same size, No keeps it")
        << change::same_size_rewrite << QMessageBox::No << true << false;
    // The modification time differs here and still no question may come, so a changed time alone
    // is not enough to ask.
    QTest::newRow("written again with the same bytes: no question")
        << change::same_bytes_again << QMessageBox::No << false << true;
    // With no file there is nothing to lose, so the save makes it again without asking.
    QTest::newRow("deleted: made again") << change::remove << QMessageBox::No << false << true;
}

void test_disk_changes::save_over_a_changed_file_asks() {
    QFETCH(change, what);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    // Typed before the file changes, so the page is unsaved and holds "typed as loaded\r\n", which
    // differs from the file in every row.
    test_support::type_text(editor_.get(), QStringLiteral("typed "));
    apply(what, path_);
    // Read after the change, since this is what a declined save must leave in place. In the
    // deleted row there is nothing to read, and as that row expects a write, the empty value is
    // not used.
    const QByteArray before = QFile::exists(path_) ? read_file(path_) : QByteArray();
    test_support::message_recorder messages;
    messages.answers << answer;
    commands::run(QStringLiteral("save"));
    QCOMPARE(messages.boxes.size(), asked ? 1 : 0);
    if (asked) {
        check_box(messages.boxes[0], replace_question(path_), QStringLiteral("Save Web Page"),
                  QMessageBox::No);
    }
    QCOMPARE(read_file(path_), written ? QByteArray("typed as loaded\r\n") : before);
    // Pages are counted from 1. A declined save must leave the page unsaved, or its text could be
    // lost without a warning.
    QCOMPARE(pages().page_unsaved(1), !written);
    // Once saved, the page's file is what it wrote: the next save asks nothing.
    if (written) {
        commands::run(QStringLiteral("save"));
        // The count covers both saves: it stays at 1 where the first save asked and at 0 where it
        // did not.
        QCOMPARE(messages.boxes.size(), asked ? 1 : 0);
    }
}

void test_disk_changes::save_as_onto_the_own_changed_file_asks() {
    // Nothing is typed in this test: the question depends on the file having changed, not on the
    // page being unsaved.
    apply(change::rewrite, path_);
    test_support::message_recorder messages;
    messages.answers << QMessageBox::No;
    bool stayed = false;
    // Registered before the command runs, because the command does not return until the chooser
    // has been ended from inside this handler.
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        name_box(chooser)->setText(QStringLiteral("page.htm"));
        click(chooser, "Command1");
        stayed = chooser->isVisible();  // No writes nothing: choose another name, or Cancel
        click(chooser, "Command2");
    });
    commands::run(QStringLiteral("saveas"));
    // Checked out here because a failed QVERIFY in the handler would leave the handler alone,
    // before Command2 is clicked. The value starts as false, so a chooser that was not shown fails
    // as well.
    QVERIFY(stayed);
    QCOMPARE(messages.boxes.size(), 1);
    check_box(messages.boxes[0], replace_question(path_), QStringLiteral("Save Web Page"),
              QMessageBox::No);
    QCOMPARE(read_file(path_), QByteArray("written by another program"));
}

// The default button follows from the typed column: Yes when the page has nothing to lose, No when
// a reload would replace unsaved text. The answer is a separate column, so that Yes can also be
// tried against unsaved text.
void test_disk_changes::activation_offers_a_reload_data() {
    QTest::addColumn<change>("what");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::newRow("rewritten, nothing unsaved: Yes the default, reloaded")
        << change::rewrite << false << QMessageBox::Yes << true;
    QTest::newRow("rewritten, unsaved: No the default, kept")
        << change::rewrite << true << QMessageBox::No << true;
    QTest::newRow("rewritten, unsaved: Yes reloads, Undo brings the text back")
        << change::rewrite << true << QMessageBox::Yes << true;
    QTest::newRow("replaced by a rename")
        << change::replace_by_rename << false << QMessageBox::Yes << true;
    QTest::newRow("rewritten with the same size")
        << change::same_size_rewrite << false << QMessageBox::Yes << true;
    // A reload would bring back the very same text here, so the number of boxes is the one check
    // that could notice a wrong question.
    QTest::newRow("touched with the same bytes: nothing")
        << change::same_bytes_again << false << QMessageBox::Yes << false;
    // There is no file to reload from, and the typed text must stay as it is.
    QTest::newRow("deleted: nothing") << change::remove << true << QMessageBox::Yes << false;
    QTest::newRow("unchanged: nothing") << change::none << true << QMessageBox::Yes << false;
}

void test_disk_changes::activation_offers_a_reload() {
    QFETCH(change, what);
    QFETCH(bool, typed);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    if (typed) test_support::type_text(editor_.get(), QStringLiteral("mine "));
    // Taken after the typing and before the change: the text that No has to keep and that Undo has
    // to bring back after Yes.
    const QByteArray shown = editor_->text_bytes();
    apply(what, path_);
    test_support::message_recorder messages;
    messages.answers << answer;
    disk_changes::offer_reloads();
    QCOMPARE(messages.boxes.size(), asked ? 1 : 0);
    if (!asked) {
        QCOMPARE(editor_->text_bytes(), shown);
        return;
    }
    check_box(messages.boxes[0], reload_question(path_), QStringLiteral("Elvarin"),
              typed ? QMessageBox::No : QMessageBox::Yes);
    if (answer == QMessageBox::No) {
        QCOMPARE(editor_->text_bytes(), shown);
        QVERIFY(pages().page_unsaved(1));
        return;
    }
    QCOMPARE(editor_->text_bytes(), read_file(path_));
    // The reload must reach both the editor and the page's stored text. If they differed, a later
    // save or a switch of pages could bring back the old text.
    QCOMPARE(pages().page(1).page_text.bytes(), read_file(path_));
    QVERIFY(!pages().page_unsaved(1));
    // A save now asks nothing: the page holds the file as it is.
    commands::run(QStringLiteral("save"));
    QCOMPARE(messages.boxes.size(), 1);
    // One undo has to take back the whole reload, in the rows without typing too, where it returns
    // to "as loaded\r\n". It comes after the save, which needs the page to match the file.
    undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), shown);
}

void test_disk_changes::each_change_is_offered_once() {
    test_support::message_recorder messages;
    messages.answers << QMessageBox::No;
    apply(change::rewrite, path_);
    disk_changes::offer_reloads();
    // Called again with the file untouched in between: the declined offer is remembered, so the
    // count stays at 1.
    disk_changes::offer_reloads();
    QCOMPARE(messages.boxes.size(), 1);
    // The next change is asked about again; a save still asks before replacing it.
    write_file(path_, "changed once more");  // another size
    // One answer is for the new offer and one for the question of the save. The file went from 26
    // bytes to 17, so this change cannot be mistaken for the first.
    messages.answers << QMessageBox::No << QMessageBox::No;
    disk_changes::offer_reloads();
    QCOMPARE(messages.boxes.size(), 2);
    commands::run(QStringLiteral("save"));
    // Declining a reload silences the offer for that change but does not make the page accept the
    // file, so the save still has to ask.
    QCOMPARE(messages.boxes.size(), 3);
    QCOMPARE(messages.boxes[2].title, QStringLiteral("Save Web Page"));
    QCOMPARE(read_file(path_), QByteArray("changed once more"));
}

void test_disk_changes::reload_of_a_page_not_shown() {
    const QString other = dir_ + QStringLiteral("/other.htm");
    write_file(other, "other page\r\n");
    pages().switch_to_page(pages().append_page());
    QVERIFY(page_files::open_into_current_page(other));
    pages().switch_to_page(1);
    write_file(other, "other page, changed\r\n");
    test_support::message_recorder messages;
    // No answer is queued, yet page 2 has to end up reloaded. The test relies on the recorder then
    // giving Yes, the default for a page with nothing unsaved.
    disk_changes::offer_reloads();
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, reload_question(other));
    QCOMPARE(pages().page(2).page_text.bytes(), QByteArray("other page, changed\r\n"));
    // The editor shows page 1, so reloading page 2 must change the stored text of page 2 and leave
    // the editor alone.
    QCOMPARE(editor_->text_bytes(), QByteArray("as loaded\r\n"));
    QVERIFY(!pages().page_unsaved(2));
}

// The window's activation itself runs the check, and not while a modal dialog is up.
void test_disk_changes::window_activation_runs_the_check() {
    QWidget window;
    disk_changes::watch(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Changed after the window is exposed, so that a check which ran while it was being shown
    // found the file as loaded and asked nothing.
    apply(change::rewrite, path_);
    test_support::message_recorder messages;
    messages.answers << QMessageBox::No;
    QApplication::setActiveWindow(&window);
    // Activation may arrive through the event loop, so this waits for the box instead of expecting
    // it at once.
    QTRY_COMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, reload_question(path_));
    window.hide();
}

// The page's recovery file stays while the page stays unsaved (a save declined), and goes when
// a reload makes the page its file's again; the text the reload replaced, back by Undo, is
// unsaved and kept again.
void test_disk_changes::recovery_file_follows_declined_saves_and_reloads() {
    const QString kept = recovery::directory();
    // Reads the directory anew at each call and decodes every page file in it. The comparisons
    // with a list of one text therefore also fail if a second file for the same page appears.
    const auto kept_texts = [&kept] {
        QList<QByteArray> texts;
        for (const QString& name : QDir(kept).entryList({QStringLiteral("*.page")}, QDir::Files))
            texts << recovery::decode(read_file(kept + QLatin1Char('/') + name))->text;
        return texts;
    };
    editor_->set_text_bytes("typed, not saved\r\n");
    QVERIFY(recovery::keep_unsaved_pages());
    QCOMPARE(kept_texts(), QList<QByteArray>{"typed, not saved\r\n"});

    apply(change::rewrite, path_);
    test_support::message_recorder messages;
    // Used in order: No for the save, Yes for the reload that is offered afterwards.
    messages.answers << QMessageBox::No << QMessageBox::Yes;
    commands::run(QStringLiteral("save"));
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, replace_question(path_));
    QVERIFY(pages().page_unsaved(1));
    // Run a second time, to show that the declined save neither removed the kept text nor led to
    // another copy.
    QVERIFY(recovery::keep_unsaved_pages());
    QCOMPARE(kept_texts(), QList<QByteArray>{"typed, not saved\r\n"});

    // The save has already asked about this same change and got No, but that was not an offer to
    // reload, so this one must still come.
    disk_changes::offer_reloads();
    QCOMPARE(messages.boxes.size(), 2);
    QCOMPARE(editor_->text_bytes(), QByteArray("written by another program"));
    QVERIFY(kept_texts().isEmpty());  // at once, without waiting for the journal's next look

    undo_history::undo(*editor_);
    QCOMPARE(editor_->text_bytes(), QByteArray("typed, not saved\r\n"));
    QVERIFY(recovery::keep_unsaved_pages());
    QCOMPARE(kept_texts(), QList<QByteArray>{"typed, not saved\r\n"});
}

// The checks in the test are the same for every row: one message, and the backup kept under a new
// name. The rows differ in the command that comes upon the backup and in how the backup relates to
// the file.
void test_disk_changes::interrupted_save_is_told_and_its_backup_kept_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("in_file");  // what the killed save left in the file
    QTest::newRow("opened") << QStringLiteral("open") << "unmarked";
    QTest::newRow("saved") << QStringLiteral("save") << "unmarked";
    // The killed save had written all of its text, or nothing yet: nothing to put back.
    QTest::newRow("opened, the file holds what that save wrote") << "open"
                                                                 << "new text";
    QTest::newRow("opened, the file as before that save") << "open"
                                                          << "old text";
}

void test_disk_changes::interrupted_save_is_told_and_its_backup_kept() {
    QFETCH(QString, command);
    QFETCH(QString, in_file);
    // What a save killed while writing the file in place leaves: its whole backup, and the
    // partial copy of another killed earlier still.
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(path_).constData(), &info) == 0);
    const QString backups = file_io::backup_directory();
    QVERIFY(QDir().mkpath(backups));
    // Backups are found by device and inode, not by path. With device 2049 and inode 77, for
    // example, the name starts with "2049-77-".
    const QString prefix = QStringLiteral("%1-%2-").arg(info.st_dev).arg(info.st_ino);
    // A save marks its backup with the size and hash of what it is about to write.
    const auto mark = [](const QByteArray& bytes) {
        return QString::number(bytes.size()) + QLatin1Char('-') +
               QString::fromLatin1(
                   QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).left(8).toHex());
    };
    const QByteArray on_disk = read_file(path_);
    QByteArray old_page = "the whole old page";
    QString random = QStringLiteral("abcdef-");
    if (in_file == QLatin1String("new text")) {
        // The mark describes what is in the file now, as if the killed save had come to the end of
        // its text.
        random += mark(on_disk) + QLatin1Char('-');
    } else if (in_file == QLatin1String("old text")) {
        // The backup equals the file while the mark describes other bytes, as if the killed save
        // had not yet changed anything.
        old_page = on_disk;
        random += mark("what the save was to write") + QLatin1Char('-');
    }
    write_file(backups + '/' + prefix + random + QStringLiteral("page.htm"), old_page);
    // This copy was cut short, so it is of no use and must be gone afterwards, while the whole
    // backup stays.
    write_file(backups + '/' + prefix + QStringLiteral("ghijkl-page.htm.part"), "the who");
    test_support::message_recorder messages;
    if (command == QLatin1String("open")) {
        QVERIFY(page_files::open_into_current_page(path_));
    } else {
        commands::run(QStringLiteral("save"));
    }
    QCOMPARE(messages.boxes.size(), 1);
    const QStringList left = QDir(backups).entryList(QDir::Files);
    // Two files went in and one is left: the partial copy is removed and the whole one renamed,
    // with its content untouched.
    QCOMPARE(left.size(), 1);
    QVERIFY2(left[0].startsWith(QLatin1String("interrupted-")), qPrintable(left[0]));
    QVERIFY(left[0].endsWith(QLatin1String("-page.htm")));
    const QString kept = backups + '/' + left[0];
    QCOMPARE(read_file(kept), old_page);
    // Neither command may alter the file. The save case writes back the same bytes, since nothing
    // was typed.
    QCOMPARE(read_file(path_), on_disk);
    // Both values go into one call of arg, so a percent sign followed by a digit in the path is
    // not taken for a placeholder.
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("An earlier save of %1 was interrupted. A copy of the file as it was "
                            "before that save is kept in %2.")
                 .arg(path_, kept));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Elvarin"));
    QCOMPARE(messages.boxes[0].buttons, QMessageBox::Ok);
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    // Told once: the copy is out of the way of the file's later saves.
    commands::run(QStringLiteral("save"));
    QCOMPARE(messages.boxes.size(), 1);
    // The renamed copy no longer starts with the device and inode, and the save that has just
    // finished leaves no backup of its own behind.
    QCOMPARE(QDir(backups).entryList(QDir::Files), QStringList{left[0]});
    // The backup directory is shared by all rows, and the next one expects to find a single file
    // in it.
    QVERIFY(QFile::remove(kept));
}

QTEST_MAIN(test_disk_changes)
#include "test_disk_changes.moc"
