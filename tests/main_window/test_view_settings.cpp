// How the editor shows its pages, from the Edit menu and the keyboard: line numbers, Go To
// Line, word wrap, zoom and the editor font, each kept in the user's settings for the next
// start. Also the main window's other keyboard and mouse ways in: F10, a key on the splash,
// and files dropped from a file manager.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "editor/page_editor.h"
#include "editor/view_settings.h"
#include "files/file_io.h"
#include "files/user_settings.h"
#include "kit/commands.h"
#include "kit/message_box.h"
#include "main_window/file_drops.h"
#include "main_window/go_to_line.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

using sci = QsciScintillaBase;

// The tests work the main window through menu actions, keys, a wheel event and drags, then read
// the outcome back from the editor, the page list and the stored settings. Building a second
// window in the same process stands in for the next start: what it shows must have come from the
// user settings, which init clears first. Handlers for modal dialogs are registered before the
// command that opens them, because that command returns only when the dialog has closed. Message
// boxes go to a recorder, which also supplies prepared answers.
void trigger(const char* name) {
    commands::action(QLatin1String(name))->trigger();
    test_support::run_queued_events();
}

// n lines "line 1" .. "line n", CR LF apart.
QByteArray numbered_lines(int n) {
    QByteArray text;
    for (int i = 1; i <= n; ++i) {
        // The break goes before every line but the first, so the text has exactly n lines. A break
        // at the end would add an empty line and turn 99 into 100.
        if (i > 1) text += "\r\n";
        text += "line " + QByteArray::number(i);
    }
    return text;
}

QByteArray record_field(const QByteArray& field, int width) {
    // The last argument also cuts a longer value, so a field is exactly width bytes: "Home" with
    // 50 becomes 4 letters and 46 blanks.
    return field.leftJustified(width, ' ', true);
}

}  // namespace

class test_view_settings : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void line_numbers_margin_fits_the_line_count();
    void go_to_line_targets_data();
    void go_to_line_targets();
    void go_to_line_moves_the_caret_into_view_data();
    void go_to_line_moves_the_caret_into_view();
    void go_to_line_asks_again_without_a_number();
    void word_wrap_wraps_at_the_editor_width();
    void a_wrapped_page_is_wrapped_as_it_comes_into_view();
    void zoom_keys_data();
    void zoom_keys();
    void zoom_by_the_wheel_is_kept_too();
    void editor_font_is_chosen_and_kept();
    void f10_opens_the_first_menu();
    void a_key_closes_the_splash_data();
    void a_key_closes_the_splash();
    void dropped_files_data();
    void dropped_files();
    void dropped_pages_open_each_in_a_page();
    void dropped_project_opens_as_a_project();
    void drops_over_unsaved_pages_ask_first_data();
    void drops_over_unsaved_pages_ask_first();
    void drops_of_text_or_moves_are_refused_data();
    void drops_of_text_or_moves_are_refused();

  private:
    void new_window(bool splash_done = true);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Sends a drag over the editor and drops it; whether the window took it.
    bool drop_on_window(QMimeData* data, Qt::DropActions actions);

    // One folder serves the whole run and is also the current directory. Files written by one test
    // are still there for the next, so tests use file names of their own or write them anew.
    QString folder_;
    std::unique_ptr<main_window> window_;
    std::unique_ptr<test_support::message_recorder> messages_;
};

void test_view_settings::initTestCase() {
    folder_ = test_support::make_temp_dir();
    QVERIFY(QDir::setCurrent(folder_));
}

void test_view_settings::init() {
    // Every test starts from the settings of a first start.
    user_settings::open().remove(QStringLiteral("view"));
    // The recorder is in place before the window is built. The settings are cleared even earlier,
    // since the window takes its margin, wrap, zoom and font from them.
    messages_ = std::make_unique<test_support::message_recorder>();
    start_up::start_session();
    new_window();
}

// The window goes first so that a box raised by its closing still reaches the recorder. Only then
// can a leftover top-level window be told from the tests' own.
void test_view_settings::cleanup() {
    window_.reset();
    messages_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_view_settings::new_window(bool splash_done) {
    window_.reset();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = splash_done;
    if (!splash_done) return;
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->editor()->setFocus();
}

void test_view_settings::key(int key, Qt::KeyboardModifiers modifiers) {
    // After a dialog closes there may be no active window for a moment, and a key sent then would
    // miss the editor.
    if (!QApplication::activeWindow()) {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        window_->editor()->setFocus();
    }
    // An open menu is a popup and need not hold the focus, so it is asked first. Otherwise Right
    // and Escape would go to the editor while a menu is open. The window itself is the last
    // resort.
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                      : QApplication::focusWidget()     ? QApplication::focusWidget()
                                                        : window_.get();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    test_support::run_queued_events();
}

// The margin is off at first; on, it is as wide as the line count's digits need, growing as
// Enter adds the hundredth line; the next start shows it again.
void test_view_settings::line_numbers_margin_fits_the_line_count() {
    page_editor* editor = window_->editor();
    QCOMPARE(editor->marginWidth(0), 0);
    editor->set_text_bytes(numbered_lines(99));
    trigger("linenumbers");
    QVERIFY(commands::action(QStringLiteral("linenumbers"))->isChecked());
    // Measures text in the line number style, so the limits follow the font in use and no pixel
    // count is fixed here.
    const auto width_of = [editor](const char* digits) {
        return int(editor->SendScintilla(sci::SCI_TEXTWIDTH, sci::STYLE_LINENUMBER, digits));
    };
    const int two_digits = editor->marginWidth(0);
    // The margin must be wider than two digits but no wider than three, which leaves some space
    // beside the number and less than a spare digit.
    QVERIFY2(two_digits > width_of("99"), qPrintable(QString::number(two_digits)));
    QVERIFY2(two_digits <= width_of("999"), qPrintable(QString::number(two_digits)));

    editor->set_selection_start(editor->text_length());
    key(Qt::Key_Return);
    QCOMPARE(editor->line_count(), 100);
    const int three_digits = editor->marginWidth(0);
    QVERIFY2(three_digits > width_of("100") && three_digits <= width_of("1000"),
             qPrintable(QString::number(three_digits)));
    editor->set_text_bytes(numbered_lines(12345));
    QVERIFY(editor->marginWidth(0) > width_of("12345"));
    QCOMPARE(editor->text_bytes(), numbered_lines(12345));  // the margin changes no byte

    // The margin and the check mark of the menu item must both come back from the settings.
    new_window();
    QVERIFY(window_->editor()->marginWidth(0) > 0);
    QVERIFY(commands::action(QStringLiteral("linenumbers"))->isChecked());
    trigger("linenumbers");
    QCOMPARE(window_->editor()->marginWidth(0), 0);
    // Switching off has to be stored as well; a setting written only when switched on would bring
    // the margin back here.
    new_window();
    QCOMPARE(window_->editor()->marginWidth(0), 0);
}

void test_view_settings::go_to_line_targets_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line_count");
    QTest::addColumn<int>("line");  // -1: no line named

    QTest::newRow("first line") << "1" << 10 << 0;
    QTest::newRow("a line inside") << "7" << 10 << 6;
    QTest::newRow("the last line") << "10" << 10 << 9;
    QTest::newRow("past the end is the last line") << "11" << 10 << 9;
    // This number is above 2147483647, the largest 32-bit int, and must still count as past the
    // end instead of failing or wrapping round.
    QTest::newRow("far past the end") << "9999999999" << 10 << 9;
    QTest::newRow("leading zeros") << "007" << 10 << 6;
    // Too large is moved to the last line, but zero is not moved up to the first: it counts as no
    // answer.
    QTest::newRow("zero names no line") << "0" << 10 << -1;
    QTest::newRow("empty names no line") << "" << 10 << -1;
}

void test_view_settings::go_to_line_targets() {
    QFETCH(QString, typed);
    QFETCH(int, line_count);
    QFETCH(int, line);
    // The typed number counts from 1 and the result from 0, so "7" gives 6. An empty optional
    // becomes -1, which no real line can have.
    const std::optional<int> target = go_to_line::target_line(typed, line_count);
    QCOMPARE(target.value_or(-1), line);
}

void test_view_settings::go_to_line_moves_the_caret_into_view_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qsizetype>("caret");

    const QByteArray many = numbered_lines(2000);
    QTest::newRow("line 1500 of 2000")
        << many << "1500" << qsizetype(many.indexOf("line 1500\r\n"));
    QTest::newRow("past the end: the last line")
        << many << "5000" << qsizetype(many.indexOf("line 2000"));
    // Every kind of line end ends a line.
    QTest::newRow("after a lone CR") << QByteArray("a\r\nb\rc\nd") << "3" << qsizetype(5);
    QTest::newRow("after a LF") << QByteArray("a\r\nb\rc\nd") << "4" << qsizetype(7);
}

// Ctrl+G, the number, Enter: the caret at the start of that line, which is in view.
void test_view_settings::go_to_line_moves_the_caret_into_view() {
    QFETCH(QByteArray, text);
    QFETCH(QString, typed);
    QFETCH(qsizetype, caret);
    page_editor* editor = window_->editor();
    editor->set_text_bytes(text);
    pages().store_page();
    QString offered;
    test_support::when_shown(QStringLiteral("go_to_line"), [&offered, typed](QWidget* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        offered = box->text();
        box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
    });
    key(Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(offered, QStringLiteral("1"));  // the caret's line to start with
    QCOMPARE(editor->selection_start(), caret);
    QCOMPARE(editor->selection_length(), qsizetype(0));
    const long line = editor->line_of(caret);
    const long first = editor->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE);
    const long rows = editor->SendScintilla(sci::SCI_LINESONSCREEN);
    QVERIFY2(line >= first && line < first + rows,
             qPrintable(
                 QStringLiteral("line %1, shown %2 to %3").arg(line).arg(first).arg(first + rows)));
    QCOMPARE(editor->text_bytes(), text);
    QCOMPARE(pages().current().history.undo_depth(), 1);  // a caret move is no change
}

// OK with no line named asks for one and keeps the dialog; Cancel then leaves the caret.
void test_view_settings::go_to_line_asks_again_without_a_number() {
    page_editor* editor = window_->editor();
    editor->set_text_bytes(numbered_lines(30));
    editor->set_selection_start(editor->line_start(4) + 2);
    bool still_shown = false;
    QString refused;
    test_support::when_shown(
        QStringLiteral("go_to_line"), [&still_shown, &refused](QWidget* dialog) {
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
            QCOMPARE(box->text(), QStringLiteral("5"));
            // The offered 5 is replaced by the first digit typed, so the box ends as "1" and not
            // "51".
            QTest::keyClicks(box, QStringLiteral("x-1 "));  // only digits go in
            refused = box->text();
            // Zero passes the digit filter but names no line, so OK has to refuse it.
            box->setText(QStringLiteral("0"));
            dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            // The warning is only recorded, so the click returns at once and the dialog's state
            // can be read straight after it.
            still_shown = dialog->isVisible();
            dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
    trigger("gotoline");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(refused, QStringLiteral("1"));
    QVERIFY(still_shown);
    QCOMPARE(messages_->boxes.size(), 1);
    QCOMPARE(messages_->boxes[0].text, QStringLiteral("Please enter a line number from 1 to 30."));
    QCOMPARE(messages_->boxes[0].title, QStringLiteral("Go To Line"));
    QCOMPARE(messages_->boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(editor->selection_start(), editor->line_start(4) + 2);
}

void test_view_settings::word_wrap_wraps_at_the_editor_width() {
    page_editor* editor = window_->editor();
    // 400 words of 5 bytes make a line of 2000, far wider than the window.
    const QByteArray long_line = QByteArray("word ").repeated(400);
    editor->set_text_bytes(long_line + "\r\nshort");
    // The count is the number of display rows a line takes, 1 while unwrapped. The UL suffix
    // selects the numeric overload, since a plain 0 could also be read as a null pointer.
    QCOMPARE(editor->SendScintilla(sci::SCI_WRAPCOUNT, 0UL), 1L);
    trigger("wordwrap");
    QVERIFY(commands::action(QStringLiteral("wordwrap"))->isChecked());
    // Scintilla may put wrapping off until it is idle, so the row count is polled.
    QTRY_VERIFY(editor->SendScintilla(sci::SCI_WRAPCOUNT, 0UL) > 10);
    // The short second line keeps its single row, so wrapping depends on width.
    QCOMPARE(editor->SendScintilla(sci::SCI_WRAPCOUNT, 1UL), 1L);
    QCOMPARE(editor->text_bytes(), long_line + "\r\nshort");

    new_window();
    QVERIFY(commands::action(QStringLiteral("wordwrap"))->isChecked());
    QCOMPARE(window_->editor()->wrapMode(), QsciScintilla::WrapWord);
    // Off is a stored choice too, and the window built after it must start unwrapped.
    trigger("wordwrap");
    QCOMPARE(window_->editor()->wrapMode(), QsciScintilla::WrapNone);
    new_window();
    QCOMPARE(window_->editor()->wrapMode(), QsciScintilla::WrapNone);
}

// Wrapping lays out the lines on screen when they are shown and the rest in idle time: opening
// a wrapped page and going to its end wrap neither the whole page before the page is shown,
// nor before the caret gets there (each took seconds on a page of 10 MB).
void test_view_settings::a_wrapped_page_is_wrapped_as_it_comes_into_view() {
    trigger("wordwrap");
    trigger("linenumbers");
    page_editor* editor = window_->editor();
    QByteArray page;
    const QByteArray paragraph =
        "<P>" + QByteArray("some <B>bold</B> words ").repeated(20) + "</P>\r\n";
    const int lines = 20000;
    page.reserve(lines * paragraph.size());
    for (int line = 0; line < lines; ++line) page += paragraph;
    // The rows the lines above take on screen: one each until they are wrapped.
    const auto rows_above = [editor](int line) {
        return editor->SendScintilla(sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    };
    editor->set_text_bytes(page);
    QCOMPARE(rows_above(lines - 1), long(lines - 1));
    editor->repaint();
    const long first_row_wraps = editor->SendScintilla(sci::SCI_WRAPCOUNT, 0UL);
    QVERIFY(first_row_wraps > 1);
    QCOMPARE(rows_above(1), first_row_wraps);

    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor->caret(), page.size());
    QCOMPARE(editor->anchor(), page.size());
    QVERIFY2(rows_above(lines - 1) < 2L * lines, "every line was wrapped first");
    const long last_row = rows_above(lines);  // the empty line after the last line end
    const long first = editor->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE);
    QVERIFY(last_row >= first && last_row < first + editor->SendScintilla(sci::SCI_LINESONSCREEN));

    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->anchor(), 0);
    QCOMPARE(editor->caret(), page.size());
    QCOMPARE(editor->text_bytes(), page);
}

void test_view_settings::zoom_keys_data() {
    QTest::addColumn<QList<int>>("keys");  // key | modifiers, pressed in the editor in turn
    QTest::addColumn<int>("zoom");

    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("ctrl++") << QList<int>{Qt::Key_Plus | ctrl} << 1;
    // On many keyboards + is the shifted =, so Ctrl with the unshifted key has to zoom in as well.
    QTest::newRow("ctrl+= twice") << QList<int>{Qt::Key_Equal | ctrl, Qt::Key_Equal | ctrl} << 2;
    // The keypad key carries an extra modifier, and a shortcut compared with Ctrl alone would miss
    // it.
    QTest::newRow("ctrl+keypad +")
        << QList<int>{Qt::Key_Plus | ctrl | int(Qt::KeypadModifier)} << 1;
    QTest::newRow("ctrl+-") << QList<int>{Qt::Key_Minus | ctrl} << -1;
    // Ctrl+0 returns to 0 from any zoom; it does not take back a single step.
    QTest::newRow("ctrl+= then ctrl+0")
        << QList<int>{Qt::Key_Equal | ctrl, Qt::Key_Equal | ctrl, Qt::Key_0 | ctrl} << 0;
    // Thirty presses are enough to reach either end, and the surplus ones must leave the zoom at
    // the limit.
    QList<int> many_in(30, Qt::Key_Equal | ctrl);
    QTest::newRow("in up to the largest") << many_in << view_settings::largest_zoom;
    QList<int> many_out(30, Qt::Key_Minus | ctrl);
    QTest::newRow("out down to the smallest") << many_out << view_settings::smallest_zoom;
}

// The keys zoom as Ctrl with the wheel does, type nothing, and the zoom is kept.
void test_view_settings::zoom_keys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, zoom);
    page_editor* editor = window_->editor();
    editor->set_text_bytes("abc");
    for (const int combination : keys) {
        // Each entry packs a key and its modifiers into one int. The mask separates them:
        // Key_Equal | ctrl gives Key_Equal as the key and ControlModifier as the modifiers.
        key(combination & ~int(Qt::KeyboardModifierMask),
            Qt::KeyboardModifiers(combination & int(Qt::KeyboardModifierMask)));
    }
    QCOMPARE(int(editor->SendScintilla(sci::SCI_GETZOOM)), zoom);
    QCOMPARE(editor->text_bytes(), QByteArray("abc"));
    // The setting is read back while the window is still open, so it must be written at each zoom
    // and not when the window closes.
    QCOMPARE(view_settings_store::load().zoom, zoom);
    new_window();
    QCOMPARE(int(window_->editor()->SendScintilla(sci::SCI_GETZOOM)), zoom);
}

void test_view_settings::zoom_by_the_wheel_is_kept_too() {
    page_editor* editor = window_->editor();
    QWidget* viewport = editor->viewport();
    const QPointF at(20, 20);
    // An angle delta of 120 is one notch of a common wheel, which makes one zoom step.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, because a scroll area gets its wheel events there.
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(int(editor->SendScintilla(sci::SCI_GETZOOM)), 1);
    QCOMPARE(view_settings_store::load().zoom, 1);
    // If the keys counted from a value of their own, this press would give 1 again instead of 2.
    key(Qt::Key_Equal, Qt::ControlModifier);  // the keys go on from the wheel's zoom
    QCOMPARE(int(editor->SendScintilla(sci::SCI_GETZOOM)), 2);
}

// The dialog offers the system's fixed-width font first; the font chosen shows every page
// and is kept; without a choice the editor keeps its own font.
void test_view_settings::editor_font_is_chosen_and_kept() {
    page_editor* editor = window_->editor();
    // Asks Scintilla what it really draws with, not what was requested. The fractional size is in
    // hundredths of a point, so 1500 becomes 15 and the result reads as the family followed by "
    // 15".
    const auto shown_font = [](page_editor* shown) {
        char family[256] = {};
        shown->SendScintilla(sci::SCI_STYLEGETFONT, sci::STYLE_DEFAULT, family);
        return QString::fromUtf8(family) + QLatin1Char(' ') +
               QString::number(
                   shown->SendScintilla(sci::SCI_STYLEGETSIZEFRACTIONAL, sci::STYLE_DEFAULT) /
                   100.0);
    };
    const QFont own = page_editor::default_font();
    // The settings are empty here, so the editor must show its own default and not the system font
    // the dialog will offer.
    QCOMPARE(shown_font(editor),
             own.family() + QLatin1Char(' ') + QString::number(own.pointSizeF()));

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QString offered;
    QFont chosen;
    test_support::when_shown(QStringLiteral("editor_font"), [&offered, &chosen](QWidget* shown) {
        auto* dialog = static_cast<QFontDialog*>(shown);
        offered = dialog->currentFont().family();
        QFont bigger = dialog->currentFont();
        bigger.setPointSize(15);
        dialog->setCurrentFont(bigger);
        // Read back from the dialog, which may settle on a slightly different font than the one
        // passed in. The later checks compare with what was really accepted.
        chosen = dialog->currentFont();
        dialog->accept();
    });
    trigger("editorfont");
    // Font systems may report the same family in different case, so case is ignored.
    QVERIFY2(offered.compare(fixed.family(), Qt::CaseInsensitive) == 0, qPrintable(offered));
    const QString expected = chosen.family() + QStringLiteral(" 15");
    QCOMPARE(shown_font(editor), expected);
    // The tags' colours keep the font too.
    char tag_family[256] = {};
    // Style 1 is set separately from the default style. A font applied to the default alone could
    // leave coloured text in the old family.
    editor->SendScintilla(sci::SCI_STYLEGETFONT, 1UL, tag_family);
    QCOMPARE(QString::fromUtf8(tag_family), chosen.family());

    new_window();
    QCOMPARE(shown_font(window_->editor()), expected);
    // Cancel changes nothing; the font chosen is offered again.
    test_support::when_shown(QStringLiteral("editor_font"), [&offered](QWidget* shown) {
        // Family and size are joined in the same form as shown_font gives, so both can be compared
        // with the same expected text.
        offered = static_cast<QFontDialog*>(shown)->currentFont().family() + QLatin1Char(' ') +
                  QString::number(static_cast<QFontDialog*>(shown)->currentFont().pointSize());
        static_cast<QFontDialog*>(shown)->reject();
    });
    trigger("editorfont");
    QCOMPARE(offered, expected);
    QCOMPARE(shown_font(window_->editor()), expected);
}

// F10 opens the first menu with the keyboard in the bar: Right walks on, Escape closes the
// menu and leaves its title highlighted, as Alt does, and Escape again goes back to the editor.
void test_view_settings::f10_opens_the_first_menu() {
    QMenuBar* bar = window_->menu_bars().first();
    QMenu* file = window_->findChild<QMenu*>(QStringLiteral("file"));
    QMenu* edit = window_->findChild<QMenu*>(QStringLiteral("edit"));
    key(Qt::Key_F10);
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("file"));
    // The key helper finds the open File menu as the active popup, and that menu passes Right on
    // to the bar.
    key(Qt::Key_Right);
    QTRY_VERIFY(edit->isVisible());
    key(Qt::Key_Escape);
    QTRY_VERIFY(!edit->isVisible());
    // Checked before it is used: with no active title the next line would read through a null
    // pointer.
    QVERIFY(bar->activeAction());
    QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("edit"));
    key(Qt::Key_Escape);
    // With the menu already closed, this Escape has to end the highlight in the bar and hand the
    // focus back.
    QVERIFY(!bar->activeAction());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window_->editor()));
    // F10, Right and Escape must not have left a character in the empty page.
    QCOMPARE(window_->editor()->text_bytes(), QByteArray());
}

void test_view_settings::a_key_closes_the_splash_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("space") << int(Qt::Key_Space) << 0;
    QTest::newRow("enter") << int(Qt::Key_Return) << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << 0;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0;
    QTest::newRow("f1") << int(Qt::Key_F1) << 0;
    // In the main window this is the shortcut for Exit, so it shows that a splash key is not
    // passed on as a command.
    QTest::newRow("ctrl+q") << int(Qt::Key_Q) << int(Qt::ControlModifier);
}

// A modifier alone leaves the splash; the next key closes it, and the editor is usable.
void test_view_settings::a_key_closes_the_splash() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    new_window(false);
    bool kept_by_shift = false;
    bool closed_by_key = false;
    test_support::when_shown(QStringLiteral("start_up"), [&kept_by_shift, &closed_by_key, key,
                                                          modifiers](QWidget* splash) {
        QTest::keyClick(splash, Qt::Key_Shift);
        kept_by_shift = splash->isVisible();
        QTest::keyClick(splash, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        closed_by_key = !splash->isVisible();
        if (!closed_by_key) splash->close();  // the check below reports it
    });
    window_->show();
    QTRY_VERIFY(splash::start_up_shown);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(kept_by_shift);
    QVERIFY(closed_by_key);
    QCOMPARE(messages_->boxes.size(), 0);  // Ctrl+Q went to the splash, not to Exit
    QVERIFY(window_->isVisible());
}

void test_view_settings::dropped_files_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QStringList>("files");

    // The project stands second although its name sorts first, so the result must keep the order
    // of the drop.
    QTest::newRow("two files in order") << QList<QUrl>{QUrl(QStringLiteral("file:///home/a/b.htm")),
                                                       QUrl(QStringLiteral("file:///home/a/a.zkj"))}
                                        << QStringList{"/home/a/b.htm", "/home/a/a.zkj"};
    QTest::newRow("localhost is this machine")
        << QList<QUrl>{QUrl(QStringLiteral("file://localhost/tmp/x.htm"))}
        << QStringList{"/tmp/x.htm"};
    // In the URL the percent sign is written %25 and the blank may be written %20. Decoding must
    // happen exactly once to give the real name back.
    QTest::newRow("blanks and percent signs")
        << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/my page 100%.htm"))}
        << QStringList{"/tmp/my page 100%.htm"};
    // The byte E9 alone is not valid UTF-8, and plain decoding would replace it with a character
    // that no longer leads to the file. The expected name comes from decode_name, so both must
    // agree on the form.
    QTest::newRow("a name that is not UTF-8 keeps its bytes")
        << QList<QUrl>{QUrl::fromEncoded("file:///tmp/caf%E9.htm")}
        << QStringList{file_io::decode_name("/tmp/caf\xe9.htm")};
    // The web address is skipped and the file beside it is still taken; one unusable entry does
    // not spoil the drop.
    QTest::newRow("web addresses are no files")
        << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.htm")),
                       QUrl(QStringLiteral("file:///tmp/y.htm"))}
        << QStringList{"/tmp/y.htm"};
    // A file URL with a foreign host must not be read as the local path /share/z.htm.
    QTest::newRow("another machine's file")
        << QList<QUrl>{QUrl(QStringLiteral("file://server/share/z.htm"))} << QStringList{};
}

void test_view_settings::dropped_files() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QStringList, files);
    QMimeData data;
    data.setUrls(urls);
    QCOMPARE(file_drops::dropped_files(&data), files);
}

bool test_view_settings::drop_on_window(QMimeData* data, Qt::DropActions actions) {
    QWidget* viewport = window_->editor()->viewport();
    // The events go to the window itself, so the centre of the editor's viewport is converted to
    // window coordinates.
    const QPoint at = viewport->mapTo(window_.get(), viewport->rect().center());
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    // Qt delivers no drop after a refused drag, so none is sent here and the answer is false.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &drop);
    // With a move, the drag source deletes its files once the drop is taken. A drop accepted that
    // way therefore counts as a failure, even though it was accepted.
    if (drop.isAccepted() && drop.dropAction() == Qt::MoveAction) return false;
    // Run before returning, so that work the drop has queued is finished when the caller looks at
    // the pages. The caller still owns the data and deletes it afterwards.
    test_support::run_queued_events();
    return drop.isAccepted();
}

// Each page dropped opens as Open Web Page opens it, the first into the current page and each
// further one into a page of its own, as when they are named on the command line.
void test_view_settings::dropped_pages_open_each_in_a_page() {
    const QString first = folder_ + QStringLiteral("/first.htm");
    const QString second = folder_ + QStringLiteral("/second.htm");
    QVERIFY(file_io::write_from_scratch(first, "<P>one\r\n"));
    QVERIFY(file_io::write_from_scratch(second, "<P>two\n"));
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    // File managers often send the names as text too. The window must use the URLs and not insert
    // this text.
    data->setText(QStringLiteral("not this"));
    // Both actions are offered, and the result is true only if the window settles on something
    // other than a move.
    QVERIFY(drop_on_window(data, Qt::CopyAction | Qt::MoveAction));
    delete data;
    QCOMPARE(pages().page_count(), 2);
    // The first page stays in front even though another was opened after it. That second page is
    // therefore read from its slot and not from the editor.
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("<P>one\r\n"));
    QCOMPARE(pages().page(2).page_text.bytes(), QByteArray("<P>two\n"));
    // The name comes from the file name without its folder, while page_file_path holds the full
    // path.
    QCOMPARE(pages().page(1).page_name, QStringLiteral("first.htm"));
    QCOMPARE(pages().page(2).page_name, QStringLiteral("second.htm"));
    QCOMPARE(pages().page(2).page_file_path, second);
    QVERIFY(QFile::exists(first));  // taken as a copy: the file manager keeps the files
    QCOMPARE(messages_->boxes.size(), 0);
}

void test_view_settings::dropped_project_opens_as_a_project() {
    QVERIFY(file_io::write_from_scratch(folder_ + QStringLiteral("/p1.htm"), "page one"));
    QVERIFY(file_io::write_from_scratch(folder_ + QStringLiteral("/p2.htm"), "page two"));
    const QString project = folder_ + QStringLiteral("/site.zkj");
    QVERIFY(file_io::write_from_scratch(
        project, record_field("Home", 50) + record_field("p1.htm", 50) + record_field("Next", 50) +
                     record_field("p2.htm", 50)));
    // Tags hidden when the drop comes: they come back first, as for Open Project.
    window_->editor()->set_text_bytes("<B>kept</B>");
    pages().store_page();
    trigger("hidetags");
    QVERIFY(pages().tags_hidden());
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(project)});
    QVERIFY(drop_on_window(data, Qt::CopyAction));
    delete data;
    QVERIFY(!pages().tags_hidden());
    QCOMPARE(pages().page_count(), 2);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("Home"));
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("page one"));
    QCOMPARE(pages().page(2).page_text.bytes(), QByteArray("page two"));
}

// A drop replaces the current page (web pages) or every page (a project): over unsaved text
// it asks first, as Open Web Page and Open Project do, and No leaves every page as it was.
void test_view_settings::drops_over_unsaved_pages_ask_first_data() {
    QTest::addColumn<bool>("project");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("web pages, No") << false << QMessageBox::No;
    QTest::newRow("web pages, Yes") << false << QMessageBox::Yes;
    // With a project in the drop every page is at stake, yet only one question may come for both
    // files.
    QTest::newRow("a project and a page, No") << true << QMessageBox::No;
    QTest::newRow("a project and a page, Yes") << true << QMessageBox::Yes;
}

void test_view_settings::drops_over_unsaved_pages_ask_first() {
    QFETCH(bool, project);
    QFETCH(QMessageBox::StandardButton, answer);
    const QString page = folder_ + QStringLiteral("/dropped.htm");
    const QString site = folder_ + QStringLiteral("/dropped.zkj");
    QVERIFY(file_io::write_from_scratch(page, "dropped page"));
    QVERIFY(file_io::write_from_scratch(
        site, record_field("Only", 50) + record_field("dropped.htm", 50)));
    // Page 1 is saved, page 2 (shown) holds typed text.
    pages().switch_to_page(pages().append_page());
    // The name appears in the question as "Web Page 2 - mine", which ties the warning to this page
    // and not to page 1.
    pages().page(2).page_name = QStringLiteral("mine");
    // The text is set in the editor only, with no store_page after it, and still has to count as
    // an unsaved change.
    window_->editor()->set_text_bytes("typed, never saved");
    // The answer is queued before the drop, because the question is asked while the drop is being
    // handled.
    messages_->answers << answer;
    auto* data = new QMimeData;
    QList<QUrl> urls{QUrl::fromLocalFile(page)};
    if (project) urls.prepend(QUrl::fromLocalFile(site));
    data->setUrls(urls);
    QVERIFY(drop_on_window(data, Qt::CopyAction));
    delete data;
    // One box exactly: the saved page 1 is not asked about, and the dropped files do not each ask.
    QCOMPARE(messages_->boxes.size(), 1);
    const message_box::request& box = messages_->boxes[0];
    // The title is that of the menu command the drop acts as; a project among the files makes it
    // Open Project.
    QCOMPARE(box.title, QLatin1String(project ? "Open Project" : "Open Web Page"));
    QCOMPARE(box.text, QStringLiteral("These pages have unsaved changes that will be lost:\n\n"
                                      "Web Page 2 - mine\n\nDo you want to continue?"));
    // No is the default, so an Enter pressed without reading keeps the typed text.
    QCOMPARE(box.default_button, QMessageBox::No);
    if (answer == QMessageBox::No) {
        QCOMPARE(pages().page_count(), 2);
        QCOMPARE(pages().current_page(), 2);
        QCOMPARE(window_->editor()->text_bytes(), QByteArray("typed, never saved"));
        // An empty path shows that the refused file was not attached to the page, which would send
        // the next Save to it.
        QVERIFY(pages().page(2).page_file_path.isEmpty());
        return;
    }
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("dropped page"));
    // The project's one page, and the page dropped with it in a page of its own; or the page
    // dropped in the place of the unsaved one.
    QCOMPARE(pages().page_count(), 2);
    // A project starts at its page 1, and the page dropped with it becomes page 2. Without a
    // project the dropped page takes the place of page 2, which was current, and page 1 stays.
    QCOMPARE(pages().current_page(), project ? 1 : 2);
    QCOMPARE(pages().page(project ? 1 : 2).page_name,
             QLatin1String(project ? "Only" : "dropped.htm"));
}

void test_view_settings::drops_of_text_or_moves_are_refused_data() {
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("web_address");
    QTest::addColumn<int>("actions");
    // Copying is allowed in this row, so the refusal can only come from the missing file URL.
    QTest::newRow("text") << true << false << int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("a web address") << false << true << int(Qt::CopyAction);
    // Here the file is a local one that would open if copied, so only the action offered speaks
    // against it.
    QTest::newRow("a file offered only to be moved") << false << false << int(Qt::MoveAction);
}

void test_view_settings::drops_of_text_or_moves_are_refused() {
    QFETCH(bool, text);
    QFETCH(bool, web_address);
    QFETCH(int, actions);
    const QString file = folder_ + QStringLiteral("/moved.htm");
    QVERIFY(file_io::write_from_scratch(file, "not opened"));
    window_->editor()->set_text_bytes("kept");
    pages().store_page();
    auto* data = new QMimeData;
    if (text) {
        data->setText(QStringLiteral("dropped text"));
    } else {
        data->setUrls({web_address ? QUrl(QStringLiteral("https://example.org/"))
                                   : QUrl::fromLocalFile(file)});
    }
    QVERIFY(!drop_on_window(data, Qt::DropActions(actions)));
    delete data;
    test_support::run_queued_events();
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("kept"));
    QCOMPARE(pages().page_count(), 1);
    QVERIFY(QFile::exists(file));
}

QTEST_MAIN(test_view_settings)
#include "test_view_settings.moc"
