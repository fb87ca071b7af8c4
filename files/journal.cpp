// The journal: every page with unsaved changes kept in its recovery file all the time.
//
// A timer looks at the pages a few times a second; looking costs a comparison of rope versions
// per page. A page whose text, name or file changed gets its file written once the user has
// paused, or once typing has gone on for the longest interval allowed, from a copy of its rope
// (which shares the rope's pieces, so taking it costs nothing) on a writer thread of its own.
// A page that is saved, deleted or back to its saved text loses its file.
//
// Whatever ends the editor without a signal it can answer (exit() called by the X server's
// connection breaking: Qt's xcb plugin does so, without aboutToQuit) finds the pages kept by
// a handler that runs at exit while the main window still exists.

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "files/file_io.h"
#include "files/recovery.h"
#include "files/recovery_session.h"
#include "kit/message_box.h"
#include "text/content_hash.h"
#include "text/project.h"

namespace recovery {
namespace {

// What the journal keeps of a page.
struct page_state {
    text_rope text;
    text_rope saved;  // the text as last loaded or saved
    QString name;
    QString file;  // its own file; empty when it has none
};

// The one place that reads the editor's pages; nothing else here knows where they live.
int page_count_now() {
    return main_module::pages().exit_confirmed() ? 0 : main_module::pages().page_count();
}

// The page as the editor holds it now (the current page with its tags while they are hidden).
page_state read_page(int page) {
    using namespace main_module;
    const web_page& kept = pages().page(page);
    return {pages().page_text_now(page), kept.page_saved_text, kept.page_name, kept.page_file_path};
}

bool same_text(const text_rope& a, const text_rope& b) {
    return a.same_version(b) ||
           (a.size() == b.size() && text_rope::common(a, b).prefix == a.size());
}

bool same_state(const page_state& a, const page_state& b) {
    return a.text.same_version(b.text) && a.saved.same_version(b.saved) && a.name == b.name &&
           a.file == b.file;
}

bool unsaved(const page_state& page) {
    return page.file.isEmpty() ? !page.text.isEmpty() : !same_text(page.text, page.saved);
}

file_io::write_result write_page(const QString& path, const page_state& page,
                                 const file_writer& writer) {
    std::vector<QByteArrayView> parts(1);
    content_hash::hasher sum;
    page.text.for_each_piece(0, page.text.size(), [&](const char* data, qsizetype length) {
        sum.add(data, length);
        parts.emplace_back(data, length);
    });
    const QByteArray header = encode_header(page.name, page.file, page.text.size(), sum.value());
    parts[0] = header;
    if (writer) return writer(path, parts);
    return file_io::write_parts_from_scratch(path, parts, file_io::file_kind::private_file);
}

// A page with unsaved changes and its recovery file.
struct kept_page {
    quint64 id = 0;
    int slot = 0;          // its page number when last looked at
    page_state seen;       // as last looked at
    QString path;          // its file, once written
    bool current = false;  // the file, or the write under way, holds what was seen
    bool writing = false;
    bool gone = false;  // saved or deleted: the file goes once its write is done
    qint64 changed_at = 0;
    qint64 dirty_since = -1;
};

// A page looked at, and whether it was unsaved then.
struct looked_at {
    page_state state;
    bool unsaved = false;
};

struct written {
    quint64 id;
    QString path;
    QString directory;
    file_io::write_result result;
};

class journal;
journal& the_journal();

class journal {
  public:
    journal() {
        writer_.setMaxThreadCount(1);
        clock_.start();
    }
    ~journal() { writer_.waitForDone(); }

    void start(QObject* parent) {
        if (timer_) return;
        owner_ = parent;
        timer_ = new QTimer(parent);
        timer_->setInterval(timing_.tick_ms);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { look(false); });
        if (qEnvironmentVariable("ELVARIN_JOURNAL") != QLatin1String("off")) timer_->start();
        if (!at_exit_registered_) {
            at_exit_registered_ = true;
            // What the handler uses is made first, so that it is destroyed after the handler ran.
            session::tag();
            std::atexit([] { the_journal().at_exit(); });
        }
    }
    void set_running(bool running) {
        if (!timer_) return;
        if (running) {
            timer_->start();
        } else {
            timer_->stop();
        }
    }
    void set_timing(const journal_timing& timing) {
        timing_ = timing;
        if (timer_) timer_->setInterval(timing.tick_ms);
    }
    void set_notice(problem_notice notice) { notice_ = std::move(notice); }
    void set_writer(file_writer writer) {
        writer_.waitForDone();
        file_writer_ = std::move(writer);
    }
    // The program exits while the editor still runs (nothing asked, no signal): the pages are
    // kept, unless the user agreed to lose them.
    void at_exit() {
        QCoreApplication* application = QCoreApplication::instance();
        if (!owner_ || !application || QThread::currentThread() != application->thread()) return;
        if (main_module::pages().exit_confirmed()) return;
        if (!flush()) {
            std::fprintf(stderr, "elvarin: %s\n",
                         problem_.isEmpty() ? "the unsaved pages could not all be kept"
                                            : problem_.toLocal8Bit().constData());
        }
    }

    bool running() const { return timer_ && timer_->isActive(); }
    void look(bool flushing);
    bool flush() {
        writer_.waitForDone();
        look(true);
        return kept_everything();
    }
    void discard();
    void adopt(const std::vector<recovered_page>& pages, int first_page);
    bool kept_everything() const;
    const QString& problem() const { return problem_; }

  private:
    void match_pages(const std::vector<looked_at>& pages);
    void take_results();
    void finish(kept_page& page, const written& done);
    void write(kept_page& page, bool now);
    bool ready_to_write(const kept_page& page, qint64 now) const;
    // The folder writes go to: made, and locked for this session, on first use.
    bool use_directory(QString* error);
    void cannot_write(QString folder, const QString& reason);
    void say_problem();
    kept_page* find(quint64 id);

    std::vector<kept_page> pages_;
    std::vector<looked_at> slots_;  // [page number - 1] as last looked at
    QPointer<QObject> owner_;       // the main window: the editor runs while it exists
    QPointer<QTimer> timer_;
    bool at_exit_registered_ = false;
    file_writer file_writer_;
    problem_notice notice_;
    journal_timing timing_;
    QElapsedTimer clock_;
    QThreadPool writer_;
    QMutex results_mutex_;
    std::vector<written> results_;
    quint64 next_id_ = 1;
    QString directory_;     // where writes go; empty until first needed
    bool nowhere_ = false;  // neither folder can be written
    QString problem_;
    bool problem_to_say_ = false;
    // Moved to the fallback folder: said once the first write there has worked (or it failed
    // too, and the message says that instead).
    bool trying_fallback_ = false;
    bool saying_ = false;
};

journal& the_journal() {
    static journal instance;
    return instance;
}

kept_page* journal::find(quint64 id) {
    for (kept_page& page : pages_) {
        if (page.id == id) return &page;
    }
    return nullptr;
}

bool journal::use_directory(QString* error) {
    if (nowhere_) return false;
    if (directory_.isEmpty()) directory_ = directory();
    return session::make_directory(directory_, error) && session::hold_lock(directory_, error);
}

// folder is taken by value: callers pass directory_, which this changes.
void journal::cannot_write(QString folder, const QString& reason) {
    if (folder != directory_ || nowhere_) return;  // said already
    const QString fallback = fallback_directory();
    QString fallback_error = QStringLiteral("XDG_RUNTIME_DIR is not set");
    if (folder != fallback && !fallback.isEmpty()) {
        directory_ = fallback;
        if (use_directory(&fallback_error)) {
            problem_ = QStringLiteral(
                           "Unsaved pages cannot be kept in %1 (%2). They are kept in "
                           "%3 instead, which is emptied when you log out.")
                           .arg(folder, reason, fallback);
            for (kept_page& page : pages_) page.current = false;  // written there again
            trying_fallback_ = true;
            return;
        }
    } else if (folder == fallback) {
        fallback_error = reason;
    }
    nowhere_ = true;
    trying_fallback_ = false;
    const QString first = folder == fallback ? directory() : folder;
    problem_ = QStringLiteral(
                   "Unsaved pages cannot be kept in %1 (%2) nor in %3 (%4): if Elvarin "
                   "is ended now, they are lost. Save them to keep them.")
                   .arg(first, folder == fallback ? QStringLiteral("see above") : reason,
                        fallback.isEmpty() ? QStringLiteral("$XDG_RUNTIME_DIR/elvarin") : fallback,
                        fallback_error);
    problem_to_say_ = true;
}

void journal::say_problem() {
    if (!problem_to_say_ || saying_) return;
    problem_to_say_ = false;
    saying_ = true;
    if (!notice_ || !notice_(problem_)) {
        message_box::show_message(problem_, QStringLiteral("Elvarin"), QMessageBox::Ok,
                                  QMessageBox::Warning);
    }
    saying_ = false;
}

void journal::write(kept_page& page, bool now) {
    QString error;
    if (!use_directory(&error)) {
        cannot_write(directory_, error);
        if (!use_directory(&error)) return;
    }
    const quint64 id = page.id;
    const QString folder = directory_;
    const QString path = session::page_path(folder, id);
    page.current = true;
    page.dirty_since = -1;
    if (now) {
        finish(page, {id, path, folder, write_page(path, page.seen, file_writer_)});
        return;
    }
    page.writing = true;
    const page_state snapshot = page.seen;
    writer_.start([this, id, path, folder, snapshot, writer = file_writer_] {
        written done{id, path, folder, write_page(path, snapshot, writer)};
        {
            QMutexLocker lock(&results_mutex_);
            results_.push_back(std::move(done));
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { take_results(); }, Qt::QueuedConnection);
    });
}

void journal::take_results() {
    std::vector<written> done;
    {
        QMutexLocker lock(&results_mutex_);
        done.swap(results_);
    }
    for (const written& result : done) {
        if (kept_page* page = find(result.id)) finish(*page, result);
    }
    std::erase_if(pages_, [](const kept_page& page) { return page.gone && !page.writing; });
}

void journal::finish(kept_page& page, const written& done) {
    page.writing = false;
    if (!done.result) {
        page.current = false;
        cannot_write(done.directory, done.result.error);
        return;
    }
    if (trying_fallback_ && done.directory == directory_) {
        trying_fallback_ = false;
        problem_to_say_ = true;
    }
    if (!page.path.isEmpty() && page.path != done.path) file_io::remove_file(page.path);
    page.path = done.path;
    if (page.gone) file_io::remove_file(page.path);
}

bool journal::ready_to_write(const kept_page& page, qint64 now) const {
    if (page.current || page.writing || page.gone) return false;
    const int longest = page.seen.text.size() > timing_.large_page ? timing_.large_interval_ms
                                                                   : timing_.interval_ms;
    return now - page.changed_at >= timing_.pause_ms || now - page.dirty_since >= longest;
}

void journal::match_pages(const std::vector<looked_at>& pages) {
    const qint64 now = clock_.elapsed();
    std::vector<bool> bound(pages_.size(), false);
    std::vector<int> page_of(pages.size() + 1, -1);  // page number -> index in pages_
    // A page keeps its file while its text is the version last seen, wherever it moved to (a
    // page deleted before it); a changed page keeps the file of the page that was in its place.
    for (int round = 0; round < 2; ++round) {
        for (int n = 1; n <= int(pages.size()); ++n) {
            if (!pages[n - 1].unsaved || page_of[n] >= 0) continue;
            for (size_t k = 0; k < pages_.size(); ++k) {
                if (bound[k] || pages_[k].gone) continue;
                const bool same = round == 0
                                      ? pages_[k].seen.text.same_version(pages[n - 1].state.text)
                                      : pages_[k].slot == n;
                if (!same) continue;
                bound[k] = true;
                page_of[n] = int(k);
                break;
            }
        }
    }
    for (size_t k = 0; k < pages_.size(); ++k) {
        if (!bound[k]) pages_[k].gone = true;
    }
    for (int n = 1; n <= int(pages.size()); ++n) {
        if (!pages[n - 1].unsaved) continue;
        if (page_of[n] < 0) {
            kept_page fresh;
            fresh.id = next_id_++;
            pages_.push_back(fresh);
            page_of[n] = int(pages_.size()) - 1;
        }
        kept_page& page = pages_[size_t(page_of[n])];
        page.slot = n;
        if (!same_state(page.seen, pages[n - 1].state)) {
            page.seen = pages[n - 1].state;
            page.current = false;
            page.changed_at = now;
        }
        if (!page.current && page.dirty_since < 0) page.dirty_since = now;
    }
    for (kept_page& page : pages_) {
        if (page.gone && !page.writing && !page.path.isEmpty()) {
            file_io::remove_file(page.path);
            page.path.clear();
        }
    }
    std::erase_if(pages_, [](const kept_page& page) { return page.gone && !page.writing; });
}

void journal::look(bool flushing) {
    take_results();
    const int count = page_count_now();
    slots_.resize(size_t(count));
    std::vector<looked_at> pages(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
        looked_at& last = slots_[size_t(n - 1)];
        const page_state state = read_page(n);
        // The comparison with the saved text runs only when something changed.
        if (!same_state(last.state, state)) {
            last.unsaved = unsaved(state);
            last.state = state;
        }
        pages[size_t(n - 1)] = last;
    }
    match_pages(pages);
    const qint64 now = clock_.elapsed();
    for (kept_page& page : pages_) {
        if (flushing ? !page.current && !page.writing : ready_to_write(page, now))
            write(page, flushing);
    }
    if (!flushing) say_problem();
}

bool journal::kept_everything() const {
    for (const kept_page& page : pages_) {
        if (!page.gone && (!page.current || page.writing || page.path.isEmpty())) return false;
    }
    return true;
}

void journal::discard() {
    writer_.waitForDone();
    take_results();
    for (const kept_page& page : pages_) {
        if (!page.path.isEmpty()) file_io::remove_file(page.path);
    }
    pages_.clear();
    slots_.clear();
    session::release_locks();
    // The folders are looked at again when the next page is to be kept.
    directory_.clear();
    nowhere_ = false;
    problem_.clear();
    problem_to_say_ = false;
    trying_fallback_ = false;
}

void journal::adopt(const std::vector<recovered_page>& recovered, int first_page) {
    QString error;
    const bool usable = use_directory(&error);
    for (size_t i = 0; i < recovered.size(); ++i) {
        kept_page page;
        page.id = next_id_++;
        page.slot = first_page + int(i);
        if (page.slot <= page_count_now()) page.seen = read_page(page.slot);
        page.changed_at = clock_.elapsed();
        page.dirty_since = page.changed_at;
        // Renamed, the file is this session's at once: no moment without it, none with two.
        const QString path = session::page_path(directory_, page.id);
        if (usable && ::rename(file_io::encode_name(recovered[i].source).constData(),
                               file_io::encode_name(path).constData()) == 0) {
            // A file an older editor left readable by others is the user's alone from now on.
            ::chmod(file_io::encode_name(path).constData(), 0600);
            page.path = path;
            page.current = recovered[i].damage.isEmpty();  // a damaged file is written whole
        } else if (usable && write_page(path, page.seen, file_writer_)) {
            page.path = path;
            page.current = true;
            file_io::remove_file(recovered[i].source);
        }
        pages_.push_back(page);
    }
    session::release_claims();
}

}  // namespace

void start_journal(QObject* parent) {
    the_journal().start(parent);
}

void set_journal_running(bool running) {
    the_journal().set_running(running);
}

void set_journal_timing(const journal_timing& timing) {
    the_journal().set_timing(timing);
}

void set_file_writer(file_writer writer) {
    the_journal().set_writer(std::move(writer));
}

void set_problem_notice(problem_notice notice) {
    the_journal().set_notice(std::move(notice));
}

bool keep_unsaved_pages() {
    return the_journal().flush();
}

void keep_before_saving() {
    if (the_journal().running()) the_journal().flush();
}

void discard() {
    the_journal().discard();
}

void page_saved() {
    the_journal().look(false);
}

QString keeping_problem() {
    return the_journal().problem();
}

bool all_kept() {
    return the_journal().kept_everything();
}

void adopt(const std::vector<recovered_page>& pages, int first_page) {
    the_journal().adopt(pages, first_page);
}

}  // namespace recovery
