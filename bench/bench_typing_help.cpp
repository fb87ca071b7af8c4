// What the help while typing tags costs a key on a 10 MB page: a character typed in text (the
// list closed), and a letter typed while the list of element names is shown.

#include <QAction>
#include <QListWidget>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "kit/commands.h"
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
    const auto typed_x = [&] {
        return median_us(21, [&] {
            painted_us(editor, [&] {
                type_character(editor, 'x');
                run_queued();
            });
        });
    };
    // The floor: the same key on the same page with the help switched off.
    QAction* help = commands::action(QStringLiteral("completetags"));
    help->trigger();
    const double floor = typed_x();
    help->trigger();
    const double closed = typed_x();
    report_within("10 MB page: character typed in text, list closed", closed,
                  "the same with Complete Tags off", floor, floor + 1000);
    type_character(editor, '<');
    type_character(editor, 'd');
    run_queued();
    const auto* list = window.findChild<QListWidget*>(QStringLiteral("completion_list"));
    const bool shown = list && list->isVisible();
    const auto typed_in_tag = [&] {
        return median_us(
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
    };
    const double open = typed_in_tag();
    // The floor of a key in a tag: the marks look for its partner there, list or no list.
    help->trigger();
    const double in_tag_floor = typed_in_tag();
    help->trigger();
    report_within("10 MB page: letter typed with the list shown", open,
                  "the same with Complete Tags off", in_tag_floor, in_tag_floor + 1000);
    if (!shown) std::puts("  the list was not shown!");
    load(editor, {}, 0);
}

}  // namespace bench
