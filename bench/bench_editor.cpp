// Benchmarks of the editor's hot paths on a large page held in the real editor widget.
// Every figure is printed beside a floor measured in the same run, as a ratio, so that the
// noise of a shared machine cancels out.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "core/main_module.h"
#include "core/page_editor.h"
#include "core/tag_engine.h"

namespace {

// Median time of runs calls of work, in microseconds.
double median_us(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QByteArray make_page(qsizetype size) {
    static const QByteArray line = "<P>Some <B>bold</B> text and a <A HREF=\"x.htm\">link</A>.</P>\r\n";
    QByteArray page;
    page.reserve(size);
    while (page.size() < size) page += line;
    page.truncate(size);
    return page;
}

void run_queued() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void type_character(page_editor* editor) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &release);
}

void report(const char* what, double micros, double floor_micros, const char* floor_name) {
    std::printf("%-44s %10.1f us   floor %-22s %10.1f us   ratio %6.2f\n", what, micros, floor_name,
                floor_micros, micros / floor_micros);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    main_module::initialise();
    page_editor editor;
    main_module::editor = &editor;
    editor.resize(600, 400);
    editor.show();

    const QByteArray page = make_page(10 * 1024 * 1024);
    editor.set_text_bytes(page);
    editor.set_selection_start(page.size() / 2);
    run_queued();

    const double copy = median_us(15, [&] {
        QByteArray copied(page.constData(), page.size());
        if (copied.isEmpty()) std::puts("");
    });
    const double keystroke = median_us(15, [&] { type_character(&editor); });
    report("typed character, 10 MB page", keystroke, copy, "one page copy");
    // The same with the repaint that follows it, where the HTML colouring styles the text.
    const double painted = median_us(15, [&] {
        type_character(&editor);
        editor.viewport()->repaint();
    });
    report("typed character and repaint, 10 MB page", painted, copy, "one page copy");

    const double bold = median_us(15, [&] {
        editor.select_range(page.size() / 3, 4);
        main_module::open_tag = "<B>";
        main_module::close_tag = "</B>";
        wrap_tag_pair();
        run_queued();
    });
    report("Bold with its keystrokes, 10 MB page", bold, copy, "one page copy");
    return 0;
}
