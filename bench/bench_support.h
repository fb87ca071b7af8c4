#pragma once

// What every benchmark of the editor shares: timing, the report line (each figure beside a
// floor measured in the same run, as a ratio, so that the noise of a shared machine cancels
// out), sample pages and the process's resident memory.

#include <QByteArray>
#include <QString>
#include <functional>

class main_window;
class page_editor;
class QWidget;

namespace bench {

// Median time of runs calls of work, in microseconds; setup runs untimed before each call.
double median_us(int runs, const std::function<void()>& work,
                 const std::function<void()>& setup = {});

// One row: what was measured, its figure, the floor and its figure, and the ratio. goal is the
// largest ratio the row may have (0: no goal), printed with whether it holds.
void report(const char* what, double micros, const char* floor_name, double floor_micros,
            double goal = 0);
// A row with its own figures in another unit (memory, counts): value / floor as the ratio.
void report_value(const char* what, double value, const char* unit, const char* floor_name,
                  double floor_value, double goal = 0);
// A row against an absolute goal: what the user waits for, in microseconds, beside its floor;
// holds when micros <= goal_micros.
void report_within(const char* what, double micros, const char* floor_name, double floor_micros,
                   double goal_micros);
void section(const char* title);
// Whether the section named name runs: all of them, or those listed in ELVARIN_BENCH
// (typing,view,utf8,bold,undo,hide,replace,large,longline,tags,reader,files,project,
// projectfind,memory,journal,startup).
bool wanted(const char* name);
// Slow or special rows run only when ELVARIN_BENCH names them.
bool asked_for(const char* name);
// A row that could not be measured, and why.
void skipped(const char* what, const char* why);

// HTML-like text of size bytes in lines of about sixty characters.
QByteArray make_page(qsizetype size);
// size bytes with exactly tag_count tags (a tag about every ten bytes).
QByteArray make_tagged_page(qsizetype size, qsizetype tag_count);
// size bytes holding word exactly count times, spread evenly.
QByteArray make_page_with_word(qsizetype size, const QByteArray& word, qsizetype count);

// Paragraphs of markup in lines of 40 to 400 bytes (most of them wider than the editor, so
// that Word Wrap breaks them), words, bold text and links in varied order, CR LF ended.
QByteArray make_paragraph_page(qsizetype size);
// Minified markup of size bytes in one line: varied tags, attributes and words, as a page
// squeezed by a minifier looks (not one repeated pattern).
QByteArray make_minified_page(qsizetype size);
// Short lines of markup with one img tag whose src is a data: URI of uri_bytes, in the middle:
// the everyday page with one long line.
QByteArray make_page_with_data_uri(qsizetype size, qsizetype uri_bytes);

// Time of work followed by a synchronous repaint of widget, in microseconds: what the user
// waits for until the screen shows the result.
double painted_us(QWidget* widget, const std::function<void()>& work);
// Delivers events until the application has been idle for a while (the editor colours the
// rest of a page in idle time), at most timeout_ms; returns the longest single pass of the
// event loop in microseconds: the longest the editor kept an input event waiting.
double longest_busy_us(int timeout_ms = 20000);

// Delivers every queued event (the caret keystrokes after a tag command and what they cause).
void run_queued();
// Press and release of one printable key, sent to the editor as the user's keyboard would.
void type_character(QWidget* editor, char character = 'x');
// Press and release of a key with modifiers (Ctrl+End and the like).
void press_key(QWidget* editor, int key, Qt::KeyboardModifiers modifiers);

// Resident and peak resident memory of this process, in bytes.
qsizetype resident_bytes();
qsizetype peak_resident_bytes();

// A fresh directory under the system's temporary directory, removed at exit.
QString make_temp_dir();
bool write_file(const QString& path, const QByteArray& bytes);

// The benchmark sections. Each builds what it needs in the same process.
void run_editing(main_window& window);
void run_files(main_window& window);
// Pages of 100 MB and pages that are one long line: what the user waits for on them.
void run_large(main_window& window);
// Tags as pairs and Check Tags on large pages.
void run_tags(main_window& window);
// Find in Project over a project of 100 pages, and its Replace All on a page of 100 MB.
void run_project_find(main_window& window);
// The reader alone over pages of 100 MB: time and memory.
void run_reader();
// Typing + repaint on a 1 KB page, as measured by run_editing (its floor for the later rows).
double typing_floor_us();
QByteArray scan_blanking_tags(const QByteArray& page);
// The plain replace Replace All stands against: one pass, every match copied over into a new
// buffer.
QByteArray plain_replace(const QByteArray& text, const QByteArray& find, const QByteArray& with);
// The page as if just opened, the caret at caret, in view and painted once.
void load(page_editor* editor, const QByteArray& page, qsizetype caret);
void run_memory_child(const QString& page_path);  // the child process of run_memory
void run_memory(const QString& self_path);
// The recovery journal's cost to typing and memory, in a child process (run_journal_child).
void run_journal_child();
void run_journal(const QString& self_path);
void run_start_up();
// The help while typing tags on a 10 MB page.
void run_typing_help(main_window& window);
// Check Site over a site of 100 pages.
void run_site();

}  // namespace bench
