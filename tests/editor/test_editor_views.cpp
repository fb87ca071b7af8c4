// One table of editing behaviour, run on both views of a page: the widget's own view, and the
// long-line view that shows pages with a line longer than the threshold (lowered here so that
// the small pages of the table are shown by it). Each row must give the same text, caret and
// selection on both.

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "editor/long_line_view.h"
#include "editor/page_editor.h"
#include "support/test_support.h"
#include "text/project.h"

namespace {

// Kerned text, right-to-left words and marks, in runs that begin and end left to right (the
// widget lays out a run that begins right to left as one that runs from right to left, though it
// draws it left to right: a_right_to_left_run_keeps_its_room).
const QByteArray arabic = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";  // five letters
const QByteArray arabic_word = "\xd8\xa8\xd8\xa7\xd9\x84";             // three
const QByteArray hebrew = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
struct shaped_text {
    const char* name;
    QByteArray text;
};
const shaped_text shaped_texts[] = {
    // Kerned pairs (AV, Te, Yo, r.) and an ordinary sentence: the widget kerns them.
    {"kerned latin text",
     "<p>The quick brown fox jumps over the lazy dog. Twenty years of WAVE data, Yoyo and "
     "Tokyo.</p>"},
    {"kerned pairs around tags and quotes", "<td><a href=\"index.html\">Vacancy Today: AVA</a>"},
    {"kerned accented letters",
     "<p>T\xc3\xa9l\xc3\xa9 \xc3\x80 Vall\xc3\xa9e, \xc3\x89t\xc3\xa9 Y\xc3\xb4</p>"},
    {"kerned cyrillic",
     "<p>\xd0\x93\xd0\x90\xd0\x97 \xd0\xa2\xd0\xb5\xd0\xba\xd1\x81\xd1\x82 "
     "\xd0\x93\xd0\xbe\xd0\xb4</p>"},
    {"arabic in latin text", "<p>ab " + arabic + " " + arabic_word + " cd</p>x"},
    {"hebrew in latin text", "<p>a " + hebrew + " b</p>"},
    {"arabic digits", "<p>a \xd9\xa1\xd9\xa2\xd9\xa3 b</p>"},
    {"combining marks", "<p>e\xcc\x81te\xcc\x81 cafe\xcc\x81s</p>"},
    // 300 bytes and more of one colour: the widget cuts the run after a blank every 100 bytes
    // or so, and shapes each piece on its own.
    {"a long run in pieces", "<p>" + ("ab" + arabic + "cd ").repeated(40) + "</p>"},
};

// An editor of the given view showing text, with its display as the tests want it.
std::unique_ptr<page_editor> editor_showing(const QByteArray& text, bool utf8, bool long_lines,
                                            QSize size) {
    page_editor::set_long_line_threshold(long_lines ? 4 : page_editor::default_long_line_threshold);
    auto editor = test_support::make_editor();
    editor->resize(size);
    editor->show();
    if (!QTest::qWaitForWindowExposed(editor.get())) return nullptr;
    editor->set_page_format(utf8 ? page_format::encoding::utf8 : page_format::encoding::eight_bit,
                            "\r\n", page_editor::format_for::next_text);
    editor->set_text_bytes(text);
    return editor;
}

// The x of the caret at each position of the text.
QList<int> caret_xs(page_editor* editor) {
    QList<int> xs;
    for (qsizetype position = 0; position <= editor->text_length(); ++position) {
        const QRect box = editor->character_rect(position);
        xs << editor->shown_surface()->mapFromGlobal(box.topLeft()).x();
    }
    return xs;
}

// Keys as "Left", "S+Left" (Shift), "C+Right" (Ctrl), "A+Home" (Alt), "CS+End"; "type:text" types
// text, "click:N" clicks on position N, "dclick:N" and "tclick:N" double- and triple-click there,
// "sclick:N" clicks there with Shift held, "drag:N-M" drags the mouse from N to M, "caret:N"
// puts the caret at N as a command does (Find, Go To Line).
struct key_name {
    const char* name;
    Qt::Key key;
};
constexpr key_name keys[] = {
    {"Left", Qt::Key_Left},
    {"Right", Qt::Key_Right},
    {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},
    {"Home", Qt::Key_Home},
    {"End", Qt::Key_End},
    {"PgUp", Qt::Key_PageUp},
    {"PgDn", Qt::Key_PageDown},
    {"BS", Qt::Key_Backspace},
    {"Del", Qt::Key_Delete},
    {"Enter", Qt::Key_Return},
    {"Tab", Qt::Key_Tab},
    {"BracketLeft", Qt::Key_BracketLeft},
    {"BracketRight", Qt::Key_BracketRight},
    {"Slash", Qt::Key_Slash},
    {"Backslash", Qt::Key_Backslash},
};

QPoint point_of(page_editor* editor, qsizetype position) {
    const QRect box = editor->character_rect(position);
    return editor->shown_surface()->mapFromGlobal(QPoint(box.left() + 1, box.center().y()));
}

void mouse(page_editor* editor, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers) {
    QWidget* surface = editor->shown_surface();
    QMouseEvent event(type, at, surface->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      modifiers);
    QApplication::sendEvent(surface, &event);
}

void click(page_editor* editor, qsizetype position, Qt::KeyboardModifiers modifiers) {
    const QPoint at = point_of(editor, position);
    mouse(editor, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    mouse(editor, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
}

void run_step(page_editor* editor, const QString& step) {
    if (step.startsWith(QLatin1String("type:"))) {
        test_support::type_text(editor, step.mid(5).replace(QLatin1Char('_'), QLatin1Char(' ')));
        return;
    }
    const auto [what, where] = [&] {
        const qsizetype colon = step.indexOf(QLatin1Char(':'));
        return std::pair(step.left(colon), colon < 0 ? QString() : step.mid(colon + 1));
    }();
    if (what == QLatin1String("click") || what == QLatin1String("sclick")) {
        click(editor, where.toLongLong(),
              what == QLatin1String("sclick") ? Qt::ShiftModifier : Qt::NoModifier);
        return;
    }
    if (what == QLatin1String("caret")) {
        editor->set_selection_start(where.toLongLong());
        return;
    }
    if (what == QLatin1String("dclick") || what == QLatin1String("tclick")) {
        const QPoint at = point_of(editor, where.toLongLong());
        click(editor, where.toLongLong(), Qt::NoModifier);
        mouse(editor, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
        mouse(editor, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
        if (what == QLatin1String("tclick")) click(editor, where.toLongLong(), Qt::NoModifier);
        return;
    }
    if (what == QLatin1String("drag")) {
        const QStringList ends = where.split(QLatin1Char('-'));
        const QPoint from = point_of(editor, ends[0].toLongLong());
        const QPoint to = point_of(editor, ends[1].toLongLong());
        mouse(editor, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier);
        mouse(editor, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, Qt::NoModifier);
        mouse(editor, QEvent::MouseMove, to, Qt::LeftButton, Qt::NoModifier);
        mouse(editor, QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::NoModifier);
        return;
    }
    Qt::KeyboardModifiers modifiers;
    QString name = step;
    if (const qsizetype plus = step.indexOf(QLatin1Char('+')); plus > 0) {
        if (step.left(plus).contains(QLatin1Char('S'))) modifiers |= Qt::ShiftModifier;
        if (step.left(plus).contains(QLatin1Char('C'))) modifiers |= Qt::ControlModifier;
        if (step.left(plus).contains(QLatin1Char('A'))) modifiers |= Qt::AltModifier;
        name = step.mid(plus + 1);
    }
    for (const key_name& k : keys) {
        if (name == QLatin1String(k.name)) {
            QTest::keyClick(editor, k.key, modifiers);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

}  // namespace

class test_editor_views : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { page_editor::set_self_check(true); }
    void cleanup() {
        page_editor::set_long_line_threshold(page_editor::default_long_line_threshold);
    }
    void behaviour_data();
    void behaviour();
    void characters_stand_where_the_widget_puts_them_data();
    void characters_stand_where_the_widget_puts_them();
    void text_is_drawn_as_the_widget_draws_it_data();
    void text_is_drawn_as_the_widget_draws_it();
    void a_right_to_left_run_keeps_its_room();
    void a_page_changes_view_when_a_line_crosses_the_threshold();
    void only_the_long_line_view_shows_scroll_bars();
    void the_hidden_widget_does_not_wrap_long_lines();
    void a_key_in_a_long_line_measures_a_few_chunks_data();
    void a_key_in_a_long_line_measures_a_few_chunks();
};

void test_editor_views::behaviour_data() {
    QTest::addColumn<bool>("long_lines");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QByteArray>("text_after");
    QTest::addColumn<qsizetype>("anchor_after");
    QTest::addColumn<qsizetype>("caret_after");
    struct row {
        const char* name;
        QByteArray text;
        bool utf8;
        qsizetype anchor, caret;
        const char* steps;
        QByteArray text_after;
        qsizetype anchor_after, caret_after;
    };
    const QByteArray page = "<p class=\"x\">one two</p>\r\n<b>three four five</b>\r\nsix";
    const QByteArray utf8 = "caf\xc3\xa9 \xe2\x82\xac end";
    const QByteArray parts = "fooBarBAZ_qux12 <HTMLTag>";
    const QByteArray paragraphs = "<p>one\r\ntwo\r\n \r\n\r\n<p>three\r\nfour";
    const QByteArray controls = QByteArrayLiteral(
        "a\x01\x02\x1b\x7f"
        "b\r\nabcdefghijklmnopqrstuvwxyz");
    // Lines of the same letters, so that a column is the same x on each.
    const QByteArray columns = "abcdefgh\r\nabc\r\nabcdefgh\r\nabcdefgh";
    const row rows[] = {
        {"typing", page, false, 3, 3, "type:ab", page.left(3) + "ab" + page.mid(3), 5, 5},
        {"typing over a selection", page, false, 1, 2, "type:i", "<i" + page.mid(2), 2, 2},
        {"left and right", page, false, 5, 5, "Left Left Right", page, 4, 4},
        {"left collapses a selection", page, false, 4, 8, "Left", page, 4, 4},
        {"right collapses a selection", page, false, 8, 4, "Right", page, 8, 8},
        {"shift extends", page, false, 5, 5, "S+Right S+Right", page, 5, 7},
        {"left crosses crlf as one", page, false, 26, 26, "Left", page, 24, 24},
        {"right crosses crlf as one", page, false, 24, 24, "Right", page, 26, 26},
        {"word right", page, false, 13, 13, "C+Right C+Right", page, 20, 20},
        {"word left", page, false, 20, 20, "C+Left C+Left", page, 13, 13},
        {"word left with shift", page, false, 20, 20, "CS+Left", page, 20, 17},
        {"home goes to the line start", page, false, 30, 30, "Home", page, 26, 26},
        {"end goes to the line end", page, false, 26, 26, "End", page, 48, 48},
        {"shift end selects to the line end", page, false, 30, 30, "S+End", page, 30, 48},
        {"ctrl end", page, false, 30, 30, "C+End", page, 53, 53},
        {"ctrl home", page, false, 30, 30, "C+Home", page, 0, 0},
        {"ctrl shift home", page, false, 30, 30, "CS+Home", page, 30, 0},
        {"down keeps the column", page, false, 2, 2, "Down", page, 28, 28},
        {"up and down", page, false, 52, 52, "Up Up Down", page, 27, 27},
        {"page down to the last line", page, false, 2, 2, "PgDn", page, 53, 53},
        {"backspace", page, false, 3, 3, "BS", page.left(2) + page.mid(3), 2, 2},
        {"backspace takes crlf as one", page, false, 26, 26, "BS", page.left(24) + page.mid(26), 24,
         24},
        {"delete", page, false, 3, 3, "Del", page.left(3) + page.mid(4), 3, 3},
        {"delete a selection", page, false, 3, 9, "Del", page.left(3) + page.mid(9), 3, 3},
        {"enter inserts the line end", page, false, 3, 3, "Enter",
         page.left(3) + "\r\n" + page.mid(3), 5, 5},
        {"tab", page, false, 0, 0, "Tab", "\t" + page, 1, 1},
        {"utf8 steps over a character", utf8, true, 3, 3, "Right Right Right", utf8, 9, 9},
        {"utf8 steps back over a character", utf8, true, 9, 9, "Left Left", utf8, 5, 5},
        {"utf8 backspace takes a character", utf8, true, 9, 9, "BS", utf8.left(6) + utf8.mid(9), 6,
         6},
        {"utf8 typed character", utf8, true, 0, 0, "type:\xc3\xa0", "\xc3\xa0" + utf8, 2, 2},
        {"alt home goes to the very start", "  <p>x", false, 5, 5, "A+Home", "  <p>x", 0, 0},
        {"home goes to the first non-blank", "  <p>x", false, 5, 5, "Home", "  <p>x", 2, 2},
        {"home again goes to the start", "  <p>x", false, 5, 5, "Home Home", "  <p>x", 0, 0},
        {"alt end", page, false, 26, 26, "A+End", page, 48, 48},
        {"paragraph down", paragraphs, false, 2, 2, "C+BracketRight", paragraphs, 18, 18},
        {"paragraph down at the end", paragraphs, false, 16, 16, "C+BracketRight C+BracketRight",
         paragraphs, 32, 32},
        {"paragraph up", paragraphs, false, 20, 20, "C+BracketLeft", paragraphs, 0, 0},
        {"paragraph up with shift", paragraphs, false, 20, 20, "CS+BracketLeft CS+BracketLeft",
         paragraphs, 20, 0},
        {"word parts right", parts, false, 0, 0, "C+Backslash", parts, 3, 3},
        {"word part right over a capitalised word", parts, false, 3, 3, "C+Backslash", parts, 6, 6},
        {"word parts right across", parts, false, 0, 0,
         "C+Backslash C+Backslash C+Backslash C+Backslash C+Backslash", parts, 15, 15},
        {"word parts left across", parts, false, 20, 20, "C+Slash C+Slash C+Slash C+Slash CS+Slash",
         parts, 13, 10},
        {"click puts the caret", page, false, 0, 0, "click:5", page, 5, 5},
        {"shift click selects", page, false, 3, 3, "sclick:9", page, 3, 9},
        {"double click selects a word", page, false, 0, 0, "dclick:14", page, 13, 16},
        {"drag selects", page, false, 0, 0, "drag:3-9", page, 3, 9},
        {"click on the second line", page, false, 0, 0, "click:31", page, 31, 31},
        {"triple click selects the line with its break", page, false, 0, 0, "tclick:30", page, 26,
         50},
        {"shift down selects to the next line", page, false, 2, 2, "S+Down", page, 2, 28},
        {"shift page down", page, false, 2, 2, "S+PgDn", page, 2, 53},
        {"ctrl shift end", page, false, 30, 30, "CS+End", page, 30, 53},
        {"typing after a shift selection replaces it", page, false, 13, 13,
         "S+Right S+Right S+Right type:x", page.left(13) + "x" + page.mid(16), 14, 14},
        // Up and Down go by the column the caret was last put at: typing, Backspace and the
        // commands that place the caret choose it anew, the vertical moves keep it.
        {"up after typing goes from the new column", columns, false, 10, 10, "End type:d Up",
         columns.left(13) + "d" + columns.mid(13), 4, 4},
        {"up after backspace goes from the new column", columns, false, 15, 15, "End BS BS Up Up",
         columns.left(21) + columns.mid(23), 6, 6},
        {"down after a command put the caret goes from there", columns, false, 0, 0,
         "Right Right caret:5 Down Down", columns, 20, 20},
        {"the column stays over a shorter line", columns, false, 6, 6, "Right Down Down Down",
         columns, 32, 32},
        // Control bytes are boxes as wide as the widget makes them, and DEL a character of the
        // font: a vertical move from behind them reaches the same byte in both views.
        {"down from behind control bytes", controls, false, 6, 6, "Down", controls, 23, 23},
        {"up to control bytes", controls, false, 23, 23, "Up", controls, 5, 5},
    };
    for (const bool long_lines : {false, true}) {
        for (const row& r : rows) {
            QTest::addRow("%s, %s", r.name, long_lines ? "long-line view" : "widget view")
                << long_lines << r.text << r.utf8 << r.anchor << r.caret
                << QString::fromUtf8(r.steps) << r.text_after << r.anchor_after << r.caret_after;
        }
    }
}

void test_editor_views::behaviour() {
    QFETCH(bool, long_lines);
    QFETCH(QByteArray, text);
    QFETCH(bool, utf8);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, caret);
    QFETCH(QString, steps);
    QFETCH(QByteArray, text_after);
    QFETCH(qsizetype, anchor_after);
    QFETCH(qsizetype, caret_after);
    if (long_lines) page_editor::set_long_line_threshold(4);
    auto editor = test_support::make_editor();
    editor->resize(500, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->setFocus();
    editor->set_page_format(utf8 ? page_format::encoding::utf8 : page_format::encoding::eight_bit,
                            "\r\n", page_editor::format_for::next_text);
    editor->set_text_bytes(text);
    QCOMPARE(editor->long_lines_shown(), long_lines);
    editor->select_range(std::min(anchor, caret), std::abs(caret - anchor));
    if (caret < anchor) {
        // select_range puts the caret at the end; a selection made backwards by Shift+Left.
        editor->set_selection_start(anchor);
        for (qsizetype i = anchor; i > caret; --i)
            QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ShiftModifier);
    }
    for (const QString& step : steps.split(QLatin1Char(' '))) run_step(editor.get(), step);
    QCOMPARE(editor->text_bytes(), text_after);
    QCOMPARE(editor->anchor(), anchor_after);
    QCOMPARE(editor->caret(), caret_after);
    QCOMPARE(editor->find_fault(), QString());
}

// The x of every character boundary (where the caret stands, where a click lands) is the same
// in the long-line view as in the widget's view, within the pixel that the widget's whole-pixel
// positions round away.
void test_editor_views::characters_stand_where_the_widget_puts_them_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("utf8");
    QByteArray c0;
    for (char c = 0; c < 0x20; ++c) {
        if (c != '\t' && c != '\n' && c != '\r') c0 += QByteArray(1, c) + "x";
    }
    QTest::newRow("c0 control bytes") << c0 << false;
    QTest::newRow("del") << QByteArray(
                                "a\x7f\x7f"
                                "b<b>\x7f</b>")
                         << false;
    QTest::newRow("control bytes in utf-8") << c0 + "\x7f"
                                                    "\xc3\xa9"
                                            << true;
    QByteArray c1 = "x";
    for (int c = 0x80; c < 0xa0; ++c) c1 += QByteArray("\xc2") + char(c) + "y";
    QTest::newRow("c1 controls in utf-8") << c1 << true;
    QTest::newRow("bytes that start no utf-8 character") << QByteArray(
                                                                "a\xff\x80"
                                                                "b\xc3(\xe2\x82"
                                                                "c")
                                                         << true;
    QTest::newRow("line and paragraph separators") << QByteArray(
                                                          "a\xe2\x80\xa8"
                                                          "b\xe2\x80\xa9"
                                                          "c")
                                                   << true;
    for (const shaped_text& shaped : shaped_texts)
        QTest::newRow(shaped.name) << shaped.text << true;
    QTest::newRow("kerned latin-1 text")
        << QByteArray("<p>The \xe9t\xe9 caf\xe9 \"Yes\" r.y, f.V. L'A T\x7fo AVA</p>") << false;
}

void test_editor_views::characters_stand_where_the_widget_puts_them() {
    QFETCH(QByteArray, text);
    QFETCH(bool, utf8);
    QList<int> xs[2];
    for (const bool long_lines : {false, true}) {
        const auto editor = editor_showing(text, utf8, long_lines, QSize(8000, 100));
        QVERIFY(editor);
        QCOMPARE(editor->long_lines_shown(), long_lines);
        xs[long_lines] = caret_xs(editor.get());
    }
    for (qsizetype position = 0; position <= text.size(); ++position) {
        QVERIFY2(std::abs(xs[0][position] - xs[1][position]) <= 1,
                 qPrintable(QStringLiteral(
                                "position %1: x %2 in the widget's view, %3 in the long-line view")
                                .arg(position)
                                .arg(xs[0][position])
                                .arg(xs[1][position])));
    }
}

// Right-to-left letters joined and in their order, marks on their letters, the runs that hold them
// drawn where the widget draws them: the two views' pictures of a line are the same.
void test_editor_views::text_is_drawn_as_the_widget_draws_it_data() {
    QTest::addColumn<QByteArray>("text");
    for (const shaped_text& shaped : shaped_texts) QTest::newRow(shaped.name) << shaped.text;
}

void test_editor_views::text_is_drawn_as_the_widget_draws_it() {
    QFETCH(QByteArray, text);
    QImage pictures[2];
    for (const bool long_lines : {false, true}) {
        // Without the focus: no caret blinks in the pictures.
        const auto editor = editor_showing(text, true, long_lines, QSize(8000, 60));
        QVERIFY(editor);
        QCOMPARE(editor->long_lines_shown(), long_lines);
        pictures[long_lines] = editor->shown_surface()->grab().toImage();
    }
    QCOMPARE(pictures[1].size(), pictures[0].size());
    int differing = 0;
    for (int y = 0; y < pictures[0].height(); ++y) {
        for (int x = 0; x < pictures[0].width(); ++x) {
            if (pictures[0].pixel(x, y) != pictures[1].pixel(x, y)) ++differing;
        }
    }
    QCOMPARE(differing, 0);
}

// A run that begins with a right-to-left letter: the widget puts the caret inside it where it
// draws the letters, but the end of the run at its start, and draws the text after it over it.
// The long-line view keeps the positions inside, and the run's room.
void test_editor_views::a_right_to_left_run_keeps_its_room() {
    const QByteArray text = "<p>" + arabic + " " + arabic_word + "</p>x";
    const qsizetype run_start = 3;
    const qsizetype run_end = text.indexOf("</p>");
    QList<int> xs[2];
    for (const bool long_lines : {false, true}) {
        const auto editor = editor_showing(text, true, long_lines, QSize(600, 60));
        QVERIFY(editor);
        xs[long_lines] = caret_xs(editor.get());
    }
    int widest = xs[1][run_start];
    for (qsizetype position = run_start; position < run_end; ++position) {
        QVERIFY2(std::abs(xs[0][position] - xs[1][position]) <= 1,
                 qPrintable(QStringLiteral("position %1: x %2 in the widget's view, %3 here")
                                .arg(position)
                                .arg(xs[0][position])
                                .arg(xs[1][position])));
        widest = std::max(widest, xs[1][position]);
    }
    QVERIFY(xs[1][run_end] >= widest);
    QVERIFY(xs[1][run_end] < xs[1][run_end + 1]);
}

void test_editor_views::a_page_changes_view_when_a_line_crosses_the_threshold() {
    page_editor::set_long_line_threshold(100);
    auto editor = test_support::make_editor();
    editor->set_text_bytes("<p>short</p>\r\n<p>lines</p>");
    QVERIFY(!editor->long_lines_shown());
    const QByteArray long_line(150, 'x');
    editor->set_selection_start(3);
    editor->replace_selection(long_line);  // a pasted long line
    QVERIFY(editor->long_lines_shown());
    QCOMPARE(editor->caret(), 3 + long_line.size());
    // Below the threshold but above half of it, the page stays in the long-line view.
    editor->select_range(3, 80);
    editor->replace_selection({});
    QVERIFY(editor->long_lines_shown());
    QCOMPARE(editor->caret(), 3);
    editor->select_range(3, 40);
    editor->replace_selection({});
    QVERIFY(!editor->long_lines_shown());
    QCOMPARE(editor->caret(), 3);
    // An Undo back to the long line shows it again, and one back to short lines not.
    editor->set_text_bytes("<p>" + long_line + "</p>");
    QVERIFY(editor->long_lines_shown());
    editor->set_text_bytes("<p>short</p>");
    QVERIFY(!editor->long_lines_shown());
}

// While the long-line view shows a page, the scroll bars seen are its own: the widget's, which
// stay at the start of the page, were laid out over them once the long line was painted.
void test_editor_views::only_the_long_line_view_shows_scroll_bars() {
    QByteArray page = "<p>" + QByteArray(2000, 'x') + "</p>\r\n";
    for (int line = 2; line <= 300; ++line) page += "line " + QByteArray::number(line) + "\r\n";
    const auto editor = editor_showing(page, false, true, QSize(600, 300));
    QVERIFY(editor);
    QCOMPARE(editor->long_lines_shown(), true);
    auto* view = qobject_cast<QAbstractScrollArea*>(editor->shown_surface()->parentWidget());
    QVERIFY(view);
    // The long line painted, the sideways scroll bar comes (after the paint).
    QTRY_VERIFY(view->horizontalScrollBar()->isVisible());
    QVERIFY(view->verticalScrollBar()->isVisible());
    QVERIFY(!editor->verticalScrollBar()->isVisible());
    QVERIFY(!editor->horizontalScrollBar()->isVisible());
    // Back in the widget's view, the widget's own scroll bars come back.
    page_editor::set_long_line_threshold(100);
    editor->set_text_bytes(page.mid(page.indexOf("\r\n") + 2));
    QCOMPARE(editor->long_lines_shown(), false);
    QTRY_VERIFY(editor->verticalScrollBar()->isVisible());
}

// Wrapping lays out every line: while the long-line view shows a page, the widget under it
// does not wrap, and wraps again once the page is back in its own view.
void test_editor_views::the_hidden_widget_does_not_wrap_long_lines() {
    page_editor::set_long_line_threshold(100);
    auto editor = test_support::make_editor();
    view_settings wrapped;
    wrapped.word_wrap = true;
    editor->apply_view_settings(wrapped);
    QCOMPARE(editor->wrapMode(), QsciScintilla::WrapWord);
    editor->set_text_bytes("<p>" + QByteArray(150, 'x') + "</p>");
    QVERIFY(editor->long_lines_shown());
    QCOMPARE(editor->wrapMode(), QsciScintilla::WrapNone);
    editor->apply_view_settings(wrapped);
    QCOMPARE(editor->wrapMode(), QsciScintilla::WrapNone);
    editor->set_text_bytes("<p>short</p>");
    QVERIFY(!editor->long_lines_shown());
    QCOMPARE(editor->wrapMode(), QsciScintilla::WrapWord);
}

void test_editor_views::a_key_in_a_long_line_measures_a_few_chunks_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a typed character") << 0 << QStringLiteral("x");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << QString();
    QTest::newRow("Delete") << int(Qt::Key_Delete) << QString();
}

// The long-line view keeps the widths of a long line's 1 KB chunks: a key in the middle of a
// 1 MB line measures the chunks around it again, not the line (an edit told to the layout with
// its counts wrong would measure all of it).
void test_editor_views::a_key_in_a_long_line_measures_a_few_chunks() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    QByteArray line = "<p>";
    while (line.size() < (1 << 20)) line += "<a href=\"x.htm\">word</a> and more words ";
    auto editor = editor_showing(line + "</p>\r\n<p>after</p>", false, false, QSize(600, 300));
    QVERIFY(editor);
    QVERIFY(editor->long_lines_shown());
    auto* view = editor->findChild<long_line_view*>();
    QVERIFY(view);
    editor->set_selection_start(line.size() / 2);
    editor->show_caret();
    test_support::run_queued_events();
    (void)editor->character_rect(line.size() / 2);  // the line's chunks, measured once
    const qsizetype before = view->layout().measured_bytes();
    QVERIFY(before >= line.size());
    if (key == 0) {
        test_support::type_text(editor.get(), typed);
    } else {
        test_support::press_key(editor.get(), key);
    }
    test_support::run_queued_events();
    (void)editor->character_rect(editor->caret());
    editor->shown_surface()->repaint();
    const qsizetype again = view->layout().measured_bytes() - before;
    QVERIFY2(again > 0 && again <= 4 * 1024, qPrintable(QString::number(again)));
}

QTEST_MAIN(test_editor_views)
#include "test_editor_views.moc"
