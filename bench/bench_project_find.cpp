// Find in Project: Find All over a project of 100 pages of 100 KB until the list is shown and
// painted (goal: 200 ms), for a plain text and for a pattern; and Replace All in Project on a
// page of 100 MB until the editor is repainted, beside the Find dialog's Replace All of the
// same text on the same page (goal: twice its time).

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "html/project_search.h"
#include "kit/commands.h"
#include "main_window/find_dialog.h"
#include "main_window/find_in_project_window.h"
#include "main_window/main_window.h"
#include "text/project.h"

namespace bench {
namespace {

using namespace main_module;

constexpr qsizetype kb = 1024;
constexpr qsizetype mb = kb * kb;

// Triggering the command is what brings the window up, so the lookup by object name has to follow
// it. findChild gives null if there is no such child, and the callers use the result unchecked.
find_in_project_window* open_window(main_window& window) {
    commands::action(QStringLiteral("findinproject"))->trigger();
    return window.findChild<find_in_project_window*>(QStringLiteral("find_in_project"));
}

// All four controls are set each time, so nothing stays behind from the search before.
void fill(QWidget* window, const QString& find, const QString& replacement, bool pattern) {
    window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(find);
    window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(replacement);
    window->findChild<QCheckBox*>(QStringLiteral("Check3"))->setChecked(pattern);
    window->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
}

// From the click until the search has ended, its outcome is in place and shown.
double clicked_until_painted_us(find_in_project_window* window, const char* button,
                                QWidget* shown) {
    // The caller passes as shown the widget where the outcome appears: the list for Find All, the
    // editor's surface for Replace All.
    QElapsedTimer timer;
    timer.start();
    window->findChild<QPushButton*>(QLatin1String(button))->click();
    // The click may return while the search is still running, so events are handled until it ends.
    // Waiting for more events lets this thread sleep instead of spinning, which would take
    // processor time from the search.
    while (window->running()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // repaint() paints before it returns, where update() would only queue the painting and leave
    // it out of the time.
    shown->repaint();
    return double(timer.nsecsElapsed()) / 1000.0;
}

// A plain read of every byte of the pages: the floor of any search over them.
double read_us(const std::vector<QByteArray>& pages) {
    return median_us(9, [&] {
        // Being volatile, the count has to be written each time, so the compiler cannot drop the
        // loop as unused.
        volatile qsizetype count = 0;
        for (const QByteArray& page : pages) {
            const char* at = page.constData();
            const char* end = at + page.size();
            // Stepping past each hit keeps the scan moving. After a hit on the last byte the
            // length left is 0, memchr gives null and the loop ends.
            while ((at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at))))) {
                ++count;
                ++at;
            }
        }
    });
}

void find_all(main_window& window, page_editor* editor) {
    section("Find in Project");
    std::vector<QByteArray> texts;
    for (int page = 0; page < 100; ++page) {
        // The pages hold needle0 to needle99, ten on each, which makes the 1,000 matches checked
        // below. Both the plain word and the pattern with digits match every one of them.
        texts.push_back(make_page_with_word(100 * kb, "needle" + QByteArray::number(page), 10));
    }
    pages().resize(100);
    load(editor, texts[0], 0);
    pages().store_page();
    // Page numbers start at 1 and texts at 0, so page 2 takes texts[1]. Page 1 got its text
    // through the editor above.
    for (int page = 2; page <= 100; ++page) pages().page(page).page_text = texts[size_t(page - 1)];
    const double floor = read_us(texts);

    struct kind {
        const char* what;
        const char* logic;
        QString find;
        bool pattern;
    };
    const kind kinds[] = {
        {"Find All, 100 pages of 100 KB, 1,000 matches", "its search alone (100 pages)",
         QStringLiteral("needle"), false},
        {"Find All by a pattern, the same 100 pages", "its search alone (pattern)",
         QStringLiteral("needle\\d+"), true},
    };
    find_in_project_window* finder = open_window(window);
    auto* list = finder->findChild<QTreeView*>(QStringLiteral("List1"));
    for (const kind& k : kinds) {
        fill(finder, k.find, {}, k.pattern);
        // Two runs go untimed, so that work done only the first time does not reach the median.
        for (int warm = 0; warm < 2; ++warm) clicked_until_painted_us(finder, "Command1", list);
        std::vector<double> runs;
        for (int run = 0; run < 7; ++run) {
            runs.push_back(clicked_until_painted_us(finder, "Command1", list));
        }
        std::sort(runs.begin(), runs.end());
        // Checked once, after the last run. A wrong count is printed but the row is still
        // reported, so a message here means that its time is not to be relied on.
        if (list->model()->rowCount() != 1000) std::puts("Find All listed another count!");
        report_within(k.what, runs[runs.size() / 2], "reading the pages", floor, 200000);
        project_search::options wanted;
        wanted.find = k.find;
        wanted.regular_expression = k.pattern;
        wanted.match_case = true;
        // Built outside the timed part, so preparing the pattern is not counted, only the search
        // through the pages.
        const project_search::search search(wanted);
        const double alone = median_us(7, [&] {
            for (const QByteArray& page : texts) {
                project_search::find_in_page(search, page, page_format::encoding::eight_bit);
            }
        });
        report_within(k.logic, alone, "reading the pages", floor, 200000);
    }
    // Leaves one empty page and a hidden window, from which replace_all starts.
    finder->hide();
    pages().resize(1);
    load(editor, {}, 0);
}

// The dialog's time is measured first because it is the yardstick for both project rows, and its
// result is the text that the first of them must reproduce.
void replace_all(main_window& window, page_editor* editor) {
    const QByteArray page = make_page_with_word(100 * mb, "needle", 100000);
    std::unique_ptr<find_dialog> dialog;
    const double by_dialog = median_us(
        3,
        [&] {
            painted_us(editor->shown_surface(), [&] {
                dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
            });
        },
        [&] {
            // This second function prepares each run: the dialog is null until it has run, and the
            // page must be loaded again because the run before replaced all its matches.
            load(editor, page, 0);
            dialog = std::make_unique<find_dialog>(&window, *editor);
            dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))
                ->setText(QStringLiteral("needle"));
            dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("pin"));
            dialog->findChild<QWidget*>(QStringLiteral("Option4"))->setProperty("checked", true);
        });
    dialog.reset();
    // Holds what the dialog's last run left in the editor, so it must be read before the page is
    // loaded again.
    const QByteArray expected = editor->text_bytes();

    find_in_project_window* finder = open_window(window);
    fill(finder, QStringLiteral("needle"), QStringLiteral("pin"), false);
    std::vector<double> runs;
    for (int run = 0; run < 3; ++run) {
        // Each run needs the matches back. Loading and storing stay outside the timed call, which
        // starts at the click.
        load(editor, page, 0);
        pages().store_page();
        runs.push_back(clicked_until_painted_us(finder, "Command2", editor->shown_surface()));
    }
    std::sort(runs.begin(), runs.end());
    // Compares the last run only, byte for byte. A difference is printed and the times are still
    // reported.
    if (editor->text_bytes() != expected) std::puts("Replace All in Project gave another text!");
    // With three sorted runs, index 1 is the median. The factor 2.0 is the goal: if the dialog
    // takes 400 ms, up to 800 ms meets it.
    report("Replace All in Project, 100,000 of 100 MB", runs[1], "the Find dialog's Replace All",
           by_dialog, 2.0);
    // The group catches the second e of needle, so the replacement gives "pine" where the plain
    // text gave "pin". The result therefore differs from expected and is not compared with it.
    fill(finder, QStringLiteral("ne(e)dle"), QStringLiteral("pin\\1"), true);
    // Without this the three earlier times would stay in the list, and index 1 would no longer be
    // the median of the new ones.
    runs.clear();
    for (int run = 0; run < 3; ++run) {
        load(editor, page, 0);
        pages().store_page();
        runs.push_back(clicked_until_painted_us(finder, "Command2", editor->shown_surface()));
    }
    std::sort(runs.begin(), runs.end());
    report("the same by a pattern with a group", runs[1], "the Find dialog's Replace All",
           by_dialog, 2.0);
    finder->hide();
    load(editor, {}, 0);
}

}  // namespace

// find_all goes first and cuts the project back to one page, so replace_all works on the 100 MB
// page alone.
void run_project_find(main_window& window) {
    if (!wanted("projectfind")) return;
    find_all(window, window.editor());
    replace_all(window, window.editor());
}

}  // namespace bench
