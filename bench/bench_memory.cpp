// Resident memory of the editor holding a large page and twenty undo levels of it. Measured in
// a process of its own, so that what the other benchmarks left in the heap does not count.

#include <malloc.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <cstdio>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "files/page_files.h"
#include "main_window/find_dialog.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "text/project.h"

namespace bench {

void run_memory_child(const QString& page_path) {
    start_up::start_session();
    main_window window;
    splash::start_up_shown = true;
    window.show();
    page_editor* editor = window.editor();
    editor->shown_surface()->repaint();
    run_queued();
    const double empty = double(resident_bytes());
    const double page_size = double(QFileInfo(page_path).size());

    page_files::open_into_current_page(page_path);
    editor->set_selection_start(editor->text_length() / 2);
    editor->show_caret();
    editor->shown_surface()->repaint();
    run_queued();
    const double loaded = double(resident_bytes());
    const double peak_loaded = double(peak_resident_bytes());
    const auto type_twenty = [editor] {
        for (int i = 0; i < max_undo_depth; ++i) {
            type_character(editor);
            editor->shown_surface()->repaint();
        }
        run_queued();
    };
    type_twenty();
    const double typed = double(resident_bytes());
    if (main_module::pages().page(main_module::pages().current_page()).history.undo_depth() !=
        max_undo_depth) {
        std::puts("the history is not full!");
    }
    // The widget's buffers grow their gap by a sixth of the page once typing fills it: the
    // widget's own copy, not the history. So the history is measured once more from its start
    // on the page opened afresh, with room made in the widget beforehand, and counted as
    // memory taken from the allocator (pages it already holds hide small growth from the
    // resident size).
    using namespace main_module;
    pages().current().history.clear();
    page_files::open_into_current_page(page_path);
    editor->set_selection_start(editor->text_length() / 2);
    editor->SendScintilla(QsciScintillaBase::SCI_ALLOCATE,
                          static_cast<unsigned long>(editor->text_length() + 4 * 1024 * 1024));
    editor->shown_surface()->repaint();
    const auto in_use = [] {
        const struct mallinfo2 heap = mallinfo2();
        return double(heap.uordblks + heap.hblkhd);
    };
    const double before_history = in_use();
    type_twenty();
    const double history = in_use() - before_history;

    // Twenty whole-page changes: Replace All of a word the page holds 100,000 times, back and
    // forth, each taking an undo level of the whole page before it.
    pages().current().history.clear();
    editor->set_text_bytes(make_page_with_word(10 * 1024 * 1024, "needle", 100000));
    pages().current().page_text = editor->text();
    editor->shown_surface()->repaint();
    run_queued();
    malloc_trim(0);
    const double before_replacing = double(resident_bytes());
    for (int i = 0; i < max_undo_depth; ++i) {
        find_dialog dialog(&window, *editor);
        dialog.findChild<QLineEdit*>(QStringLiteral("Text1"))
            ->setText(QLatin1String(i % 2 ? "pin" : "needle"));
        dialog.findChild<QLineEdit*>(QStringLiteral("Text2"))
            ->setText(QLatin1String(i % 2 ? "needle" : "pin"));
        dialog.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        editor->shown_surface()->repaint();
        run_queued();
    }
    const double replaced = double(resident_bytes()) - before_replacing;

    constexpr double megabyte = 1024.0 * 1024.0;
    report_value("resident after opening it, over the empty editor", (loaded - empty) / megabyte,
                 "MB", "the page size", page_size / megabyte);
    report_value("peak resident while opening it, over the empty", (peak_loaded - empty) / megabyte,
                 "MB", "the page size", page_size / megabyte);
    report_value("20 typed characters add (widget's gap grows)", (typed - loaded) / megabyte, "MB",
                 "the page size", page_size / megabyte);
    report_value("20 undo levels take from the heap", history / megabyte, "MB", "1 MB", 1.0, 1.0);
    report_value("20 Replace Alls (whole-page changes) add", replaced / megabyte, "MB",
                 "20 copies of the page", 20 * page_size / megabyte);
    report_value("resident with 20 undo levels, over the empty", (typed - empty) / megabyte, "MB",
                 "the page size", page_size / megabyte);
}

void run_memory(const QString& self_path) {
    section("Memory: a 10 MB page opened, then 20 characters typed (a full undo history)");
    const QString path = make_temp_dir() + QStringLiteral("/memory.htm");
    write_file(path, make_page(10 * 1024 * 1024));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setWorkingDirectory(make_temp_dir());
    child.start(self_path, {QStringLiteral("--memory"), path});
    child.waitForFinished(120000);
}

}  // namespace bench
