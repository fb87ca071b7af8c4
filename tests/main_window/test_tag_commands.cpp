// Go To Matching Tag, Select Element, Check Tags and the marks on the tag pair around the caret,
// in the main window: by their shortcuts, without a message box and without a changed byte.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using tag_structure::range;

// Qt Test calls initTestCase() once, then init() and cleanup() around a test function, or around a
// single data row of it, so no caret, selection or undo history passes from one case to the next.
// A case loads its page with set_text_bytes(), places the caret by byte offset, sends a shortcut
// and compares bytes and caret.
class test_tag_commands : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void matching_tag_goes_there_and_back();
    void matching_tag_without_partner_does_nothing();
    void select_element_grows_and_wraps();
    void marks_follow_the_caret_data();
    void marks_follow_the_caret();
    void marks_on_a_large_page_stay_within_their_budget();
    void check_tags_lists_and_goes_to_rows_data();
    void check_tags_lists_and_goes_to_rows();

  private:
    page_editor* editor() const { return window_->editor(); }
    // Runs the queued events after the key, so a check on the next line sees their effect. With
    // the default modifier, press(Qt::Key_M) is Ctrl+M.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        test_support::press_key(editor(), key, modifiers);
        test_support::run_queued_events();
    }
    std::unique_ptr<main_window> window_;
    std::unique_ptr<test_support::message_recorder> messages_;
};

void test_tag_commands::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

void test_tag_commands::init() {
    messages_ = std::make_unique<test_support::message_recorder>();
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    editor()->setFocus();
}

void test_tag_commands::cleanup() {
    // The threshold is a static of page_editor and outlives the window, so it is put back here,
    // where it is reached after a failed case too.
    page_editor::set_long_line_threshold(page_editor::default_long_line_threshold);
    // The window goes before the count, so a box raised by closing it is counted as well; the
    // recorder must live until then.
    window_.reset();
    QCOMPARE(messages_->boxes.size(), 0);
    messages_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_tag_commands::matching_tag_goes_there_and_back() {
    // Three traps in one page: the pair differs in case, an inner pair of the same name lies
    // between, and an end tag stands in a comment. The partner of the first tag is therefore the
    // last end tag, after "out".
    const QByteArray page = "<DIV>\r\n<div>in</div>\r\n<!-- </div> -->out</div>\r\n";
    editor()->set_text_bytes(page);
    editor()->set_selection_start(2);
    press(Qt::Key_M);
    QCOMPARE(editor()->selection_start(), page.lastIndexOf("</div>"));
    QCOMPARE(editor()->selection_length(), 0);
    press(Qt::Key_M);
    QCOMPARE(editor()->selection_start(), 0);
    QCOMPARE(editor()->text_bytes(), page);
    QVERIFY(!commands::action(QStringLiteral("undo"))->isEnabled());
}

void test_tag_commands::matching_tag_without_partner_does_nothing() {
    const QByteArray page = "<p>text<br><div/>\r\n<b>x";
    editor()->set_text_bytes(page);
    // Offsets 1, 8, 13, 4 and 19: in an unclosed p, in a br, in a div written with a slash, in
    // plain text, and just before the unclosed b.
    for (const qsizetype at : {qsizetype(1), page.indexOf("<br") + 1, page.indexOf("<div") + 2,
                               page.indexOf("text") + 1, page.indexOf("<b>")}) {
        editor()->set_selection_start(at);
        press(Qt::Key_M);
        QCOMPARE(editor()->selection_start(), at);
    }
    QCOMPARE(editor()->text_bytes(), page);
}

void test_tag_commands::select_element_grows_and_wraps() {
    const QByteArray page = "<ul>\r\n<li><b>bold</b> text</li>\r\n</ul>";
    editor()->set_text_bytes(page);
    // The caret starts in the text of the innermost element. A press selects the smallest element
    // around the caret or the selection, tags included, so b, li and ul follow in turn; nothing
    // encloses ul, so a fourth press changes nothing.
    editor()->set_selection_start(page.indexOf("old"));
    press(Qt::Key_E);
    QCOMPARE(editor()->selected_bytes(), QByteArray("<b>bold</b>"));
    press(Qt::Key_E);
    QCOMPARE(editor()->selected_bytes(), QByteArray("<li><b>bold</b> text</li>"));
    press(Qt::Key_E);
    QCOMPARE(editor()->selected_bytes(), page);
    press(Qt::Key_E);
    QCOMPARE(editor()->selected_bytes(), page);
    // The selection is an ordinary one: the tag commands wrap it, Cut takes it.
    editor()->set_selection_start(page.indexOf("old"));
    press(Qt::Key_E);
    commands::action(QStringLiteral("divleft"))->trigger();
    test_support::run_queued_events();
    QCOMPARE(editor()->text_bytes(),
             QByteArray("<ul>\r\n<li><DIV ALIGN=left><b>bold</b></DIV> text</li>\r\n</ul>"));
    // The offset is looked up again because the wrap moved it. This text lies in li but outside b,
    // so one press selects li, and the cut leaves the two line ends between the ul tags.
    editor()->set_selection_start(editor()->text_bytes().indexOf("text"));
    press(Qt::Key_E);
    press(Qt::Key_X);
    QCOMPARE(editor()->text_bytes(), QByteArray("<ul>\r\n\r\n</ul>"));
}

// On both views: the long-line view (its threshold lowered under the page's first line) tells
// of its caret as the widget's does.
void test_tag_commands::marks_follow_the_caret_data() {
    QTest::addColumn<bool>("long_lines");
    QTest::newRow("widget view") << false;
    QTest::newRow("long-line view") << true;
}

void test_tag_commands::marks_follow_the_caret() {
    QFETCH(bool, long_lines);
    // The page's first line is 28 bytes up to the lone CR, over the limit of 16. The limit is
    // lowered before the page is set, and long_lines_shown() confirms which view is tested.
    if (long_lines) page_editor::set_long_line_threshold(16);
    // The e-acute takes two bytes, so byte and character offsets differ after it; the quoted value
    // holds a > that does not end the tag.
    const QByteArray page = "<p>\xc3\xa9 <a href='x>y'>link</a>\rtext</p>";
    editor()->set_text_bytes(page);
    QCOMPARE(editor()->long_lines_shown(), long_lines);
    const qsizetype a = page.indexOf("<a");
    const qsizetype end_a = page.indexOf("</a>");
    editor()->set_selection_start(a + 2);
    // Marks are half-open byte ranges, start tag first: here {6, 20} and {24, 28}. They arrive
    // with a delay, by way of a timer, so the check polls.
    QTRY_COMPARE(editor()->tag_marks(),
                 (std::vector<range>{{a, page.indexOf("link")}, {end_a, end_a + 4}}));
    // This caret is inside the p element but in its text, not in a tag, and that gives no marks.
    editor()->set_selection_start(page.indexOf("text"));
    QTRY_VERIFY(editor()->tag_marks().empty());
    editor()->set_selection_start(page.size() - 1);
    QTRY_COMPARE(editor()->tag_marks(),
                 (std::vector<range>{{0, 3}, {page.size() - 4, page.size()}}));
    // Typing in the tag moves the marks with it; nothing selected, nothing marked.
    test_support::type_text(editor(), QStringLiteral("x"));
    test_support::run_queued_events();
    QTRY_VERIFY(editor()->tag_marks().empty());  // "</px" has no partner
    editor()->select_range(0, 3);
    QTRY_VERIFY(editor()->tag_marks().empty());
}

void test_tag_commands::marks_on_a_large_page_stay_within_their_budget() {
    // 8 MB between a pair: the marks read a budget of the page after the key, then the page is
    // read to its end on a thread of its own and the pair is marked from the states it kept; a
    // pair near the end is marked at once after that.
    const QByteArray filler = QByteArray("<i>x</i> words\r\n").repeated(512 * 1024);
    const QByteArray page = "<div>" + filler + "<b>near</b></div>";
    editor()->set_text_bytes(page);
    editor()->set_selection_start(1);
    QElapsedTimer waited;
    waited.start();
    QTRY_COMPARE_WITH_TIMEOUT(editor()->tag_marks(),
                              (std::vector<range>{{0, 5}, {page.size() - 6, page.size()}}), 10000);
    qInfo("partner 8 MB away marked after %lld ms", waited.elapsed());
    const qsizetype near = page.indexOf("<b>near");
    editor()->set_selection_start(near + 1);
    QTRY_COMPARE(editor()->tag_marks(),
                 (std::vector<range>{{near, near + 3}, {near + 7, near + 11}}));
    // The search comes to rest.
    const auto* search = window_->findChild<QTimer*>(QStringLiteral("tag_marks_timer"));
    QVERIFY(search);
    QTRY_VERIFY(!search->isActive());
    editor()->set_selection_start(1);
    // Compared without polling: unlike the marks, Go To Matching Tag has reached the partner 8 MB
    // away by the time press() returns.
    press(Qt::Key_M);
    QCOMPARE(editor()->selection_start(), page.size() - 6);
}

void test_tag_commands::check_tags_lists_and_goes_to_rows_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("utf8");
    // A row is the non-empty cells of the list joined by bars: line, column, message, and the
    // page's text from that place on, up to 40 characters or the line's end. Lines and columns
    // count from 1.
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("clean page") << QByteArray("<p>one<p>two<ul><li>a</ul>") << false
                                << QStringList{"No unclosed or misplaced tags were found."};
    QTest::newRow("CR LF page, 8-bit")
        << QByteArray("<b>\xe9\r\n\xe9<i>x</b></i>\r\n</div>") << false
        << QStringList{
               "2|6|</b> crosses <i> (opened at 2:2): a browser closes and reopens it|</b></i>",
               "3|1|</div> has no open <div>: a browser ignores it|</div>"};
    // Two e-acutes are four bytes but two characters, so the span is at column 3, not 5.
    QTest::newRow("LF page, UTF-8 columns in characters")
        << QByteArray("x\n\xc3\xa9\xc3\xa9<span>a\n") << true
        << QStringList{"2|3|end of page: <span> opened at 2:3 is not closed|<span>a"};
    // Conformance notes are rows in the page's order among the findings; the Notes box hides
    // them (on a page without findings the list still says so).
    QTest::newRow("notes beside findings")
        << QByteArray(
               "<!DOCTYPE html>\r\n<center><img src=a.gif>\r\n<p colour=red>x</b>\r\n"
               "<p id=a class=x class=y><b id=a>z</b></center>")
        << false
        << QStringList{"2|1|Obsolete element <CENTER>|<center><img src=a.gif>",
                       "2|9|<IMG> without ALT|<img src=a.gif>",
                       "3|4|Unknown attribute COLOUR on <P>|colour=red>x</b>",
                       "3|16|</b> has no open <b>: a browser ignores it|</b>",
                       "4|17|Attribute CLASS given twice|class=y><b id=a>z</b></center>",
                       "4|28|The id \"a\" is given again (first at 4:4)|id=a>z</b></center>"};
    QTest::newRow("notes only") << QByteArray("<foo></foo>") << false
                                << QStringList{"No unclosed or misplaced tags were found.",
                                               "1|1|Unknown element <FOO>|<foo></foo>"};
    QTest::newRow("CR page") << QByteArray("a\rb\r <td>x</tr>") << false
                             << QStringList{
                                    "3|2|<td> is out of place: a browser ignores it|<td>x</tr>",
                                    "3|7|</tr> has no open <tr>: a browser ignores it|</tr>"};
    // Names are shown cut: the list lays out what it shows, and a page that is one tag of
    // megabytes held the window up for seconds.
    const QString forty = QString(40, QLatin1Char('x'));
    QTest::newRow("a tag whose name runs on for a megabyte")
        << "<" + QByteArray(1 << 20, 'x') << false
        << QStringList{"1|1|<" + forty +
                       "...> has no closing \">\": a browser drops it and the rest of the page|<" +
                       QString(39, QLatin1Char('x'))};
    const QString cut = QString(39, QLatin1Char('y')) + QStringLiteral("...");
    // The name is 39 + 2 + 1 = 42 bytes. Its 40th byte is the first half of the e-acute, so the
    // cut falls back to 39 characters rather than show half of one.
    QTest::newRow("end tag of a long name, cut between characters")
        << "</" + QByteArray(39, 'y') + "\xc3\xa9z>" << true
        << QStringList{"1|1|</" + cut + "> has no open <" + cut + ">: a browser ignores it|</" +
                       QString(38, QLatin1Char('y'))};
}

void test_tag_commands::check_tags_lists_and_goes_to_rows() {
    QFETCH(QByteArray, page);
    QFETCH(bool, utf8);
    QFETCH(QStringList, rows);
    editor()->set_text_bytes(page);
    if (utf8) commands::action(QStringLiteral("utf8"))->trigger();
    // A caret in the middle of the page, so that a jump caused by opening or filtering the list
    // would show in the checks below.
    const qsizetype caret = page.size() / 2;
    editor()->set_selection_start(caret);
    test_support::press_key(editor(), Qt::Key_F7, Qt::NoModifier);
    QWidget* window = nullptr;
    QTRY_VERIFY((window = window_->findChild<QWidget*>(QStringLiteral("check_tags"))) &&
                window->isVisible());
    auto* list = window->findChild<QTreeView*>(QStringLiteral("List1"));
    auto* notes_box = window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    QVERIFY(notes_box && notes_box->isChecked());
    // Reads the model anew at each call. Empty cells are left out, so the message that nothing was
    // found comes out without bars.
    const auto shown_rows = [list] {
        QStringList shown;
        const QAbstractItemModel* rows = list->model();
        for (int i = 0; i < rows->rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) {
                const QString cell = rows->index(i, c).data().toString();
                if (!cell.isEmpty()) cells << cell;
            }
            shown << cells.join(QLatin1Char('|'));
        }
        return shown;
    };
    QCOMPARE(shown_rows(), rows);
    // Without notes, the findings (or the word that there are none) stay, and one is current.
    static const QRegularExpression note(
        QStringLiteral(R"(^\d+\|\d+\|(Unknown |Obsolete |Attribute |The id |<IMG> without ALT))"));
    // Notes are told from findings by how the message begins after line and column. The image note
    // is spelled out because findings can begin with < as well. The row saying that nothing was
    // found has no numbers in front, so it stays.
    QStringList findings = rows;
    findings.removeIf([](const QString& row) { return note.match(row).hasMatch(); });
    // Aimed near the left edge, at the box itself: a check box wider than its label ignores clicks
    // beyond the label.
    QTest::mouseClick(notes_box, Qt::LeftButton, {}, QPoint(4, notes_box->height() / 2));
    QVERIFY(!notes_box->isChecked());
    QCOMPARE(shown_rows(), findings);
    QVERIFY(list->currentIndex().isValid());
    notes_box->setChecked(true);
    QCOMPARE(shown_rows(), rows);
    QCOMPARE(editor()->text_bytes(), page);
    QCOMPARE(editor()->selection_start(), caret);
    // Enter on the last row puts the caret at its tag.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // The expected caret is where the last row's excerpt is found, searching from the end of the
    // page; on the CR page that is the end tag of tr at byte 10. When the last row says that
    // nothing was found, Enter has nowhere to go and the caret stays in the middle.
    const qsizetype last =
        list->model()->rowCount() > 0 && rows.size() > 0 &&
                !rows.last().startsWith(QLatin1String("No "))
            ? page.lastIndexOf(rows.last().section(QLatin1Char('|'), -1).toLatin1())
            : caret;
    QCOMPARE(editor()->selection_start(), last);
    window->close();
}

QTEST_MAIN(test_tag_commands)
#include "test_tag_commands.moc"
