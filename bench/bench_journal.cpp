// What the recovery journal costs: a typed character on pages of 1 KB, 10 MB and 100 MB with
// the journal on against off (typed while the journal writes the page on its thread), the time
// from the last key to the page's recovery file on disk, and the memory the journal adds to an
// editor holding an unsaved 100 MB page. Measured in a process of its own, so that what the
// other benchmarks left in the heap and the disk cache does not count.

#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "files/recovery.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "text/project.h"

namespace bench {
namespace {

constexpr qsizetype mb = 1024 * 1024;
constexpr double megabyte = 1024.0 * 1024.0;

QString state_folder;

// The page as new and unsaved (no file), the caret at its end, painted once.
void load_unsaved(page_editor* editor, const QByteArray& page) {
    editor->set_text_bytes(page);
    main_module::pages().current().page_text = editor->text();
    main_module::pages().current().history.clear();
    editor->set_selection_start(editor->text_length());
    editor->show_caret();
    editor->viewport()->repaint();
    run_queued();
}

// Delivers events for ms milliseconds; the longest single pass, in microseconds.
double run_events_for(int ms) {
    QElapsedTimer total;
    total.start();
    double longest = 0;
    while (total.elapsed() < ms) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1000.0);
    }
    return longest;
}

struct typing_figures {
    double median_key_us = 0;
    double longest_key_us = 0;
    double longest_event_us = 0;  // between the keys: the journal's looks, colouring
};

// A key, a pause that lets the journal write the page, then twenty keys 20 ms apart while it
// writes.
typing_figures type_through_a_write(page_editor* editor) {
    typing_figures figures;
    type_character(editor);
    editor->viewport()->repaint();
    figures.longest_event_us = run_events_for(600);
    std::vector<double> keys;
    for (int i = 0; i < 20; ++i) {
        keys.push_back(painted_us(editor->viewport(), [&] { type_character(editor); }));
        figures.longest_event_us = std::max(figures.longest_event_us, run_events_for(20));
    }
    std::sort(keys.begin(), keys.end());
    figures.median_key_us = keys[keys.size() / 2];
    figures.longest_key_us = keys.back();
    return figures;
}

// The size of the only recovery file, or -1.
qint64 recovery_file_size() {
    const QStringList files = QDir(state_folder).entryList({QStringLiteral("*.page")}, QDir::Files);
    return files.size() == 1 ? QFileInfo(state_folder + QLatin1Char('/') + files[0]).size() : -1;
}

void reset_peak_resident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace

void run_journal_child() {
    const QString state = make_temp_dir();
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    state_folder = state + QStringLiteral("/elvarin");
    start_up::start_session();
    main_window window;
    splash::start_up_shown = true;
    window.resize(window.width(), 600);
    window.show();
    page_editor* editor = window.editor();
    recovery::start_journal(&window);
    run_queued();

    section("The recovery journal: a typed character while the journal writes the page");
    for (const qsizetype size : {qsizetype(1024), 10 * mb, 100 * mb}) {
        load_unsaved(editor, make_page(size));
        recovery::keep_unsaved_pages();
        recovery::set_journal_running(false);
        const typing_figures off = type_through_a_write(editor);
        recovery::set_journal_running(true);
        const typing_figures on = type_through_a_write(editor);
        const QByteArray label =
            size < mb ? QByteArray("1 KB") : QByteArray::number(size / mb) + " MB";
        // The journal's own cost is the ratio: what typing costs on the page is the floor.
        report(("typed character, journal on, " + label).constData(), on.median_key_us,
               "journal off", off.median_key_us, 1.5);
        report("  slowest of the twenty, journal on", on.longest_key_us, "journal off",
               off.longest_key_us, 2.0);
        report_within("  longest event between the keys, journal on", on.longest_event_us,
                      "journal off", off.longest_event_us, 100000);
    }

    section("The recovery journal: an unsaved 100 MB page");
    recovery::set_journal_running(false);
    recovery::discard();
    load_unsaved(editor, make_page(100 * mb));
    run_events_for(300);
    malloc_trim(0);
    const double before = double(resident_bytes());
    reset_peak_resident();
    recovery::set_journal_running(true);
    const qint64 expected = recovery::encode_header(main_module::pages().current().page_name,
                                                    QString(), editor->text_length() + 1, 0)
                                .size() +
                            editor->text_length() + 1;
    QElapsedTimer since_key;
    type_character(editor);
    editor->viewport()->repaint();
    since_key.start();
    // The header's checksum is written in hex: its length varies by a digit or so.
    while (std::abs(recovery_file_size() - expected) > 16 && since_key.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double to_disk = double(since_key.nsecsElapsed()) / 1000.0;
    run_events_for(300);
    const double after = double(resident_bytes());
    const double peak = double(peak_resident_bytes());
    report_within("last key to the recovery file on disk", to_disk, "the pause before a write",
                  500000, 1500000);
    report_value("resident the journal adds, steady", (after - before) / megabyte, "MB",
                 "the page size", 100.0);
    report_value("peak resident the journal adds while writing", (peak - before) / megabyte, "MB",
                 "the page size", 100.0);
    recovery::discard();
}

void run_journal(const QString& self_path) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setWorkingDirectory(make_temp_dir());
    child.start(self_path, {QStringLiteral("--journal")});
    child.waitForFinished(180000);
}

}  // namespace bench
