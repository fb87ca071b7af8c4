// Save As to another name or folder offers the other open pages' references to the page's old
// file: Yes changes exactly those bytes, one Undo level a page, the pages left unsaved; No
// changes nothing.

#include <QDir>
#include <QFile>
#include <QTest>

#include "chooser_driver.h"
#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/page_files.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;
using namespace chooser_driver;

// Saves page 1 into another folder while four pages are open, then checks the bytes and the
// unsaved mark of the other three. The test runs once for each data row, and the row's answer is
// put into the message recorder before the chooser opens. The chooser is driven by a callback that
// has to be registered before the Save As call, since that call returns only when the chooser has
// ended. Editor, recorder and directory are made anew for each row.
class test_moved_page_links : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void references_follow_when_asked_data();
    void references_follow_when_asked();

  private:
    std::unique_ptr<page_editor> editor_;
    std::unique_ptr<test_support::message_recorder> messages_;
    QString dir_;
    QWidget owner_;
};

void test_moved_page_links::init() {
    editor_ = test_support::make_editor();
    messages_ = std::make_unique<test_support::message_recorder>();
    dir_ = test_support::make_temp_dir();
}

void test_moved_page_links::cleanup() {
    QCOMPARE(test_support::stray_windows(), QStringList());
    messages_.reset();
    editor_.reset();
}

void test_moved_page_links::references_follow_when_asked_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void test_moved_page_links::references_follow_when_asked() {
    QFETCH(bool, yes);
    QVERIFY(QDir(dir_).mkdir("archive"));
    // Page 1: news.htm, to be saved as archive/news.htm. Pages 2 and 3 refer to it; page 4 not.
    const QByteArray news = "<h1 id=\"top\">News</h1>";
    // Two references in one page, one with a fragment and CR LF between them: the page still
    // counts once in the question, and the line end must survive.
    const QByteArray index = "<a href=\"news.htm\">News</a>\r\n<a href=\"news.htm#top\">again</a>";
    const QByteArray sub = "<a href='../news.htm?x=1'>News</a>";
    // newsletter.htm begins with the same letters as news.htm, so a search for the bare prefix
    // would change this page too.
    const QByteArray other = "<a href=\"newsletter.htm\">no</a>";
    QDir(dir_).mkdir("sub");
    const QStringList files = {dir_ + "/news.htm", dir_ + "/index.htm", dir_ + "/sub/page.htm",
                               dir_ + "/other.htm"};
    const QByteArrayList texts = {news, index, sub, other};
    pages().resize(4);
    for (int n = 1; n <= 4; ++n) {
        QFile file(files[n - 1]);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(texts[n - 1]);
        file.close();
        // From page 2 on, store keeps the text just loaded into the page before; at page 1 the
        // loop has loaded nothing yet.
        pages().switch_to_page(n, n == 1 ? shown_text::drop : shown_text::store);
        QVERIFY(page_files::open_into_current_page(files[n - 1]));
    }
    pages().switch_to_page(2);  // the shown page is one of those that change
    pages().switch_to_page(1);
    pages().switch_to_page(2);
    // Page 1 must be current here, because save_as_command takes no page number. Pages 2 and 3 are
    // therefore changed while they are not shown.
    pages().switch_to_page(1);
    messages_->answers = {yes ? QMessageBox::Yes : QMessageBox::No};

    when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_ + "/archive"));
        name_box(chooser)->setText(QStringLiteral("news.htm"));
        click(chooser, "Command1");
    });
    QCOMPARE(page_files::save_as_command(&owner_), file_chooser::ending::ok);
    QCOMPARE(messages_->boxes.size(), 1);
    QCOMPARE(messages_->boxes[0].text,
             QStringLiteral("2 pages refer to news.htm. Do you want to change those references to "
                            "archive/news.htm?"));
    QCOMPARE(messages_->boxes[0].default_button, QMessageBox::No);

    const QByteArray index_after = yes ? QByteArray(
                                             "<a href=\"archive/news.htm\">News</a>\r\n<a "
                                             "href=\"archive/news.htm#top\">again</a>")
                                       : index;
    // The new path is relative to sub/, so ../ stays and archive/ follows it; the single quotes
    // and the query ?x=1 stay as well.
    const QByteArray sub_after =
        yes ? QByteArray("<a href='../archive/news.htm?x=1'>News</a>") : sub;
    QCOMPARE(pages().page_text_now(2).bytes(), index_after);
    QCOMPARE(pages().page_text_now(3).bytes(), sub_after);
    QCOMPARE(pages().page_text_now(4).bytes(), other);
    QCOMPARE(pages().page_unsaved(2), yes);
    QCOMPARE(pages().page_unsaved(3), yes);
    QVERIFY(!pages().page_unsaved(4));
    if (!yes) return;
    // One Undo on each changed page brings it back as it was.
    for (const int n : {2, 3}) {
        pages().switch_to_page(n);
        // undo works on the editor, so the page has to be switched to first. index.htm had two
        // references changed, and a single undo must restore both.
        undo_history::undo(*editor_);
        QCOMPARE(editor_->text_bytes(), texts[n - 1]);
    }
}

QTEST_MAIN(test_moved_page_links)
#include "test_moved_page_links.moc"
