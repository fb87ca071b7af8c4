// Real input in a real X server: the test runs the main window on the xcb platform and sends
// itself key presses, clicks and drags through the X server's XTest extension, exactly as a
// keyboard and a mouse would. After every step the editor's widget, its rope and the page's
// slot must hold the same text; the editor's own self-check runs after every input event.
//
// ELVARIN_INPUT_SEED=<n> replays one random run; ELVARIN_INPUT_ROUNDS=<n> repeats every key
// combination n times (default 3); ELVARIN_INPUT_TRACE=1 prints each step before it runs, to
// find the one a fatal self-check ended. Run alone: tests/e2e/under_xvfb.sh <this program>.

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "editor/page_editor.h"
#include "editor/view_settings.h"
#include "files/file_io.h"
#include "files/recovery.h"
#include "files/user_settings.h"
#include "kit/commands.h"
#include "main_window/find_in_project_window.h"
#include "main_window/keeping_notice.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

// Last, and without the macros that clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef None
#undef Bool
#undef Status
#undef Unsorted

using namespace main_module;

namespace {

// Another program's window that takes text dropped on it, accepting the move it is offered.
class drop_target : public QWidget {
  public:
    drop_target() {
        setObjectName(QStringLiteral("drop_target"));
        setWindowTitle(QStringLiteral("drop target"));
        setAcceptDrops(true);
    }
    QString dropped;
    Qt::DropAction action = Qt::IgnoreAction;
    int drops = 0;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        dropped = event->mimeData()->text();
        ++drops;
        event->acceptProposedAction();
        action = event->dropAction();
    }
};

// A file manager's window: a drag from it offers a file, as a copy or a move.
class file_source : public QWidget {
  public:
    file_source() {
        setObjectName(QStringLiteral("file_source"));
        setWindowTitle(QStringLiteral("file source"));
    }
    QString file;
    Qt::DropAction result = Qt::IgnoreAction;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || file.isEmpty()) return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }
};

// Counts the step markers the test sends itself after each step's input: the X server
// delivers them after the input, so a marker seen means the input before it has arrived.
class marker_filter : public QAbstractNativeEventFilter {
  public:
    explicit marker_filter(xcb_atom_t atom) : atom_(atom) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        if (static_cast<const xcb_client_message_event_t*>(message)->type != atom_) return false;
        ++seen;
        return true;
    }
    int seen = 0;

  private:
    xcb_atom_t atom_;
};

struct key_combination {
    KeySym key;
    int modifiers;  // bits: 1 Shift, 2 Ctrl, 4 Alt, 8 Super
};

QString describe(const key_combination& combination) {
    QString name;
    const char* names[] = {"Shift+", "Ctrl+", "Alt+", "Super+"};
    for (int bit = 0; bit < 4; ++bit) {
        if (combination.modifiers & (1 << bit)) name += QLatin1String(names[bit]);
    }
    return name + QString::fromLatin1(XKeysymToString(combination.key));
}

// The menu shortcuts that open a modal dialog or end the run; every other key combination,
// menu shortcuts included, is sent.
bool opens_modal_dialog(const key_combination& combination) {
    if (combination.modifiers != 2) return false;
    switch (combination.key) {
        case XK_o:  // Open Web Page
        case XK_s:  // Save Web Page (a page without a file asks for one)
        case XK_a:  // Add New Web Page
        case XK_r:  // Rename Web Page
        case XK_j:  // Open Project
        case XK_k:  // Save Project As...
        case XK_p:  // Print
        case XK_w:  // Web Browsers
        case XK_f:  // Find/Replace
        case XK_g:  // Go To Line...
        case XK_q:  // Exit
            return true;
        default:
            return false;
    }
}

}  // namespace

class test_real_input : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void ctrl_digit_inserts_nothing();
    void drag_out_is_a_copy();
    void alt_types_nothing_altgr_types();
    void zoom_and_go_to_line_keys();
    void f10_opens_the_first_menu();
    void find_in_project_by_keys();
    void a_key_closes_the_splash();
    void a_file_dropped_from_another_program_opens();
    void tag_keys();
    void completion_keys();
    void dialogs_from_the_menu_bar_give_the_keys_back_data();
    void dialogs_from_the_menu_bar_give_the_keys_back();
    void a_keeping_warning_takes_no_key();
    void a_page_comes_back_scrolled_as_it_was_left_data();
    void a_page_comes_back_scrolled_as_it_was_left();
    void up_after_typing_goes_from_the_new_column_data();
    void up_after_typing_goes_from_the_new_column();
    void clicks_land_on_the_same_bytes_in_both_views();
    void random_input_data();
    void random_input();

  private:
    // Sends the step's input (already queued on the test's X connection) and waits until the
    // editor has handled it, with everything it queued for itself.
    void finish_step();
    void press_combination(const key_combination& combination);
    void type_keys(const QList<KeySym>& keys);
    void move_to(QPoint global);
    void click(QPoint global, int button, int count);
    void drag(QPoint from, QPoint to);
    QPoint point_of(qsizetype position) const;
    QRect text_area() const;
    void focus_editor();

    Display* display_ = nullptr;
    std::unique_ptr<marker_filter> markers_;
    int sent_markers_ = 0;
    Atom marker_atom_ = 0;
    std::unique_ptr<main_window> window_;
    std::unique_ptr<drop_target> target_;
    QTimer* watchdog_ = nullptr;
    std::unique_ptr<test_support::message_recorder> messages_;
    QString unexpected_window_;
};

void test_real_input::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QSKIP("needs an X server (run under Xvfb on the xcb platform)");
    }
    display_ = XOpenDisplay(nullptr);
    QVERIFY(display_);
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    QVERIFY2(XTestQueryExtension(display_, &event_base, &error_base, &major, &minor),
             "the X server has no XTest extension");
    marker_atom_ = XInternAtom(display_, "ELVARIN_TEST_STEP", False);
    markers_ = std::make_unique<marker_filter>(xcb_atom_t(marker_atom_));
    QCoreApplication::instance()->installNativeEventFilter(markers_.get());
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
    // A modal window no step should open: noted and closed, so the run goes on to report it.
    watchdog_ = new QTimer(this);
    connect(watchdog_, &QTimer::timeout, this, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            unexpected_window_ = modal->objectName();
            modal->close();
        }
    });
}

void test_real_input::init() {
    watchdog_->start(50);
    user_settings::open().remove(QStringLiteral("view"));  // the view of a first start
    messages_ = std::make_unique<test_support::message_recorder>();
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->move(0, 0);
    window_->show();
    target_ = std::make_unique<drop_target>();
    target_->setGeometry(window_->frameGeometry().right() + 40, 40, 300, 300);
    target_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QVERIFY(QTest::qWaitForWindowExposed(target_.get()));
    focus_editor();
    unexpected_window_.clear();
}

void test_real_input::cleanup() {
    page_editor::set_long_line_threshold(page_editor::default_long_line_threshold);
    XTestFakeButtonEvent(display_, 1, False, 0);
    finish_step();
    target_.reset();
    window_.reset();
    messages_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_real_input::cleanupTestCase() {
    if (markers_) QCoreApplication::instance()->removeNativeEventFilter(markers_.get());
    if (display_) XCloseDisplay(display_);
}

void test_real_input::focus_editor() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QVERIFY(test_support::focus(window_->editor()));
}

void test_real_input::finish_step() {
    XEvent marker{};
    marker.xclient.type = ClientMessage;
    marker.xclient.window = window_ ? Window(window_->winId()) : DefaultRootWindow(display_);
    marker.xclient.message_type = marker_atom_;
    marker.xclient.format = 32;
    XSendEvent(display_, marker.xclient.window, False, NoEventMask, &marker);
    XFlush(display_);
    ++sent_markers_;
    QElapsedTimer waited;
    waited.start();
    while (markers_->seen < sent_markers_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (waited.elapsed() > 10000) QFAIL("the X server never delivered the step's input");
    }
    test_support::run_queued_events();
}

void test_real_input::press_combination(const key_combination& combination) {
    const KeySym modifier_keys[] = {XK_Shift_L, XK_Control_L, XK_Alt_L, XK_Super_L};
    for (int bit = 0; bit < 4; ++bit) {
        if (combination.modifiers & (1 << bit)) {
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier_keys[bit]), True, 0);
        }
    }
    const KeyCode code = XKeysymToKeycode(display_, combination.key);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    for (int bit = 3; bit >= 0; --bit) {
        if (combination.modifiers & (1 << bit)) {
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier_keys[bit]), False, 0);
        }
    }
}

void test_real_input::type_keys(const QList<KeySym>& keys) {
    for (const KeySym key : keys) press_combination({key, 0});
    finish_step();
}

void test_real_input::move_to(QPoint global) {
    XTestFakeMotionEvent(display_, -1, global.x(), global.y(), 0);
}

void test_real_input::click(QPoint global, int button, int count) {
    move_to(global);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(display_, unsigned(button), True, 0);
        XTestFakeButtonEvent(display_, unsigned(button), False, 0);
    }
}

void test_real_input::drag(QPoint from, QPoint to) {
    move_to(from);
    XTestFakeButtonEvent(display_, 1, True, 0);
    for (int i = 1; i <= 8; ++i) move_to(from + (to - from) * i / 8);
    move_to(to);
    XTestFakeButtonEvent(display_, 1, False, 0);
}

QPoint test_real_input::point_of(qsizetype position) const {
    const QRect box = window_->editor()->character_rect(position);
    return QPoint(box.left() + 2, box.center().y());
}

QRect test_real_input::text_area() const {
    QWidget* surface = window_->editor()->shown_surface();
    return QRect(surface->mapToGlobal(QPoint(0, 0)), surface->size());
}

// Type "hello world", Home, Ctrl+1, "X": the page holds "Xhello world".
void test_real_input::ctrl_digit_inserts_nothing() {
    type_keys({XK_h, XK_e, XK_l, XK_l, XK_o, XK_space, XK_w, XK_o, XK_r, XK_l, XK_d, XK_Home});
    press_combination({XK_1, 2});
    press_combination({XK_period, 2});
    press_combination({XK_a, 8});
    type_keys({XK_x});
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("xhello world"));
    QCOMPARE(window_->editor()->text().bytes(), QByteArray("xhello world"));
    QCOMPARE(pages().current().page_text.bytes(), QByteArray("xhello world"));
}

// A selection dragged into another program's window is copied there and stays in the editor.
void test_real_input::drag_out_is_a_copy() {
    page_editor* editor = window_->editor();
    editor->set_text_bytes("hello world");
    editor->select_range(0, 5);
    drag(point_of(2), target_->mapToGlobal(target_->rect().center()));
    finish_step();
    QCOMPARE(target_->drops, 1);
    QCOMPARE(target_->dropped, QStringLiteral("hello"));
    QCOMPARE(target_->action, Qt::CopyAction);
    QCOMPARE(editor->selection_start(), qsizetype(0));
    QCOMPARE(editor->selection_length(), qsizetype(5));
    QCOMPARE(editor->text_bytes(), QByteArray("hello world"));
    QCOMPARE(editor->text().bytes(), QByteArray("hello world"));
    QCOMPARE(editor->find_fault(), QString());
}

// Alt with a key that no menu title answers types nothing (Alt+X, Alt+D, Alt+H and Alt+Q
// typed their letters); with a layout that has AltGr, AltGr still types its characters.
void test_real_input::alt_types_nothing_altgr_types() {
    const auto press_with = [this](KeySym modifier, KeySym key) {
        const KeyCode held = XKeysymToKeycode(display_, modifier);
        QVERIFY(held != 0);
        XTestFakeKeyEvent(display_, held, True, 0);
        press_combination({key, 0});
        XTestFakeKeyEvent(display_, held, False, 0);
    };
    page_editor* editor = window_->editor();
    for (const KeySym letter : {XK_x, XK_d, XK_h, XK_q}) press_with(XK_Alt_L, letter);
    type_keys({XK_a});
    QCOMPARE(editor->text_bytes(), QByteArray("a"));
    QCOMPARE(pages().current().history.undo_depth(), 2);  // only "a" left an Undo level

    if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty()) {
        QSKIP("setxkbmap (x11-xkb-utils) is not installed: no layout with AltGr");
    }
    // German: AltGr+Q is @, AltGr+E the euro sign. The layout goes back whatever happens.
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("de")}), 0);
    struct us_layout_again {
        ~us_layout_again() {
            QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
        }
    } us_again;
    finish_step();  // the editor has the new layout before the keys come
    press_with(XK_ISO_Level3_Shift, XK_q);
    press_with(XK_ISO_Level3_Shift, XK_e);
    press_with(XK_Alt_L, XK_q);
    type_keys({XK_b});
    QCOMPARE(editor->text_bytes(), QByteArray("a@&#8364;b"));
    QCOMPARE(editor->text().bytes(), QByteArray("a@&#8364;b"));
    QCOMPARE(pages().current().page_text.bytes(), QByteArray("a@&#8364;b"));
}

// Ctrl++ (Shift and =), Ctrl+=, Ctrl with the keypad +, Ctrl+- and Ctrl+0 zoom as Ctrl with
// the wheel does; Ctrl+G, a number and Enter put the caret at the start of that line.
void test_real_input::zoom_and_go_to_line_keys() {
    page_editor* editor = window_->editor();
    editor->set_text_bytes("one\r\ntwo\r\nthree\r\nfour");
    const auto zoom = [editor] {
        return int(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    };
    const QList<QPair<key_combination, int>> steps = {{{XK_equal, 1 | 2}, 1},   {{XK_equal, 2}, 2},
                                                      {{XK_KP_Add, 2}, 3},      {{XK_minus, 2}, 2},
                                                      {{XK_KP_Subtract, 2}, 1}, {{XK_0, 2}, 0}};
    for (const auto& [combination, expected] : steps) {
        press_combination(combination);
        finish_step();
        QVERIFY2(zoom() == expected, qPrintable(describe(combination) + QStringLiteral(": zoom ") +
                                                QString::number(zoom())));
    }
    QCOMPARE(editor->text_bytes(), QByteArray("one\r\ntwo\r\nthree\r\nfour"));

    watchdog_->stop();  // the dialog is wanted here
    bool typed = false;
    test_support::when_shown(QStringLiteral("go_to_line"), [this, &typed](QWidget* dialog) {
        // The box takes the focus as the dialog's activation ends: keys sent before that go to
        // the dialog itself.
        QVERIFY(
            test_support::wait_for_focus(dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))));
        for (const KeySym key : {XK_BackSpace, XK_3, XK_Return}) press_combination({key, 0});
        XFlush(display_);
        typed = true;
        // The keys arrive through the X server: the dialog ends when Return reaches it.
        QTRY_VERIFY(!dialog->isVisible());
    });
    press_combination({XK_g, 2});
    finish_step();
    QTRY_VERIFY(typed);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(editor->selection_start(), qsizetype(10));
    QCOMPARE(editor->text_bytes(), QByteArray("one\r\ntwo\r\nthree\r\nfour"));
}

// Ctrl+Shift+F opens Find in Project with the find box ready; "needle" and Enter list the
// matches of both pages with the list ready for the keys; Down and Enter show the second page
// with its match selected, and the editor has the keys: a typed x replaces the match.
void test_real_input::find_in_project_by_keys() {
    window_->editor()->set_text_bytes("one needle\r\ntwo");
    pages().store_page();
    pages().resize(2);
    pages().page(2).page_text = text_rope(QByteArray("a\r\nneedle b"));
    press_combination({XK_f, 1 | 2});
    finish_step();
    auto* find = window_->findChild<find_in_project_window*>(QStringLiteral("find_in_project"));
    QVERIFY(find);
    QTRY_VERIFY(find->isVisible());
    QVERIFY(test_support::wait_for_focus(find->findChild<QLineEdit*>(QStringLiteral("Text1"))));
    type_keys({XK_n, XK_e, XK_e, XK_d, XK_l, XK_e, XK_Return});
    QTRY_VERIFY(!find->running());
    auto* list = find->findChild<QTreeView*>(QStringLiteral("List1"));
    QCOMPARE(list->model()->rowCount(), 2);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    type_keys({XK_Down, XK_Return});
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(window_->editor()->selection_start(), qsizetype(3));
    QCOMPARE(window_->editor()->selected_bytes(), QByteArray("needle"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window_->editor()));
    type_keys({XK_x});
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("a\r\nx b"));
    QCOMPARE(pages().page(1).page_text.bytes(), QByteArray("one needle\r\ntwo"));
}

// F10 opens the first menu; Escape twice goes back to the editor, which still types.
void test_real_input::f10_opens_the_first_menu() {
    QMenu* file = window_->findChild<QMenu*>(QStringLiteral("file"));
    press_combination({XK_F10, 0});
    finish_step();
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(window_->menu_bars().first()->activeAction()->objectName(), QStringLiteral("file"));
    type_keys({XK_Escape});  // one step each: the menu lets the keyboard go between them
    QTRY_VERIFY(!file->isVisible());
    type_keys({XK_Escape});
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window_->editor()));
    type_keys({XK_a});
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("a"));
}

// The splash shown at the start goes with a key, as with a click.
void test_real_input::a_key_closes_the_splash() {
    window_.reset();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = false;
    watchdog_->stop();
    bool pressed = false;
    test_support::when_shown(QStringLiteral("start_up"), [this, &pressed](QWidget* splash) {
        QVERIFY(QTest::qWaitForWindowActive(splash));
        press_combination({XK_space, 0});
        XFlush(display_);
        pressed = true;
        // A splash the key left open fails here, and when_shown then closes it.
        QTRY_VERIFY2(!splash->isVisible(), "the key left the splash open");
    });
    window_->move(0, 0);
    window_->show();
    QTRY_VERIFY(pressed);
    QTRY_VERIFY(splash::start_up_shown);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(window_->editor()->text_bytes(), QByteArray());
}

// A file dragged from another program's window and dropped onto the editor opens into the
// page; the drop is a copy, so the other program keeps its file.
void test_real_input::a_file_dropped_from_another_program_opens() {
    const QString file = QDir::currentPath() + QStringLiteral("/dropped.htm");
    QVERIFY(file_io::write_from_scratch(file, "<P>dropped\r\n"));
    file_source source;
    source.file = file;
    source.setGeometry(target_->geometry().translated(0, target_->height() + 40));
    source.show();
    QVERIFY(QTest::qWaitForWindowExposed(&source));
    drag(source.mapToGlobal(source.rect().center()), text_area().center());
    finish_step();
    QTRY_COMPARE(window_->editor()->text_bytes(), QByteArray("<P>dropped\r\n"));
    QCOMPARE(pages().current().page_name, QStringLiteral("dropped.htm"));
    QCOMPARE(source.result, Qt::CopyAction);
    QVERIFY(QFile::exists(file));
    QCOMPARE(window_->editor()->find_fault(), QString());
}

// Ctrl+M, Ctrl+E and F7 as keys of a keyboard: to the matching tag and back, the element
// around the caret and the one around that, and Check Tags with Enter on its row.
// The completion list by real keys: it shows and filters as the letters come, the editor keeps
// the keyboard, Tab and Enter take an entry, Escape closes it, and typing goes through it.
void test_real_input::completion_keys() {
    page_editor* editor = window_->editor();
    editor->set_text_bytes("<p></p>");
    editor->set_selection_start(3);
    const auto* list = window_->findChild<QListWidget*>(QStringLiteral("completion_list"));
    QVERIFY(list);
    type_keys({XK_less, XK_d, XK_i});
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->item(0)->text(), QStringLiteral("dialog"));
    QVERIFY(editor->hasFocus());
    type_keys({XK_v});
    QTRY_COMPARE(list->item(0)->text(), QStringLiteral("div"));
    press_combination({XK_Tab, 0});
    finish_step();
    QCOMPARE(editor->text_bytes(), QByteArray("<p><div</p>"));
    QVERIFY(!list->isVisible());
    // After a blank, the attributes; Escape closes the list and types nothing.
    type_keys({XK_space, XK_c, XK_l});
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->item(0)->text(), QStringLiteral("class"));
    press_combination({XK_Escape, 0});
    finish_step();
    QVERIFY(!list->isVisible());
    // Typing through: the list reopens as the word goes on and Enter takes it.
    type_keys({XK_a});
    QTRY_VERIFY(list->isVisible());
    press_combination({XK_Return, 0});
    finish_step();
    QCOMPARE(editor->text_bytes(), QByteArray("<p><div class</p>"));
    press_combination({XK_greater, 1});  // with Shift, where the layout has it
    finish_step();
    QVERIFY(!list->isVisible());
    QCOMPARE(editor->text_bytes(), QByteArray("<p><div class></p>"));
    QCOMPARE(editor->find_fault(), QString());
}

void test_real_input::tag_keys() {
    page_editor* editor = window_->editor();
    const QByteArray page = "<DIV>\r\n<div>in</div>\r\n<P>one\r\n<b><i>x</b></i>\r\n</div>";
    editor->set_text_bytes(page);
    editor->set_selection_start(1);
    press_combination({XK_m, 2});
    finish_step();
    QCOMPARE(editor->selection_start(), page.lastIndexOf("</div>"));
    press_combination({XK_m, 2});
    finish_step();
    QCOMPARE(editor->selection_start(), qsizetype(0));
    editor->set_selection_start(page.indexOf("in<"));
    press_combination({XK_e, 2});
    finish_step();
    QCOMPARE(editor->selected_bytes(), QByteArray("<div>in</div>"));
    press_combination({XK_e, 2});
    finish_step();
    QCOMPARE(editor->selected_bytes(), page);
    editor->set_selection_start(0);
    press_combination({XK_F7, 0});
    finish_step();
    QWidget* check = nullptr;
    QTRY_VERIFY((check = window_->findChild<QWidget*>(QStringLiteral("check_tags"))) &&
                check->isVisible());
    QTRY_VERIFY(check->isActiveWindow());
    press_combination({XK_Return, 0});
    finish_step();
    QCOMPARE(editor->selection_start(), page.indexOf("</b>"));
    QCOMPARE(editor->text_bytes(), page);
    QCOMPARE(editor->find_fault(), QString());
    // F7 again and Escape: the keys come back to the editor (they went nowhere).
    editor->set_selection_start(0);
    press_combination({XK_F7, 0});
    finish_step();
    QTRY_VERIFY(check->isVisible() && check->isActiveWindow());
    press_combination({XK_Escape, 0});
    finish_step();
    QTRY_VERIFY(!check->isVisible());
    QTRY_VERIFY(window_->isActiveWindow());
    type_keys({XK_x});
    QCOMPARE(editor->text_bytes(), "x" + page);
    // Check Site (Shift+F7) and Escape: the same.
    press_combination({XK_F7, ShiftMask});
    finish_step();
    QWidget* site = nullptr;
    QTRY_VERIFY((site = window_->findChild<QWidget*>(QStringLiteral("check_site"))) &&
                site->isVisible() && site->isActiveWindow());
    press_combination({XK_Escape, 0});
    finish_step();
    QTRY_VERIFY(!site->isVisible());
    QTRY_VERIFY(window_->isActiveWindow());
    type_keys({XK_y});
    QCOMPARE(editor->text_bytes(), "xy" + page);
}

// A dialog opened from the menu bar with the keyboard (Alt, Right to its title, Enter) gives
// the keys back to the editor when it closes: the next key typed lands where the caret
// keystrokes put it (it went to the menu bar and was lost).
void test_real_input::dialogs_from_the_menu_bar_give_the_keys_back_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QList<key_combination>>("keys");  // typed in the dialog; the last closes it
    QTest::addColumn<QByteArray>("page");              // after "@" is typed in the editor
    QTest::newRow("hyperlink, OK")
        << QStringLiteral("hyperlink") << QStringLiteral("hyperlink_tag")
        << QList<key_combination>{{XK_h, 1}, {XK_o, 0}, {XK_m, 0}, {XK_e, 0}, {XK_Return, 0}}
        << QByteArray("<A>Home@</A>");
    QTest::newRow("color, Cancel") << QStringLiteral("color") << QStringLiteral("color_tag")
                                   << QList<key_combination>{{XK_Escape, 0}} << QByteArray("@");
    QTest::newRow("image, Cancel") << QStringLiteral("image") << QStringLiteral("image_tag")
                                   << QList<key_combination>{{XK_Escape, 0}} << QByteArray("@");
    QTest::newRow("special characters, Cancel")
        << QStringLiteral("specialchar") << QStringLiteral("char_tag")
        << QList<key_combination>{{XK_Escape, 0}} << QByteArray("@");
    QTest::newRow("frames, Cancel")
        << QStringLiteral("frames") << QStringLiteral("frame_constructor")
        << QList<key_combination>{{XK_Escape, 0}} << QByteArray("@");
}

void test_real_input::dialogs_from_the_menu_bar_give_the_keys_back() {
    QFETCH(QString, entry);
    QFETCH(QString, dialog);
    QFETCH(QList<key_combination>, keys);
    QFETCH(QByteArray, page);
    // Right steps from the first title to the entry's, on into the second row as the keys go.
    int steps = -1;
    int seen = 0;
    for (QMenuBar* bar : window_->menu_bars()) {
        if (!bar->isVisible()) continue;
        for (QAction* title : bar->actions()) {
            if (!title->isVisible() || title->isSeparator()) continue;
            if (title->objectName() == entry) steps = seen;
            ++seen;
        }
    }
    QVERIFY2(steps >= 0, qPrintable(entry));

    watchdog_->stop();  // the dialog is wanted here
    bool typed = false;
    test_support::when_shown(dialog, [&](QWidget* shown) {
        QTRY_VERIFY(shown->isActiveWindow() && QApplication::focusWidget() &&
                    shown->isAncestorOf(QApplication::focusWidget()));
        for (const key_combination& key : keys) press_combination(key);
        XFlush(display_);
        typed = true;
        QTRY_VERIFY(!shown->isVisible());
    });
    press_combination({XK_Alt_L, 0});
    for (int i = 0; i < steps; ++i) press_combination({XK_Right, 0});
    press_combination({XK_Return, 0});
    finish_step();
    QTRY_VERIFY(typed);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The window under the dialog is active again, with the editor's focus, before "@" is typed.
    QTRY_VERIFY(window_->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window_->editor()));
    press_combination({XK_2, 1});  // "@"
    finish_step();
    QCOMPARE(window_->editor()->text_bytes(), page);
    QCOMPARE(window_->editor()->find_fault(), QString());
}

// The journal finds out that the state folder cannot be written while the user types: what it
// says takes neither the focus nor a key, and every key typed reaches the page.
void test_real_input::a_keeping_warning_takes_no_key() {
    messages_.reset();  // a real box, were one shown
    const QByteArray state_home = qgetenv("XDG_STATE_HOME");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString in_the_way = QDir::currentPath() + QStringLiteral("/state_in_the_way");
    QFile plain(in_the_way);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    recovery::discard();
    qputenv("XDG_STATE_HOME", QFile::encodeName(in_the_way));
    qunsetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_STATE_HOME", state_home);
        qputenv("XDG_RUNTIME_DIR", runtime);
        recovery::discard();
        recovery::set_journal_timing({});
    });
    recovery::set_journal_timing({10, 20, 40});
    recovery::start_journal(window_.get());

    const QList<KeySym> letters = {XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h};
    QByteArray typed;
    QElapsedTimer waited;
    waited.start();
    const auto notice_shown = [this] {
        const QLabel* notice = keeping_notice::notice_of(window_->editor());
        return notice && notice->isVisible();
    };
    // Typing on, a key at a time, until the notice is there, and a few keys after it.
    int after = 0;
    while (after < 8 && waited.elapsed() < 10000) {
        if (notice_shown()) ++after;
        const KeySym key = letters[typed.size() % letters.size()];
        typed += char('a' + typed.size() % letters.size());
        type_keys({key});
    }
    QCOMPARE(window_->editor()->text_bytes(), typed);
    QVERIFY2(notice_shown(),
             qPrintable(QStringLiteral("no notice; a window: ") + unexpected_window_));
    QCOMPARE(unexpected_window_, QString());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window_->editor()));
    const QLabel* notice = keeping_notice::notice_of(window_->editor());
    QVERIFY2(notice->text().contains(in_the_way), qPrintable(notice->text()));
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
    // A click puts it away; the keys still go to the page.
    click(notice->mapToGlobal(notice->rect().center()), 1, 1);
    type_keys({XK_z});
    QTRY_VERIFY(!notice->isVisible());
    QCOMPARE(window_->editor()->text_bytes(), typed + 'z');
}

void test_real_input::a_page_comes_back_scrolled_as_it_was_left_data() {
    QTest::addColumn<bool>("long_lines");
    QTest::newRow("widget view") << false;
    QTest::newRow("long-line view") << true;
}

// Ctrl+PgDn to a long page, the caret on line 120 (as Go To Line puts it), Ctrl+PgUp and
// Ctrl+PgDn: the page comes back scrolled as it was, its caret in view.
void test_real_input::a_page_comes_back_scrolled_as_it_was_left() {
    QFETCH(bool, long_lines);
    if (long_lines) page_editor::set_long_line_threshold(100);
    page_editor* editor = window_->editor();
    QByteArray long_page = "<p>" + QByteArray(200, 'x') + "</p>\r\n";
    for (int line = 2; line <= 300; ++line)
        long_page += "line " + QByteArray::number(line) + "\r\n";
    pages().resize(2);
    pages().page(2).page_text = text_rope(long_page);
    editor->set_text_bytes("short");
    press_combination({XK_Next, 2});
    finish_step();
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(editor->long_lines_shown(), long_lines);
    const qsizetype caret = editor->line_start(119);
    editor->set_selection_start(caret);
    editor->show_caret(page_editor::caret_scroll::centred);
    const editor_view::scroll_position left = editor->scroll_position();
    QVERIFY(left.first_line > 100);
    press_combination({XK_Prior, 2});
    finish_step();
    QCOMPARE(pages().current_page(), 1);
    press_combination({XK_Next, 2});
    finish_step();
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(editor->caret(), caret);
    QCOMPARE(editor->scroll_position().first_line, left.first_line);
    QVERIFY(text_area().contains(point_of(caret)));
}

void test_real_input::up_after_typing_goes_from_the_new_column_data() {
    a_page_comes_back_scrolled_as_it_was_left_data();
}

// On the last line, End, "d" typed, Up three times and "x" typed: the "x" goes in at the
// column after the "d", on both views (lines of the same letters, so that a column is the
// same x on each).
void test_real_input::up_after_typing_goes_from_the_new_column() {
    QFETCH(bool, long_lines);
    if (long_lines) page_editor::set_long_line_threshold(4);
    page_editor* editor = window_->editor();
    editor->set_text_bytes("abcdefgh\r\nabcdefgh\r\nabcdefgh\r\nabc");
    QCOMPARE(editor->long_lines_shown(), long_lines);
    editor->set_selection_start(30);
    type_keys({XK_End, XK_d, XK_Up, XK_Up, XK_Up, XK_x});
    QCOMPARE(editor->text_bytes(), QByteArray("abcdxefgh\r\nabcdefgh\r\nabcdefgh\r\nabcd"));
    QCOMPARE(editor->find_fault(), QString());
}

// Clicks along a line of control characters (boxes with their names, DEL a character of the
// font): each lands on the same byte in the long-line view as in the widget's view.
void test_real_input::clicks_land_on_the_same_bytes_in_both_views() {
    page_editor* editor = window_->editor();
    const QByteArray text = QByteArrayLiteral(
        "a\x01\x02\x1b\x7f"
        "b\0c\x1f"
        "de\x7f\x7f"
        "fgh");
    QList<qsizetype> landed[2];
    for (const bool long_lines : {false, true}) {
        page_editor::set_long_line_threshold(long_lines ? 4
                                                        : page_editor::default_long_line_threshold);
        editor->set_text_bytes(text);
        QCOMPARE(editor->long_lines_shown(), long_lines);
        const QPoint start = point_of(0);
        // Far enough apart that no two clicks make a double click.
        for (int x = 0; x < 320; x += 9) {
            click(QPoint(start.x() - 2 + x, start.y()), 1, 1);
            finish_step();
            QCOMPARE(editor->anchor(), editor->caret());
            landed[long_lines] << editor->caret();
        }
    }
    QCOMPARE(landed[1], landed[0]);
    QVERIFY(landed[0].last() > 10);  // the clicks went along the whole line
    QCOMPARE(editor->find_fault(), QString());
}

// The same run on the widget's view and on the long-line view (its threshold lowered so that
// the page's lines are long ones; a page cut down to short lines goes back to the widget's view
// and comes back with the next long line).
// Each also on a page that begins with a doctype and holds a script, a style, a comment and an
// entity, the caret at its very start (a "&" typed there once aborted the widget's view).
void test_real_input::random_input_data() {
    QTest::addColumn<bool>("long_lines");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("wrapped");
    const QByteArray plain =
        "<HTML>\r\n<BODY>\r\n<P>Some \xe9 text,\nline two\rline three</P>\r\n"
        "</BODY>\r\n</HTML>\r\n";
    const QByteArray doctype =
        "<!DOCTYPE html>\r\n<html><head><script>var a = 'x'; // note\r\n</script>"
        "<style>p { color: red }</style></head>\r\n<body>&amp; <!-- c --> <b>x</b></body>"
        "</html>\r\n";
    QTest::newRow("widget view") << false << plain << false;
    QTest::newRow("long-line view") << true << plain << false;
    QTest::newRow("widget view, a page that begins with a doctype") << false << doctype << false;
    QTest::newRow("long-line view, a page that begins with a doctype") << true << doctype << false;
    // The caret keys on a wrapped page are the editor's own.
    QTest::newRow("widget view, Word Wrap on")
        << false
        << (plain + QByteArray("<P>a paragraph that wraps ").repeated(12) + "\r\n").repeated(3)
        << true;
}

void test_real_input::random_input() {
    QFETCH(bool, long_lines);
    QFETCH(QByteArray, page);
    QFETCH(bool, wrapped);
    if (long_lines) page_editor::set_long_line_threshold(12);
    const quint32 seed = test_support::random_seed("ELVARIN_INPUT_SEED");
    // The doctype page's run is one round: it is there for the keys typed at its start.
    const int rounds =
        page.startsWith("<!DOCTYPE")
            ? 1
            : std::max(1, test_support::environment_count("ELVARIN_INPUT_ROUNDS", 3));
    QRandomGenerator random(seed);

    // Every key of the main block and the keypad, and the editing and caret keys.
    QList<KeySym> keys;
    for (const char* name :
         {"1",      "2",           "3",           "4",         "5",           "6",
          "7",      "8",           "9",           "0",         "minus",       "equal",
          "q",      "w",           "e",           "r",         "t",           "y",
          "u",      "i",           "o",           "p",         "bracketleft", "bracketright",
          "a",      "s",           "d",           "f",         "g",           "h",
          "j",      "k",           "l",           "semicolon", "apostrophe",  "backslash",
          "z",      "x",           "c",           "v",         "b",           "n",
          "m",      "comma",       "period",      "slash",     "grave",       "space",
          "less",   "KP_0",        "KP_1",        "KP_2",      "KP_3",        "KP_4",
          "KP_5",   "KP_6",        "KP_7",        "KP_8",      "KP_9",        "KP_Decimal",
          "KP_Add", "KP_Subtract", "KP_Multiply", "KP_Divide", "KP_Enter",    "Num_Lock",
          "Tab",    "Return",      "BackSpace",   "Delete",    "Insert",      "Left",
          "Right",  "Up",          "Down",        "Home",      "End",         "Prior",
          "Next"}) {
        const KeySym key = XStringToKeysym(name);
        if (key != NoSymbol && XKeysymToKeycode(display_, key) != 0) keys << key;
    }
    QList<key_combination> combinations;
    QStringList excluded;
    for (int round = 0; round < rounds; ++round) {
        for (const KeySym key : keys) {
            for (int modifiers = 0; modifiers < 16; ++modifiers) {
                const key_combination combination{key, modifiers};
                if (opens_modal_dialog(combination)) {
                    if (round == 0) excluded << describe(combination);
                    continue;
                }
                combinations << combination;
            }
        }
    }
    std::shuffle(combinations.begin(), combinations.end(), random);

    page_editor* editor = window_->editor();
    if (wrapped) {
        view_settings settings = editor->shown_view_settings();
        settings.word_wrap = true;
        editor->apply_view_settings(settings);
    }
    pages().resize(2);
    pages().page(2).page_name = QStringLiteral("second");
    pages().page(2).page_text = text_rope(QByteArray("<P>the second page\r\n</P>"));
    editor->set_text_bytes(page);
    QCOMPARE(editor->long_lines_shown(), long_lines);
    // Counts the key releases that reach the editor: each stores the page in its slot.
    int releases = 0;
    struct release_counter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyRelease) ++*count;
            return false;
        }
    } counter;
    counter.count = &releases;
    editor->installEventFilter(&counter);

    const QStringList typed_texts = {QStringLiteral("a"),           QStringLiteral("\u00e9t\u00e9"),
                                     QStringLiteral("\u20ac"),      QStringLiteral("<B>"),
                                     QStringLiteral("\U0001F600x"), QStringLiteral("\r\n")};
    QSet<QString> covered;
    int steps = 0;
    int drags_out = 0;
    int changed = 0;
    int in_long_line_view = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    const auto random_point = [&] {
        const QRect area = text_area().adjusted(2, 2, -2, -2);
        return QPoint(area.left() + random.bounded(area.width()),
                      area.top() + random.bounded(area.height()));
    };
    const auto point_in_selection = [&] {
        const qsizetype start = editor->selection_start();
        const qsizetype length = editor->selection_length();
        if (length > 0) {
            const QPoint point = point_of(start + random.bounded(int(length)));
            if (text_area().contains(point)) return point;
        }
        return random_point();
    };
    for (qsizetype next_key = 0; next_key < combinations.size(); ++steps) {
        focus_editor();
        const text_rope before = editor->text();
        const int page_before = pages().current_page();
        const int count_before = pages().page_count();
        const int releases_before = releases;
        QString step;
        const int kind = random.bounded(100);
        if (kind < 55) {
            const key_combination combination = combinations[next_key++];
            step = describe(combination);
            covered.insert(step);
            press_combination(combination);
        } else if (kind < 65) {
            const int count = 1 + random.bounded(3);
            const int modifiers = random.bounded(4) == 0 ? 1 << random.bounded(3) : 0;
            step = QStringLiteral("click x%1 with modifiers %2").arg(count).arg(modifiers);
            const KeySym modifier_keys[] = {XK_Shift_L, XK_Control_L, XK_Alt_L};
            for (int bit = 0; bit < 3; ++bit) {
                if (modifiers & (1 << bit)) {
                    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier_keys[bit]),
                                      True, 0);
                }
            }
            click(random_point(), 1, count);
            for (int bit = 0; bit < 3; ++bit) {
                if (modifiers & (1 << bit)) {
                    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier_keys[bit]),
                                      False, 0);
                }
            }
        } else if (kind < 72) {
            const bool alt = random.bounded(3) == 0;
            step = alt ? QStringLiteral("alt+drag inside") : QStringLiteral("drag inside");
            if (alt) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Alt_L), True, 0);
            drag(random.bounded(2) ? point_in_selection() : random_point(), random_point());
            if (alt) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Alt_L), False, 0);
        } else if (kind < 76) {
            step = QStringLiteral("drag out");
            ++drags_out;
            drag(point_in_selection(),
                 target_->mapToGlobal(
                     QPoint(random.bounded(target_->width()), random.bounded(target_->height()))));
        } else if (kind < 81) {
            step = QStringLiteral("middle click");
            click(random_point(), 2, 1);
        } else if (kind < 87) {
            step = QStringLiteral("input method commit");
            QInputMethodEvent commit;
            commit.setCommitString(typed_texts[random.bounded(typed_texts.size())]);
            QApplication::sendEvent(editor, &commit);
        } else if (kind < 93) {
            step = QStringLiteral("paste");
            QApplication::clipboard()->setText(typed_texts[random.bounded(typed_texts.size())] +
                                               QStringLiteral("\npasted"));
            commands::action(QStringLiteral("paste"))->trigger();
        } else {
            const bool back = pages().current_page() == 2;
            step = back ? QStringLiteral("Back") : QStringLiteral("Next");
            QPushButton* button = back ? window_->back_button() : window_->next_button();
            click(button->mapToGlobal(button->rect().center()), 1, 1);
        }
        if (qEnvironmentVariableIsSet("ELVARIN_INPUT_TRACE"))
            qInfo("step %d: %s", steps, qPrintable(step));
        finish_step();
        const QString where =
            QStringLiteral("seed %1, step %2 (%3)").arg(seed).arg(steps).arg(step);
        QVERIFY2(unexpected_window_.isEmpty(),
                 qPrintable(where + QStringLiteral(": opened ") + unexpected_window_));
        QVERIFY2(editor->find_fault().isEmpty(),
                 qPrintable(where + QStringLiteral(": ") + editor->find_fault()));
        QVERIFY2(target_->action != Qt::MoveAction,
                 qPrintable(where + QStringLiteral(": moved out")));
        const QByteArray shown = editor->text_bytes();
        QVERIFY2(editor->text().bytes() == shown, qPrintable(where));
        if (pages().page_count() != count_before) {
            QVERIFY2(pages().current().page_text == shown,
                     qPrintable(where + QStringLiteral(": page shown")));
        } else if (pages().current_page() != page_before) {
            QVERIFY2(pages().page(page_before).page_text == before,
                     qPrintable(where + QStringLiteral(": page left")));
            QVERIFY2(pages().current().page_text == shown,
                     qPrintable(where + QStringLiteral(": page shown")));
        } else if (releases != releases_before) {
            QVERIFY2(pages().current().page_text == shown,
                     qPrintable(where + QStringLiteral(": page slot")));
        }
        if (!(editor->text() == before) || pages().current_page() != page_before) ++changed;
        if (editor->long_lines_shown()) ++in_long_line_view;
        if (pages().page_count() < 2) {  // Ctrl+D deleted the second page: the run keeps two
            pages().resize(2);
            pages().page(2).page_name = QStringLiteral("second");
            pages().page(2).page_text = text_rope(QByteArray("again"));
        }
    }
    editor->removeEventFilter(&counter);
    if (long_lines) QVERIFY(in_long_line_view > steps / 2);
    qInfo(
        "random input: %d steps in %lld ms, %lld of %lld key combinations (%lld keys x 16 "
        "modifier sets, less %lld menu shortcuts that open a modal dialog: %s), %d steps "
        "changed the text shown, %d ended in the long-line view, %d drags out, %d drops",
        steps, elapsed.elapsed(), qlonglong(covered.size()),
        qlonglong(keys.size() * 16 - excluded.size()), qlonglong(keys.size()),
        qlonglong(excluded.size()), qPrintable(excluded.join(QLatin1Char(' '))), changed,
        in_long_line_view, drags_out, target_->drops);
}

QTEST_MAIN(test_real_input)
#include "test_real_input.moc"
