// What the help while typing tags costs a key on a 10 MB page: a character typed in text (the
// list closed), and a letter typed while the list of element names is shown.

#include <QListWidget>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "main_window/main_window.h"

namespace bench {

void run_typing_help(main_window& window) {
    if (!wanted("typinghelp")) return;
    section("Help while typing tags: a key on a 10 MB page");
    page_editor* editor = window.editor();
    const QByteArray page = make_page(10 * 1024 * 1024);
    const qsizetype middle = page.indexOf('\n', page.size() / 2) + 1;
    load(editor, page, middle);
    longest_busy_us(5000);  // the marks' search comes to rest
    const double floor = typing_floor_us();
    const double closed = median_us(21, [&] {
        painted_us(editor, [&] {
            type_character(editor, 'x');
            run_queued();
        });
    });
    report_within("10 MB page: character typed in text, list closed", closed,
                  "typed character, 1 KB", floor, floor + 1000);
    type_character(editor, '<');
    type_character(editor, 'd');
    run_queued();
    const auto* list = window.findChild<QListWidget*>(QStringLiteral("completion_list"));
    const bool shown = list && list->isVisible();
    const double open = median_us(
        21,
        [&] {
            painted_us(editor, [&] {
                type_character(editor, 'i');
                run_queued();
            });
        },
        [&] {
            press_key(editor, Qt::Key_Backspace, Qt::NoModifier);
            run_queued();
        });
    report_within("10 MB page: letter typed with the list shown", open, "typed character, 1 KB",
                  floor, floor + 1000);
    if (!shown) std::puts("  the list was not shown!");
    load(editor, {}, 0);
}

}  // namespace bench
