// Hide Tags and Restore Tags: the blanked text, the caret, the menu and lock states, and the
// ways back (Restore Tags, the File menu and its commands), with nothing of the blanked text
// kept by the history or the page table.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <string>
#include <string_view>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/hide_tags.h"
#include "main_window/main_window.h"
#include "main_window/page_management.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

// The blanking by looking each tag up: collect the tags one after the other, then overwrite the
// first occurrence of each tag's text, searched from the start of the page, with blanks.
QByteArray blank_by_lookup(const QByteArray& text, qsizetype* tag_count) {
    // Built with an explicit size, so zero bytes in the page do not cut it short.
    const std::string page(text.constData(), text.size());
    std::vector<std::string> tags;
    std::size_t p = 0;
    for (;;) {
        const std::size_t s = page.find('<', p);
        if (s == std::string::npos) break;
        // A "<" inside a tag does not start another one: "<a<b>" is a single tag of five
        // characters.
        const std::size_t e = page.find('>', s + 1);
        // An unclosed "<" ends the collecting, and the text from there on stays as it is.
        if (e == std::string::npos) break;
        tags.push_back(page.substr(s, e - s + 1));
        p = e;
    }
    std::string working = page;
    for (const std::string& tag : tags) {
        // The first occurrence is the tag itself: the earlier tags are already blank, and the text
        // between tags holds no "<". The search therefore cannot fail or hit another place.
        const std::size_t at = std::string_view(working).find(tag);
        // As many blanks as the tag had characters, so every later offset stays the same.
        working.replace(at, tag.size(), tag.size(), ' ');
    }
    *tag_count = qsizetype(tags.size());
    return QByteArray(working.data(), qsizetype(working.size()));
}

// A page of tag_count tags with text, stray ">", line breaks and other bytes between them;
// tags hold "<", quotes and line breaks; an unclosed "<" and text end the page.
QByteArray generated_page(int tag_count) {
    QRandomGenerator random(20261220);
    // None of these holds a "<", so each round adds exactly one tag and the page's tag count is
    // known beforehand.
    static const char* const texts[] = {"a", "bc ", ">", "\r\n", "x>y", "\xe9", "", " q"};
    // "a<b" stays within its tag, and the ">" in quotes ends its tag early, leaving the rest as
    // text. Either way the round counts as one tag.
    static const char* const insides[] = {"B", "/B", "P ALIGN=\"x\"", "a<b", "\r\n", "", "'>'"};
    QByteArray page;
    for (int i = 0; i < tag_count; ++i) {
        page += texts[random.bounded(8)];
        page += '<';
        page += insides[random.bounded(7)];
        page += '>';
    }
    // No ">" follows this "<", so it adds nothing to the count and must survive the blanking.
    page += "tail <unclosed \r\n and more";
    return page;
}

}  // namespace

// The blanking is tested first on bare byte arrays, against fixed rows and the lookup method
// above. The other tests go through the commands of a live window, rebuilt for every test and row,
// and check what hiding does to the caret, the history, the stored page and the commands that need
// the real text.
class test_hide_tags : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void blanking_data();
    void blanking();
    void many_tags_match_the_lookup_blanking();
    void hide_and_restore_keep_the_caret_and_switch_the_mode();
    void restore_keeps_a_caret_moved_while_hidden();
    void nothing_done_while_hidden_reaches_history_or_page();
    void page_changes_and_preview_refused_while_hidden();
    void opening_the_file_menu_restores_the_tags();
    void file_commands_by_shortcut_restore_the_tags_first();

  private:
    page_editor* editor() const { return window_->editor(); }
    std::unique_ptr<main_window> window_;
};

void test_hide_tags::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

void test_hide_tags::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
}

void test_hide_tags::cleanup() {
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_hide_tags::blanking_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("blanked");
    // The tags give three and four blanks, and the space before "text" makes the second gap five
    // wide.
    QTest::newRow("bold word") << QByteArray("<B>bold</B> text") << QByteArray("   bold     text");
    // The tag is 12 characters long including its line break, which turns into two blanks, so
    // "one" and "two" end up on one line.
    QTest::newRow("tag over two lines joins them")
        << QByteArray("one<P\r\nALIGN=x>two\r\nend") << QByteArray("one            two\r\nend");
    QTest::newRow("unclosed lt and the text after it stay")
        << QByteArray("a<b>c<d") << QByteArray("a   c<d");
    QTest::newRow("gt without lt is text") << QByteArray("x>y") << QByteArray("x>y");
    QTest::newRow("lt inside a tag") << QByteArray("<a<b>") << QByteArray("     ");
    // A ">" that comes before any "<" is plain text. The four blanks after it are the page's own
    // space and the three of the tag.
    QTest::newRow("gt before the first tag") << QByteArray("> <i>x") << QByteArray(">    x");
    QTest::newRow("adjacent tags") << QByteArray("<a><b>!") << QByteArray("      !");
    QTest::newRow("no tags") << QByteArray("plain\r\ntext") << QByteArray("plain\r\ntext");
    QTest::newRow("empty page") << QByteArray() << QByteArray();
    // The size 7 is given because the data holds zero bytes, at which a plain C string would end.
    QTest::newRow("every byte outside tags kept")
        << QByteArray("\0\xe9<x\0>\xff", 7) << QByteArray("\0\xe9    \xff", 7);
}

void test_hide_tags::blanking() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, blanked);
    QCOMPARE(hide_tags::blank_tags(text), blanked);
    // Cut into parts blanked at once, wherever the cuts fall (within a tag, at its "<" or ">").
    for (const qsizetype part : {1, 2, 3}) QCOMPARE(hide_tags::blank_tags(text, part), blanked);
    qsizetype tags = 0;
    // Runs the lookup method on the same rows, so that it can serve as the yardstick for the large
    // page.
    QCOMPARE(blank_by_lookup(text, &tags), blanked);
}

void test_hide_tags::many_tags_match_the_lookup_blanking() {
    const QByteArray page = generated_page(100000);
    qsizetype tags = 0;
    const QByteArray expected = blank_by_lookup(page, &tags);
    // Confirms that the generated page holds as many tags as asked for before it is used for
    // comparison.
    QCOMPARE(tags, qsizetype(100000));
    QCOMPARE(hide_tags::blank_tags(page), expected);
    // A part size just over a quarter of the page fits into it only three times.
    QCOMPARE(hide_tags::blank_tags(page, page.size() / 4 + 1), expected);  // three parts
    QCOMPARE(hide_tags::blank_tags(page, 1), expected);                    // four

    // The same page then goes through the editor, where restoring must bring back every byte, line
    // breaks and unclosed "<" included.
    editor()->set_text_bytes(page);
    commands::action(QStringLiteral("hidetags"))->trigger();
    QCOMPARE(editor()->text_bytes(), expected);
    commands::action(QStringLiteral("restoretags"))->trigger();
    QCOMPARE(editor()->text_bytes(), page);
}

void test_hide_tags::hide_and_restore_keep_the_caret_and_switch_the_mode() {
    editor()->set_text_bytes("<B>bold</B> text");
    // Selects three characters from offset 4. Hiding keeps only the start, as a caret without a
    // selection, and stores it with the page.
    editor()->select_range(4, 3);
    commands::action(QStringLiteral("hidetags"))->trigger();
    QCOMPARE(editor()->text_bytes(), QByteArray("   bold     text"));
    QCOMPARE(editor()->selection_start(), qsizetype(4));
    QCOMPARE(editor()->selection_length(), qsizetype(0));
    QCOMPARE(pages().page(1).page_caret, qsizetype(4));
    // While the editor shows blanks, the text with its tags can still be had from here.
    QCOMPARE(hide_tags::text_with_tags().bytes(), QByteArray("<B>bold</B> text"));
    QVERIFY(main_module::pages().tags_hidden());
    // Hidden mode shows in three places, all of which must switch back on restoring: the menu
    // entry, the preview command and the editor's lock.
    QVERIFY(!commands::action(QStringLiteral("hidetags"))->isVisible());
    QVERIFY(!commands::is_enabled(QStringLiteral("preview")));
    QVERIFY(editor()->locked());

    commands::action(QStringLiteral("restoretags"))->trigger();
    QCOMPARE(editor()->text_bytes(), QByteArray("<B>bold</B> text"));
    QCOMPARE(editor()->selection_start(), qsizetype(4));
    QVERIFY(!main_module::pages().tags_hidden());
    QVERIFY(commands::action(QStringLiteral("hidetags"))->isVisible());
    QVERIFY(commands::is_enabled(QStringLiteral("preview")));
    QVERIFY(!editor()->locked());

    // A page without tags enters hidden mode all the same.
    editor()->set_text_bytes("plain");
    commands::action(QStringLiteral("hidetags"))->trigger();
    QVERIFY(main_module::pages().tags_hidden());
    QCOMPARE(editor()->text_bytes(), QByteArray("plain"));
}

// Blanking keeps the length, so an offset means the same place in both texts. The caret goes from
// 3 to 5 with two presses of the Right key and stays at 5 after restoring.
void test_hide_tags::restore_keeps_a_caret_moved_while_hidden() {
    editor()->set_text_bytes("<B>bold</B> text");
    editor()->set_selection_start(3);
    commands::action(QStringLiteral("hidetags"))->trigger();
    test_support::press_key(editor(), Qt::Key_Right);
    test_support::press_key(editor(), Qt::Key_Right);
    commands::action(QStringLiteral("restoretags"))->trigger();
    QCOMPARE(editor()->selection_start(), qsizetype(5));
    QCOMPARE(pages().page(1).page_caret, qsizetype(5));
    QCOMPARE(editor()->text_bytes(), QByteArray("<B>bold</B> text"));
}

void test_hide_tags::nothing_done_while_hidden_reaches_history_or_page() {
    // Typed, not set, so that the history holds steps the undo at the end can take back.
    test_support::type_text(editor(), QStringLiteral("<i>a</i>"));
    const int depth = pages().page(1).history.undo_depth();
    pages().page(1).page_file_path = QStringLiteral("/saved/page.htm");
    commands::action(QStringLiteral("hidetags"))->trigger();

    test_support::type_text(editor(), QStringLiteral("zz"));  // locked: nothing typed
    test_support::press_key(editor(), Qt::Key_Backspace);
    test_support::press_key(editor(), Qt::Key_Delete);
    QCOMPARE(editor()->text_bytes(), QByteArray("   a    "));
    // The lock stops typing but not commands, so Bold adds its seven characters to the blanked
    // text. Neither the history nor the stored page may take them over.
    commands::action(QStringLiteral("bold"))->trigger();  // commands still write
    // Lets any work put off to the event loop happen before the checks, so a late write to the
    // history or the page would be seen.
    test_support::run_queued_events();
    QCOMPARE(editor()->text_bytes(), QByteArray("   a    <B></B>"));
    QCOMPARE(pages().page(1).history.undo_depth(), depth);
    QCOMPARE(pages().page(1).page_text, QByteArray("<i>a</i>"));
    QCOMPARE(pages().page(1).page_file_path, QStringLiteral("/saved/page.htm"));

    commands::action(QStringLiteral("restoretags"))->trigger();
    QCOMPARE(editor()->text_bytes(), QByteArray("<i>a</i>"));
    // Undo takes back the last typed ">", not the Bold insertion, so nothing done while hidden
    // became a step.
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(editor()->text_bytes(), QByteArray("<i>a</i"));
}

void test_hide_tags::page_changes_and_preview_refused_while_hidden() {
    pages().resize(2);
    // Written straight into the stored page, not into the editor. The switch that follows drops
    // what the editor shows, so "first" is still there when the test comes back to page 1.
    pages().page(1).page_text = "first";
    pages().page(2).page_name = QStringLiteral("Two");
    pages().switch_to_page(2, shown_text::drop);
    editor()->set_text_bytes("<p>second");
    commands::action(QStringLiteral("hidetags"))->trigger();
    bool previewed = false;
    // The handler only records that it ran, so a preview started despite the hidden tags would set
    // the flag.
    commands::register_handler(QStringLiteral("preview"), window_.get(),
                               [&previewed] { previewed = true; });
    {
        test_support::message_recorder messages;
        page_management::back(*window_->editor());
        window_->page_button()->click();
        commands::action(QStringLiteral("preview"))->trigger();
        QCOMPARE(pages().current_page(), 2);
        QVERIFY(!previewed);
        // Three attempts but two messages: Back and the page button each explain the refusal,
        // while the disabled preview command does nothing at all.
        QCOMPARE(messages.boxes.size(), 2);
        QCOMPARE(messages.boxes[0].text,
                 QStringLiteral("You cannot change the page when the HTML tags are hidden!"));
        QCOMPARE(messages.boxes[0].title, QStringLiteral("Cannot Change Page"));
    }
    commands::action(QStringLiteral("restoretags"))->trigger();
    page_management::back(*window_->editor());
    QCOMPARE(pages().current_page(), 1);
    // The page stored on leaving is the text with its tags, not the blanks shown before.
    QCOMPARE(pages().page(2).page_text, QByteArray("<p>second"));
    QCOMPARE(editor()->text_bytes(), QByteArray("first"));
}

void test_hide_tags::opening_the_file_menu_restores_the_tags() {
    editor()->set_text_bytes("<B>x</B>");
    editor()->set_selection_start(3);
    commands::action(QStringLiteral("hidetags"))->trigger();
    QCOMPARE(editor()->text_bytes(), QByteArray("   x    "));
    auto* file = window_->findChild<QMenu*>(QStringLiteral("file"));
    QVERIFY(file);
    // Emits the signal the menu sends just before it opens, which is enough to trigger the
    // restoring without showing a popup.
    Q_EMIT file->aboutToShow();
    QCOMPARE(editor()->text_bytes(), QByteArray("<B>x</B>"));
    QCOMPARE(editor()->selection_start(), qsizetype(3));
    QVERIFY(!main_module::pages().tags_hidden());
    QVERIFY(!editor()->locked());
    QVERIFY(commands::is_enabled(QStringLiteral("preview")));

    editor()->set_text_bytes("changed");  // not hidden: opening the menu changes nothing
    Q_EMIT file->aboutToShow();
    QCOMPARE(editor()->text_bytes(), QByteArray("changed"));
}

void test_hide_tags::file_commands_by_shortcut_restore_the_tags_first() {
    editor()->set_text_bytes("<B>x</B>");
    commands::action(QStringLiteral("hidetags"))->trigger();
    QByteArray seen_by_print;
    test_support::when_shown(
        QStringLiteral("print_dialog"), [this, &seen_by_print](QWidget* dialog) {
            // Read while the dialog is up, so the tags must be back before the dialog opens, not
            // just after it closes.
            seen_by_print = editor()->text_bytes();
            dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
    commands::action(QStringLiteral("print"))->trigger();
    QCOMPARE(seen_by_print, QByteArray("<B>x</B>"));
    QVERIFY(!main_module::pages().tags_hidden());

    const QString path = QDir::current().absoluteFilePath(QStringLiteral("saved.htm"));
    // Gives the page a file, so that Save has a path to write to.
    pages().page(1).page_file_path = path;
    commands::action(QStringLiteral("hidetags"))->trigger();
    test_support::message_recorder messages;
    commands::action(QStringLiteral("save"))->trigger();  // as Ctrl+S does
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Hiding was on when Save was triggered, yet the file must hold the tags. Blanks here would
    // mean the page's markup was lost on disk.
    QCOMPARE(saved.readAll(), QByteArray("<B>x</B>"));
    QVERIFY(!main_module::pages().tags_hidden());
}

QTEST_MAIN(test_hide_tags)
#include "test_hide_tags.moc"
