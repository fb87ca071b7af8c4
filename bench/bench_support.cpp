/*
 * Gives the benchmarks their shared tools: timing work, printing result rows, building sample
 * pages, driving a widget with keys and events, reading process memory and making scratch files. A
 * section typically builds a page, times work on it in microseconds, then hands that figure and a
 * floor to a report function, which scales both for print and takes the ratio from the raw
 * numbers. Page builders are deterministic, so two runs measure the same bytes. The widget helpers
 * need a running QApplication and belong on its thread. Temporary directories are the one state
 * kept between calls.
 */
#include "bench/bench_support.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

double median_us(int runs, const std::function<void()>& work, const std::function<void()>& setup) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // An empty std::function tests false; calling it would throw std::bad_function_call.
        if (setup) setup();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    // The middle of the sorted times, so a few slow outliers do not move it: 21 runs give index
    // 10, and an even count gives the upper of the two middle values. runs must be at least 1.
    return times[times.size() / 2];
}

namespace {

// Switches to milliseconds from 10000 us on: 8000 prints as 8000.0 us, 12000 as 12.0 ms. Padded to
// nine places so that the columns line up.
QByteArray figure(double micros) {
    char text[32];
    if (micros >= 10000) {
        std::snprintf(text, sizeof text, "%9.1f ms", micros / 1000);
    } else {
        std::snprintf(text, sizeof text, "%9.1f us", micros);
    }
    // Converts to a QByteArray, which copies the characters out of the local buffer.
    return text;
}

void print_row(const char* what, const QByteArray& value, const char* floor_name,
               const QByteArray& floor_value, double ratio, double goal) {
    QByteArray verdict;
    // The unrounded ratio is compared, so 1.504 against a goal of 1.5 prints as 1.50 and still
    // reads MISSED.
    if (goal > 0) {
        verdict = QByteArray("goal <= ") + QByteArray::number(goal, 'f', 2) +
                  (ratio <= goal ? "  holds" : "  MISSED");
    }
    std::printf("%-46s %12s   floor %-30s %12s   ratio %7.2f  %s\n", what, value.constData(),
                floor_name, floor_value.constData(), ratio, verdict.constData());
    // Output to a pipe or file is buffered in blocks; flushing shows each row as soon as it is
    // measured and keeps it if a later section crashes.
    std::fflush(stdout);
}

}  // namespace

void report(const char* what, double micros, const char* floor_name, double floor_micros,
            double goal) {
    print_row(what, figure(micros), floor_name, figure(floor_micros), micros / floor_micros, goal);
}

void report_value(const char* what, double value, const char* unit, const char* floor_name,
                  double floor_value, double goal) {
    const QByteArray suffix = QByteArray(" ") + unit;
    print_row(what, QByteArray::number(value, 'f', 2) + suffix, floor_name,
              QByteArray::number(floor_value, 'f', 2) + suffix, value / floor_value, goal);
}

// The verdict depends on micros alone; the ratio to the floor is printed for comparison and
// decides nothing here.
void report_within(const char* what, double micros, const char* floor_name, double floor_micros,
                   double goal_micros) {
    const QByteArray verdict = QByteArray("goal <= ") + figure(goal_micros).trimmed() +
                               (micros <= goal_micros ? "  holds" : "  MISSED");
    std::printf("%-46s %12s   floor %-30s %12s   ratio %7.2f  %s\n", what,
                figure(micros).constData(), floor_name, figure(floor_micros).constData(),
                micros / floor_micros, verdict.constData());
    std::fflush(stdout);
}

void section(const char* title) {
    std::printf("\n== %s\n", title);
    std::fflush(stdout);
}

bool wanted(const char* name) {
    // Unset and empty look the same here and select every section. Names must match exactly,
    // without spaces: "tags, files" does not select files.
    const QByteArray chosen = qgetenv("ELVARIN_BENCH");
    return chosen.isEmpty() || chosen.split(',').contains(QByteArray(name));
}

bool asked_for(const char* name) {
    return qgetenv("ELVARIN_BENCH").split(',').contains(QByteArray(name));
}

void skipped(const char* what, const char* why) {
    std::printf("%-46s skipped: %s\n", what, why);
    std::fflush(stdout);
}

QByteArray make_page(qsizetype size) {
    static const QByteArray line =
        "<P>Some <B>bold</B> text and a <A HREF=\"x.htm\">link</A>.</P>\r\n";
    QByteArray page;
    // The last line appended may run past size, so there is room for one more before the cut. The
    // cut can fall inside a tag.
    page.reserve(size + line.size());
    while (page.size() < size) page += line;
    page.truncate(size);
    return page;
}

QByteArray make_paragraph_page(qsizetype size) {
    static const char* const words[] = {"the",  "editor", "page",   "text",  "with",  "every",
                                        "kind", "of",     "lorem",  "ipsum", "dolor", "sit",
                                        "amet", "magna",  "tempor", "and",   "links", "a"};
    QByteArray page;
    // The slack holds one whole paragraph past size: under 400 bytes of target length plus the
    // last piece and the closing tag.
    page.reserve(size + 512);
    quint32 state = 12345;  // a fixed sequence: every run writes the same page
    const auto next = [&state](quint32 below) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped before
        // the remainder is taken.
        return (state >> 8) % below;
    };
    while (page.size() < size) {
        page += "<P>";
        // Aims for 40 to 399 bytes after the opening tag; the last word may overshoot.
        const qsizetype line_end = page.size() + 40 + next(360);
        while (page.size() < line_end) {
            const char* word = words[next(std::size(words))];
            switch (next(12)) {
                case 0:
                    page += "<B>";
                    page += word;
                    page += "</B> ";
                    break;
                case 1:
                    page += "<A HREF=\"page";
                    page += QByteArray::number(next(1000));
                    page += ".htm\">";
                    page += word;
                    page += "</A> ";
                    break;
                default:
                    page += word;
                    page += ' ';
            }
        }
        page += "</P>\r\n";
    }
    page.truncate(size);
    return page;
}

// Tags come in pairs, so an even tag_count comes out exact, provided size is at least ten times
// tag_count. All of them sit at the front: 1,000,000 tags in 10 MB fill the first 10,000,000
// bytes, and plain lines fill the remaining 485,760.
QByteArray make_tagged_page(qsizetype size, qsizetype tag_count) {
    // Twenty bytes with two tags; the rest of the page is plain text in lines.
    static const QByteArray unit = "<B>bold</B> words.\r\n";
    QByteArray page;
    page.reserve(size + 64);
    for (qsizetype tags = 0; tags < tag_count; tags += 2) page += unit;
    static const QByteArray plain = "Plain words without any markup in them at all.\r\n";
    while (page.size() < size) page += plain;
    page.truncate(size);
    return page;
}

QByteArray make_page_with_word(qsizetype size, const QByteArray& word, qsizetype count) {
    // With size 1000, a 6-byte word and count 3, the stride is 333 and the filler 327 bytes; that
    // makes 999, and one space completes the page. count must not be 0, word must fit in a stride,
    // and it must not occur in the text of make_page, or the count is off.
    const qsizetype stride = size / count;
    QByteArray filler = make_page(stride - word.size());
    QByteArray page;
    page.reserve(size);
    for (qsizetype i = 0; i < count; ++i) {
        page += word;
        page += filler;
    }
    while (page.size() < size) page += ' ';
    return page;
}

QByteArray make_page_with_data_uri(qsizetype size, qsizetype uri_bytes) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray uri = "<img src=\"data:image/png;base64,";
    uri.reserve(uri_bytes + 64);
    // Must not be zero: the shifts and xors below would then yield zero for ever.
    quint32 state = 0x9E3779B9;
    // uri_bytes includes the opening of the img tag, since the whole string is measured.
    while (uri.size() < uri_bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        uri += alphabet[state % 64];
    }
    uri += "\" alt=\"picture\">\r\n";
    // The space left is split evenly around the picture, with a tag per 100 bytes on average:
    // 900,000 bytes left give two halves of 450,000 bytes and 4,500 tags. size must exceed the
    // length of the img line.
    const QByteArray half = make_tagged_page((size - uri.size()) / 2, (size - uri.size()) / 200);
    return half + uri + half;
}

QByteArray make_minified_page(qsizetype size) {
    static const char* const tags[] = {"div",    "span", "a",      "p",    "li",      "ul",
                                       "td",     "tr",   "b",      "em",   "section", "img",
                                       "button", "h2",   "strong", "label"};
    static const char* const attributes[] = {"class",   "id",   "href",       "style", "title",
                                             "data-id", "role", "aria-label", "src",   "alt"};
    static const char* const words[] = {
        "the",   "editor", "keeps",   "every", "byte",  "of",      "a",        "page",
        "when",  "menu",   "opens",   "news",  "price", "account", "download", "search",
        "&amp;", "2024",   "contact", "about", "help",  "&nbsp;",  "results",  "Latest"};
    QByteArray page;
    page.reserve(size + 256);
    quint32 state = 0x2545F491;
    const auto next = [&state](quint32 below) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % below;
    };
    // Nothing appended here contains a line break, which keeps the page one line.
    while (page.size() < size) {
        const char* tag = tags[next(std::size(tags))];
        page += '<';
        page += tag;
        // Counting down draws the number once; a draw in the loop condition would be repeated on
        // each turn.
        for (quint32 n = next(3); n > 0; --n) {
            page += ' ';
            page += attributes[next(std::size(attributes))];
            page += "=\"";
            page += words[next(std::size(words))];
            page += '-';
            page += QByteArray::number(next(100000), 36);
            page += '"';
        }
        page += '>';
        for (quint32 n = next(6); n > 0; --n) {
            page += words[next(std::size(words))];
            if (n > 1) page += ' ';
        }
        // About one element in four stays open, so later ones nest inside it and the tags do not
        // all pair up.
        if (next(4) != 0) {
            page += "</";
            page += tag;
            page += '>';
        }
    }
    page.truncate(size);
    return page;
}

double painted_us(QWidget* widget, const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    // repaint() paints before it returns, whereas update() would only queue the painting and leave
    // it out of the time. The widget must be visible, and work has to deliver any queued events
    // that should count.
    widget->repaint();
    return double(timer.nsecsElapsed()) / 1000.0;
}

double longest_busy_us(int timeout_ms) {
    QElapsedTimer total;
    total.start();
    double longest = 0;
    int idle_passes = 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Twenty idle passes in a row end the wait, and one pass with work starts the count again. The
    // timeout is checked between passes, so a long pass can exceed it.
    while (idle_passes < 20 && total.elapsed() < timeout_ms) {
        QElapsedTimer pass;
        pass.start();
        const bool worked = dispatcher->processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1000.0);
        idle_passes = worked ? 0 : idle_passes + 1;
    }
    return longest;
}

void run_queued() {
    QCoreApplication::sendPostedEvents();
    // Then one pass of the event loop, for what those events posted in turn.
    QCoreApplication::processEvents();
}

void type_character(QWidget* editor, char character) {
    const QString text(QChar::fromLatin1(character));
    // The key code is Key_X whatever the character; the text carries the real one, so '<' arrives
    // as Key_X with the text "<".
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, text);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &release);
}

void press_key(QWidget* editor, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(editor, &release);
}

namespace {

qsizetype status_field_bytes(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // The colon makes the whole field name match, not just its beginning.
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            // The kernel gives kB: "VmRSS:  12345 kB" becomes 12345 * 1024 = 12,641,280 bytes. An
            // unreadable file or missing field gives 0.
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}

}  // namespace

qsizetype resident_bytes() {
    return status_field_bytes("VmRSS");
}

// This is the highest mark since the process started and does not fall when memory is freed, so
// earlier work in the same process counts too.
qsizetype peak_resident_bytes() {
    return status_field_bytes("VmHWM");
}

QString make_temp_dir() {
    // A QTemporaryDir deletes its directory when destroyed; holding them in a static vector keeps
    // each path valid until normal exit.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                   QStringLiteral("/elvarin-bench-XXXXXX")));
    return dirs.back()->path();
}

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Opening for writing alone truncates an existing file. A failed open skips the write, and a
    // short write gives false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace bench
