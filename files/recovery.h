#pragma once

// Recovery files: every page with unsaved changes is kept in a small file of its own, all the
// time, so that whatever ends the editor (a signal, a crash, the X server going away, the OOM
// killer, a power cut) the next start can offer the pages back. The files live in
// $XDG_STATE_HOME/elvarin (~/.local/state/elvarin by default), or in $XDG_RUNTIME_DIR/elvarin
// when that folder cannot be written.
//
// Each running editor is a session with a tag of its own; its files are named after the tag,
// and a lock on "<tag>.lock" that the editor holds for its whole life tells other editors that
// those files are not left behind (the kernel lets go of it at any death). A starting editor
// claims an ended session's files by taking that lock, so each set is offered by one editor.
//
// The journal (journal.cpp) keeps the files up to date: a page's file is written about half a
// second after the user pauses, and at least every 0.8 seconds while typing goes on (every
// five seconds on pages above a megabyte), from a snapshot of the page's rope on a thread of
// its own; nothing is written in the key path.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "files/file_io.h"

class QObject;

namespace recovery {

// $XDG_STATE_HOME/elvarin, or ~/.local/state/elvarin when that is not set to an absolute path.
QString directory();
// $XDG_RUNTIME_DIR/elvarin: where pages go when directory() cannot be written; empty when
// XDG_RUNTIME_DIR is not set to an absolute path.
QString fallback_directory();

// --- the journal ---------------------------------------------------------------------------

// Starts keeping the unsaved pages all the time (a timer owned by parent). With
// ELVARIN_JOURNAL=off in the environment the pages are kept only when the editor ends (at a
// signal, or when the program exits while parent still exists: the X server went away); tests
// and benchmarks compare the two that way.
void start_journal(QObject* parent);
// Whether the journal keeps the pages all the time (false: only when the editor ends).
void set_journal_running(bool running);
// How often the journal looks, how long a pause lets it write, and how long typing may go on
// before it writes anyway; pages above large_page take large_interval instead. Tests shorten
// them.
struct journal_timing {
    int tick_ms = 100;
    int pause_ms = 500;
    int interval_ms = 700;
    int large_interval_ms = 5000;
    qsizetype large_page = qsizetype(1) << 20;
};
void set_journal_timing(const journal_timing& timing);

// Where the journal's files are written: tests stand in for the disk (a full one) here. Called
// on the journal's writer thread; an empty function is the disk.
using file_writer = std::function<file_io::write_result(const QString& path,
                                                        const std::vector<QByteArrayView>& parts)>;
void set_file_writer(file_writer writer);

// Keeps every unsaved page in its recovery file now, waiting for the writes that are under way
// (a page saved since then loses its file). False when a page could not be kept anywhere.
bool keep_unsaved_pages();

// Before a page is saved: while the journal keeps the pages all the time, every unsaved page
// is kept now, so that the recovery file of the page being saved holds the text being saved
// until the save has finished (a save killed while it writes a file in place leaves a mix
// there, and the next start offers this text back).
void keep_before_saving();

// Removes every recovery file this session holds and lets go of its lock (the user has agreed
// to lose what is unsaved).
void discard();

// A page has been saved: its file goes now.
void page_saved();

// How the journal tells that it cannot keep the pages where it should (and where they are
// kept instead). It may say so while the user types: the main window shows a notice that takes
// neither the focus nor a key, and answers true. Without one that answers, a message box says
// it.
using problem_notice = std::function<bool(const QString& problem)>;
void set_problem_notice(problem_notice notice);

// Set once the state folder could not be written: the message that says so and where the pages
// are kept instead (or that they are kept nowhere). The editor prints it when a signal ends it.
QString keeping_problem();
// Whether every unsaved page is in a recovery file of this session that holds its latest text.
bool all_kept();

// --- what ended editors left ---------------------------------------------------------------

struct recovered_page {
    QString name;  // the page's name
    QString file;  // the page's own file; empty when it had none
    QByteArray text;
    QString source;  // the recovery file
    // Empty for a whole file; otherwise what is wrong with it (the text is what could be read).
    QString damage;
};

// The pages that ended editors kept, by session and page. Files of a running editor, files
// that another starting editor has claimed, and files that are not recovery files are left
// out. The sessions found are claimed by this editor until adopt or remove.
std::vector<recovered_page> left_behind();

// The pages, taken back as pages first_page, first_page + 1 ..., are this session's from now
// on (their files are renamed into it).
void adopt(const std::vector<recovered_page>& pages, int first_page);
// Removes the files of these pages.
void remove(const std::vector<recovered_page>& pages);

// A recovery file's bytes: a first line that names the format; the page's name and its own
// file, their bytes percent-encoded, on a line each; the text's length and checksum (its
// content hash, text/content_hash.h); then the text as it is. Files of the two earlier formats
// (without a checksum, and with one of their own) are still read.
QByteArray encode(const QString& name, const QString& file, const QByteArray& text);
// The header alone, for a text of that length and checksum.
QByteArray encode_header(const QString& name, const QString& file, qsizetype length,
                         quint64 checksum);
std::optional<recovered_page> decode(const QByteArray& bytes);

}  // namespace recovery
