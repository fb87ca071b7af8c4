// The Edit menu's line commands in the main window: by their shortcuts in both views, one Undo
// level each, nothing while the tags are hidden, and shortcuts that the editor widget leaves to
// the menu.

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QDir>
#include <QKeySequence>
#include <QTest>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/main_window_support.h"
#include "support/test_support.h"
#include "text/project.h"

// Keys go to the real main window, with the page's bytes, selection and Undo state checked
// afterwards. messages_ outlives window_ in every test, so that cleanup() can tell that no message
// box came up.
class test_line_commands : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void shortcuts_change_the_page_in_one_undo_level_data();
    void shortcuts_change_the_page_in_one_undo_level();
    void nothing_changes_while_tags_are_hidden();
    void shortcuts_are_left_to_the_menu();

  private:
    page_editor* editor() const { return window_->editor(); }
    std::unique_ptr<main_window> window_;
    std::unique_ptr<test_support::message_recorder> messages_;
};

void test_line_commands::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

// The recorder is there before the window, so that a box put up while the window starts is caught
// as well.
void test_line_commands::init() {
    messages_ = std::make_unique<test_support::message_recorder>();
    window_ = test_support::show_main_window();
    QVERIFY(window_);
    QVERIFY(test_support::focus(editor()));
}

// The long-line threshold is a static setting that outlives the window. QtTest runs cleanup()
// after a failed row too, so the next row starts from the default whatever happened here. The
// boxes are counted once the window is gone, which includes those from its closing.
void test_line_commands::cleanup() {
    page_editor::set_long_line_threshold(page_editor::default_long_line_threshold);
    window_.reset();
    QCOMPARE(messages_->boxes.size(), 0);
    messages_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_line_commands::shortcuts_change_the_page_in_one_undo_level_data() {
    QTest::addColumn<bool>("long_lines");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<qsizetype>("selection_start");
    QTest::addColumn<qsizetype>("selection_length");
    // The page is "<ul>\r\n\t<li>one\r\n</ul>" with "<li>one" selected.
    for (const bool long_lines : {false, true}) {
        const char* view = long_lines ? "long-line view: " : "widget's view: ";
        // Hands back the row so that the caller adds the other four values, in the order of the
        // columns above. The view's name in front keeps the ten row names distinct.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(QByteArray(view).append(name).constData()) << long_lines;
        };
        // The comment marks add 5 bytes in front and 4 behind, so the selection grows from 7 to 16
        // and still starts at 7, behind the tab.
        row("toggle comment") << "Ctrl+Shift+C" << QByteArray("<ul>\r\n\t<!-- <li>one -->\r\n</ul>")
                              << qsizetype(7) << qsizetype(16);
        // The new tab goes in at the line's start, in front of the selection, which moves from 7
        // to 8 and keeps its length; outdenting moves it to 6.
        row("indent lines") << "Ctrl+I" << QByteArray("<ul>\r\n\t\t<li>one\r\n</ul>")
                            << qsizetype(8) << qsizetype(7);
        row("outdent lines") << "Ctrl+Shift+I" << QByteArray("<ul>\r\n<li>one\r\n</ul>")
                             << qsizetype(6) << qsizetype(7);
        row("upper case") << "Ctrl+Shift+U" << QByteArray("<ul>\r\n\t<LI>ONE\r\n</ul>")
                          << qsizetype(7) << qsizetype(7);
        // The text is in lower case already. The -1 marks a row in which the command must change
        // nothing.
        row("lower case") << "Ctrl+Shift+L" << QByteArray("<ul>\r\n\t<li>one\r\n</ul>")
                          << qsizetype(-1) << qsizetype(-1);
    }
}

void test_line_commands::shortcuts_change_the_page_in_one_undo_level() {
    QFETCH(bool, long_lines);
    QFETCH(QString, shortcut);
    QFETCH(QByteArray, after);
    QFETCH(qsizetype, selection_start);
    QFETCH(qsizetype, selection_length);
    // Set before the text goes in, so that the text is shown in the view wanted. The middle line
    // has 8 bytes, above the threshold of 4; the check below proves that the row tests the view it
    // names.
    if (long_lines) page_editor::set_long_line_threshold(4);
    const QByteArray before = "<ul>\r\n\t<li>one\r\n</ul>";
    editor()->set_text_bytes(before);
    QCOMPARE(editor()->long_lines_shown(), long_lines);
    // Start and length: bytes 7 to 13, "<li>one", without the tab and the line end.
    editor()->select_range(7, 7);
    const QKeyCombination keys = QKeySequence(shortcut)[0];
    // The key goes to the widget that shows the text in the current view, since the two views have
    // different ones.
    QTest::keyClick(editor()->shown_surface(), keys.key(), keys.keyboardModifiers());
    test_support::run_queued_events();
    QCOMPARE(editor()->text_bytes(), after);
    if (selection_start < 0) {
        // Nothing to change: no Undo level either.
        QVERIFY(!commands::action(QStringLiteral("undo"))->isEnabled());
        return;
    }
    QCOMPARE(editor()->selection_start(), selection_start);
    QCOMPARE(editor()->selection_length(), selection_length);
    QVERIFY(main_module::pages().page_unsaved(main_module::pages().current_page()));
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(editor()->text_bytes(), before);
    // A single Undo brought the old bytes back and nothing is left to undo, so the command made
    // exactly one level.
    QVERIFY(!commands::action(QStringLiteral("undo"))->isEnabled());
}

void test_line_commands::nothing_changes_while_tags_are_hidden() {
    editor()->set_text_bytes("<p>a b</p>");
    commands::action(QStringLiteral("hidetags"))->trigger();
    const QByteArray hidden = editor()->text_bytes();
    editor()->select_range(0, hidden.size());
    // The lowercase command is left out: the visible text "a b" has no capitals, so it could show
    // nothing here.
    for (const char* name : {"togglecomment", "indentlines", "outdentlines", "uppercase"}) {
        commands::action(QString::fromLatin1(name))->trigger();
        QCOMPARE(editor()->text_bytes(), hidden);
    }
    // The hidden tags must be untouched as well, not just the blanked text that the editor showed.
    commands::action(QStringLiteral("restoretags"))->trigger();
    QCOMPARE(editor()->text_bytes(), QByteArray("<p>a b</p>"));
}

// The widget takes a key that one of its own commands is bound to before the menu sees it.
void test_line_commands::shortcuts_are_left_to_the_menu() {
    for (const char* name :
         {"togglecomment", "indentlines", "outdentlines", "uppercase", "lowercase"}) {
        const QAction* entry = commands::action(QString::fromLatin1(name));
        QVERIFY2(entry, name);
        // Key and modifiers in one int, the form in which QsciCommand gives its keys. A command
        // can have two bindings, and either would take the key.
        const int key = entry->shortcut()[0].toCombined();
        for (QsciCommand* command : editor()->standardCommands()->commands()) {
            QVERIFY2(command->key() != key && command->alternateKey() != key,
                     qPrintable(QStringLiteral("%1 is bound to %2 in the widget")
                                    .arg(entry->shortcut().toString(), command->description())));
        }
    }
}

QTEST_MAIN(test_line_commands)
#include "test_line_commands.moc"
