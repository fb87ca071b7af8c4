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
#include "core/commands.h"
#include "core/main_module.h"
#include "core/page_editor.h"
#include "files/page_files.h"
#include "main_window/find_dialog.h"
#include "main_window/main_window.h"

namespace bench {
namespace {

using namespace main_module;

constexpr qsizetype mb = 1024 * 1024;
constexpr double answer_us = 100000;
constexpr double frame_us = 16000;

page_editor* editor_of_window = nullptr;

double read_file_us(const QString& path) {
    return median_us(5, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty()) std::puts("short read");
    });
}

// A typed character until repainted: the median of a few, or the first alone when it already
// takes seconds.
double typed_us(page_editor* editor) {
    const double first = painted_us(editor->viewport(), [&] { type_character(editor); });
    if (first > 2e6) return first;
    return median_us(7, [&] { painted_us(editor->viewport(), [&] { type_character(editor); }); });
}

void trigger(const char* name) {
    commands::action(QString::fromLatin1(name))->trigger();
}

void open_row(const char* what, const QString& path) {
    page_editor* editor = editor_of_window;
    const double open = painted_us(editor->viewport(), [&] {
        if (!page_files::open_into_current_page(path)) std::puts("the page did not open!");
    });
    report_within(what, open, "read the file", read_file_us(path), answer_us);
    report_within("  longest event while it is coloured", longest_busy_us(),
                  "typed character, 1 KB", typing_floor_us(), answer_us);
}

void hundred_megabytes(main_window& window) {
    section("A page of 100 MB (1.7 M lines), each step until repainted");
    page_editor* editor = window.editor();
    const QString path = make_temp_dir() + QStringLiteral("/hundred.htm");
    const QByteArray page = make_tagged_page(100 * mb, 10000000);
    write_file(path, page);
    const double floor = typing_floor_us();

    open_row("open the 100 MB page", path);
    const double to_end = painted_us(editor->viewport(),
                                     [&] { press_key(editor, Qt::Key_End, Qt::ControlModifier); });
    report_within("Ctrl+End after opening", to_end, "typed character, 1 KB", floor, answer_us);
    report_within("  longest event while the rest is coloured", longest_busy_us(),
                  "typed character, 1 KB", floor, answer_us);
    report_within("  the first key after Ctrl+End",
                  painted_us(editor->viewport(), [&] { type_character(editor); }),
                  "typed character, 1 KB", floor, answer_us);
    report_within("  typed character there (median)", typed_us(editor), "typed character, 1 KB",
                  floor, frame_us);

    report_within("Undo of one character at the end",
                  painted_us(editor->viewport(), [] { trigger("undo"); }), "typed character, 1 KB",
                  floor, answer_us);
    report_within("  the keystroke after it",
                  painted_us(editor->viewport(), [&] { type_character(editor); }),
                  "typed character, 1 KB", floor, answer_us);

    // A second, small page to switch to and back.
    store_page();
    pages().resize(2);
    pages().page(2).page_text = make_page(1024);
    pages().page(2).page_name = QStringLiteral("small");
    pages().page(2).page_temp_path = default_temp_path();
    pages().page(2).history.clear();
    pages().page(2).page_caret = 0;
    const double next = painted_us(editor->viewport(), [&] { window.next_button()->click(); });
    report_within("Next from it to a 1 KB page", next, "typed character, 1 KB", floor, answer_us);
    const double back = painted_us(editor->viewport(), [&] { window.back_button()->click(); });
    report_within("Back to the 100 MB page", back, "typed character, 1 KB", floor, answer_us);
    report_within("  longest event after it", longest_busy_us(), "typed character, 1 KB", floor,
                  answer_us);
    pages().resize(1);

    editor->set_selection_start(editor->text_length());
    editor->show_caret();
    editor->viewport()->repaint();
    const double blanking = median_us(3, [&] { scan_blanking_tags(page); });
    const double hide = painted_us(editor->viewport(), [] { trigger("hidetags"); });
    report_within("Hide Tags with the caret at the end", hide, "byte scan blanking tags", blanking,
                  answer_us);
    const double restore = painted_us(editor->viewport(), [] { trigger("restoretags"); });
    report_within("Restore Tags with the caret at the end", restore, "byte scan blanking tags",
                  blanking, answer_us);
    report_within("  longest event after it", longest_busy_us(), "typed character, 1 KB", floor,
                  answer_us);

    // Find Next for a word that the page holds a hundred times, from the top.
    QByteArray with_words = page;
    for (qsizetype at = mb / 2; at < with_words.size(); at += mb)
        with_words.replace(at, 6, "needle");
    load(editor, with_words, 0);
    std::unique_ptr<find_dialog> dialog = std::make_unique<find_dialog>(&window);
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("NEEDLE"));
    auto* find_next = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
    const double step =
        median_us(21, [&] { painted_us(editor->viewport(), [&] { find_next->click(); }); });
    report_within("Find Next, 100 MB, a match every MB", step, "typed character, 1 KB", floor,
                  answer_us);
    dialog.reset();
    load(editor, {}, 0);
}

void one_line_pages(main_window& window) {
    section("Pages of one line (minified markup), each step until repainted");
    page_editor* editor = window.editor();
    const double floor = typing_floor_us();
    for (const qsizetype size : {10 * mb, 50 * mb}) {
        const QString path = make_temp_dir() + QStringLiteral("/minified.htm");
        write_file(path, make_minified_page(size));
        const QByteArray name = QByteArray::number(size / mb) + " MB";
        open_row(("open a " + name + " one-line page").constData(), path);
        editor->set_selection_start(size / 2);
        editor->show_caret();
        editor->viewport()->repaint();
        report_within(("  typed character in its middle, " + name).constData(), typed_us(editor),
                      "typed character, 1 KB", floor, frame_us);
        // The key hooks and the edit alone, before the widget lays the line out again.
        const double before_paint = median_us(21, [&] { type_character(editor); });
        report_within("  of which before the repaint (hooks, edit)", before_paint,
                      "typed character, 1 KB", floor, frame_us);
    }
    QByteArray uniform = make_page(10 * mb);
    uniform.replace("\r\n", "  ");
    load(editor, uniform, uniform.size() / 2);
    report_within("typed character, 10 MB uniform line", typed_us(editor), "typed character, 1 KB",
                  floor, frame_us);
    load(editor, {}, 0);
}

}  // namespace

void run_large(main_window& window) {
    editor_of_window = window.editor();
    if (wanted("large")) hundred_megabytes(window);
    if (wanted("longline")) one_line_pages(window);
}

}  // namespace bench
