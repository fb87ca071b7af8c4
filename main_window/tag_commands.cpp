#include "main_window/tag_commands.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "editor/page_editor.h"
#include "html/element_reading.h"
#include "kit/commands.h"
#include "main_window/check_tags_window.h"

using namespace element_reading;

namespace tag_commands {
namespace {

QHash<const page_editor*, element_index*>& indexes() {
    static QHash<const page_editor*, element_index*> each;
    return each;
}

// The marks follow the caret: a caret move or a change only starts a timer, and the pair is
// found when it runs, once the key and the keys that came together have been handled, within
// a budget of bytes. When the budget gives out, the marks go and the page is read to its end on
// a thread of its own (a second a hundred megabytes), keys and paints going on meanwhile; the
// pair is marked from the states it kept, which make a question anywhere on the page cheap.
class tag_pairs : public QObject {
  public:
    tag_pairs(QWidget* main_window, page_editor* editor) : QObject(main_window), editor_(editor) {
        indexes()[editor] = &index_;
        // Named, so that a test can see when the search has come to rest.
        timer_->setObjectName(QStringLiteral("tag_marks_timer"));
        timer_->setSingleShot(true);
        connect(timer_, &QTimer::timeout, this, [this] { update_marks(); });
        connect(editor, &QsciScintilla::cursorPositionChanged, this, [this] { schedule(); });
        connect(editor, &QsciScintilla::selectionChanged, this, [this] { schedule(); });
        connect(editor, &QsciScintilla::textChanged, this, [this] { schedule(); });
    }

    // The index follows the page's current version; questions read the page where it lies.
    element_index& index() {
        index_.follow(editor_->text());
        return index_;
    }

    void go_to_matching_tag() {
        const element_index::pair_result pair =
            index().tag_pair_at(editor_->text_view(), editor_->selection_start());
        if (pair.result != outcome::found) return;
        editor_->set_selection_start(pair.partner.start);
        editor_->show_caret();
    }

    void select_element() {
        const qsizetype start = editor_->selection_start();
        const element_index::element_result around = index().element_around(
            editor_->text_view(), {start, start + editor_->selection_length()});
        if (around.result != outcome::found) return;
        editor_->select_range(around.element.start, around.element.end - around.element.start);
        editor_->show_caret();
    }

    void check_tags() {
        if (!window_) window_ = new check_tags_window(editor_->window(), editor_);
        window_->check(editor_->text(), editor_->encoding());
    }

    ~tag_pairs() override {
        indexes().remove(editor_);
        stop_->store(true);
        if (worker_.joinable()) worker_.join();
    }

  private:
    void schedule() {
        // Marked as soon as the key and the keys queued with it are handled: a delay here
        // delays the last repaint of every caret key.
        if (!timer_->isActive()) timer_->start(0);
    }

    void update_marks() {
        // While tags are hidden the page shows no tag to mark, and a search in its blanked
        // text would read it as one run of text, megabytes of it for nothing.
        if (editor_->selection_length() != 0 || editor_->locked()) {
            clear();
            return;
        }
        const element_index::pair_result pair =
            index().tag_pair_at(editor_->text_view(), editor_->selection_start(), mark_budget);
        if (pair.result == outcome::found) {
            editor_->mark_tag_pair({pair.tag.start, pair.tag.end},
                                   {pair.partner.start, pair.partner.end});
            marked_ = true;
            return;
        }
        clear();
        if (pair.result == outcome::gave_up) read_in_background();
    }

    void read_in_background() {
        if (worker_.joinable()) return;  // the marks are looked for again when it is done
        worker_ = std::thread([this, text = editor_->text(), stop = stop_] {
            auto read = std::make_shared<element_index>();
            read->follow(text);
            const QByteArray page = text.bytes();
            read->read_through(page, [&stop] { return stop->load(); });
            if (stop->load()) return;
            QMetaObject::invokeMethod(
                this, [this, read, text] { take_read(*read, text); }, Qt::QueuedConnection);
        });
    }

    void take_read(element_index& read, const text_rope& text) {
        worker_.join();
        const qsizetype reach = index().reach();
        index_.adopt(read);
        // Marked now, or read again when the page changed meanwhile; a read that got no farther
        // on the same page (one tag of megabytes) is not repeated.
        if (index_.reach() > reach || !text.same_version(editor_->text())) update_marks();
    }

    void clear() {
        if (!marked_) return;
        editor_->clear_tag_marks();
        marked_ = false;
    }

    page_editor* editor_;
    element_index index_;
    QTimer* timer_ = new QTimer(this);
    std::thread worker_;  // reads the page to its end
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    bool marked_ = false;
    QPointer<check_tags_window> window_;
};

}  // namespace

element_reading::element_index* index_of(const page_editor* editor) {
    return indexes().value(editor);
}

void register_commands(QWidget* main_window, page_editor* editor) {
    auto* pairs = new tag_pairs(main_window, editor);
    commands::register_handler(QStringLiteral("matchingtag"), main_window,
                               [pairs] { pairs->go_to_matching_tag(); });
    commands::register_handler(QStringLiteral("selectelement"), main_window,
                               [pairs] { pairs->select_element(); });
    commands::register_handler(QStringLiteral("checktags"), main_window,
                               [pairs] { pairs->check_tags(); });
}

}  // namespace tag_commands
