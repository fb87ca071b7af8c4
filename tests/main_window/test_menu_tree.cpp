// The menu tree as the user sees it, and the fixed tag commands run through their real actions.

#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <csignal>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/menu_tree.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

// "caption|shortcut" for every entry of a menu, separators as "-".
QStringList describe(const QList<QAction*>& actions) {
    // Each item is name, caption and shortcut joined by bars, so an entry without a shortcut ends
    // in a bare bar, as in "file|&File|". Captions keep their ampersand. Separators become "-",
    // which lets a plain list comparison check grouping as well as order.
    QStringList items;
    for (const QAction* action : actions) {
        if (action->isSeparator()) {
            items << QStringLiteral("-");
        } else {
            // shortcut() gives only the first key of an action, so a second key never shows up
            // here and needs its own check through shortcuts(). toString() uses Qt's portable form
            // by default, which keeps the expected strings independent of the platform's own key
            // names.
            items << action->objectName() + QLatin1Char('|') + action->text() + QLatin1Char('|') +
                         action->shortcut().toString();
        }
    }
    return items;
}

}  // namespace

// Every test runs against a main window built afresh by init() and dropped by cleanup(). Tests
// reach entries either through the window's children or by name through commands, whose handlers
// and actions are shared by the whole process and must therefore go when their window goes. The
// _data slots feed rows to the slot of the same name, which runs once per row.
class test_menu_tree : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void bar_in_order();
    void file_and_edit_menus_in_order();
    void starting_states();
    void every_entry_has_its_name();
    void fixed_commands_data();
    void fixed_commands();
    void document_skeletons_data();
    void document_skeletons();
    void every_command_entry_has_its_handler();
    void handlers_go_with_their_window();
    void a_name_without_handler_stops_the_editor_data();
    void a_name_without_handler_stops_the_editor();

  private:
    // Sole owner of the window under test. Some tests reset it early to see what goes with it, and
    // cleanup() then resets a null pointer, which does nothing.
    std::unique_ptr<main_window> window_;
};

void test_menu_tree::initTestCase() {
    // Relative paths used by any later test resolve inside this temporary directory, not in the
    // directory the test was started from.
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

void test_menu_tree::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
}

void test_menu_tree::cleanup() {
    window_.reset();
}

void test_menu_tree::bar_in_order() {
    // Hidden entries belong to the list too: restoretags starts out invisible, yet actions() still
    // returns it.
    const QStringList expected = {
        "file|&File|",        "edit|&Edit|",         "docstructure|Document|",
        "headings|Headings|", "font|Font Styles|",   "hyperlink|Hyperlink|",
        "color|Color|",       "image|Image|",        "listelements|List|",
        "table|Table|",       "formelements|Form|",  "specialchar|Special Characters|",
        "frames|Frames|",     "hidetags|Hide Tags|", "restoretags|Restore Tags|",
        "preview|Preview|",   "help4|Help|"};
    QList<QAction*> bar;
    // The bar is spread over several QMenuBar rows. Joining their actions row by row gives the
    // order in which the user reads them.
    for (QMenuBar* row : window_->menu_bars()) bar += row->actions();
    QCOMPARE(describe(bar), expected);

    // Shown at its fixed width, every entry of the bar can be seen: none is pushed off the end.
    window_->show();
    // The geometry asked for below is only meaningful once the window has been laid out on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    for (QMenuBar* row : window_->menu_bars()) {
        for (QAction* entry : row->actions()) {
            // A hidden entry takes no room in its row, so its geometry says nothing about fitting.
            if (!entry->isVisible()) continue;
            // QRect::right() is the last column inside the rectangle, hence the strict comparison:
            // an entry at x 700 that is 100 wide has right 799 and just fits a row 800 wide.
            QVERIFY2(row->actionGeometry(entry).right() < row->width(),
                     qPrintable(entry->objectName()));
        }
    }
    // Showing the window may move entries from one row to another, so the rows are read again
    // instead of reusing the list from before.
    bar.clear();
    for (QMenuBar* row : window_->menu_bars()) bar += row->actions();
    QCOMPARE(describe(bar), expected);  // the order survives the wrapping
}

void test_menu_tree::file_and_edit_menus_in_order() {
    const QStringList file = {"new|New|Ctrl+N",
                              "open|Open Web Page|Ctrl+O",
                              "recentpages|Recent Web Pages|",
                              "save|Save Web Page|Ctrl+S",
                              "saveas|Save Web Page As...|",
                              "-",
                              "newpage|Add New Web Page|Ctrl+A",
                              "renamepage|Rename Web Page|Ctrl+R",
                              "deletepage|Delete Web Page|Ctrl+D",
                              "-",
                              "openproject|Open Project|Ctrl+J",
                              "recentprojects|Recent Projects|",
                              "saveprojectas|Save Project As...|Ctrl+K",
                              "-",
                              "print|Print|Ctrl+P",
                              "-",
                              "changebrowser|Web Browsers|Ctrl+W",
                              "-",
                              "exit|Exit|Ctrl+Q"};
    // A menu and the entry that opens it carry the same object name, so it is the QMenu type in
    // the lookup that picks the menu.
    QCOMPARE(describe(window_->findChild<QMenu*>(QStringLiteral("file"))->actions()), file);
    const QStringList edit = {"undo|Undo|Ctrl+U",
                              "redo|Redo|Ctrl+Y",
                              "-",
                              "cut|Cut|Ctrl+X",
                              "copy|Copy|Ctrl+C",
                              "paste|Paste|Ctrl+V",
                              "-",
                              "selectall|Select All|",
                              "-",
                              "find|Find/Replace|Ctrl+F",
                              "findnext|Find Next|F3",
                              "findinproject|Find in Project...|Ctrl+Shift+F",
                              "-",
                              "pageformat|Encoding and Line Ends|",
                              "-",
                              "gotoline|Go To Line...|Ctrl+G",
                              "-",
                              "linenumbers|Line Numbers|",
                              "wordwrap|Word Wrap|",
                              "zoom|Zoom|",
                              "editorfont|Editor Font...|",
                              "-",
                              "matchingtag|Go To Matching Tag|Ctrl+M",
                              "selectelement|Select Element|Ctrl+E",
                              "checktags|Check Tags|F7",
                              "checksite|Check Site|Shift+F7",
                              "-",
                              "togglecomment|Toggle Comment|Ctrl+Shift+C",
                              "indentlines|Indent Lines|Ctrl+I",
                              "outdentlines|Outdent Lines|Ctrl+Shift+I",
                              "uppercase|Upper Case|Ctrl+Shift+U",
                              "lowercase|Lower Case|Ctrl+Shift+L",
                              "-",
                              "completetags|Complete Tags|",
                              "closetags|Close Tags As You Type|",
                              "renamepartner|Rename Partner Tag|"};
    QCOMPARE(describe(window_->findChild<QMenu*>(QStringLiteral("edit"))->actions()), edit);
    const QStringList zoom = {"zoomin|Zoom In|Ctrl++", "zoomout|Zoom Out|Ctrl+-",
                              "zoomnormal|Normal Size|Ctrl+0"};
    QCOMPARE(describe(window_->findChild<QMenu*>(QStringLiteral("zoom"))->actions()), zoom);
    // Ctrl+= zooms in as well: the same key without Shift on most keyboards.
    QCOMPARE(commands::action(QStringLiteral("zoomin"))->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl++")),
                                  QKeySequence(QStringLiteral("Ctrl+="))}));
    // Both toggles must be checkable and start switched off in a new window.
    for (const char* toggle : {"linenumbers", "wordwrap"}) {
        QVERIFY2(commands::action(QLatin1String(toggle))->isCheckable(), toggle);
        QVERIFY2(!commands::action(QLatin1String(toggle))->isChecked(), toggle);
    }
    const QStringList help = {"helptopics|Help Topics|", "about|About Elvarin|"};
    QCOMPARE(describe(window_->findChild<QMenu*>(QStringLiteral("help4"))->actions()), help);
    // Ctrl+Z is a second Undo key, Ctrl+Shift+Z a second Redo key.
    QCOMPARE(commands::action(QStringLiteral("undo"))->shortcuts().size(), 2);
    // The order of the list matters: the first key is the one shown in the menu and the one
    // describe() reports.
    QCOMPARE(commands::action(QStringLiteral("redo"))->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                  QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
}

void test_menu_tree::starting_states() {
    // The search goes through all levels below the window, so submenu entries are covered as well.
    // Actions without a name, such as separators, are skipped.
    for (QAction* action : window_->findChildren<QAction*>()) {
        if (action->objectName().isEmpty()) continue;
        // Undo and Redo have nothing to do yet, and the recent lists are empty.
        const bool undo = QStringList{"undo", "redo", "recentpages", "recentprojects"}.contains(
            action->objectName());
        // restoretags is the one named entry expected to be hidden at the start.
        const bool restore = action->objectName() == QLatin1String("restoretags");
        // A hidden action also reports itself disabled.
        if (!restore) QVERIFY2(action->isEnabled() != undo, qPrintable(action->objectName()));
        // Comparing with != checks both directions at once: restoretags must be invisible, and
        // each other named entry must be visible.
        QVERIFY2(action->isVisible() != restore, qPrintable(action->objectName()));
    }
}

void test_menu_tree::every_entry_has_its_name() {
    // A sample of names from different menus and depths. The lookup must give an action for each,
    // and the name doubles as the failure message.
    for (const char* name :
         {"textdivision", "alignment", "h1", "h6", "bullettype", "numberingtype", "tablealign",
          "valign", "inputtype", "alignrighth6", "bleedright", "aligntablebleedright",
          "valignbaseline", "resetbutton", "fontsize", "variable", "compact", "checked"}) {
        QVERIFY2(commands::action(QString::fromLatin1(name)), name);
    }
    QCOMPARE(window_->findChild<QMenu*>(QStringLiteral("h3"))->title(),
             QStringLiteral("Medium Heading"));
}

void test_menu_tree::fixed_commands_data() {
    // Each row names an entry, the page it starts from, the whole page text afterwards and the
    // caret position, counted from 0.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("selected");  // "abc" selected, or an empty page
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");

    // The caret ends after the wrapped text but before the closing tag: 3 for <B> plus 3 for abc
    // gives 6. With nothing selected it stands between the two tags, at 3.
    QTest::newRow("bold wraps") << "bold" << true << QByteArray("<B>abc</B>") << 6;
    QTest::newRow("bold empty") << "bold" << false << QByteArray("<B></B>") << 3;
    // This attribute takes the place of the selection, so abc is gone and the caret stands at 9,
    // the length of ALIGN=top, whether or not anything was selected.
    QTest::newRow("document top replaces") << "aligntop" << true << QByteArray("ALIGN=top") << 9;
    QTest::newRow("document top empty") << "aligntop" << false << QByteArray("ALIGN=top") << 9;
    // Here the attribute goes in front and abc stays: 16 characters with the leading space, plus
    // 3, puts the caret at 19, behind the kept text.
    QTest::newRow("table absolute middle keeps selection")
        << "aligntableabsmiddle" << true << QByteArray(" ALIGN=absmiddleabc") << 19;
    QTest::newRow("table absolute middle empty")
        << "aligntableabsmiddle" << false << QByteArray(" ALIGN=absmiddle") << 16;
    QTest::newRow("vertical top replaces")
        << "valigntop" << true << QByteArray(" VALIGN=top") << 11;
    QTest::newRow("input type quoted keeps selection")
        << "singlelinetext" << true << QByteArray(" TYPE=\"text\"abc") << 15;
    QTest::newRow("input type quoted empty")
        << "password" << false << QByteArray(" TYPE=\"password\"") << 16;
    QTest::newRow("line break before selection")
        << "linebreak" << true << QByteArray("<BR>abc") << 7;
    QTest::newRow("line break empty") << "linebreak" << false << QByteArray("<BR>") << 4;
    // The opening part is 5 characters long, so the caret is at 5 + 3 = 8 around abc and at 5 in
    // an empty comment, in both cases ahead of the closing part.
    QTest::newRow("comment wraps") << "comment" << true << QByteArray("<!---abc--->") << 8;
    QTest::newRow("comment empty") << "comment" << false << QByteArray("<!------>") << 5;
    QTest::newRow("document type")
        << "doctype" << true << QByteArray("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">abc")
        << 49;
    QTest::newRow("numbering replaces") << "smallroman" << true << QByteArray("TYPE=i") << 6;
    // The opening tag with its attribute is 17 characters, and abc brings the caret to 20, still
    // inside the heading.
    QTest::newRow("heading centred")
        << "aligncenterh2" << true << QByteArray("<H2 ALIGN=center>abc</H2>") << 20;
    QTest::newRow("list item") << "listitem" << true << QByteArray("<LI>abc") << 7;
    QTest::newRow("multiple replaces") << "multiple" << true << QByteArray(" MULTIPLE") << 9;
}

void test_menu_tree::fixed_commands() {
    QFETCH(QString, entry);
    QFETCH(bool, selected);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);
    page_editor* editor = window_->editor();
    // Rows without a selection use the new window's page as it is, which is empty.
    if (selected) {
        editor->set_text_bytes("abc");
        editor->select_range(0, 3);
    }
    QAction* action = commands::action(entry);
    QVERIFY(action);
    // Triggering the action takes the same path as a click in the menu. The queued events must run
    // before the page is compared, since part of the work may be waiting there.
    action->trigger();
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(), expected);
    // The start of the selection serves as the caret position. Where text was kept, a position
    // behind it also shows that the text is no longer selected.
    QCOMPARE(editor->selection_start(), qsizetype(caret));
    QVERIFY(commands::is_enabled(QStringLiteral("undo")));
}

void test_menu_tree::document_skeletons_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("selection");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");
    // The caret lands on the empty line inside the body. Line ends count as two: 8 for the HTML
    // line, 8 for HEAD, 17 for TITLE, 9 for the closing HEAD and 8 for BODY make 50.
    QTest::newRow("standard template")
        << "template" << QByteArray()
        << QByteArray(
               "<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>")
        << 50;
    // Position 8 is the blank line just after the opening tag and its line end. Unlike the other
    // skeletons, this one ends with a line end of its own.
    QTest::newRow("html") << "html" << QByteArray() << QByteArray("<HTML>\r\n\r\n</HTML>\r\n") << 8;
    QTest::newRow("document head")
        << "head" << QByteArray() << QByteArray("<HEAD>\r\n\r\n</HEAD>") << 8;
    QTest::newRow("document head over abc")
        << "head" << QByteArray("abc") << QByteArray("<HEAD>\r\n\r\nabc</HEAD>") << 12;
}

void test_menu_tree::document_skeletons() {
    QFETCH(QString, entry);
    QFETCH(QByteArray, selection);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);
    page_editor* editor = window_->editor();
    editor->set_text_bytes(selection);
    // For an empty selection this is the range 0 to 0, a plain caret at the start of the page.
    editor->select_range(0, selection.size());
    commands::action(entry)->trigger();
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(), expected);
    QCOMPARE(editor->selection_start(), qsizetype(caret));
    test_support::type_text(editor, QStringLiteral("X"));  // typing lands where the caret stands
    // The typed X must split the expected text exactly at the caret, with nothing replaced. For
    // html that is the first 8 bytes, X, then the rest. A selection left standing would be
    // overwritten and fail here.
    QCOMPARE(editor->text_bytes(), expected.left(caret) + "X" + expected.mid(caret));
}

// Over the whole menu table: a command entry whose name has no handler would do nothing.
void test_menu_tree::every_command_entry_has_its_handler() {
    int checked = 0;
    for (const menu_tree::entry& item : menu_tree::entries()) {
        if (item.kind != menu_tree::entry_kind::command) continue;
        QVERIFY2(commands::has_handler(QLatin1String(item.name)), item.name);
        ++checked;
    }
    // The lower bound keeps the test from passing on an empty or badly shrunken table, where the
    // loop would check little or nothing.
    QVERIFY(checked >= 40);
}

// A handler captures its window: once the window is gone, no handler may run.
void test_menu_tree::handlers_go_with_their_window() {
    // These must hold while the window lives, or the absence checked after the reset would prove
    // nothing.
    QVERIFY(commands::has_handler(QStringLiteral("template")));
    QVERIFY(commands::has_handler(QStringLiteral("exit")));
    QVERIFY(commands::has_handler(QStringLiteral("bordersize")));
    window_.reset();
    for (const menu_tree::entry& item : menu_tree::entries()) {
        // The loop takes in entries of every kind, not just commands, because no name in the table
        // may keep a handler.
        QVERIFY2(!commands::has_handler(QLatin1String(item.name)), item.name);
    }

    // What a handler holds is let go with its context.
    auto held = std::make_shared<int>(0);
    {
        QWidget context;  // windows are the contexts
        // The lambda holds its own copy of the pointer, so the use count tells whether the handler
        // still exists: 2 while registered, 1 once it has been destroyed.
        commands::register_handler(QStringLiteral("probe"), &context, [held] { ++*held; });
        commands::run(QStringLiteral("probe"));
        QCOMPARE(held.use_count(), 2);
    }
    // The value 1 shows that the handler ran exactly once, and the count of 1 that its copy went
    // when the context was destroyed at the end of the block.
    QCOMPARE(*held, 1);
    QCOMPARE(held.use_count(), 1);
    QVERIFY(!commands::has_handler(QStringLiteral("probe")));

    // A second window registers its own; the first one's end does not take them away.
    start_up::start_session();
    // Both windows register the same names, the second while the first is still alive. Ending the
    // first must remove only what still belongs to it.
    auto first = std::make_unique<main_window>();
    window_ = std::make_unique<main_window>();
    first.reset();
    QVERIFY(commands::has_handler(QStringLiteral("exit")));
    window_->editor()->set_text_bytes("text");
    // Running the command goes further than has_handler(): the page of the surviving window must
    // change, so the handler is the one bound to that window.
    commands::run(QStringLiteral("template"));
    QVERIFY(window_->editor()->text_bytes().startsWith("<HTML>"));

    // Entries by name follow the same rule: a window built later and ended first takes only
    // its own entries away, and an ended window's entries are never handed out.
    auto later = std::make_unique<main_window>();
    // While several windows are alive, a name gives the entry of the window built last.
    QCOMPARE(commands::action(QStringLiteral("undo")),
             later->findChild<QAction*>(QStringLiteral("undo")));
    later.reset();
    // Checked on its own because comparing two null pointers would also succeed. The name must now
    // lead back to the entry of the older window that is still alive.
    QVERIFY(commands::action(QStringLiteral("undo")));
    QCOMPARE(commands::action(QStringLiteral("undo")),
             window_->findChild<QAction*>(QStringLiteral("undo")));
}

void test_menu_tree::a_name_without_handler_stops_the_editor_data() {
    QTest::addColumn<bool>("through_menu_check");
    QTest::newRow("commands::run of an unknown name") << false;
    QTest::newRow("a command entry without handler") << true;
}

// Strict mode (every test, and debug builds) ends the process; the child shows it.
void test_menu_tree::a_name_without_handler_stops_the_editor() {
    QFETCH(bool, through_menu_check);
    // Strict mode is a precondition here: without it the child would log the fault and carry on.
    QVERIFY(commands::strict());
    window_.reset();  // every handler gone with the window
    // Output still in the stdio buffers would be copied into the child by fork, so it is written
    // out first.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Qt's own message handler and the default abort, without the test's crash report.
        qInstallMessageHandler(nullptr);
        std::signal(SIGABRT, SIG_DFL);
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        // Both ways must abort the child. If one returns, the child reaches _exit(0), which leaves
        // at once without running the remaining tests a second time, and the parent sees a normal
        // exit.
        if (through_menu_check) {
            menu_tree::require_handlers();
        } else {
            commands::run(QStringLiteral("no_such_command"));
        }
        ::_exit(0);
    }
    int status = 0;
    // waitpid() returns the child's id on success and -1 on failure, so status is read only after
    // a successful wait.
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The signal number has meaning only if a signal ended the child, which is why WIFSIGNALED
    // comes first.
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT, "the child ran on");

    // Outside strict mode the fault is logged and nothing runs.
    commands::set_strict(false);
    // The expected message has to be announced before the call that logs it. The test also fails
    // if the message never arrives.
    QTest::ignoreMessage(QtCriticalMsg, "the command \"no_such_command\" has no handler");
    commands::run(QStringLiteral("no_such_command"));
    // The mode is shared by the whole process. The next data row begins by requiring strict mode,
    // so it has to be back on.
    commands::set_strict(true);
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc output is
// included below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(test_menu_tree)
#include "test_menu_tree.moc"
