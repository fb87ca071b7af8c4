// Pages of megabytes take the editor's quick paths (a document per text, changes applied in
// place, the page read where it lies): every command still leaves exactly the bytes and the
// caret that it leaves on a small page.

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/hide_tags.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

// A page of about size bytes: lines of tags and text, every byte value somewhere in it.
QByteArray large_page(qsizetype size) {
    QByteArray page;
    for (int c = 0; c < 256; ++c) page.append(char(c));
    page += "\r\n";
    for (int line = 0; page.size() < size; ++line) {
        page += "<P CLASS=\"x\">line " + QByteArray::number(line) + " &amp; Needle text</P>\r\n";
    }
    return page;
}

// Fires the command's own QAction. The name must be one that commands knows, since the action is
// used without a check.
void trigger(const char* name) {
    commands::action(QString::fromLatin1(name))->trigger();
}

}  // namespace

// A new session and window come from init() for each test, load() puts the page in, and the editor
// is then compared with bytes worked out apart from it.
class test_large_pages : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // A session puts its zk~ files into the working directory, so the run moves to a temporary one
    // before the first init().
    void initTestCase() { QVERIFY(QDir::setCurrent(test_support::make_temp_dir())); }
    void init();
    void cleanup();
    void hide_and_restore_keep_every_byte_and_the_caret();
    void undo_after_replace_all_and_typing();
    void back_and_next_bring_each_page_back();
    void find_next_selects_each_match_in_turn();

  private:
    page_editor* editor() const { return window_->editor(); }
    void load(const QByteArray& page, qsizetype caret);
    std::unique_ptr<main_window> window_;
};

// The session starts before the window is built, because building a window does not reset the
// pages that an earlier test left.
void test_large_pages::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
}

// The window goes first, so that stray_windows() can report only what a test left open beside it.
void test_large_pages::cleanup() {
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// The caret is an offset into the new text, so it is set after the text. The page is stored again
// behind it, so that the stored state has this caret too; the undo test expects its 10 back.
void test_large_pages::load(const QByteArray& page, qsizetype caret) {
    editor()->set_text_bytes(page);
    pages().store_page();
    editor()->set_selection_start(caret);
    pages().store_page();
}

void test_large_pages::hide_and_restore_keep_every_byte_and_the_caret() {
    const QByteArray page = large_page(3 << 20);
    load(page, page.size() - 7);
    trigger("hidetags");
    QCOMPARE(editor()->text_bytes(), hide_tags::blank_tags(page));
    // Blanking keeps the length, so the caret keeps its offset: 7 bytes before the end, in front
    // of the last t of "text".
    QCOMPARE(editor()->selection_start(), page.size() - 7);
    QCOMPARE(hide_tags::text_with_tags().bytes(), page);
    // Moved while the tags are hidden: Restore has to keep this caret, not the one from before
    // Hide.
    editor()->set_selection_start(1000);
    trigger("restoretags");
    QCOMPARE(editor()->text_bytes(), page);
    QCOMPARE(editor()->text().bytes(), page);
    QCOMPARE(editor()->selection_start(), qsizetype(1000));
    // Typing after the return lands where the caret is.
    test_support::type_text(editor(), QStringLiteral("z"));
    const QByteArray typed = page.left(1000) + "z" + page.mid(1000);
    QCOMPARE(editor()->text_bytes(), typed);
    // Hidden again, the page (in pieces since the typing) is blanked whole.
    trigger("hidetags");
    QCOMPARE(editor()->text_bytes(), hide_tags::blank_tags(typed));
    trigger("restoretags");
    QCOMPARE(editor()->text_bytes(), typed);
}

void test_large_pages::undo_after_replace_all_and_typing() {
    const QByteArray page = large_page(2 << 20);
    load(page, 10);
    test_support::message_recorder messages;
    test_support::when_shown(QStringLiteral("find_dialog"), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("needle"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("pin"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    });
    trigger("find");
    QByteArray replaced = page;
    // The dialog was given "needle" and still matches "Needle", so its search ignores case. This
    // replace is case-sensitive, which is enough as the page has one spelling.
    replaced.replace("Needle", "pin");
    QCOMPARE(editor()->text_bytes(), replaced);
    const qsizetype caret = editor()->selection_start();
    QCOMPARE(caret, replaced.lastIndexOf("pin") + 3);
    test_support::type_text(editor(), QStringLiteral("Q"));
    QByteArray typed = replaced;
    typed.insert(caret, 'Q');
    QCOMPARE(editor()->text_bytes(), typed);
    trigger("undo");
    QCOMPARE(editor()->text_bytes(), replaced);
    QCOMPARE(editor()->selection_start(), caret);
    // The first Undo took back the typed Q, this one takes back all the replacements together, and
    // the caret returns to where load() put it.
    trigger("undo");
    QCOMPARE(editor()->text_bytes(), page);
    QCOMPARE(editor()->text().bytes(), page);
    QCOMPARE(editor()->selection_start(), qsizetype(10));
    QCOMPARE(QByteArray(pages().current().page_text), page);
}

void test_large_pages::back_and_next_bring_each_page_back() {
    const QByteArray first = large_page(1 << 20);
    load(first, 12345);
    // Typed after load() last stored the page, so leaving the page has to take this text and the
    // caret, now 12346, from the editor.
    test_support::type_text(editor(), QStringLiteral("a"));
    QByteArray first_typed = first;
    first_typed.insert(12345, 'a');
    test_support::message_recorder messages;
    test_support::when_shown(QStringLiteral("new_page_name"), [](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    trigger("newpage");
    // Same length, other bytes: a mix-up of the two pages shows in the text.
    const QByteArray second = large_page(1 << 20).replace("line", "LINE");
    load(second, 99);
    for (int round = 0; round < 3; ++round) {
        window_->back_button()->click();
        QCOMPARE(pages().current_page(), 1);
        QCOMPARE(editor()->text_bytes(), first_typed);
        QCOMPARE(editor()->selection_start(), qsizetype(12346));
        window_->next_button()->click();
        QCOMPARE(pages().current_page(), 2);
        QCOMPARE(editor()->text_bytes(), second);
        QCOMPARE(editor()->selection_start(), qsizetype(99));
    }
    window_->back_button()->click();
    trigger("undo");  // the first page's own history
    QCOMPARE(editor()->text_bytes(), first);
    QCOMPARE(editor()->selection_start(), qsizetype(12345));
}

void test_large_pages::find_next_selects_each_match_in_turn() {
    const QByteArray page = large_page(1 << 20);
    load(page, 0);
    test_support::message_recorder messages;
    QList<qsizetype> found;
    test_support::when_shown(QStringLiteral("find_dialog"), [&](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("NEEDLE"));
        auto* next = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
        for (int i = 0; i < 3; ++i) {
            next->click();
            found.append(editor()->selection_start());
            QCOMPARE(editor()->selection_length(), qsizetype(6));
        }
        dialog->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    });
    trigger("find");
    const qsizetype first = page.indexOf("Needle");
    // With the line lengths of large_page() the three matches start at 284, 327 and 370.
    QCOMPARE(found,
             (QList<qsizetype>{first, page.indexOf("Needle", first + 1),
                               page.indexOf("Needle", page.indexOf("Needle", first + 1) + 1)}));
}

QTEST_MAIN(test_large_pages)
#include "test_large_pages.moc"
