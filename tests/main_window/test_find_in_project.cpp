// Edit > Find in Project: the window lists every match of every page (page, line, column, the
// line), Enter and a double click show the page and select the match, Replace All in Project
// asks first and gives each changed page one Undo level that the journal keeps, and patterns
// that do not compile or run away say so while the editor goes on answering.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "editor/page_editor.h"
#include "files/recovery.h"
#include "kit/commands.h"
#include "main_window/find_in_project_window.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

// Lines on which "(.*)(.*)(\d)" tries about two million steps each (each under the engine's
// limit), for some seconds in all: a search that only the time limit or Cancel ends.
QByteArray slow_page() {
    return (QByteArray(2000, 'a') + "\n").repeated(500);
}

}  // namespace

class test_find_in_project : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void find_all_lists_every_page();
    void enter_and_a_double_click_show_the_match();
    void only_the_current_page();
    void replace_all_asks_and_gives_each_page_one_undo_level();
    void no_on_the_question_changes_nothing();
    void replace_all_waits_for_the_tags();
    void a_pattern_that_does_not_compile_says_why();
    void a_pattern_that_runs_away_is_stopped();
    void a_long_search_can_be_cancelled_and_the_editor_answers();

  private:
    // Three pages: an 8-bit CR LF page (current), a UTF-8 LF page and an 8-bit page of lone CRs.
    void three_pages();
    QWidget* open_window();
    void fill(const QString& find, const QString& replacement = {}, bool pattern = false);
    void click(const char* button);
    void wait_for_search();
    QString status() const;
    // "caption|line|column|text" of every row.
    QStringList rows() const;

    page_editor* editor() const { return window_->editor(); }
    std::unique_ptr<main_window> window_;
    QWidget* find_window_ = nullptr;
};

void test_find_in_project::initTestCase() {
    const QString dir = test_support::make_temp_dir();
    QVERIFY(QDir::setCurrent(dir));
    qputenv("XDG_STATE_HOME", (dir + QStringLiteral("/state")).toLocal8Bit());
}

void test_find_in_project::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
    find_window_ = nullptr;
    find_in_project_window::set_time_limit(10000);
}

void test_find_in_project::cleanup() {
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_find_in_project::three_pages() {
    editor()->set_text_bytes("<p class=old>old caf\xe9</p>\r\n<b>OLD</b>\r\n");
    pages().store_page();
    const auto add = [](const QByteArray& text, page_format::encoding encoding, const char* name) {
        web_page& page = pages().page(pages().append_page());
        page.page_text = text;
        page.page_encoding = encoding;
        page.page_name = QLatin1String(name);
    };
    add("<i>caf\xc3\xa9 old</i>\nold\n", page_format::encoding::utf8, "utf8.htm");
    add("x\rold\rnew", page_format::encoding::eight_bit, "cr.htm");
}

QWidget* test_find_in_project::open_window() {
    commands::action(QStringLiteral("findinproject"))->trigger();
    find_window_ = window_->findChild<QDialog*>(QStringLiteral("find_in_project"));
    if (find_window_) [&] { QTRY_VERIFY(find_window_->isVisible()); }();
    return find_window_;
}

void test_find_in_project::fill(const QString& find, const QString& replacement, bool pattern) {
    find_window_->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(find);
    find_window_->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(replacement);
    find_window_->findChild<QCheckBox*>(QStringLiteral("Check3"))->setChecked(pattern);
}

void test_find_in_project::click(const char* button) {
    find_window_->findChild<QPushButton*>(QLatin1String(button))->click();
}

void test_find_in_project::wait_for_search() {
    auto* window = static_cast<find_in_project_window*>(find_window_);
    QTRY_VERIFY(!window->running());
}

QString test_find_in_project::status() const {
    return find_window_->findChild<QLabel*>(QStringLiteral("Label5"))->text();
}

QStringList test_find_in_project::rows() const {
    const QAbstractItemModel* model =
        find_window_->findChild<QTreeView*>(QStringLiteral("List1"))->model();
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column) {
            cells << model->index(row, column).data().toString();
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

void test_find_in_project::find_all_lists_every_page() {
    three_pages();
    QVERIFY(open_window());
    // The default button: Enter in the find box.
    auto* find_box = find_window_->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(test_support::focus(find_box));
    QTest::keyClicks(find_box, QStringLiteral("old"));
    QTest::keyClick(find_box, Qt::Key_Return);
    wait_for_search();
    QCOMPARE(rows(), (QStringList{"Web Page 1 - Untitled|1|10|<p class=old>old caf\u00e9</p>",
                                  "Web Page 1 - Untitled|1|14|<p class=old>old caf\u00e9</p>",
                                  "Web Page 1 - Untitled|2|4|<b>OLD</b>",
                                  "Web Page 2 - utf8.htm|1|9|<i>caf\u00e9 old</i>",
                                  "Web Page 2 - utf8.htm|2|1|old", "Web Page 3 - cr.htm|2|1|old"}));
    QCOMPARE(status(), QStringLiteral("6 matches in 3 pages."));
    // Outside the tags, matching case.
    find_window_->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
    find_window_->findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(1);
    click("Command1");
    wait_for_search();
    QCOMPARE(rows().size(), 4);
    QCOMPARE(rows().first(),
             QStringLiteral("Web Page 1 - Untitled|1|14|<p class=old>old caf\u00e9</p>"));
    // Inside the tags only.
    find_window_->findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(2);
    click("Command1");
    wait_for_search();
    QCOMPARE(rows().size(), 1);
    QCOMPARE(status(), QStringLiteral("1 match in 1 page."));
}

void test_find_in_project::enter_and_a_double_click_show_the_match() {
    three_pages();
    QVERIFY(open_window());
    fill(QStringLiteral("old"));
    click("Command1");
    wait_for_search();
    auto* list = find_window_->findChild<QTreeView*>(QStringLiteral("List1"));
    list->setCurrentIndex(list->model()->index(4, 0));
    QVERIFY(test_support::focus(list));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(editor()->text_bytes(), QByteArray("<i>caf\xc3\xa9 old</i>\nold\n"));
    QCOMPARE(editor()->selection_start(), qsizetype(17));
    QCOMPARE(editor()->selection_length(), qsizetype(3));
    QVERIFY(rows().size() == 6);  // Enter went to the match, not to Find All again
    const QModelIndex last = list->model()->index(5, 3);
    list->scrollTo(last);
    // As the window system delivers a double click: click, press, double click, release.
    const QPoint centre = list->visualRect(last).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(pages().current_page(), 3);
    QCOMPARE(editor()->selection_start(), qsizetype(2));
    QCOMPARE(editor()->selected_bytes(), QByteArray("old"));
    QCOMPARE(status(), QString());
    // A page changed since the search is still shown, with a word about it.
    editor()->set_text_bytes("new text");
    pages().store_page();
    list->setCurrentIndex(list->model()->index(5, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(status().contains(QStringLiteral("has changed since the search")));
}

void test_find_in_project::only_the_current_page() {
    three_pages();
    pages().switch_to_page(2);
    QVERIFY(open_window());
    fill(QStringLiteral("old"));
    find_window_->findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(1);
    click("Command1");
    wait_for_search();
    QCOMPARE(rows().size(), 2);
    QVERIFY(rows().first().startsWith(QStringLiteral("Web Page 2 - utf8.htm|")));
}

void test_find_in_project::replace_all_asks_and_gives_each_page_one_undo_level() {
    three_pages();
    const QByteArray first = editor()->text_bytes();
    QVERIFY(open_window());
    editor()->set_selection_start(first.size());
    // A pattern with a group; the euro sign enters the 8-bit pages as a reference.
    fill(QStringLiteral("o(l)d"), QStringLiteral("\u20ac\\1"), true);
    find_window_->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
    test_support::message_recorder messages;
    click("Command2");
    wait_for_search();
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("Replace 5 matches in 3 pages?"));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Find in Project"));
    QCOMPARE(messages.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(messages.boxes[0].default_button, QMessageBox::No);
    QCOMPARE(messages.boxes[0].detail,
             QStringLiteral("Web Page 1 - Untitled: 2 matches\nWeb Page 2 - utf8.htm: 2 "
                            "matches\nWeb Page 3 - cr.htm: 1 match"));
    QCOMPARE(status(), QStringLiteral("5 matches replaced in 3 pages."));
    const QByteArray replaced_first = "<p class=&#8364;l>&#8364;l caf\xe9</p>\r\n<b>OLD</b>\r\n";
    QCOMPARE(editor()->text_bytes(), replaced_first);
    QCOMPARE(editor()->selection_start(), replaced_first.size());  // moved with the text
    QCOMPARE(pages().page(2).page_text.bytes(),
             QByteArray("<i>caf\xc3\xa9 \xe2\x82\xacl</i>\n\xe2\x82\xacl\n"));
    QCOMPARE(pages().page(3).page_text.bytes(), QByteArray("x\r&#8364;l\rnew"));
    for (int page = 1; page <= 3; ++page) {
        QCOMPARE(pages().page(page).history.undo_depth(), 2);
        QVERIFY(pages().page_unsaved(page));
    }
    // The journal keeps the changed pages.
    QVERIFY(recovery::keep_unsaved_pages());
    QStringList kept;
    const QString dir = recovery::directory();
    for (const QString& name : QDir(dir).entryList({QStringLiteral("*.page")}, QDir::Files)) {
        QFile file(dir + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept << QString::fromLatin1(recovery::decode(file.readAll())->text.toHex());
    }
    QVERIFY(kept.contains(QString::fromLatin1(QByteArray("x\r&#8364;l\rnew").toHex())));
    // One Undo on each page brings it back.
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(editor()->text_bytes(), first);
    pages().switch_to_page(3);
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(editor()->text_bytes(), QByteArray("x\rold\rnew"));
    QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
}

void test_find_in_project::no_on_the_question_changes_nothing() {
    three_pages();
    QVERIFY(open_window());
    fill(QStringLiteral("old"), QStringLiteral("x"));
    test_support::message_recorder messages;
    messages.answers << QMessageBox::No;
    click("Command2");
    wait_for_search();
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("Replace 6 matches in 3 pages?"));
    QCOMPARE(status(), QStringLiteral("Nothing was replaced."));
    QCOMPARE(pages().page(3).page_text.bytes(), QByteArray("x\rold\rnew"));
    for (int page = 1; page <= 3; ++page) QCOMPARE(pages().page(page).history.undo_depth(), 1);
    // Replacing "old" by itself changes no page: none gets an Undo level.
    fill(QStringLiteral("o(l)d"), QStringLiteral("o$1d"), true);
    find_window_->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
    click("Command2");
    wait_for_search();
    QCOMPARE(messages.boxes.size(), 2);
    for (int page = 1; page <= 3; ++page) QCOMPARE(pages().page(page).history.undo_depth(), 1);
}

void test_find_in_project::replace_all_waits_for_the_tags() {
    three_pages();
    commands::action(QStringLiteral("hidetags"))->trigger();
    QVERIFY(pages().tags_hidden());
    QVERIFY(open_window());
    fill(QStringLiteral("old"), QStringLiteral("x"));
    test_support::message_recorder messages;
    click("Command2");
    wait_for_search();
    QVERIFY(messages.boxes.isEmpty());
    QVERIFY(status().contains(QStringLiteral("restore the tags first")));
    // Find All still reads the current page with its tags.
    click("Command1");
    wait_for_search();
    QCOMPARE(rows().size(), 6);
    // The editor shows the page without its tags: no match is shown until they are back.
    auto* list = find_window_->findChild<QTreeView*>(QStringLiteral("List1"));
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(status().startsWith(QStringLiteral("Restore the tags to see the match")));
    QCOMPARE(editor()->selection_length(), qsizetype(0));
    commands::action(QStringLiteral("restoretags"))->trigger();
    QCOMPARE(pages().page(3).page_text.bytes(), QByteArray("x\rold\rnew"));
}

void test_find_in_project::a_pattern_that_does_not_compile_says_why() {
    three_pages();
    QVERIFY(open_window());
    fill(QStringLiteral("old"));
    click("Command1");
    wait_for_search();
    QCOMPARE(rows().size(), 6);
    fill(QStringLiteral("<(p"), {}, true);
    click("Command1");
    QVERIFY(!static_cast<find_in_project_window*>(find_window_)->running());
    QCOMPARE(status(), QStringLiteral("The pattern does not compile: missing closing parenthesis "
                                      "(at character 4)."));
    fill(QStringLiteral("(o)ld"), QStringLiteral("\\2"), true);
    click("Command2");
    QCOMPARE(status(), QStringLiteral("The replacement uses group 2, but the pattern has only 1."));
}

// A single match attempt beyond the engine's limit stops the search at once; a search that
// goes on for longer than the time limit is stopped when the limit is up.
void test_find_in_project::a_pattern_that_runs_away_is_stopped() {
    editor()->set_text_bytes("ok\r\n" + QByteArray(30, 'a') + "!");
    QVERIFY(open_window());
    fill(QStringLiteral("^(\\w+\\s?)*$"), {}, true);
    click("Command1");
    wait_for_search();
    QVERIFY2(status().startsWith(QStringLiteral(
                 "The pattern takes too long to match in Web Page 1 - Untitled from line 2: the "
                 "search was stopped.")),
             qPrintable(status()));
    QCOMPARE(rows().size(), 0);

    // Each attempt stays within the engine's limit, but there are hundreds of them.
    editor()->set_text_bytes(slow_page());
    find_in_project_window::set_time_limit(300);
    fill(QStringLiteral("(.*)(.*)(\\d)"), {}, true);
    click("Command1");
    QVERIFY(static_cast<find_in_project_window*>(find_window_)->running());
    wait_for_search();
    QVERIFY2(status().startsWith(
                 QStringLiteral("The search was stopped: it took longer than 0.3 seconds.")),
             qPrintable(status()));
}

void test_find_in_project::a_long_search_can_be_cancelled_and_the_editor_answers() {
    editor()->set_text_bytes(slow_page());
    QVERIFY(open_window());
    fill(QStringLiteral("(.*)(.*)(\\d)"), {}, true);
    click("Command1");
    auto* window = static_cast<find_in_project_window*>(find_window_);
    QVERIFY(window->running());
    auto* cancel = find_window_->findChild<QPushButton*>(QStringLiteral("Command3"));
    QVERIFY(cancel->isEnabled());
    // The editor takes a key while the search runs.
    QVERIFY(test_support::focus(editor()));
    QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor(), QStringLiteral("z"));
    QCOMPARE(editor()->text_bytes(), slow_page() + "z");
    QTRY_VERIFY(find_window_->findChild<QWidget*>(QStringLiteral("ProgressBar1"))->isVisible());
    QVERIFY(window->running());
    cancel->click();
    QVERIFY(!window->running());
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(status(), QStringLiteral("The search was cancelled."));
}

QTEST_MAIN(test_find_in_project)
#include "test_find_in_project.moc"
