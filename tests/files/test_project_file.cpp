// The project file: its records byte by byte, Save Project As with unsaved pages, the load
// page by page, malformed files that leave the page table alone, and paths too long for
// their field.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include "chooser_driver.h"
#include "editor/page_editor.h"
#include "files/file_chooser.h"
#include "files/file_commands.h"
#include "files/file_identity.h"
#include "files/load_progress.h"
#include "files/project_file.h"
#include "kit/commands.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace chooser_driver;

namespace {

void run(const char* command) {
    // The names work only after initTestCase has registered the commands.
    commands::run(QLatin1String(command));
}

// One record is 100 bytes: the name and then the path, each filled up with spaces to 50. The names
// are encoded first, so bytes are counted and not characters. leftJustified does not cut, so a
// longer name or path would make the record longer than 100 and shift all that follow.
QByteArray record(const QString& name, const QString& path) {
    return QFile::encodeName(name).leftJustified(50, ' ') +
           QFile::encodeName(path).leftJustified(50, ' ');
}

// Closes a modal window that no test step expected, so that a fault fails instead of hanging.
class unexpected_window_guard {
  public:
    unexpected_window_guard() {
        timer_.setSingleShot(true);
        // The timer is also the context object, so the connection ends with the guard and the
        // captured this can't be used after it. A modal window runs its own event loop, which is
        // why the timeout still arrives while the test waits in it.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // The name is noted before the close, since closing may destroy the window. It
                // stays empty when no modal window was open at the timeout, and that is what the
                // tests compare with.
                shown_ = modal->objectName();
                modal->close();
            }
        });
        timer_.start(3000);
    }
    QString shown() const { return shown_; }

  private:
    QTimer timer_;
    QString shown_;
};

// What a load must leave alone when it fails.
struct table_state {
    int count, current;
    QList<QString> names, files, temps;
    QList<QByteArray> texts;
    // The current page's text as it is now, kept apart from texts because the editor may hold
    // something other than the page's stored text.
    QByteArray editor_text;
    // Defaulted, so a member added to the struct is compared without further work, but state_now
    // has to fill it.
    bool operator==(const table_state&) const = default;
};

table_state state_now() {
    // The values follow the order of the members: the two numbers, four empty lists, then the
    // editor's text. A member moved or added in the struct has to be moved or added here too.
    table_state state{pages().page_count(),
                      pages().current_page(),
                      {},
                      {},
                      {},
                      {},
                      pages().page_text_now(pages().current_page()).bytes()};
    // Pages are numbered from 1, so the lists, which start at 0, hold page n at n - 1.
    for (int page = 1; page <= pages().page_count(); ++page) {
        state.names << pages().page(page).page_name;
        state.files << pages().page(page).page_file_path;
        state.temps << pages().page(page).page_temp_path;
        state.texts << pages().page(page).page_text;
    }
    return state;
}

}  // namespace

// The tests work on the one project that pages() gives, mostly through the commands and their
// choosers. A test sets up the steps for a chooser first and then runs the command, which opens
// it; the checks follow when the command has returned.
class test_project_file : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void saved_pages_give_the_records_byte_by_byte();
    void every_page_unsaved_is_saved_first();
    void cancel_on_the_second_page_ends_the_command();
    void load_page_by_page();
    void malformed_project_changes_nothing_data();
    void malformed_project_changes_nothing();
    void cancelled_load_changes_nothing_data();
    void cancelled_load_changes_nothing();
    void long_page_paths_data();
    void long_page_paths();
    void preview_path_of_a_loaded_page_data();
    void preview_path_of_a_loaded_page();

  private:
    void three_pages(bool saved);
    void save_project_in(const QString& directory, const QString& name);

    std::unique_ptr<page_editor> editor_;
    // Shows the caption that the project announces, so that a test can read it back.
    std::unique_ptr<QPushButton> button_;
    QString dir_;
    QWidget owner_;  // the choosers' owner, never shown
};

void test_project_file::initTestCase() {
    // Done once for the whole run: owner_ is a member of the test object and so outlives each
    // test, while the editor is made anew for every row.
    file_commands::register_commands(&owner_);
}

void test_project_file::init() {
    editor_ = test_support::make_editor();
    button_ = std::make_unique<QPushButton>();
    // The button is the receiver, so destroying it in cleanup also ends the connection, and the
    // project sends nothing to a button that is gone.
    QObject::connect(&main_module::pages(), &main_module::project::caption_shown, button_.get(),
                     &QPushButton::setText);
    dir_ = test_support::make_temp_dir();
}

void test_project_file::cleanup() {
    // A failed comparison returns at once and skips the resets below; the next init then replaces
    // both objects by assigning new ones.
    QCOMPARE(test_support::stray_windows(), QStringList());
    button_.reset();
    editor_.reset();
}

// index.htm, about.htm and links.htm, each with a text of its own; saved in the test's
// directory or not saved at all.
void test_project_file::three_pages(bool saved) {
    // Without saved, the file paths of the pages are not touched, so the callers that need unsaved
    // pages rely on them being empty beforehand.
    pages().resize(3);
    const char* const names[] = {"index.htm", "about.htm", "links.htm"};
    for (int page = 1; page <= 3; ++page) {
        pages().page(page).page_name = QLatin1String(names[page - 1]);
        pages().page(page).page_text = "<P>page " + QByteArray::number(page) + "</P>\r\n";
        pages().page(page).history.clear();
        if (saved) {
            // mark_saved comes first because it gives the page its file path, which the write on
            // the next line uses.
            file_identity::mark_saved(page, dir_ + '/' + pages().page(page).page_name,
                                      pages().page(page).page_text);
            write_file(pages().page(page).page_file_path, pages().page(page).page_text);
        }
    }
    // The page texts were set without the editor's knowledge. The text it still shows belongs to
    // none of them and is dropped, and page 1's text is then put in by hand.
    pages().switch_to_page(1, shown_text::drop);
    editor_->set_text_bytes(pages().page(1).page_text);
}

void test_project_file::save_project_in(const QString& directory, const QString& name) {
    // This only sets up the steps; they run when a command shows the chooser. By then this
    // function has returned, so the lambda copies its arguments, as references to them might no
    // longer be valid.
    when_shown(QStringLiteral("project_saveas_dialog"), [=](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(directory));
        QTest::keyClicks(name_box(chooser), name);  // typed in front of ".zkj"
        click(chooser, "Command1");
    });
}

void test_project_file::saved_pages_give_the_records_byte_by_byte() {
    three_pages(true);
    // The three file names are nine characters long each, so this one check covers all the paths.
    // A longer path would not fit its field and the expected bytes below would not hold.
    QVERIFY2((dir_ + QStringLiteral("/about.htm")).size() <= 50, "temporary directory too deep");
    const QString path = dir_ + QStringLiteral("/site.zkj");
    // 1000 bytes against the 300 of the new project: if the file were not cut when written, the
    // old end would show up in the size.
    write_file(path, QByteArray(1000, 'z'));  // an older, longer project
    test_support::message_recorder recorder;

    save_project_in(dir_, QStringLiteral("site"));
    run("saveprojectas");

    const QByteArray bytes = read_file(path);
    QCOMPARE(bytes.size(), 300);
    // The second record written out without the helper, so that a mistake in record() can't hide.
    // "about.htm" has 9 characters and needs 41 spaces; "/about.htm" adds 10 to the directory, so
    // one of 20 characters gives a path of 30 and 20 spaces.
    QCOMPARE(bytes.mid(100, 100), "about.htm" + QByteArray(41, ' ') +
                                      QFile::encodeName(dir_ + "/about.htm") +
                                      QByteArray(50 - (dir_.size() + 10), ' '));
    QCOMPARE(bytes, record("index.htm", dir_ + "/index.htm") +
                        record("about.htm", dir_ + "/about.htm") +
                        record("links.htm", dir_ + "/links.htm"));
    QVERIFY(recorder.boxes.isEmpty());  // nothing needed saving
    QCOMPARE(pages().current_page(), 1);
}

void test_project_file::every_page_unsaved_is_saved_first() {
    three_pages(false);
    test_support::message_recorder recorder;
    unexpected_window_guard guard;
    QStringList offered;
    // A std::function, because the lambda has to call itself. It captures by reference, which
    // works because the command runs to its end while these locals still exist.
    std::function<void()> expect_page = [&] {
        when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
            // Notes page number, offered name and editor text together, which shows that the
            // command went to each page before asking for its file.
            offered << QString::number(pages().current_page()) + ' ' + name_box(chooser)->text() +
                           ' ' + QString::fromLatin1(editor_->text_bytes());
            QVERIFY(directories(chooser)->set_path(dir_));
            // The steps for the next chooser are set up before the click, since the click lets the
            // command go on and open it. After the first and second page that is another page
            // chooser, after the third the project's.
            if (offered.size() < 3)
                expect_page();
            else
                save_project_in(dir_, QStringLiteral("site"));
            click(chooser, "Command1");
        });
    };
    expect_page();
    run("saveprojectas");

    QCOMPARE(guard.shown(), QString());
    QCOMPARE(offered, QStringList({"1 index.htm <P>page 1</P>\r\n", "2 about.htm <P>page 2</P>\r\n",
                                   "3 links.htm <P>page 3</P>\r\n"}));
    // The explanation comes once, not for each of the three pages.
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].text, QStringLiteral("You will have to save the individual web "
                                                    "pages before saving the project file."));
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Elvarin"));
    QCOMPARE(recorder.boxes[0].icon, QMessageBox::Information);
    for (int page = 1; page <= 3; ++page) {
        QCOMPARE(pages().page(page).page_file_path, dir_ + '/' + pages().page(page).page_name);
        QCOMPARE(read_file(pages().page(page).page_file_path), pages().page(page).page_text);
    }
    QCOMPARE(read_file(dir_ + QStringLiteral("/site.zkj")).size(), 300);
    // The command stays on the last page it had to save; with all pages saved beforehand it stays
    // on page 1.
    QCOMPARE(pages().current_page(), 3);
}

void test_project_file::cancel_on_the_second_page_ends_the_command() {
    three_pages(false);
    test_support::message_recorder recorder;
    unexpected_window_guard guard;
    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        // Set up inside the first chooser's steps, so it applies to the second page's chooser,
        // where Command2 cancels.
        when_shown(QStringLiteral("saveas_dialog"),
                   [](QWidget* second) { click(second, "Command2"); });
        click(chooser, "Command1");
    });
    run("saveprojectas");

    QCOMPARE(guard.shown(), QString());
    // Cancelling does not take back what was done: page 1 keeps its file and its path.
    QCOMPARE(pages().page(1).page_file_path, dir_ + QStringLiteral("/index.htm"));
    QVERIFY(QFile::exists(pages().page(1).page_file_path));
    QVERIFY(pages().page(2).page_file_path.isEmpty());
    // No second page and no project file either, since the project is written only after all pages
    // have a file.
    QCOMPARE(QDir(dir_).entryList(QDir::Files), QStringList{"index.htm"});
    QCOMPARE(pages().current_page(), 2);
}

void test_project_file::load_page_by_page() {
    // Mixed line ends, which have to reach the editor exactly as they are in the file.
    write_file(dir_ + QStringLiteral("/index.htm"), "<HTML>\r\nindex\n\r");
    // The length is given because the text has a zero byte in it, where a plain string would end:
    // 5 letters, the zero and one byte that is not valid UTF-8 make 7.
    write_file(dir_ + QStringLiteral("/about.htm"), QByteArray("about\0\xff", 7));
    write_file(dir_ + QStringLiteral("/site.zkj"), record("index.htm", dir_ + "/index.htm") +
                                                       record("about.htm", dir_ + "/about.htm") +
                                                       record("links.htm", dir_ + "/links.htm"));
    // Five pages with page 4 shown, so the load has to shrink the table to three and move to a
    // page that still exists.
    pages().resize(5);
    pages().switch_to_page(4, shown_text::drop);
    // An old path in a slot that the load fills again; it must be replaced by the one in the
    // record.
    pages().page(2).page_file_path = QStringLiteral("/earlier/about.htm");
    pages().page(1).page_caret = 5;  // kept by the load, which shows page 1 from its start

    when_shown(QStringLiteral("project_open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        QVERIFY(files(chooser)->select_name(QStringLiteral("site.zkj")));
        click(chooser, "Command1");
    });
    run("openproject");

    QCOMPARE(pages().page_count(), 3);
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(editor_->text_bytes(), QByteArray("<HTML>\r\nindex\n\r"));
    QCOMPARE(button_->text(), QStringLiteral("Web Page 1 - index.htm"));
    QCOMPARE(editor_->selection_start(), qsizetype(0));
    QCOMPARE(pages().page(1).page_caret, qsizetype(5));
    QCOMPARE(pages().page(2).page_text, QByteArray("about\0\xff", 7));
    QCOMPARE(pages().page(3).page_text, QByteArray());
    // A page file that is not there opens empty, and is made by the page's first save only.
    QVERIFY(!QFile::exists(dir_ + QStringLiteral("/links.htm")));
    for (int page = 1; page <= 3; ++page) {
        // The preview file lies beside the page's own file.
        QCOMPARE(pages().page(page).page_temp_path, dir_ + QStringLiteral("/zk~htmtemp.htm"));
        // Each page has its file as its own and holds what the file holds: it is saved.
        QCOMPARE(pages().page(page).page_file_path, dir_ + '/' + pages().page(page).page_name);
        QVERIFY(!pages().page_unsaved(page));
    }
    // After a good load the chooser still exists, whereas malformed_project_changes_nothing
    // expects it to be gone after a failed load started with the button.
    QVERIFY(file_chooser::existing(file_chooser::kind::project_open_dialog));
}

void test_project_file::malformed_project_changes_nothing_data() {
    QTest::addColumn<QStringList>("records");  // "name|path", "<dir>" for the test's directory
    QTest::addColumn<int>("adjust");           // -1: last byte cut off, 1: one byte more
    QTest::addColumn<QByteArray>("raw");       // the whole file, when there are no records
    QTest::addColumn<bool>("double_click");
    QTest::addColumn<QString>("failed_file");  // the file the detail text names

    const QString good = QStringLiteral("index.htm|<dir>/index.htm");
    // 300 bytes are exactly three records, so the length alone can't give the file away and the
    // content has to. The fixed seed makes the same bytes on every run.
    QByteArray random(300, '\0');
    QRandomGenerator generator(20240611);
    for (char& byte : random) byte = char(generator.bounded(256));

    const QString project = QStringLiteral("<dir>/bad.zkj");
    QTest::newRow("empty") << QStringList() << 0 << QByteArray() << false << project;
    QTest::newRow("99 bytes") << QStringList{good} << -1 << QByteArray() << false << project;
    QTest::newRow("one record and a bit")
        << QStringList{good} << 1 << QByteArray() << false << project;
    // 10100 bytes, a whole number of good records, so it is the number of pages that is refused
    // here.
    QTest::newRow("101 records") << QStringList(101, good) << 0 << QByteArray() << false << project;
    // Relative, so that the record holds it whole (a longer path made the file malformed).
    QTest::newRow("page file in a missing directory")
        << QStringList{good, "lost.htm|missing/lost.htm"} << 0 << QByteArray() << false
        << "<dir>/missing/lost.htm";
    // Nothing follows the bar, so the path field is 50 spaces.
    QTest::newRow("blank path field")
        << QStringList{good, "blank|"} << 0 << QByteArray() << false << project;
    QTest::newRow("random bytes") << QStringList() << 0 << random << false << project;
    QTest::newRow("random bytes, double click") << QStringList() << 0 << random << true << project;
    // The record itself is good; the load has to turn the page file down for its size, and so the
    // detail names that file and not the project.
    QTest::newRow("a page file of 100 GB") << QStringList{good, "huge.htm|<dir>/huge.htm"} << 0
                                           << QByteArray() << false << "<dir>/huge.htm";
}

void test_project_file::malformed_project_changes_nothing() {
    QFETCH(QStringList, records);
    QFETCH(int, adjust);
    QFETCH(QByteArray, raw);
    QFETCH(bool, double_click);
    QFETCH(QString, failed_file);
    failed_file.replace(QLatin1String("<dir>"), dir_);
    QByteArray content = raw;
    for (const QString& entry : records) {
        // The replacement is made in a copy, because the fetched entry is const. Each entry then
        // splits at the bar into name and path.
        const QStringList parts = QString(entry).replace(QLatin1String("<dir>"), dir_).split('|');
        content += record(parts[0], parts[1]);
    }
    if (adjust < 0) content.chop(1);
    if (adjust > 0) content += 'x';
    write_file(dir_ + QStringLiteral("/index.htm"), "index");
    write_file(dir_ + QStringLiteral("/bad.zkj"), content);
    {
        QFile huge(dir_ + QStringLiteral("/huge.htm"));  // sparse: takes no room on the disk
        // qint64 is needed, since 100 << 30 is too large for an int. The block closes the file
        // before the load gets to it.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(100) << 30));
    }
    three_pages(false);
    // Page 2 is shown and not page 1, so a failed load that had already moved to the first page
    // would be noticed.
    pages().switch_to_page(2, shown_text::drop);
    editor_->set_text_bytes(pages().page(2).page_text);
    const table_state before = state_now();
    test_support::message_recorder recorder;

    when_shown(QStringLiteral("project_open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        if (double_click) {
            // The namespace has to be written out, because the local bool of the same name hides
            // the function.
            chooser_driver::double_click(chooser, QStringLiteral("bad.zkj"));
        } else {
            QVERIFY(files(chooser)->select_name(QStringLiteral("bad.zkj")));
            click(chooser, "Command1");
        }
    });
    run("openproject");

    // The pages hold unsaved text: the load asked first, and went on after the Yes.
    QVERIFY(!recorder.boxes.isEmpty());
    // The question is taken off the list, so that the checks below see the error message alone, at
    // index 0.
    QCOMPARE(recorder.boxes.takeFirst().title, QStringLiteral("Open Project"));
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].text,
             double_click ? QStringLiteral("There was an error loading the file. The file may "
                                           "not be an Elvarin project file.")
                          : QStringLiteral("There was an error loading the file. The file may "
                                           "not be an Elvarin project file or it may have been "
                                           "corrupted."));
    QCOMPARE(recorder.boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(recorder.boxes[0].icon, QMessageBox::Warning);
    // The detail begins with the file at fault and a blank line; what follows is left open.
    QVERIFY2(recorder.boxes[0].detail.startsWith(failed_file + QStringLiteral("\n\n")),
             qPrintable(recorder.boxes[0].detail));
    QVERIFY(state_now() == before);
    QVERIFY(!QFile::exists(dir_ + QStringLiteral("/missing")));
    // A failed load by double click leaves the chooser in existence, one by the button does not.
    QCOMPARE(file_chooser::existing(file_chooser::kind::project_open_dialog) != nullptr,
             double_click);
}

void test_project_file::cancelled_load_changes_nothing_data() {
    // The bar: a third for each page read, a third for the first page put into the editor.
    QTest::addColumn<int>("cancelled_at");
    // With two pages read, the bar goes from 0 to 333, to 667 and to 1000. So 400 falls in the
    // second page and 700 in the step that fills the editor.
    QTest::newRow("while the second page is read") << 400;
    QTest::newRow("while the first page is put into the editor") << 700;
}

void test_project_file::cancelled_load_changes_nothing() {
    QFETCH(int, cancelled_at);
    write_file(dir_ + QStringLiteral("/index.htm"), QByteArray(64 * 1024, 'i'));
    write_file(dir_ + QStringLiteral("/about.htm"), QByteArray(64 * 1024, 'a'));
    write_file(dir_ + QStringLiteral("/site.zkj"),
               record("index.htm", dir_ + "/index.htm") + record("about.htm", dir_ + "/about.htm"));
    three_pages(false);
    pages().switch_to_page(2, shown_text::drop);
    editor_->set_text_bytes(pages().page(2).page_text);
    const table_state before = state_now();
    // Kept to compare versions later: putting an equal text back into the editor would pass a
    // comparison of bytes but not this one.
    const text_rope shown = editor_->text();
    // Called before and after the load. table_state holds neither the undo depth nor the unsaved
    // mark, so they are compared separately.
    const auto histories = [] {
        QList<std::pair<int, bool>> kept;  // each page's undo depth, and whether it is unsaved
        for (int page = 1; page <= pages().page_count(); ++page)
            kept.append({pages().page(page).history.undo_depth(), pages().page_unsaved(page)});
        return kept;
    };
    const auto histories_before = histories();
    test_support::message_recorder recorder;

    load_progress::set_for_tests(0, 1024);
    const test_support::load_cancel cancel(cancelled_at);
    // Called directly, without command or chooser. The pages are unsaved, yet no box is expected,
    // so the question about unsaved text is not asked in this function.
    QVERIFY(!project_file::open_project_file(dir_ + QStringLiteral("/site.zkj")));
    // Set back before the checks that follow, because a failing check returns at once and would
    // leave the test's values for the next row.
    load_progress::set_for_tests(-1, 0);
    // The cancel must have come at or after the wanted point and before the end, or the row would
    // not test the step it names.
    QVERIFY2(cancel.value() >= cancelled_at && cancel.value() < 1000,
             qPrintable(QString::number(cancel.value())));
    QCOMPARE(cancel.title(), QStringLiteral("Open Project"));
    QVERIFY(recorder.boxes.isEmpty());  // nothing more is said
    QVERIFY(state_now() == before);
    QCOMPARE(histories(), histories_before);
    QVERIFY(editor_->text().same_version(shown));
}

void test_project_file::long_page_paths_data() {
    QTest::addColumn<QString>("project_directory");  // below the test's directory
    QTest::addColumn<QByteArray>("path_field");      // empty: Save Project As refuses

    // "/", 40 letters and "/page.htm" make 50 characters, so with any directory in front the full
    // path is longer than its field.
    const QString deep = QString(40, 'a');
    QTest::newRow("project beside the page") << deep << QByteArray("page.htm");
    // From the project's directory the path is 40 + 9 = 49 bytes and just fits.
    QTest::newRow("project above the page") << QString() << QFile::encodeName(deep + "/page.htm");
    // The way from here is "../", 40 letters and "/page.htm", 52 bytes in all and two too many.
    QTest::newRow("too long even from the project") << QStringLiteral("bbbbb") << QByteArray();
}

// A page whose full path does not fit its field.
void test_project_file::long_page_paths() {
    QFETCH(QString, project_directory);
    QFETCH(QByteArray, path_field);
    const QString page_directory = dir_ + '/' + QString(40, 'a');
    const QString project_in = dir_ + '/' + project_directory;
    QVERIFY(QDir().mkpath(page_directory));
    QVERIFY(QDir().mkpath(project_in));
    pages().page(1).page_name = QStringLiteral("page.htm");
    pages().page(1).page_file_path = page_directory + QStringLiteral("/page.htm");
    write_file(pages().page(1).page_file_path, "long way down");
    // For the empty directory project_in ends in a slash; cleanPath removes the double one this
    // would make.
    const QString project = QDir::cleanPath(project_in + QStringLiteral("/p.zkj"));
    test_support::message_recorder recorder;

    bool open_after_ok = false;
    when_shown(QStringLiteral("project_saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(project_in));
        name_box(chooser)->setText(QStringLiteral("p.zkj"));
        click(chooser, "Command1");
        // A refused name leaves the chooser open, and it must then be cancelled for the command to
        // return. The checks wait until after that.
        open_after_ok = chooser->isVisible();
        if (open_after_ok) click(chooser, "Command2");
    });
    run("saveprojectas");

    if (path_field.isEmpty()) {
        QVERIFY(open_after_ok);
        QVERIFY(!QFile::exists(project));
        QCOMPARE(recorder.boxes.size(), 1);
        // The message names the page by its caption, so the user knows which one has the long
        // path.
        QVERIFY(recorder.boxes[0].text.contains(QStringLiteral("Web Page 1 - page.htm")));
        return;
    }
    QVERIFY(recorder.boxes.isEmpty());
    QCOMPARE(read_file(project), record("page.htm", QFile::decodeName(path_field)));

    // Emptied so that the text checked below can only come from the load, which has to resolve the
    // relative path from the project's directory.
    pages().page(1).page_text.clear();
    QVERIFY(project_file::load_project(project));
    QCOMPARE(pages().page(1).page_text, QByteArray("long way down"));
    // The preview path is made from the page's full path: it lies beside the page even when the
    // project is one directory higher.
    QCOMPARE(pages().page(1).page_temp_path, page_directory + QStringLiteral("/zk~htmtemp.htm"));
}

void test_project_file::preview_path_of_a_loaded_page_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name is the file's name") << "/web/index.htm"
                                             << "index.htm"
                                             << "/web/zk~htmtemp.htm";
    // The name holds a directory of its own, so all of it is taken off the path and the preview
    // file goes into /web, not /web/sub.
    QTest::newRow("name with a sub-directory") << "/web/sub/index.htm"
                                               << "sub/index.htm"
                                               << "/web/zk~htmtemp.htm";
    QTest::newRow("at the root") << "/index.htm"
                                 << "index.htm"
                                 << "/zk~htmtemp.htm";
    QTest::newRow("a name of its own") << "/web/index.htm"
                                       << "Home"
                                       << "/web/zk~htmtemp.htm";
    // The path ends with "dex.htm", but only in the middle of the file's name. Cutting it off
    // would leave "/web/in", so the file's directory is used.
    QTest::newRow("name that ends the file's name") << "/web/index.htm"
                                                    << "dex.htm"
                                                    << "/web/zk~htmtemp.htm";
    // The name has more characters than the path, so there is nothing to cut and the file's
    // directory is used again.
    QTest::newRow("name longer than the path") << "/w/a.htm"
                                               << "a much longer page name"
                                               << "/w/zk~htmtemp.htm";
    QTest::newRow("no name") << "/web/index.htm"
                             << ""
                             << "/web/zk~htmtemp.htm";
}

void test_project_file::preview_path_of_a_loaded_page() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(project_file::loaded_preview_path(path, name), expected);
}

QTEST_MAIN(test_project_file)
#include "test_project_file.moc"
