// Help while typing tags, in the main window, by keys sent to the editor in both views: the
// completion list (what it offers, Tab, Enter, Escape, typing through it), Close Tags As You
// Type and Rename Partner Tag, each with the traps other editors fell into (void elements
// closed, a second end tag, an end tag typed into a script, an Enter eaten by the list).

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QTest>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/main_window_support.h"
#include "support/test_support.h"

namespace {

// Keys: characters as typed; {Tab}, {Enter}, {Esc}, {Down}, {Up}, {Back} as those keys.
void type_keys(QWidget* editor, const QString& keys) {
    static const QList<std::pair<QString, int>> named = {
        {"{Tab}", Qt::Key_Tab},   {"{Enter}", Qt::Key_Return}, {"{Esc}", Qt::Key_Escape},
        {"{Down}", Qt::Key_Down}, {"{Up}", Qt::Key_Up},        {"{Back}", Qt::Key_Backspace}};
    // A known name in braces is sent as one key and skipped whole; anything else goes as one
    // character. In "<di{Tab}" the position runs 0, 1, 2, 3 and then 8. A name in braces that is
    // not in the table is typed as it stands.
    for (qsizetype at = 0; at < keys.size();) {
        bool special = false;
        for (const auto& [name, key] : named) {
            if (keys.mid(at, name.size()) == name) {
                test_support::press_key(editor, key);
                at += name.size();
                special = true;
                break;
            }
        }
        if (!special) test_support::type_text(editor, keys.mid(at++, 1));
        // The queue is emptied after each key, so the list has opened, filtered or closed before
        // the next key meets it, as it would for someone typing.
        test_support::run_queued_events();
    }
}

}  // namespace

// Cases are pages with a bar where the caret stands. set_switches() picks the helps that are on,
// type_keys() plays the keys, and the outcome is compared as bytes, caret and first list entry.
// The switches are kept in the settings and outlive a window, so cleanup() puts them back for the
// next case.
class test_tag_typing : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typing_cases_data();
    void typing_cases();
    void each_help_is_one_undo_level_data();
    void each_help_is_one_undo_level();
    void switches_are_kept_in_the_settings();

  private:
    page_editor* editor() const { return window_->editor(); }
    // Looked up anew at each call, because a test may replace the window. typing_cases() uses the
    // result without a null check, so the widget has to exist in the window even while no list is
    // shown.
    QListWidget* list() const {
        return window_->findChild<QListWidget*>(QStringLiteral("completion_list"));
    }
    // trigger() toggles a checkable action, so it is sent to those whose state differs from the
    // wanted one. A call with two arguments also turns completion back on after a case that had it
    // off.
    void set_switches(bool close_tags, bool rename, bool complete = true) {
        QAction* completing = commands::action(QStringLiteral("completetags"));
        if (completing->isChecked() != complete) completing->trigger();
        QAction* closing = commands::action(QStringLiteral("closetags"));
        QAction* renaming = commands::action(QStringLiteral("renamepartner"));
        if (closing->isChecked() != close_tags) closing->trigger();
        if (renaming->isChecked() != rename) renaming->trigger();
    }
    std::unique_ptr<main_window> window_;
    std::unique_ptr<test_support::message_recorder> messages_;
};

void test_tag_typing::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
    // Settings kept under the XDG configuration directory then go into the temporary directory,
    // not into the user's own. It has to be set before the first window is made.
    qputenv("XDG_CONFIG_HOME", QDir::currentPath().toLocal8Bit());
}

void test_tag_typing::init() {
    messages_ = std::make_unique<test_support::message_recorder>();
    window_ = test_support::show_main_window();
    QVERIFY(window_);
    QVERIFY(test_support::focus(editor()));
}

void test_tag_typing::cleanup() {
    // Done while the window still exists. Closing and renaming go off and completion on, the state
    // in which the next case begins.
    set_switches(false, false);
    page_editor::set_long_line_threshold(page_editor::default_long_line_threshold);
    window_.reset();
    QCOMPARE(messages_->boxes.size(), 0);
    messages_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_tag_typing::typing_cases_data() {
    QTest::addColumn<bool>("long_lines");
    // The value "nolist" occurs too and turns the completion list off.
    QTest::addColumn<QString>("switches");   // "close", "rename", or none
    QTest::addColumn<QByteArray>("before");  // "|" is the caret
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("shown");  // the list's first entry when it is shown, or "-"
    struct row {
        const char* name;
        const char* switches;
        const char* before;
        const char* keys;
        const char* after;
        const char* shown;
    };
    // Neighbouring rows often differ by one key to fix a rule. After "<di" the first entry is
    // dialog, and two Downs go on to div. Tab takes the end tag offered after "</", while Enter
    // there is a line end unless the list has first been moved through with Down and Up; after an
    // element name, as in "<tabl", Enter takes the entry at once. When the outer of two nested b
    // elements is renamed, the last end tag must change and not the nearer one.
    static const row rows[] = {
        // Completion.
        {"element names filter as typed", "", "|", "<di", "<di|", "dialog"},
        {"Down and Tab take an entry", "", "|", "<di{Down}{Down}{Tab}", "<div|", "-"},
        {"Enter takes an entry, no line end", "", "|", "<tabl{Enter}", "<table|", "-"},
        {"capitals typed, capitals offered", "", "|", "<TABL{Tab}", "<TABLE|", "-"},
        {"Escape closes, types nothing", "", "|", "<sp{Esc}", "<sp|", "-"},
        {"a blank ends the name, attributes follow", "", "|", "<xq ", "<xq |", "accesskey"},
        {"typing through: the > closes", "", "|", "<div>", "<div>|", "-"},
        {"Enter after a closed list is a line end", "", "|", "<p>{Enter}", "<p>\r\n|", "-"},
        {"Backspace filters again", "", "|", "<dial{Back}", "<dia|", "dialog"},
        {"attributes after a blank", "", "|<p>", "<b cl{Tab}", "<b class|<p>", "-"},
        {"an element's own attributes first", "", "|>", "<img s", "<img s|>", "src"},
        {"attributes it has are not offered", "", "<a href=x |>", "hr", "<a href=x hr|>",
         "hreflang"},
        {"attributes of a tag typed at the page's end", "", "|", "<dialog cl", "<dialog cl|",
         "class"},
        {"values of a tag typed at the page's end", "", "|", "<input type=\"ch",
         "<input type=\"ch|", "checkbox"},
        {"a tag at the page's end after a script", "", "<script>a<b</script>|", "<dialog cl",
         "<script>a<b</script><dialog cl|", "class"},
        {"nothing in a comment left open at the page's end", "", "<!-- |", "<dialog cl",
         "<!-- <dialog cl|", "-"},
        {"fixed values in quotes", "", "<input type=\"|\">", "ch{Tab}",
         "<input type=\"checkbox|\">", "-"},
        {"free text values offer nothing", "", "<p title=\"|\">", "ch", "<p title=\"ch|\">", "-"},
        {"entity names", "", "<p>|</p>", "&eac{Tab}", "<p>&eacute;|</p>", "-"},
        {"entity names keep their case", "", "<p>|</p>", "&Eac", "<p>&Eac|</p>", "Eacute;"},
        {"nothing in a comment", "", "<!-- | -->", "<di", "<!-- <di| -->", "-"},
        {"nothing in a script", "", "<script>|</script>", "<di", "<script><di|</script>", "-"},
        {"nothing in a style", "", "<style>|</style>", "a<b", "<style>a<b|</style>", "-"},
        {"no tags in a title", "", "<title>|</title>", "<di", "<title><di|</title>", "-"},
        {"</ offers the innermost open element", "", "<div><p>x|", "</", "<div><p>x</|", "p"},
        {"</ and Tab closes it", "", "<div><p>x|", "</{Tab}", "<div><p>x</p>|", "-"},
        {"</ skips what the browser closed", "", "<p>x<div>y|", "</", "<p>x<div>y</|", "div"},
        {"</ before an end tag's >", "", "<ul><li>a|</ul>", "</{Tab}", "<ul><li>a</li>|</ul>", "-"},
        {"Enter right after </ is a line end", "", "<ul><li>a|</ul>", "</{Enter}",
         "<ul><li>a</\r\n|</ul>", "-"},
        {"Enter after choosing takes the entry", "", "<ul><li>a|</ul>", "</{Down}{Up}{Enter}",
         "<ul><li>a</li>|</ul>", "-"},
        {"switched off: no list", "nolist", "|", "<di", "<di|", "-"},
        {"</ in a script offers the script only", "", "<script>x|", "</", "<script>x</|", "script"},
        // Close Tags As You Type.
        {"off: nothing added", "", "|", "<div>", "<div>|", "-"},
        {"end tag put after the caret", "close", "|", "<div>", "<div>|</div>", "-"},
        {"void elements are not closed", "close", "|", "<br>", "<br>|", "-"},
        {"image with attributes is not closed", "close", "|", "<img src=a.png>", "<img src=a.png>|",
         "-"},
        {"an end tag that follows is its partner", "close", "|</div>", "<div>", "<div>|</div>",
         "-"},
        {"case of the start tag kept", "close", "|", "<B>", "<B>|</B>", "-"},
        {"not in a comment", "close", "<!-- | -->", "<b>", "<!-- <b>| -->", "-"},
        {"not in a script after a >", "close", "<script>if (a |) x;</script>", ">",
         "<script>if (a >|) x;</script>", "-"},
        {"not in an attribute value", "close", "<a title=\"|\">", ">", "<a title=\">|\">", "-"},
        {"not after />", "close", "|", "<x-icon/>", "<x-icon/>|", "-"},
        {"a script is closed once", "close", "|", "<script>", "<script>|</script>", "-"},
        {"completion then >", "close", "|", "<tabl{Tab}>", "<table>|</table>", "-"},
        // Rename Partner Tag.
        {"off: the partner stays", "", "<div|>x</div>", "x", "<divx|>x</div>", "-"},
        {"start tag renamed, partner follows", "rename", "<div|>x</div>", "x", "<divx|>x</divx>",
         "-"},
        {"Backspace in the name", "rename", "<div|>x</div>", "{Back}", "<di|>x</di>", "-"},
        {"end tag renamed, start tag follows", "rename", "<b>x</b|>", "i", "<bi>x</bi|>", "bi"},
        {"no partner, nothing follows", "rename", "<br|>x", "x", "<brx|>x", "-"},
        {"nested of the same name", "rename", "<b|><b>x</b></b>", "i", "<bi|><b>x</b></bi>", "big"},
    };
    // The whole table runs in both views; the view goes in front of the name, so the two runs of a
    // case can be told apart in the log.
    for (const bool long_lines : {false, true}) {
        for (const row& r : rows) {
            const QByteArray name =
                QByteArray(long_lines ? "long-line view: " : "widget's view: ") + r.name;
            QTest::newRow(name.constData()) << long_lines << QString::fromLatin1(r.switches)
                                            << QByteArray(r.before) << QString::fromLatin1(r.keys)
                                            << QByteArray(r.after) << QString::fromLatin1(r.shown);
        }
    }
}

void test_tag_typing::typing_cases() {
    QFETCH(bool, long_lines);
    QFETCH(QString, switches);
    QFETCH(QByteArray, before);
    QFETCH(QString, keys);
    QFETCH(QByteArray, after);
    QFETCH(QString, shown);
    // An empty value leaves closing and renaming off with completion on; "nolist" turns off all
    // three.
    set_switches(switches == "close", switches == "rename", switches != "nolist");
    // A long line after the page puts it into the long-line view.
    const QByteArray tail = long_lines ? "\r\n" + QByteArray(40, 'x') : QByteArray();
    // The added line has 40 characters, over the limit of 32, so even the shortest page gets the
    // long-line view. The limit is lowered before the text is set.
    if (long_lines) page_editor::set_long_line_threshold(32);
    // The first bar is the caret: "<div|>x</div>" is loaded without it and the caret set to 4.
    const qsizetype caret = before.indexOf('|');
    editor()->set_text_bytes(QByteArray(before).remove(caret, 1) + tail);
    QCOMPARE(editor()->long_lines_shown(), long_lines);
    editor()->set_selection_start(caret);
    type_keys(editor(), keys);
    QByteArray now = editor()->text_bytes();
    // The added line must come through the typing unchanged; it is cut off before the page is
    // compared.
    QVERIFY(now.endsWith(tail));
    now.chop(tail.size());
    // Putting a bar at the caret lets one comparison check text and caret together. After "<div>"
    // with closing on, the bytes are "<div></div>" and the caret is 5, which gives "<div>|</div>";
    // a caret left behind the end tag would fail.
    QCOMPARE(now.insert(editor()->selection_start(), '|'), after);
    if (shown == "-") {
        QVERIFY(!list()->isVisible());
    } else {
        QVERIFY(list()->isVisible());
        // The first entry is enough to show order and case: after "&Eac" it must be the capital
        // Eacute, not the small one.
        QCOMPARE(list()->item(0)->text(), shown);
        // The list never takes the keyboard.
        QVERIFY(editor()->hasFocus());
    }
}

void test_tag_typing::each_help_is_one_undo_level_data() {
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QByteArray>("before");  // "|" is the caret
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("undone");  // after one Undo
    // Taking the entry puts div in place of di in one step, so one undo brings back the di that
    // was typed and goes no further.
    QTest::newRow("an entry taken") << "" << QByteArray("|<p>") << "<di{Down}{Down}{Tab}"
                                    << QByteArray("<div<p>") << QByteArray("<di<p>");
    QTest::newRow("the > and its end tag") << "close" << QByteArray("x|") << "<div>"
                                           << QByteArray("x<div></div>") << QByteArray("x<div");
    // The typed x and its copy in the partner are one level; taking back just one of them would
    // leave two names that do not match.
    QTest::newRow("a renamed pair") << "rename" << QByteArray("<div|>x</div>") << "x"
                                    << QByteArray("<divx>x</divx>") << QByteArray("<div>x</div>");
}

void test_tag_typing::each_help_is_one_undo_level() {
    QFETCH(QString, switches);
    QFETCH(QByteArray, before);
    QFETCH(QString, keys);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, undone);
    set_switches(switches == "close", switches == "rename");
    const qsizetype caret = before.indexOf('|');
    editor()->set_text_bytes(before.remove(caret, 1));
    editor()->set_selection_start(caret);
    type_keys(editor(), keys);
    QCOMPARE(editor()->text_bytes(), after);
    // Triggered once: a help recorded as two levels would leave part of itself behind here.
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(editor()->text_bytes(), undone);
}

void test_tag_typing::switches_are_kept_in_the_settings() {
    // The two switches are set differently, so a second window that starts with both on or both
    // off would fail.
    set_switches(true, false);
    // The old window is gone before the new one is made, and the actions are asked for again
    // afterwards instead of being held across the change.
    window_.reset();
    window_ = test_support::show_main_window();
    QVERIFY(window_);
    QVERIFY(commands::action(QStringLiteral("closetags"))->isChecked());
    QVERIFY(!commands::action(QStringLiteral("renamepartner"))->isChecked());
}

QTEST_MAIN(test_tag_typing)
#include "test_tag_typing.moc"
