// Pages that are large or that are one long line, timed until the editor has repainted, each
// row against an absolute goal: no event may keep the editor from answering for more than
// 100 ms, and a typed character should cost one frame.

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "files/page_files.h"
#include "kit/commands.h"
#include "main_window/find_dialog.h"
#include "main_window/main_window.h"
#include "text/project.h"

namespace bench {
namespace {

using namespace main_module;

// Both goals are in microseconds, the unit of the timings here: 100000 is 100 ms, and 16000 is 16
// ms, about one frame at 60 Hz.
constexpr qsizetype mb = 1024 * 1024;
constexpr double answer_us = 100000;
constexpr double frame_us = 16000;

// Set by run_large before any row runs, because open_then_end_row dereferences it without a check.
page_editor* editor_of_window = nullptr;

// The file is opened again in each of the five runs, so the open counts too. A failed open and an
// empty file both print the message, and the run is timed all the same.
double read_file_us(const QString& path) {
    return median_us(5, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty()) std::puts("short read");
    });
}

// A typed character until repainted: the median of a few, or the first alone when it already
// takes seconds.
double typed_us(page_editor* editor) {
    const double first = painted_us(editor->shown_surface(), [&] { type_character(editor); });
    // The limit is 2 s: if the first key takes 3 s, that figure is returned at once instead of
    // waiting for seven more like it. Below the limit the first key is only a probe and is not
    // among the seven of the median.
    if (first > 2e6) return first;
    return median_us(7,
                     [&] { painted_us(editor->shown_surface(), [&] { type_character(editor); }); });
}

// The name has to be one that commands::action knows, since its result is used without a check.
void trigger(const char* name) {
    commands::action(QString::fromLatin1(name))->trigger();
}

void open_then_end_row(const char* what, const QString& path, double floor);

// The rows depend on their order: typing needs the caret that Ctrl+End left, Undo needs a typed
// character, and Restore Tags needs the tags hidden. A row put in between changes what the later
// ones measure.
void hundred_megabytes(main_window& window) {
    section("A page of 10 MB, and then one of 100 MB (1.7 M lines), each step until repainted");
    page_editor* editor = window.editor();
    const QString ten_path = make_temp_dir() + QStringLiteral("/ten.htm");
    write_file(ten_path, make_tagged_page(10 * mb, 1000000));
    open_then_end_row("open the 10 MB page", ten_path, typing_floor_us());
    const QString path = make_temp_dir() + QStringLiteral("/hundred.htm");
    const QByteArray page = make_tagged_page(100 * mb, 10000000);
    write_file(path, page);
    // Taken once, before the 100 MB page is opened, so that the typing rows of that page share one
    // floor.
    const double floor = typing_floor_us();

    open_then_end_row("open the 100 MB page", path, floor);
    // A median would hide one slow first key, so it is timed alone against 100 ms; the row after
    // it takes the median against one frame.
    report_within("  the first key after Ctrl+End",
                  painted_us(editor->shown_surface(), [&] { type_character(editor); }),
                  "typed character, 1 KB", floor, answer_us);
    report_within("  typed character there (median)", typed_us(editor), "typed character, 1 KB",
                  floor, frame_us);

    report_within("Undo of one character at the end",
                  painted_us(editor->shown_surface(), [] { trigger("undo"); }),
                  "typed character, 1 KB", floor, answer_us);
    // Timed singly, because only the first key after an Undo meets the state that the Undo left.
    report_within("  the keystroke after it",
                  painted_us(editor->shown_surface(), [&] { type_character(editor); }),
                  "typed character, 1 KB", floor, answer_us);

    // A second, small page to switch to and back.
    pages().store_page();
    pages().resize(2);
    // Pages are numbered from 1, so this is the second of the two. Text, name, path, history and
    // caret are all set by hand, as no file is opened for this page.
    pages().page(2).page_text = make_page(1024);
    pages().page(2).page_name = QStringLiteral("small");
    pages().page(2).page_temp_path = default_temp_path();
    pages().page(2).history.clear();
    pages().page(2).page_caret = 0;
    // Clicking the button runs its handlers inside the timed call, so the whole switch of pages is
    // counted.
    const double next = painted_us(editor->shown_surface(), [&] { window.next_button()->click(); });
    report_within("Next from it to a 1 KB page", next, "typed character, 1 KB", floor, answer_us);
    const double back = painted_us(editor->shown_surface(), [&] { window.back_button()->click(); });
    report_within("Back to the 100 MB page", back, "typed character, 1 KB", floor, answer_us);
    report_within("  longest event after it", longest_busy_us(), "typed character, 1 KB", floor,
                  answer_us);
    // Comes after Back, when the large page is current again and the small one is no longer
    // needed.
    pages().resize(1);

    // The jump to the end is painted here, before the timer starts, so that the Hide Tags row does
    // not pay for it.
    editor->set_selection_start(editor->text_length());
    editor->show_caret();
    editor->shown_surface()->repaint();
    // The floor scans the page as it was generated. The editor's text differs from it only by the
    // few characters typed above, which do not matter in 100 MB.
    const double blanking = median_us(3, [&] { scan_blanking_tags(page); });
    const double hide = painted_us(editor->shown_surface(), [] { trigger("hidetags"); });
    report_within("Hide Tags with the caret at the end", hide, "byte scan blanking tags", blanking,
                  answer_us);
    const double restore = painted_us(editor->shown_surface(), [] { trigger("restoretags"); });
    report_within("Restore Tags with the caret at the end", restore, "byte scan blanking tags",
                  blanking, answer_us);
    report_within("  longest event after it", longest_busy_us(), "typed character, 1 KB", floor,
                  answer_us);

    // Find Next for a word that the page holds a hundred times, from the top.
    QByteArray with_words = page;
    // The words go in at 0.5 MB, 1.5 MB and so on up to 99.5 MB, a hundred in all. Each overwrites
    // six bytes with six, so the size stays the same and nothing behind it has to move.
    for (qsizetype at = mb / 2; at < with_words.size(); at += mb)
        with_words.replace(at, 6, "needle");
    load(editor, with_words, 0);
    std::unique_ptr<find_dialog> dialog = std::make_unique<find_dialog>(&window, *editor);
    // The page holds the word in lower case, so these capitals match only in a search that ignores
    // case.
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("NEEDLE"));
    auto* find_next = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
    // Each click goes on from the match before it. With a hundred matches, 21 clicks from the top
    // stay well short of the last one, so no run has to wrap.
    const double step =
        median_us(21, [&] { painted_us(editor->shown_surface(), [&] { find_next->click(); }); });
    report_within("Find Next, 100 MB, a match every MB", step, "typed character, 1 KB", floor,
                  answer_us);
    // The dialog was given a reference to the editor, so it goes before the editor is emptied for
    // the next benchmark.
    dialog.reset();
    load(editor, {}, 0);
}

// Opens the page and, at once (as a user who presses the key as soon as the page shows),
// Ctrl+End; then the longest event while the editor finishes its work.
void open_then_end_row(const char* what, const QString& path, double floor) {
    page_editor* editor = editor_of_window;
    const double open = painted_us(editor->shown_surface(), [&] {
        // A failed open does not stop the rows: those that follow then time whatever page the
        // editor still holds, so this message makes them void.
        if (!page_files::open_into_current_page(path)) std::puts("the page did not open!");
    });
    report_within(what, open, "read the file", read_file_us(path), answer_us);
    // This also leaves the caret at the end of the page, where hundred_megabytes goes on typing.
    const double to_end = painted_us(editor->shown_surface(),
                                     [&] { press_key(editor, Qt::Key_End, Qt::ControlModifier); });
    report_within("  Ctrl+End at once after it", to_end, "typed character, 1 KB", floor, answer_us);
    report_within("  longest event after it", longest_busy_us(), "typed character, 1 KB", floor,
                  answer_us);
}

// A caret key until repainted, the median of a few.
double caret_key_us(page_editor* editor, int key, Qt::KeyboardModifiers modifiers = {}) {
    // Each press starts where the last one left the caret, so seven Rights walk on through the
    // line instead of repeating one step.
    return median_us(7, [&] {
        painted_us(editor->shown_surface(), [&] { press_key(editor, key, modifiers); });
    });
}

// Expects the page to be open already and at to lie inside its long line. The characters typed
// here stay in the page, apart from the one undone at the end.
void long_line_steps(page_editor* editor, qsizetype at, const QByteArray& name, double floor) {
    editor->set_selection_start(at);
    editor->show_caret();
    editor->shown_surface()->repaint();
    // The joined label is a temporary that lives until the call returns, so the pointer into it
    // must not be kept any longer.
    report_within(("  typed character in the long line, " + name).constData(), typed_us(editor),
                  "typed character, 1 KB", floor, frame_us);
    // No repaint is waited for here, so the difference from the row above is the cost of painting:
    // 12 ms there and 2 ms here would mean 10 ms of it.
    const double before_paint = median_us(21, [&] { type_character(editor); });
    report_within("  of which before the repaint (hooks, edit)", before_paint,
                  "typed character, 1 KB", floor, frame_us);
    report_within("  Right arrow there", caret_key_us(editor, Qt::Key_Right),
                  "typed character, 1 KB", floor, frame_us);
    report_within("  Ctrl+Right there", caret_key_us(editor, Qt::Key_Right, Qt::ControlModifier),
                  "typed character, 1 KB", floor, frame_us);
    // Both keys share one timed step and one frame's goal. Up undoes the move of Down, so the runs
    // do not drift down the page.
    report_within("  Down and Up there",
                  median_us(7,
                            [&] {
                                painted_us(editor->shown_surface(), [&] {
                                    press_key(editor, Qt::Key_Down, Qt::NoModifier);
                                    press_key(editor, Qt::Key_Up, Qt::NoModifier);
                                });
                            }),
                  "typed character, 1 KB", floor, frame_us);
    report_within("  End there", caret_key_us(editor, Qt::Key_End), "typed character, 1 KB", floor,
                  frame_us);
    report_within("  Home there", caret_key_us(editor, Qt::Key_Home), "typed character, 1 KB",
                  floor, frame_us);
    report_within("  Undo of a typed character",
                  painted_us(editor->shown_surface(), [] { trigger("undo"); }),
                  "typed character, 1 KB", floor, frame_us);
}

void one_line_pages(main_window& window) {
    section("Pages of one line (minified markup), each step until repainted");
    page_editor* editor = window.editor();
    const double floor = typing_floor_us();
    // Each size overwrites the same file, so it has to be written, opened and measured before the
    // next. For 10 MB the label is "10 MB" and the caret goes 5 MB into the line.
    for (const qsizetype size : {mb, 10 * mb, 50 * mb}) {
        const QString path = make_temp_dir() + QStringLiteral("/minified.htm");
        write_file(path, make_minified_page(size));
        const QByteArray name = QByteArray::number(size / mb) + " MB";
        open_then_end_row(("open a " + name + " one-line page").constData(), path, floor);
        long_line_steps(editor, size / 2, name, floor);
    }
    section("A page of short lines with one line of 2 MB (an image as a data: URI)");
    const QString path = make_temp_dir() + QStringLiteral("/data_uri.htm");
    const QByteArray page = make_page_with_data_uri(4 * mb, 2 * mb);
    write_file(path, page);
    open_then_end_row("open the 4 MB page with a 2 MB line", path, floor);
    // The data starts just after the marker, so 1 MB further on is about the middle of the 2 MB
    // line. The offset found in the generated bytes still holds in the editor, because only a
    // caret key was pressed since the open.
    long_line_steps(editor, page.indexOf("base64,") + mb, "2 MB", floor);
    // Near the top, away from the long line: these rows show what a long line costs while the user
    // works elsewhere in the page.
    editor->set_selection_start(100);
    editor->show_caret();
    report_within("typed character in a short line of it", typed_us(editor),
                  "typed character, 1 KB", floor, frame_us);
    report_within("  Page Down there", caret_key_us(editor, Qt::Key_PageDown),
                  "typed character, 1 KB", floor, frame_us);
    QByteArray uniform = make_page(10 * mb);
    // Two spaces take the place of each two-byte line end, so the text stays 10 MB long while its
    // lines join into one.
    uniform.replace("\r\n", "  ");
    load(editor, uniform, uniform.size() / 2);
    report_within("typed character, 10 MB uniform line", typed_us(editor), "typed character, 1 KB",
                  floor, frame_us);
    load(editor, {}, 0);
}

// Where the widget's view stops fitting a frame: a typed character in the middle of one line
// of each length, shown by the widget's view and by the long-line view (the threshold moved
// out of the way of each). Opt-in: ELVARIN_BENCH=threshold.
void threshold_rows(main_window& window) {
    section("A typed character in one line, by the widget's view and by the long-line view");
    page_editor* editor = window.editor();
    const double floor = typing_floor_us();
    for (const qsizetype kb : {4, 8, 16, 24, 32, 64, 128}) {
        const QByteArray line = make_minified_page(kb * 1024);
        for (const bool long_view : {false, true}) {
            // At 16 even the 4 KB line is over the threshold; at 2 to the power of 40 none of
            // these lines is. The cast comes before the shift because a plain int would overflow.
            page_editor::set_long_line_threshold(long_view ? 16 : qsizetype(1) << 40);
            // Loaded afresh after the threshold is set, so both views start from the same text,
            // without the characters typed for the view before.
            load(editor, line, line.size() / 2);
            const QByteArray what = "typed character, " + QByteArray::number(kb) + " KB line, " +
                                    (long_view ? "long-line view" : "widget's view");
            report_within(what.constData(), typed_us(editor), "typed character, 1 KB", floor,
                          frame_us);
        }
    }
    // The threshold belongs to the class, not to one editor, and the loop leaves it at 16, so
    // whatever ran later would keep that value.
    page_editor::set_long_line_threshold(page_editor::default_long_line_threshold);
    load(editor, {}, 0);
}

}  // namespace

// The first two groups run when wanted() lets them; the threshold rows have to be asked for.
void run_large(main_window& window) {
    editor_of_window = window.editor();
    if (wanted("large")) hundred_megabytes(window);
    if (wanted("longline")) one_line_pages(window);
    if (asked_for("threshold")) threshold_rows(window);
}

}  // namespace bench
