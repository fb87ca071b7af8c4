// Files named on the command line open as pages, each exactly as Open Web Page loads it; a
// file that cannot be read gets the load error message and takes no page; a file that is not
// there yet becomes an empty page saved to it; a project file opens as a project. The command
// line itself is read before the application exists.

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "editor/page_editor.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "files/recent_files.h"
#include "kit/commands.h"
#include "main_window/command_line.h"
#include "main_window/main_window.h"
#include "main_window/page_management.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

// Drives the command line in its two stages, parse() from arguments to a request and open_files()
// from paths to pages, and checks the pages, message boxes and editor that result. The slots share
// one temporary folder, which is also the working directory, while init() gives each run a new
// session and window and cleanup() takes the window away. Tests that open files first put them
// into that folder, then start a message_recorder, then call open_files(), so that the recorder is
// in place before a box can come up. The parsing test stops at the request; the one for odd files
// goes the whole way from raw argv bytes to a page saved back.
const QString load_error = QStringLiteral(
    "There was an error loading the file. The file may be too big (above 32K) or not in a format "
    "Elvarin can read.");

}  // namespace

// QtTest finds the private slots by name: initTestCase() runs once, init() and cleanup() run
// around each test function, and around each row where a _data slot supplies rows. Files stay in
// the folder from one test to the next, so a test writes what it needs anew, and one that needs a
// missing file must use a name that no other test writes.
class test_command_line : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void files_open_as_pages_data();
    void files_open_as_pages();
    void pages_stop_at_the_project_limit();
    void a_missing_file_is_a_new_page();
    void a_project_file_opens_as_a_project();
    void arguments_data();
    void arguments();
    void odd_files_from_the_command_line();

  private:
    void page_management_back_to(int page);
    QString write_file(const QString& name, const QByteArray& text);

    // Full path of the folder shared by all tests of the run; set once in initTestCase().
    QString directory_;
    // Lives from init() to cleanup(); a test that needs a second session has to replace it itself.
    std::unique_ptr<main_window> window_;
};

// Making the folder the working directory lets the rows name files relatively: full_paths() then
// finds them where write_file() puts them.
void test_command_line::initTestCase() {
    directory_ = test_support::make_temp_dir();
    QVERIFY(QDir::setCurrent(directory_));
}

// The session is started before the window is built, so no pages of the previous test or row are
// carried over into the counts checked here.
void test_command_line::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
}

// The window goes first, so that whatever stray_windows() still lists was left open by the test
// that has just run.
void test_command_line::cleanup() {
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// Goes to the given page in either direction, despite the name: at most one of the two loops runs.
// The page must lie between 1 and page_count(), as any other number is never reached and the loop
// would not end.
void test_command_line::page_management_back_to(int page) {
    while (pages().current_page() > page) page_management::back(*window_->editor());
    while (pages().current_page() < page) page_management::next(*window_->editor());
}

// Writes the bytes unchanged into the shared folder, replacing a file of that name, and gives its
// full path, or an empty string when opening or writing fails. The file is closed as the function
// returns, so the caller can open it at once.
QString test_command_line::write_file(const QString& name, const QByteArray& text) {
    QFile file(QDir(directory_).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
    return file.fileName();
}

void test_command_line::files_open_as_pages_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("page_names");  // the pages made, in order
    QTest::addColumn<int>("load_errors");
    QTest::newRow("one file") << QStringList{"index.htm"} << QStringList{"index.htm"} << 0;
    QTest::newRow("three files") << QStringList{"index.htm", "about.html", "links.htm"}
                                 << QStringList{"index.htm", "about.html", "links.htm"} << 0;
    // folder.htm is a folder: there, but not readable as a page.
    QTest::newRow("unreadable file alone")
        << QStringList{"folder.htm"} << QStringList{"Untitled"} << 1;
    // The page count of 1 shows that the file that failed leaves no empty page in front:
    // about.html becomes page 1.
    QTest::newRow("unreadable file first")
        << QStringList{"folder.htm", "about.html"} << QStringList{"about.html"} << 1;
    QTest::newRow("unreadable file between") << QStringList{"index.htm", "folder.htm", "links.htm"}
                                             << QStringList{"index.htm", "links.htm"} << 1;
    // The dot stands for the working directory itself, which exists but cannot be read as a page,
    // just like folder.htm.
    QTest::newRow("a directory") << QStringList{"index.htm", "."} << QStringList{"index.htm"} << 1;
}

void test_command_line::files_open_as_pages() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, page_names);
    QFETCH(int, load_errors);
    // The explicit length keeps the zero byte inside the text, where a plain literal would be cut
    // off. It counts the 19 bytes spelled out and the literal's closing zero, so the page holds 20
    // bytes. The lone E9, the zeros and the reversed line end at the close would each show up a
    // loader that decodes or tidies the text.
    const QHash<QString, QByteArray> contents{
        {"index.htm", QByteArray("<HTML>\r\n<B>\xe9\0</B>\n\r", 20)},
        {"about.html", "<P>About</P>"},
        {"links.htm", "<A HREF=\"x.htm\">x</A>\r\n"}};
    for (auto file = contents.begin(); file != contents.end(); ++file) {
        QVERIFY(!write_file(file.key(), file.value()).isEmpty());
    }
    // mkpath() also succeeds when the folder is already there, which it is from the second row on.
    QVERIFY(QDir(directory_).mkpath(QStringLiteral("folder.htm")));
    test_support::message_recorder messages;
    // The first file is named with its full path, the others relative to the working directory.
    QStringList arguments = files;
    // Needs a row with at least one file; an empty list would have no first element to replace.
    arguments[0] = QDir(directory_).absoluteFilePath(arguments[0]);
    command_line::open_files(command_line::full_paths(arguments));

    QCOMPARE(messages.boxes.size(), load_errors);
    for (const message_box::request& box : messages.boxes) {
        QCOMPARE(box.text, load_error);
        QCOMPARE(box.title, QStringLiteral("Error"));
    }
    QCOMPARE(pages().page_count(), int(page_names.size()));
    QCOMPARE(pages().current_page(), 1);
    for (int page = 1; page <= pages().page_count(); ++page) {
        const QString& name = page_names[page - 1];
        QCOMPARE(pages().page(page).page_name, name);
        // For the name Untitled, which is no key of the hash, value() gives an empty array, so the
        // same line checks that the page left by a failed load is empty.
        QCOMPARE(pages().page(page).page_text, contents.value(name));
        // The file is the page's own, and the page holds what it holds.
        if (contents.contains(name))
            QCOMPARE(pages().page(page).page_file_path, QDir(directory_).filePath(name));
        QVERIFY(!pages().page_unsaved(page));
        const QString beside_file = QDir(directory_).filePath(QStringLiteral("zk~htmtemp.htm"));
        // A page read from a file has its preview copy in that file's folder, while the untitled
        // page keeps the default path.
        QCOMPARE(pages().page(page).page_temp_path,
                 contents.contains(name) ? beside_file : default_temp_path());
    }
    // The first page is shown, and the editor goes on working.
    QCOMPARE(window_->editor()->text_bytes(), contents.value(page_names[0]));
    if (contents.contains(page_names[0])) QCOMPARE(window_->page_button()->text(), page_caption(1));
    test_support::type_text(window_->editor(), QStringLiteral("z"));
    // The z lands in front of the text, which shows that the caret stands at the start of page 1
    // after loading.
    QCOMPARE(window_->editor()->text_bytes(), "z" + contents.value(page_names[0]));
    QVERIFY(commands::action(QStringLiteral("undo"))->isEnabled());
}

void test_command_line::pages_stop_at_the_project_limit() {
    const QString file = write_file(QStringLiteral("page.htm"), "<P>");
    test_support::message_recorder messages;
    // The same file is named two times more than there is room for. Repeats are not merged, each
    // takes a page of its own, and the two left over bring up one message between them, not one
    // each.
    command_line::open_files(QStringList(max_pages + 2, file));
    QCOMPARE(pages().page_count(), max_pages);
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Cannot Add Page"));
    QCOMPARE(pages().page(max_pages).page_name, QStringLiteral("page.htm"));
    QCOMPARE(pages().current_page(), 1);
}

void test_command_line::a_missing_file_is_a_new_page() {
    const QString path = QDir(directory_).filePath(QStringLiteral("new page.htm"));
    const QString other = write_file(QStringLiteral("other.htm"), "<P>other</P>");
    test_support::message_recorder messages;
    command_line::open_files({other, path});
    QCOMPARE(messages.boxes.size(), 0);
    QCOMPARE(pages().page_count(), 2);
    QVERIFY(!QFileInfo::exists(path));  // nothing is made before the user saves

    // Opening leaves page 1 shown, so this goes forward to the page of the missing file.
    page_management_back_to(2);
    QCOMPARE(pages().page(2).page_name, QStringLiteral("new page.htm"));
    QCOMPARE(window_->page_button()->text(), QStringLiteral("Web Page 2 - new page.htm"));
    QCOMPARE(window_->editor()->text_bytes(), QByteArray());
    // The preview copy belongs in the folder of the path named, although the page's own file does
    // not exist yet.
    QCOMPARE(pages().page(2).page_temp_path,
             QDir(directory_).filePath(QStringLiteral("zk~htmtemp.htm")));
    // Save writes to the path named, without asking for a name.
    window_->editor()->set_text_bytes("<P>new</P>\r\n");
    commands::action(QStringLiteral("save"))->trigger();
    QCOMPARE(messages.boxes.size(), 0);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("<P>new</P>\r\n"));
}

void test_command_line::a_project_file_opens_as_a_project() {
    const QString index = write_file(QStringLiteral("index.htm"), "<P>index</P>");
    const QString about = write_file(QStringLiteral("about.htm"), "<P>about</P>");
    const QString extra = write_file(QStringLiteral("extra.htm"), "<P>extra</P>");
    // Each page takes two fields of 50 bytes, filled up with spaces: index.htm is 9 letters and 41
    // spaces, twice. Two pages make 200 bytes with no line ends between the records.
    QByteArray records;
    for (const QString& page : {index, about}) {
        records += QFileInfo(page).fileName().toLatin1().leftJustified(50, ' ');
        records += QFileInfo(page).fileName().toLatin1().leftJustified(50, ' ');  // beside it
    }
    // The capital extension here and the small one of the second file are both taken for projects,
    // so case must not matter.
    const QString project = write_file(QStringLiteral("site.ZKJ"), records);
    const QString second = write_file(QStringLiteral("second.zkj"), records);
    test_support::message_recorder messages;
    // A page named before the project is added behind the project's pages.
    command_line::open_files({extra, project, second});
    QCOMPARE(messages.boxes.size(), 1);  // one project at a time
    QVERIFY(messages.boxes[0].text.contains(QStringLiteral("second.zkj")));
    QCOMPARE(pages().page_count(), 3);
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("index.htm"));
    QCOMPARE(pages().page(2).page_name, QStringLiteral("about.htm"));
    QCOMPARE(pages().page(3).page_name, QStringLiteral("extra.htm"));
    QCOMPARE(pages().page(2).page_text, QByteArray("<P>about</P>"));
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("<P>index</P>"));
    // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
    // instead of reading out of range.
    QCOMPARE(recent_files::entries(recent_files::kind::projects).value(0), project);

    // A project file that cannot be read gets the project's load error; the pages still open.
    messages.boxes.clear();
    // The old window has to go before the new session starts, the same order as cleanup() and
    // init(). Without the reset the assignment below would build the second window while the first
    // was still alive.
    window_.reset();
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    // No test writes gone.zkj. A missing project is an error, unlike a missing page, which becomes
    // an empty one: the single page counted below is extra.htm.
    command_line::open_files({QDir(directory_).filePath(QStringLiteral("gone.zkj")), extra});
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("There was an error loading the file. The file may not be an Elvarin "
                            "project file or it may have been corrupted."));
    QCOMPARE(pages().page_count(), 1);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("extra.htm"));
}

// The action goes into the table as an int, so the enum needs no registration as a meta type.
void test_command_line::arguments_data() {
    using action = command_line::request::action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("no files") << QStringList{"elvarin"} << int(action::start) << false
                              << QStringList{};
    QTest::newRow("files") << QStringList{"elvarin", "a.htm", "dir/b.html"} << int(action::start)
                           << false << QStringList{"a.htm", "dir/b.html"};
    // The first -- ends the options; whatever follows is a file, even a second --.
    QTest::newRow("dash names after --")
        << QStringList{"elvarin", "--", "-x.htm", "--"} << int(action::start) << false
        << QStringList{"-x.htm", "--"};
    QTest::newRow("a lone dash is a file")
        << QStringList{"elvarin", "-"} << int(action::start) << false << QStringList{"-"};
    QTest::newRow("desktop start") << QStringList{"elvarin", "--desktop", "/home/u/a.htm"}
                                   << int(action::start) << true << QStringList{"/home/u/a.htm"};
    // -platform, -style and -display each take the next argument with them, while -reverse stands
    // alone. That leaves a.htm as the one file; skipping a value after -reverse would lose it.
    QTest::newRow("Qt's options and their values are not files")
        << QStringList{"elvarin",  "-platform", "offscreen", "-style", "fusion",
                       "-reverse", "a.htm",     "-display",  ":3"}
        << int(action::start) << false << QStringList{"a.htm"};
    QTest::newRow("help") << QStringList{"elvarin", "a.htm", "--help"} << int(action::help) << false
                          << QStringList{"a.htm"};
    QTest::newRow("short help") << QStringList{"elvarin", "-h"} << int(action::help) << false
                                << QStringList{};
    QTest::newRow("version") << QStringList{"elvarin", "--version"} << int(action::version) << false
                             << QStringList{};
    QTest::newRow("unknown option") << QStringList{"elvarin", "a.htm", "--frobnicate"}
                                    << int(action::error) << false << QStringList{};
    QTest::newRow("Qt's option without its value")
        << QStringList{"elvarin", "-platform"} << int(action::error) << false << QStringList{};
}

void test_command_line::arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(int, what);
    QFETCH(bool, desktop);
    QFETCH(QStringList, files);
    const command_line::request asked = command_line::parse(arguments);
    QCOMPARE(int(asked.what), what);
    // A request with an error is checked for its message alone; the desktop and files columns of
    // such rows are not compared.
    if (asked.what == command_line::request::action::error) {
        QVERIFY(!asked.error.isEmpty());
        if (arguments.contains(QStringLiteral("--frobnicate")))
            QCOMPARE(asked.error, QStringLiteral("unknown option '--frobnicate'"));
        return;
    }
    QCOMPARE(asked.desktop, desktop);
    QCOMPARE(asked.files, files);
}

// A Latin-1 name (bytes 63 61 66 E9) opens and saves back under the same bytes; a sparse file of
// 100 GB is refused before it is read, with its name and the reason in the detail text.
void test_command_line::odd_files_from_the_command_line() {
    const QByteArray latin = "caf\xe9.htm";
    // Built as bytes because the E9 on its own is not valid UTF-8 and need not survive a trip
    // through QString and QFile::encodeName().
    const QByteArray raw = QFile::encodeName(directory_) + '/' + latin;
    // The system call takes the name byte for byte, where QFile would encode it first.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "<P>caf\xe9</P>", 11), ssize_t(11));
    ::close(fd);
    QFile huge(QDir(directory_).filePath(QStringLiteral("huge.htm")));
    // The cast comes before the shift because 100 << 30 is 107,374,182,400, too large for an int.
    // resize() sets the length without writing that much data.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(100) << 30));
    huge.close();

    // The pointers lead into latin, which has to outlive the decoding; the count of 3 passed below
    // sets the end, as the array has no closing null.
    const char* argv[] = {"elvarin", latin.constData(), "huge.htm"};
    const command_line::request asked = command_line::parse(file_io::decode_arguments(3, argv));
    QCOMPARE(int(asked.what), int(command_line::request::action::start));
    test_support::message_recorder messages;
    command_line::open_files(command_line::full_paths(asked.files));
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, load_error);
    QVERIFY2(messages.boxes[0].detail.startsWith(huge.fileName() + QStringLiteral("\n\n")),
             qPrintable(messages.boxes[0].detail));
    QCOMPARE(pages().page_count(), 1);
    QCOMPARE(pages().page(1).page_text, QByteArray("<P>caf\xe9</P>"));
    // Encoding the page's name must give back the very bytes of argv, otherwise a save would
    // create a second file beside the first.
    QCOMPARE(file_io::encode_name(pages().page(1).page_name), latin);

    const QString path = file_io::join_path(directory_, pages().page(1).page_name);
    window_->editor()->set_text_bytes("saved back");
    QVERIFY(page_files::save_current_page_as(path, pages().page(1).page_name));
    // Read through the raw name, so this checks the original file. The fallback text tells a file
    // that cannot be read from one with the wrong contents.
    QCOMPARE(file_io::read_whole(file_io::decode_name(raw)).value_or("<unread>"),
             QByteArray("saved back"));
    ::unlink(raw.constData());
    huge.remove();
}

// The macro supplies main(), which builds the application and runs the slots. The moc output is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(test_command_line)
#include "test_command_line.moc"
