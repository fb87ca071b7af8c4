// Caret keys on a page shown with Word Wrap: they move as the widget's own commands move on a
// page it has wrapped to the end, and on a page over a megabyte (which the widget wraps only as
// it shows it) they never make it wrap the lines out of view, and the caret stays in view.

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QTest>

#include "editor/idle_wrapping.h"
#include "editor/page_editor.h"
#include "editor/view_settings.h"
#include "support/test_support.h"

namespace {

using sci = QsciScintillaBase;

// Paragraphs that wrap into one to six rows, short lines, empty lines and tags, with words of
// different lengths, so that a column kept by Up and Down falls inside, past or between
// characters. Lines of lines_per_block, as many blocks as asked.
QByteArray paragraphs(int blocks) {
    QByteArray page;
    quint32 state = 7;  // the same page every run
    const auto next = [&state](quint32 below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    static const char* const words[] = {
        "a",   "wrap", "<B>bold</B>", "paragraph", "of", "text", "<A HREF=\"x.htm\">link</A>",
        "and", "more", "words"};
    for (int block = 0; block < blocks; ++block) {
        const int kind = int(next(4));
        if (kind == 0) {
            page += "\r\n";
            continue;
        }
        page += kind == 1 ? "<LI>" : "<P>";
        const int count = kind == 1 ? 2 + int(next(5)) : 10 + int(next(90));
        for (int word = 0; word < count; ++word) {
            page += words[next(std::size(words))];
            page += next(9) == 0 ? "\t" : " ";
        }
        page += "\r\n";
    }
    return page;
}

std::unique_ptr<page_editor> wrapped_editor(const QByteArray& text) {
    auto editor = test_support::make_editor();
    editor->resize(420, 300);
    editor->show();
    if (!QTest::qWaitForWindowExposed(editor.get())) return nullptr;
    view_settings settings;
    settings.word_wrap = true;
    settings.line_numbers = true;
    editor->apply_view_settings(settings);
    editor->set_text_bytes(text);
    editor->viewport()->repaint();
    return editor;
}

// The key the editor's command set gives command.
QKeyCombination key_of(page_editor* editor, int command) {
    for (const QsciCommand* bound : editor->standardCommands()->commands()) {
        if (bound->command() == command) return QKeyCombination::fromCombined(bound->key());
    }
    return {};
}

struct step {
    long anchor;
    long caret;
    long first_row;
    bool operator==(const step&) const = default;
};

step now(page_editor* editor) {
    return {editor->SendScintilla(sci::SCI_GETANCHOR),
            editor->SendScintilla(sci::SCI_GETCURRENTPOS),
            editor->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE)};
}

void start_at(page_editor* editor, long caret, long first_row) {
    editor->SendScintilla(sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(first_row));
    editor->SendScintilla(sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    editor->SendScintilla(sci::SCI_CHOOSECARETX);
    editor->viewport()->repaint();
}

// Whether the caret is in view once painted: a paint wraps the lines that come into view.
bool caret_in_view(page_editor* editor) {
    editor->viewport()->repaint();
    const long caret = editor->SendScintilla(sci::SCI_GETCURRENTPOS);
    const long y = editor->SendScintilla(sci::SCI_POINTYFROMPOSITION, 0UL, caret);
    return y >= 0 && y + editor->SendScintilla(sci::SCI_TEXTHEIGHT) <= editor->viewport()->height();
}

// The row on the page of the caret, counted as the widget counts rows now.
long caret_row(page_editor* editor) {
    const long caret = editor->SendScintilla(sci::SCI_GETCURRENTPOS);
    return editor->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE) +
           editor->SendScintilla(sci::SCI_POINTYFROMPOSITION, 0UL, caret) /
               editor->SendScintilla(sci::SCI_TEXTHEIGHT);
}

// The rows the widget counts for line: one until it has wrapped it.
long wrap_count(page_editor* editor, long line) {
    return editor->SendScintilla(sci::SCI_VISIBLEFROMDOCLINE,
                                 static_cast<unsigned long>(line + 1)) -
           editor->SendScintilla(sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
}

}  // namespace

class test_wrapped_caret : public QObject {
    Q_OBJECT

  private slots:
    void keys_move_as_the_widget_does_data();
    void keys_move_as_the_widget_does();
    void a_long_page_is_wrapped_only_where_it_is_shown();
    void a_short_page_is_wrapped_to_its_end_in_idle_time();
};

void test_wrapped_caret::keys_move_as_the_widget_does_data() {
    QTest::addColumn<QList<int>>("commands");
    QTest::newRow("down through rows and lines, keeping the column")
        << QList<int>{sci::SCI_LINEDOWN, sci::SCI_LINEDOWN, sci::SCI_LINEDOWN, sci::SCI_LINEDOWN,
                      sci::SCI_LINEDOWN, sci::SCI_LINEDOWN, sci::SCI_LINEUP,   sci::SCI_LINEUP};
    QTest::newRow("up through rows and lines") << QList<int>{
        sci::SCI_LINEUP, sci::SCI_LINEUP, sci::SCI_LINEUP, sci::SCI_LINEUP, sci::SCI_LINEDOWN};
    QTest::newRow("selecting down and up") << QList<int>{
        sci::SCI_LINEDOWNEXTEND, sci::SCI_LINEDOWNEXTEND, sci::SCI_LINEUPEXTEND, sci::SCI_LINEDOWN};
    QTest::newRow("pages down and up")
        << QList<int>{sci::SCI_PAGEDOWN, sci::SCI_PAGEDOWN, sci::SCI_PAGEUP, sci::SCI_PAGEDOWN,
                      sci::SCI_LINEDOWN};
    QTest::newRow("selecting a page")
        << QList<int>{sci::SCI_PAGEDOWNEXTEND, sci::SCI_PAGEUPEXTEND, sci::SCI_PAGEUPEXTEND};
    QTest::newRow("start and end of a row") << QList<int>{
        sci::SCI_LINEENDDISPLAY, sci::SCI_LINEENDDISPLAY, sci::SCI_LINEDOWN, sci::SCI_HOMEDISPLAY,
        sci::SCI_LINEDOWN,       sci::SCI_LINEENDDISPLAY, sci::SCI_LINEUP};
    QTest::newRow("characters, words and parts of words")
        << QList<int>{sci::SCI_CHARRIGHT,          sci::SCI_WORDRIGHTEXTEND, sci::SCI_CHARLEFT,
                      sci::SCI_WORDLEFT,           sci::SCI_WORDRIGHT,       sci::SCI_WORDPARTRIGHT,
                      sci::SCI_WORDPARTLEFTEXTEND, sci::SCI_CHARRIGHTEXTEND, sci::SCI_LINEDOWN};
    QTest::newRow("lines and paragraphs")
        << QList<int>{sci::SCI_VCHOME,         sci::SCI_LINEEND, sci::SCI_PARADOWN,
                      sci::SCI_PARADOWNEXTEND, sci::SCI_PARAUP,  sci::SCI_LINEDOWN};
    QTest::newRow("ends of the page")
        << QList<int>{sci::SCI_DOCUMENTEND,         sci::SCI_LINEUP,        sci::SCI_PAGEUP,
                      sci::SCI_DOCUMENTSTARTEXTEND, sci::SCI_DOCUMENTSTART, sci::SCI_PAGEDOWN};
}

// On a page the widget has wrapped to its end its own commands are exact: the keys must give
// the same selection and the same first row on screen, from places across the page.
void test_wrapped_caret::keys_move_as_the_widget_does() {
    QFETCH(QList<int>, commands);
    const auto editor = wrapped_editor(paragraphs(400));
    QVERIFY(editor);
    // The widget's own Ctrl+End wraps every line first.
    editor->SendScintilla(sci::SCI_DOCUMENTEND);
    const long length = editor->SendScintilla(sci::SCI_GETLENGTH);
    const long rows = editor->SendScintilla(sci::SCI_VISIBLEFROMDOCLINE,
                                            static_cast<unsigned long>(editor->line_count()));
    for (const double at : {0.0, 0.13, 0.5, 0.77, 0.999}) {
        const long caret = editor->SendScintilla(sci::SCI_POSITIONBEFORE,
                                                 static_cast<unsigned long>(long(length * at) + 1));
        const long first_row =
            std::max(0L, editor->SendScintilla(sci::SCI_VISIBLEFROMDOCLINE,
                                               static_cast<unsigned long>(editor->line_of(caret))) -
                             3);
        QVERIFY(first_row < rows);
        QList<step> widget_steps;
        start_at(editor.get(), caret, first_row);
        for (const int command : commands) {
            editor->SendScintilla(static_cast<unsigned int>(command));
            editor->viewport()->repaint();
            widget_steps << now(editor.get());
        }
        QList<step> key_steps;
        start_at(editor.get(), caret, first_row);
        for (const int command : commands) {
            const QKeyCombination key = key_of(editor.get(), command);
            QVERIFY2(key.toCombined() != 0,
                     qPrintable(QStringLiteral("command %1 has no key").arg(command)));
            QTest::keyClick(editor.get(), key.key(), key.keyboardModifiers());
            editor->viewport()->repaint();
            key_steps << now(editor.get());
        }
        for (int i = 0; i < commands.size(); ++i) {
            const step& w = widget_steps[i];
            const step& k = key_steps[i];
            QVERIFY2(w == k, qPrintable(QStringLiteral("from %1, key %2: widget %3-%4 row %5, "
                                                       "keys %6-%7 row %8")
                                            .arg(caret)
                                            .arg(i + 1)
                                            .arg(w.anchor)
                                            .arg(w.caret)
                                            .arg(w.first_row)
                                            .arg(k.anchor)
                                            .arg(k.caret)
                                            .arg(k.first_row)));
        }
    }
}

// Over a megabyte the widget wraps only what it shows: the caret keys anywhere on the page
// leave the lines out of view unwrapped, go one row at a time, and keep the caret in view
// once the lines it comes to are wrapped.
void test_wrapped_caret::a_long_page_is_wrapped_only_where_it_is_shown() {
    QByteArray text;
    while (text.size() <= 3 * idle_wrapping::wrapped_in_idle) text += paragraphs(400);
    // Long lines at the end: wrapped as they come into view, they push the end out of it.
    for (int line = 0; line < 30; ++line)
        text += "<P>" + QByteArray("wrapped words ").repeated(60) + "\r\n";
    text += "<P>the end";
    const auto editor = wrapped_editor(text);
    QVERIFY(editor);
    const auto* idle = editor->findChild<idle_wrapping*>();
    QVERIFY(idle);
    QTRY_VERIFY(idle->held());
    const long middle = editor->line_count() / 2;
    // A line of the middle that wraps into several rows once wrapped.
    long far_line = middle;
    while (editor->SendScintilla(sci::SCI_LINELENGTH, static_cast<unsigned long>(far_line)) < 300) {
        ++far_line;
    }
    QCOMPARE(wrap_count(editor.get(), far_line), 1L);

    struct key_step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        long rows;  // rows the caret moves, when it moves by rows
    };
    const key_step steps[] = {
        {Qt::Key_End, Qt::ControlModifier, 0},  {Qt::Key_Up, Qt::NoModifier, -1},
        {Qt::Key_Up, Qt::NoModifier, -1},       {Qt::Key_Up, Qt::ShiftModifier, -1},
        {Qt::Key_PageUp, Qt::NoModifier, 0},    {Qt::Key_Down, Qt::NoModifier, 1},
        {Qt::Key_Home, Qt::ControlModifier, 0}, {Qt::Key_PageDown, Qt::NoModifier, 0},
        {Qt::Key_Down, Qt::NoModifier, 1},      {Qt::Key_Right, Qt::ControlModifier, 0},
    };
    for (const key_step& key : steps) {
        // The paints that bring the caret back into view are done before the row is taken.
        for (int paint = 0; paint < 3; ++paint) {
            QCoreApplication::processEvents();
            editor->viewport()->repaint();
        }
        const long row = caret_row(editor.get());
        QTest::keyClick(editor.get(), key.key, key.modifiers);
        if (key.rows != 0) QCOMPARE(caret_row(editor.get()), row + key.rows);
        QTRY_VERIFY2(caret_in_view(editor.get()),
                     qPrintable(QStringLiteral("key %1: caret at y %2, first row %3")
                                    .arg(QKeySequence(key.key | key.modifiers).toString())
                                    .arg(editor->SendScintilla(
                                        sci::SCI_POINTYFROMPOSITION, 0UL,
                                        editor->SendScintilla(sci::SCI_GETCURRENTPOS)))
                                    .arg(editor->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE))));
        const long caret_line = editor->line_of(editor->SendScintilla(sci::SCI_GETCURRENTPOS));
        QVERIFY(std::abs(caret_line - far_line) > 100);
        QCOMPARE(wrap_count(editor.get(), far_line), 1L);
    }
    // The last lines were wrapped when shown.
    const long last_long = [&] {
        long line = editor->line_count() - 1;
        while (editor->SendScintilla(sci::SCI_LINELENGTH, static_cast<unsigned long>(line)) < 300) {
            --line;
        }
        return line;
    }();
    editor->SendScintilla(sci::SCI_SETEMPTYSELECTION,
                          static_cast<unsigned long>(editor->line_start(int(last_long))));
    editor->show_caret(page_editor::caret_scroll::centred);
    QTRY_VERIFY(wrap_count(editor.get(), last_long) > 1);
    QCOMPARE(wrap_count(editor.get(), far_line), 1L);
}

// A short page is wrapped to its end after it is shown, also after a long one was held.
void test_wrapped_caret::a_short_page_is_wrapped_to_its_end_in_idle_time() {
    QByteArray text;
    while (text.size() <= 2 * idle_wrapping::wrapped_in_idle) text += paragraphs(400);
    const auto editor = wrapped_editor(text);
    QVERIFY(editor);
    const auto* idle = editor->findChild<idle_wrapping*>();
    QTRY_VERIFY(idle->held());
    const QByteArray short_text = paragraphs(400);
    editor->set_text_bytes(short_text);
    editor->viewport()->repaint();
    long last_long = editor->line_count() - 1;
    while (editor->SendScintilla(sci::SCI_LINELENGTH, static_cast<unsigned long>(last_long)) <
           300) {
        --last_long;
    }
    QTRY_VERIFY(wrap_count(editor.get(), last_long) > 1);
    QVERIFY(!idle->held());
}

QTEST_MAIN(test_wrapped_caret)
#include "test_wrapped_caret.moc"
