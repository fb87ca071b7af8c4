// Loads that would replace pages with unsaved changes ask first: Open Web Page, Open Project
// and the recent lists; No changes nothing.

#include <QTest>

#include "chooser_driver.h"
#include "editor/page_editor.h"
#include "files/file_commands.h"
#include "files/load_question.h"
#include "files/page_files.h"
#include "kit/commands.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace chooser_driver;

namespace {
// Pads both fields to 50 columns, the path after its conversion to UTF-8, so widths count bytes:
// "one.htm" gets 43 spaces. leftJustified does not cut by default, so a record is 100 bytes only
// while each field fits in 50.
QByteArray record(const QByteArray& name, const QString& path) {
    return name.leftJustified(50, ' ') + path.toUtf8().leftJustified(50, ' ');
}
}  // namespace

// Each data row gets a fresh editor and folder from init(), while the commands are registered once
// for the whole run.
class test_load_question : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void load_over_unsaved_pages_asks_data();
    void load_over_unsaved_pages_asks();
    void missing_page_file_of_a_project_is_not_made();

  private:
    std::unique_ptr<page_editor> editor_;
    QString dir_;
    // Handed to the commands at registration, so it has to live as long as the test object, not
    // just one row.
    QWidget owner_;
};

void test_load_question::initTestCase() {
    file_commands::register_commands(&owner_);
}

// The project file holds a single record, which is why a finished project load leaves one page.
void test_load_question::init() {
    editor_ = test_support::make_editor();
    dir_ = test_support::make_temp_dir();
    write_file(dir_ + QStringLiteral("/one.htm"), "page one\r\n");
    write_file(dir_ + QStringLiteral("/site.zkj"), record("one.htm", dir_ + "/one.htm"));
}

// Runs after failed rows too, so a window left open is reported against the row that left it.
void test_load_question::cleanup() {
    QCOMPARE(test_support::stray_windows(), QStringList());
    editor_.reset();
}

void test_load_question::load_over_unsaved_pages_asks_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("unsaved");  // the captions named, page 1 shown
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const QStringList first{"Web Page 1 - mine.htm"};
    const QStringList both{"Web Page 1 - mine.htm", "Web Page 3 - third"};
    QTest::newRow("Open Web Page, No") << "open" << first << QMessageBox::No;
    QTest::newRow("Open Web Page, Yes") << "open" << first << QMessageBox::Yes;
    // The answer is No although no question is due: if one came up, the load would stop and the
    // checks for a finished load would fail.
    QTest::newRow("Open Web Page, nothing unsaved") << "open" << QStringList() << QMessageBox::No;
    QTest::newRow("recent page, No") << "recent page" << first << QMessageBox::No;
    QTest::newRow("Open Project, No") << "openproject" << both << QMessageBox::No;
    QTest::newRow("Open Project, Yes") << "openproject" << both << QMessageBox::Yes;
    QTest::newRow("Open Project, nothing unsaved")
        << "openproject" << QStringList() << QMessageBox::No;
}

void test_load_question::load_over_unsaved_pages_asks() {
    QFETCH(QString, how);
    QFETCH(QStringList, unsaved);
    QFETCH(QMessageBox::StandardButton, answer);
    // Three pages: 1 and 3 hold typed text when the row names them, 2 is saved.
    pages().resize(3);
    for (int page = 1; page <= 3; ++page)
        pages().page(page).page_name = QStringLiteral("page%1").arg(page);
    pages().page(1).page_name = QStringLiteral("mine.htm");
    pages().page(3).page_name = QStringLiteral("third");
    // Page 1 is the shown page, so its text goes in through the editor; page 3 gets its text
    // directly. With neither set, the new page names alone must not raise the question.
    if (!unsaved.isEmpty()) {
        pages().page(3).page_text = QByteArray("typed on page three");
        editor_->set_text_bytes("typed on page one");
    }
    const QByteArray before = editor_->text_bytes();
    test_support::message_recorder messages;
    messages.answers << answer;

    const bool project = how == QLatin1String("openproject");
    if (how == QLatin1String("recent page")) {
        page_files::open_recent(dir_ + QStringLiteral("/one.htm"));
    } else {
        // Set up before the command runs, because the checks straight after run() need the chooser
        // already answered. A QVERIFY that fails in here leaves only the lambda, so the click is
        // not made.
        when_shown(
            QLatin1String(project ? "project_open_dialog" : "open_dialog"), [&](QWidget* chooser) {
                QVERIFY(directories(chooser)->set_path(dir_));
                QVERIFY(
                    files(chooser)->select_name(QLatin1String(project ? "site.zkj" : "one.htm")));
                click(chooser, "Command1");
            });
        commands::run(how);
    }
    const bool asked = !unsaved.isEmpty();
    QCOMPARE(messages.boxes.size(), asked ? 1 : 0);
    if (asked) {
        const message_box::request& box = messages.boxes[0];
        // Opening a page replaces only the shown one, so page 3 must go unnamed even though it
        // holds typed text; a project replaces them all.
        const QStringList named = project ? unsaved : unsaved.mid(0, 1);
        QCOMPARE(box.text, QStringLiteral("These pages have unsaved changes that will be "
                                          "lost:\n\n") +
                               named.join(QLatin1Char('\n')) +
                               QStringLiteral("\n\nDo you want to continue?"));
        QCOMPARE(box.title, QLatin1String(project ? "Open Project" : "Open Web Page"));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.default_button, QMessageBox::No);
    }
    // After No, the text, the page count and page 1's empty file path must all be untouched; the
    // checks further down are for loads that went through.
    if (asked && answer == QMessageBox::No) {
        QCOMPARE(editor_->text_bytes(), before);
        QCOMPARE(pages().page_count(), 3);
        QCOMPARE(pages().page(3).page_text.bytes(), QByteArray("typed on page three"));
        QVERIFY(pages().page(1).page_file_path.isEmpty());
        return;
    }
    QCOMPARE(editor_->text_bytes(), QByteArray("page one\r\n"));
    QCOMPARE(pages().page(1).page_file_path, dir_ + QStringLiteral("/one.htm"));
    // The project's one record takes the place of all three pages, while a page load keeps the
    // count.
    QCOMPARE(pages().page_count(), project ? 1 : 3);
}

void test_load_question::missing_page_file_of_a_project_is_not_made() {
    // Replaces the project file from init() with two records, the second naming a file that is not
    // on disk.
    write_file(dir_ + QStringLiteral("/site.zkj"),
               record("one.htm", dir_ + "/one.htm") + record("new.htm", dir_ + "/new.htm"));
    when_shown(QStringLiteral("project_open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        QVERIFY(files(chooser)->select_name(QStringLiteral("site.zkj")));
        click(chooser, "Command1");
    });
    commands::run(QStringLiteral("openproject"));
    QCOMPARE(pages().page_count(), 2);
    QCOMPARE(pages().page(2).page_text.bytes(), QByteArray());
    QVERIFY(!QFile::exists(dir_ + QStringLiteral("/new.htm")));
    QVERIFY(!pages().page_unsaved(2));
    // Its first save makes it.
    pages().switch_to_page(2);
    editor_->set_text_bytes("new page");
    test_support::message_recorder messages;
    commands::run(QStringLiteral("save"));
    // No box may appear: the path from the project record is enough for the save to know where to
    // write.
    QCOMPARE(messages.boxes.size(), 0);
    QCOMPARE(read_file(dir_ + QStringLiteral("/new.htm")), QByteArray("new page"));
}

// The test object holds a QWidget, which needs a QApplication first; QTEST_MAIN creates them in
// that order.
QTEST_MAIN(test_load_question)
#include "test_load_question.moc"
