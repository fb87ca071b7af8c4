// How Text1 takes a new text: a small change goes in place, a large one into a document of
// its own, and a text shown before comes back in its kept document. Whatever the path, the
// widget shows exactly the new text, the caret is at its start, nothing is selected, and the
// widget's settings (8-bit code page, CR LF, no undo collection, the notices it asks for, the
// own colouring unless locked) are those of a fresh editor.

#include <QInputMethodQueryEvent>
#include <QRandomGenerator>
#include <QTest>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "support/test_support.h"
#include "text/project.h"

namespace {

using sci = QsciScintillaBase;

void* shown_document(const page_editor& editor) {
    return reinterpret_cast<void*>(editor.SendScintilla(sci::SCI_GETDOCPOINTER));
}

// The widget as the editor sets it up, on whichever document it shows.
bool widget_settings_hold(const page_editor& editor, long notice_mask, QString& what) {
    const auto check = [&what](bool ok, const char* name) {
        if (!ok) what = QString::fromLatin1(name);
        return ok;
    };
    const long lexer = editor.SendScintilla(sci::SCI_GETLEXER);
    return check(editor.SendScintilla(sci::SCI_GETCODEPAGE) == 0, "code page") &&
           check(editor.SendScintilla(sci::SCI_GETEOLMODE) == sci::SC_EOL_CRLF, "line end") &&
           check(editor.SendScintilla(sci::SCI_GETUNDOCOLLECTION) == 0, "undo collection") &&
           check(editor.SendScintilla(sci::SCI_GETMODEVENTMASK) == notice_mask, "notices") &&
           check(editor.SendScintilla(sci::SCI_GETTABWIDTH) == 8, "tab width") &&
           check(editor.locked() ? lexer == sci::SCLEX_NULL || lexer == sci::SCLEX_CONTAINER
                                 : lexer == sci::SCLEX_CONTAINER,
                 "lexer");
}

}  // namespace

class test_page_documents : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { page_editor::set_largest_change_in_place(256 * 1024); }
    void every_path_shows_exactly_the_text_data();
    void every_path_shows_exactly_the_text();
    void a_text_shown_before_comes_back_in_its_document();
    void the_text_in_one_piece_moves_the_lesser_part();
    void the_view_follows_the_caret_after_undo();
    void room_made_ahead_takes_the_next_text_data();
    void room_made_ahead_takes_the_next_text();
    void a_text_prepared_leaves_the_shown_page_as_it_was_data();
    void a_text_prepared_leaves_the_shown_page_as_it_was();
    void input_methods_see_a_bounded_stretch_of_a_long_line();
};

void test_page_documents::every_path_shows_exactly_the_text_data() {
    QTest::addColumn<qsizetype>("largest_in_place");
    QTest::newRow("changes of a few bytes in place") << qsizetype(8);
    QTest::newRow("the editor's own limit") << qsizetype(256 * 1024);
}

// A random run of texts: edits of the current text (sharing its pieces), earlier texts shown
// again, fresh texts, locking and unlocking, typing. ELVARIN_DOCUMENT_SEED=<n> replays one.
void test_page_documents::every_path_shows_exactly_the_text() {
    QFETCH(qsizetype, largest_in_place);
    page_editor::set_largest_change_in_place(largest_in_place);
    const quint32 seed = test_support::random_seed("ELVARIN_DOCUMENT_SEED");
    QRandomGenerator random(seed);
    auto editor = test_support::make_editor();
    const long notice_mask = editor->SendScintilla(sci::SCI_GETMODEVENTMASK);
    std::vector<text_rope> shown{text_rope()};
    const auto random_bytes = [&random](qsizetype size) {
        QByteArray bytes(size, '\0');
        for (char& c : bytes) c = "<a>\r\n \0\xff"[random.bounded(8)];
        return bytes;
    };
    for (int step = 0; step < 200; ++step) {
        const int choice = random.bounded(10);
        text_rope next;
        const text_rope& current = editor->text();
        if (choice < 4) {
            const qsizetype at = random.bounded(int(current.size() + 1));
            const qsizetype length =
                random.bounded(int(std::min<qsizetype>(current.size() - at, 40) + 1));
            next = current.replaced(
                at, length, random_bytes(random.bounded(random.bounded(8) == 0 ? 400000 : 20)));
        } else if (choice < 7) {
            next = shown[random.bounded(int(shown.size()))];
        } else if (choice < 8) {
            next = text_rope(random_bytes(random.bounded(300000)));
        } else if (choice < 9) {
            editor->set_locked(!editor->locked());
            next = text_rope(editor->text().bytes());  // equal bytes, no piece shared
        } else {
            editor->set_selection_start(random.bounded(int(current.size() + 1)));
            editor->replace_selection(random_bytes(random.bounded(3)));
            shown.push_back(editor->text());
            continue;
        }
        const QByteArray expected = next.bytes();
        editor->set_text(next);
        shown.push_back(next);
        const QString where = QStringLiteral("seed %1, step %2").arg(seed).arg(step);
        QVERIFY2(editor->text_bytes() == expected,
                 qPrintable(where + QStringLiteral(": widget text")));
        QVERIFY2(editor->text().bytes() == expected,
                 qPrintable(where + QStringLiteral(": shared text")));
        QVERIFY2(editor->selection_start() == 0 && editor->selection_length() == 0,
                 qPrintable(where + QStringLiteral(": caret")));
        QString what;
        QVERIFY2(widget_settings_hold(*editor, notice_mask, what),
                 qPrintable(where + QStringLiteral(": ") + what));
    }
}

// The widget keeps its text in two parts around where it was last changed; the text asked for
// in one piece (the marks and the typing help ask after every key) moves the lesser part, so a
// key near the top of a large page moves a few bytes, not the page.
void test_page_documents::the_text_in_one_piece_moves_the_lesser_part() {
    auto editor = test_support::make_editor();
    QByteArray bytes = QByteArray("<P>a line of the page\r\n").repeated(100000);
    editor->set_text(text_rope(bytes));
    for (const qsizetype at : {qsizetype(3), bytes.size() - 5, qsizetype(40)}) {
        editor->set_selection_start(at);
        editor->replace_selection("x");
        bytes.insert(at, 'x');
        QCOMPARE(editor->text_view(), bytes);
        // At the end of the text nearer to the key.
        const long gap = editor->SendScintilla(sci::SCI_GETGAPPOSITION);
        QCOMPARE(gap, at < bytes.size() / 2 ? 0L : long(bytes.size()));
    }
}

void test_page_documents::a_text_shown_before_comes_back_in_its_document() {
    auto editor = test_support::make_editor();
    const text_rope first(QByteArray(400000, 'a') + "<B>first</B>");
    const text_rope second(QByteArray(400000, 'b'));
    editor->set_text(first);
    editor->SendScintilla(sci::SCI_COLOURISE, 0UL, -1L);
    QVERIFY(editor->SendScintilla(sci::SCI_GETSTYLEAT, 400001UL) != 0);
    void* first_document = shown_document(*editor);
    editor->set_text(second);
    QVERIFY(shown_document(*editor) != first_document);
    editor->set_text(first);
    QCOMPARE(shown_document(*editor), first_document);
    QCOMPARE(editor->text_bytes(), first.bytes());
    // The kept document was coloured: its tag still is, without lexing it again.
    QVERIFY(editor->SendScintilla(sci::SCI_GETSTYLEAT, 400001UL) != 0);
    // A one-byte change stays in the shown document.
    editor->set_text(first.replaced(5, 1, "x"));
    QCOMPARE(shown_document(*editor), first_document);
    QCOMPARE(editor->text_bytes(), first.replaced(5, 1, "x").bytes());
}

void test_page_documents::the_view_follows_the_caret_after_undo() {
    using namespace main_module;
    auto editor = test_support::make_editor();
    editor->resize(400, 300);
    editor->show();
    QByteArray page;
    for (int line = 0; line < 5000; ++line)
        page += "<P>line " + QByteArray::number(line) + "</P>\r\n";
    editor->set_text_bytes(page);
    pages().current().page_text = editor->text();
    editor->set_selection_start(page.size() - 3);
    editor->show_caret();
    test_support::type_text(editor.get(), QStringLiteral("x"));
    undo_history::undo(*editor);
    QCOMPARE(editor->text_bytes(), page);
    QCOMPARE(editor->selection_start(), page.size() - 3);
    const long caret_line = editor->SendScintilla(sci::SCI_LINEFROMPOSITION,
                                                  static_cast<unsigned long>(page.size() - 3));
    const long first_shown = editor->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE);
    const long lines_shown = editor->SendScintilla(sci::SCI_LINESONSCREEN);
    QVERIFY2(caret_line >= first_shown && caret_line < first_shown + lines_shown + 1,
             qPrintable(QStringLiteral("caret line %1, shown %2 + %3")
                            .arg(caret_line)
                            .arg(first_shown)
                            .arg(lines_shown)));
}

void test_page_documents::room_made_ahead_takes_the_next_text_data() {
    QTest::addColumn<bool>("locked_when_made");
    QTest::addColumn<bool>("locked_when_shown");
    QTest::newRow("made and shown with colours") << false << false;
    QTest::newRow("made and shown plain (tags hidden)") << true << true;
    QTest::newRow("made plain, shown with colours") << true << false;
    QTest::newRow("made with colours, shown plain") << false << true;
}

// Room made for a whole new text (while Hide Tags works the text out) holds it as any new
// document would: exactly, with the editor's settings, and coloured unless locked.
void test_page_documents::room_made_ahead_takes_the_next_text() {
    QFETCH(bool, locked_when_made);
    QFETCH(bool, locked_when_shown);
    page_editor::set_largest_change_in_place(8);
    auto editor = test_support::make_editor();
    const long notice_mask = editor->SendScintilla(sci::SCI_GETMODEVENTMASK);
    editor->set_text(text_rope(QByteArray(1000, 'a')));
    editor->set_locked(locked_when_made);
    const QByteArray next = QByteArray(500, 'b') + "<B>tag</B>";
    editor->make_room(next.size());
    editor->set_locked(locked_when_shown);
    editor->set_text(text_rope(next));
    QCOMPARE(editor->text_bytes(), next);
    QString what;
    QVERIFY2(widget_settings_hold(*editor, notice_mask, what), qPrintable(what));
    editor->SendScintilla(sci::SCI_COLOURISE, 0UL, -1L);
    QCOMPARE(editor->SendScintilla(sci::SCI_GETSTYLEAT, 501UL) != 0, !locked_when_shown);
}

void test_page_documents::a_text_prepared_leaves_the_shown_page_as_it_was_data() {
    QTest::addColumn<bool>("going");
    QTest::newRow("prepared, not shown yet") << true;
    QTest::newRow("given up (Cancel)") << false;
}

// A load fills the next page's document while the page before stays on screen, and stays
// there after a Cancel: every one of its lines can still be scrolled to.
void test_page_documents::a_text_prepared_leaves_the_shown_page_as_it_was() {
    QFETCH(bool, going);
    auto editor = test_support::make_editor();
    editor->resize(400, 300);
    editor->show();
    QByteArray page;
    for (int line = 0; line < 5000; ++line)
        page += "<P>line " + QByteArray::number(line) + "</P>\r\n";
    editor->set_text_bytes(page);
    const text_rope next(QByteArray(100000, 'x'));
    QCOMPARE(
        editor->prepare_text(
            next, page_format::encoding::eight_bit, [going](qsizetype) { return going; }, 4096),
        going);
    QCOMPARE(editor->text_bytes(), page);
    QCOMPARE(editor->SendScintilla(sci::SCI_VISIBLEFROMDOCLINE, 4999UL), 4999L);
    editor->SendScintilla(sci::SCI_SETFIRSTVISIBLELINE, 4000UL);
    QCOMPARE(editor->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE), 4000L);
}

void test_page_documents::input_methods_see_a_bounded_stretch_of_a_long_line() {
    auto editor = test_support::make_editor();
    QByteArray line(3000000, 'w');
    line[1500000] = 'C';
    editor->set_text_bytes(line);
    editor->set_selection_start(1500000);
    // The question an input method asks, as the widget it knows.
    QWidget* widget = editor.get();
    const QString around = widget->inputMethodQuery(Qt::ImSurroundingText).toString();
    const int cursor = widget->inputMethodQuery(Qt::ImCursorPosition).toInt();
    QVERIFY(around.size() <= 2048);
    QCOMPARE(around.at(cursor), QLatin1Char('C'));
    QCOMPARE(widget->inputMethodQuery(Qt::ImTextBeforeCursor).toString().size(), cursor);
    QCOMPARE(widget->inputMethodQuery(Qt::ImTextAfterCursor).toString().at(0), QLatin1Char('C'));
}

QTEST_MAIN(test_page_documents)
#include "test_page_documents.moc"
