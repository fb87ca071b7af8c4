// The tag engine: what insert_tag_pair and wrap_tag_pair leave in the editor, and where the
// queued left-arrow keystrokes put the caret.

#include <QTest>

#include "editor/page_editor.h"
#include "editor/tag_engine.h"
#include "files/file_identity.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

// Checks the two tag commands in two stages. The call itself takes a snapshot, changes the text
// and stores the page; the left-arrow keys it queues move the caret afterwards, once
// run_queued_events lets them through. Text and undo depth can therefore be checked right after
// the call, but the final caret only after the queue has run. One key is queued per byte of the
// closing text, and a CRLF is crossed in one step, which explains the less obvious caret values in
// the rows.
class test_tag_engine : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void insertion_data();
    void insertion();
    void two_insertions_before_the_keystrokes_run();
    void insertions_store_the_page_as_changed_data();
    void insertions_store_the_page_as_changed();
};

// The caret starts behind the closing text and goes left once per byte of it. For ab<B></B>c it
// stands at 9 after the insertion and ends at 9 - 4 = 5, between the tags.
void test_tag_engine::insertion_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("sel_start");
    QTest::addColumn<int>("sel_length");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("insert at caret") << QByteArray("abc") << 2 << 0 << false << QByteArray("<B>")
                                     << QByteArray("</B>") << QByteArray("ab<B></B>c") << 5;
    QTest::newRow("wrap at caret") << QByteArray("abc") << 2 << 0 << true << QByteArray("<B>")
                                   << QByteArray("</B>") << QByteArray("ab<B></B>c") << 5;
    // A wrap keeps the selected text between the tags, so the caret stops behind it: 10 - 4 = 6.
    // The next row inserts instead, which loses xyz and ends at 7 - 4 = 3.
    QTest::newRow("wrap selection") << QByteArray("xyz") << 0 << 3 << true << QByteArray("<I>")
                                    << QByteArray("</I>") << QByteArray("<I>xyz</I>") << 6;
    QTest::newRow("insert drops selection")
        << QByteArray("xyz") << 0 << 3 << false << QByteArray("<I>") << QByteArray("</I>")
        << QByteArray("<I></I>") << 3;
    // With an empty closing text no key is queued, and the caret stays behind what was inserted: 2
    // + 9 = 11.
    QTest::newRow("attribute replaces selection")
        << QByteArray("a word b") << 2 << 4 << false << QByteArray("ALIGN=top") << QByteArray()
        << QByteArray("a ALIGN=top b") << 11;
    QTest::newRow("single tag before selection")
        << QByteArray("end") << 0 << 3 << true << QByteArray("<BR>") << QByteArray()
        << QByteArray("<BR>end") << 7;
    QTest::newRow("both empty, insert removes selection")
        << QByteArray("abc") << 1 << 1 << false << QByteArray() << QByteArray() << QByteArray("ac")
        << 1;
    // Wrapping with nothing on either side still drops the selection: the caret ends behind the
    // kept b, at 2.
    QTest::newRow("both empty, wrap keeps text")
        << QByteArray("abc") << 1 << 1 << true << QByteArray() << QByteArray() << QByteArray("abc")
        << 2;
    // A line break in close_tag costs two keystrokes but one step: one step is left over.
    const QByteArray template_open =
        "<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n";
    // These 16 bytes queue 16 keys, but crossing them takes 15 steps, as the CRLF is one.
    const QByteArray template_close = "</BODY>\r\n</HTML>";
    // The step left over crosses the CRLF at the end of the opening text, hence size - 2. In the
    // next row it crosses the c of abc instead, hence size + 3 - 1.
    QTest::newRow("crlf in close_tag, nothing selected")
        << QByteArray() << 0 << 0 << true << template_open << template_close
        << template_open + template_close << int(template_open.size() - 2);
    QTest::newRow("crlf in close_tag, selection")
        << QByteArray("abc") << 0 << 3 << true << template_open << template_close
        << template_open + "abc" + template_close << int(template_open.size() + 2);
    // Nine keys for eight steps: the caret goes back from 19 to 10, and the ninth key crosses one
    // more CRLF to 8.
    QTest::newRow("crlf at end of close_tag")
        << QByteArray() << 0 << 0 << true << QByteArray("<HTML>\r\n\r\n")
        << QByteArray("</HTML>\r\n") << QByteArray("<HTML>\r\n\r\n</HTML>\r\n") << 8;
}

void test_tag_engine::insertion() {
    QFETCH(QByteArray, text);
    QFETCH(int, sel_start);
    QFETCH(int, sel_length);
    QFETCH(bool, wrap);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);

    auto editor = test_support::make_editor();
    editor->set_text_bytes(text);
    editor->select_range(sel_start, sel_length);
    wrap ? wrap_tag_pair(*editor, open, close) : insert_tag_pair(*editor, open, close);
    // Counted before the queued keys run, so the second level comes from the command and not from
    // a key.
    QCOMPARE(pages().page(1).history.undo_depth(), 2);  // the snapshot is taken in every case
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(), expected);
    QCOMPARE(editor->selection_start(), qsizetype(caret));
    QCOMPARE(editor->selection_length(), qsizetype(0));
}

void test_tag_engine::two_insertions_before_the_keystrokes_run() {
    auto editor = test_support::make_editor();
    wrap_tag_pair(*editor, "<B>", "</B>");
    wrap_tag_pair(*editor, "<I>", "</I>");
    // Both insertions land at the caret behind the first; then eight steps to the left.
    QCOMPARE(editor->text_bytes(), QByteArray("<B></B><I></I>"));
    // The text has 14 bytes and each closing tag queued four keys. Had the first four run between
    // the two calls, the second pair would have landed inside the first.
    test_support::run_queued_events();
    QCOMPARE(editor->selection_start(), qsizetype(14 - 8));
}

// The insertion itself marks the page and stores it; the caret keys after it change nothing.
void test_tag_engine::insertions_store_the_page_as_changed_data() {
    // The rows differ in whether any key is queued: four for </B>, taking the caret from 7 to 3,
    // and none for <HR>, where it stays at 4.
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::newRow("with a closing text")
        << QByteArray("<B>") << QByteArray("</B>") << QByteArray("<B></B>abc") << qsizetype(3);
    QTest::newRow("empty closing text")
        << QByteArray("<HR>") << QByteArray() << QByteArray("<HR>abc") << qsizetype(4);
}

void test_tag_engine::insertions_store_the_page_as_changed() {
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, caret);
    auto editor = test_support::make_editor();
    editor->set_text_bytes("abc");
    // Records the present text as saved under a path. The check that follows makes sure the page
    // starts as saved, otherwise the later unsaved result would prove nothing.
    file_identity::mark_saved(1, QStringLiteral("/tmp/saved.htm"), editor->text());
    QVERIFY(!pages().page_unsaved(1));
    wrap_tag_pair(*editor, open, close);
    QCOMPARE(pages().page(1).page_text, text);  // before any queued key has run
    QVERIFY(pages().page_unsaved(1));
    test_support::run_queued_events();
    QCOMPARE(pages().page(1).page_text, text);
    // The stored caret is the one after the queued keys, so they must update the page's caret
    // while leaving its text alone.
    QCOMPARE(pages().page(1).page_caret, caret);
    // An unsaved change does not detach the page from its file: the path stays.
    QCOMPARE(pages().page(1).page_file_path, QStringLiteral("/tmp/saved.htm"));
    QVERIFY(pages().page_unsaved(1));
}

QTEST_MAIN(test_tag_engine)
#include "test_tag_engine.moc"
