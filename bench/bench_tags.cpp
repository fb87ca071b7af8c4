// Tags as pairs and Check Tags on large pages: the marks on the tag pair around the caret,
// found after each key within their budget of bytes (goal: 5 ms), and Check Tags over a page of
// 100 MB (on its own thread; the window answers meanwhile).

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "html/element_reading.h"
#include "html/tag_check.h"
#include "html/tag_structure.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/tag_commands.h"

namespace bench {
namespace {

using namespace tag_structure;
using element_reading::element_index;

constexpr qsizetype mb = 1024 * 1024;
// Times in these rows are in microseconds, so 5000 stands for 5 ms.
constexpr double marks_goal_us = 5000;

// A plain read of every byte: the floor of any scan of the page.
double byte_read_us(const QByteArray& page) {
    // Median of five passes. After each hit the search resumes one byte further; when the last
    // byte is a <, the remaining length is 0, memchr returns null and the loop ends.
    return median_us(5, [&] {
        // volatile keeps the compiler from dropping the count, and with it the loop whose time is
        // wanted.
        volatile qsizetype count = 0;
        const char* at = page.constData();
        const char* end = at + page.size();
        while ((at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at))))) {
            ++count;
            ++at;
        }
    });
}

void marks_rows(main_window& window, const char* name, const QByteArray& page) {
    page_editor* editor = window.editor();
    const double floor = typing_floor_us();
    // A tag near the middle of the page.
    const qsizetype caret = page.indexOf('<', page.size() / 2) + 1;
    const QByteArray label(name);

    element_index cold_index;
    cold_index.follow(text_rope(page));
    QElapsedTimer timer;
    timer.start();
    const element_index::pair_result first =
        cold_index.tag_pair_at(page, caret, tag_commands::mark_budget);
    report_within((label + ": marks, first search from the page's start").constData(),
                  double(timer.nsecsElapsed()) / 1000, "typed character, 1 KB", floor,
                  marks_goal_us);
    int rounds = 1;
    element_index::pair_result got = first;
    while (got.result == element_reading::outcome::gave_up && rounds < 1000) {
        got = cold_index.tag_pair_at(page, caret, tag_commands::mark_budget);
        ++rounds;
    }
    std::printf("  (%d rounds of at most %lld bytes until marked: %s)\n", rounds,
                tag_commands::mark_budget,
                got.result == element_reading::outcome::found ? "found" : "none");
    text_rope text(page);
    QByteArray now;
    const double warm = median_us(
        21, [&] { cold_index.tag_pair_at(now, caret + 1, tag_commands::mark_budget); },
        [&] {
            // A key typed in front of the tag; the editor hands over its own array untimed.
            text = text.replaced(caret - 1, 0, " ");
            cold_index.follow(text);
            now = text.bytes();
        });
    report_within((label + ": marks after a key typed by the tag").constData(), warm,
                  "typed character, 1 KB", floor, marks_goal_us);

    // In the window: the caret moved into the tag, and every event until the marks are there.
    load(editor, page, 0);
    longest_busy_us(2000);
    editor->set_selection_start(caret);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    double longest = 0;
    timer.restart();
    const auto marked = [&] {
        const std::vector<range> marks = editor->tag_marks();
        // The tag at the caret may be an end tag, marked after its partner.
        return std::any_of(marks.begin(), marks.end(), [&](const range& mark) {
            return mark.start < caret && caret < mark.end;
        });
    };
    while (!marked() && timer.elapsed() < 3000) {
        QElapsedTimer pass;
        pass.start();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) QThread::msleep(1);
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1000);
    }
    const double until_marked = double(timer.nsecsElapsed()) / 1000;
    report_within((label + ": longest event after a caret move (marks)").constData(), longest,
                  "typed character, 1 KB", floor, 100000);
    report_within((label + ": caret move until marked").constData(), until_marked,
                  "typed character, 1 KB", floor, 1000000);
    if (!marked()) std::puts("  not marked!");
    load(editor, {}, 0);
}

// Go To Matching Tag from a start tag to its end tag 10 MB on, right after the page is opened.
void matching_tag_row(main_window& window) {
    page_editor* editor = window.editor();
    const QByteArray page = "<div>" + make_tagged_page(10 * mb, 1000000) + "</div>";
    load(editor, page, 1);
    const double took = painted_us(editor, [&] {
        press_key(editor, Qt::Key_M, Qt::ControlModifier);
        run_queued();
    });
    report_within("10 MB page: Ctrl+M to a partner 10 MB away, after opening", took,
                  "typed character, 1 KB", typing_floor_us(), 100000);
    if (editor->selection_start() != page.size() - 6) std::puts("  not there!");
    load(editor, {}, 0);
}

// F7 on the page the editor holds, until the Check Tags window lists what it found: that time
// and the longest event meanwhile, in microseconds; the window is closed again.
struct listed_times {
    double until_listed;
    double longest_event;
};
listed_times check_tags_until_listed(main_window& window) {
    QElapsedTimer timer;
    timer.start();
    commands::action(QStringLiteral("checktags"))->trigger();
    QWidget* list = nullptr;
    double longest = 0;
    while (!(list = window.findChild<QWidget*>(QStringLiteral("check_tags"))) ||
           !list->isVisible()) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1000);
        if (timer.elapsed() > 60000) break;
    }
    const listed_times times{double(timer.nsecsElapsed()) / 1000, longest};
    if (list) list->close();
    return times;
}

// Check Tags with 200,000 findings: the longest the window waits while the list is shown.
void many_findings_row(main_window& window) {
    page_editor* editor = window.editor();
    load(editor, QByteArray("<p>a</q>\n").repeated(200000), 0);
    const listed_times times = check_tags_until_listed(window);
    report_within("Check Tags, 200,000 findings: F7 until listed", times.until_listed,
                  "typed character, 1 KB", typing_floor_us(), 5e6);
    report_within("  longest event meanwhile", times.longest_event, "typed character, 1 KB",
                  typing_floor_us(), 100000);
    load(editor, {}, 0);
}

void check_rows(main_window& window) {
    const QByteArray page = make_tagged_page(100 * mb, 10000000);
    const double floor = byte_read_us(page);
    QElapsedTimer timer;
    timer.start();
    const std::vector<finding> found = check_tags(page);
    report_within("Check Tags, 100 MB, 10 M tags (the scan alone)",
                  double(timer.nsecsElapsed()) / 1000, "memchr for every <", floor, 2e6);
    std::printf("  (%zu findings)\n", found.size());

    page_editor* editor = window.editor();
    load(editor, page, 0);
    const listed_times times = check_tags_until_listed(window);
    report_within("Check Tags, 100 MB, F7 until the window lists them", times.until_listed,
                  "memchr for every <", floor, 5e6);
    report_within("  longest event meanwhile", times.longest_event, "typed character, 1 KB",
                  typing_floor_us(), 100000);
    load(editor, {}, 0);
}

}  // namespace

void run_tags(main_window& window) {
    if (!wanted("tags")) return;
    section("Tags as pairs: marks within their budget, Check Tags on 100 MB");
    marks_rows(window, "10 MB page", make_tagged_page(10 * mb, 1000000));
    marks_rows(window, "10 MB one-line page", make_minified_page(10 * mb));
    many_findings_row(window);
    matching_tag_row(window);
    check_rows(window);
}

}  // namespace bench
