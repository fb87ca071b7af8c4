/*
 * Finds and replaces across the pages of the project without blocking the window. start checks the
 * input, takes a snapshot of the pages and gives it as a job to a detached thread; a timer then
 * polls the job and hands its results to finish_find or finish_replace. The worker touches only
 * the job, and the window reads the results only after the finished flag is set. Both sides share
 * ownership, so the window can drop a job at once while its thread is still ending. Because the
 * editor stays usable meanwhile, page texts are compared with the snapshot before a replacement is
 * written or a match is shown.
 */
#include "main_window/find_in_project_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <optional>
#include <thread>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "html/project_search.h"
#include "kit/commands.h"
#include "kit/message_box.h"
#include "text/project.h"
#include "text/text_codec.h"

using namespace main_module;
namespace search = project_search;

namespace {

// Shared by all windows and compared by follow_job with the time of the whole run, not of one page
// or one match.
int time_limit_ms = 10000;

// Roles by which match_list tells match_delegate where the match lies within the shown line. Only
// the Text column answers them, which is how the delegate knows the cells it must paint itself.
constexpr int match_start_role = Qt::UserRole;
constexpr int match_length_role = Qt::UserRole + 1;

// Gives "1 match" but "0 matches" and "2 matches": only a count of exactly one takes the singular.
QString plural(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// The line of a byte offset, from 1, as the list counts lines.
qsizetype line_at(const QByteArray& page, qsizetype offset) {
    qsizetype line = 1;
    const qsizetype end = std::min(offset, page.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (page[i] == '\n' || (page[i] == '\r' && (i + 1 == page.size() || page[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

// Paints the line of a match with the match set off, as the editor's selection would show it.
class match_delegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in two passes: the style draws the cell with its text taken out, then a text layout
    // draws the text with the match set off. Cells that give no match start are left to the base
    // class.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant start = index.data(match_start_role);
        if (!start.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        // Without this the style would draw the plain text too, under the text drawn below.
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        QTextLayout layout(text, item.font);
        QTextCharFormat marked;
        marked.setFontWeight(QFont::Bold);
        const bool selected = item.state & QStyle::State_Selected;
        // A selected row gets bold type only, so that the pale background does not cover the
        // selection colour behind its highlighted text.
        if (!selected) marked.setBackground(QColor(255, 255, 192));
        layout.setFormats(
            {{int(start.toLongLong()), int(index.data(match_length_role).toLongLong()), marked}});
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough that the text stays on one line; what goes beyond the cell is cut off by the
        // clip rectangle.
        line.setLineWidth(1e6);
        layout.endLayout();
        painter->save();
        painter->setClipRect(room);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter,
                    QPointF(room.left() + 2, room.top() + (room.height() - line.height()) / 2));
        painter->restore();
    }
};

}  // namespace

// A search under way: what it reads, and what it leaves for the window. The worker thread
// writes the results and then finished; the window reads them only once finished is set.
struct find_in_project_window::job {
    // One page as it was when the search started. The worker reads this copy, and the window later
    // compares its text with the live page to see whether that has changed.
    struct page_snapshot {
        int page;
        QString caption;
        text_rope text;
        page_format::encoding encoding;
        qsizetype caret;  // -1: the page holds no position
    };
    // What the worker leaves for one page: found is filled by a search, replaced and caret by a
    // replacement. The searched bytes are kept because match offsets refer to them.
    struct page_outcome {
        QByteArray bytes;
        search::page_result found;
        search::replaced_page replaced;
        qsizetype caret = -1;
    };

    explicit job(const search::options& wanted) : search_for(wanted) {}

    search::search search_for;
    // Set only for Replace All; run and follow_job both choose their branch by whether it holds a
    // value.
    std::optional<search::replacement> replace_with;
    std::vector<page_snapshot> pages;
    qsizetype total = 0;  // bytes to read
    search::control progress;
    std::atomic<bool> finished{false};

    // Runs parallel to pages: the same index means the same page in both.
    std::vector<page_outcome> outcomes;
    search::outcome result = search::outcome::done;
    // An index into pages, not a page number, and meaningful only when result is not done.
    size_t failed_page = 0;
    qsizetype stopped_at = -1;
    bool cut_short = false;

    // Runs on the worker thread and takes the pages in order. It stops at the first page that does
    // not end with done, or once the list of matches is full.
    void run() {
        // Gives every page an entry before the first is searched, so after an early stop the pages
        // not reached simply show no matches and a count of 0.
        outcomes.resize(pages.size());
        qsizetype listed = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            page_outcome& out = outcomes[i];
            out.bytes = pages[i].text.bytes();
            search::outcome page_result;
            if (replace_with) {
                // Handed over as a span so that replace_in_page can move the caret along with the
                // text. A page without a position passes an empty span, and its caret stays -1,
                // which finish_replace takes as nothing to set.
                qsizetype caret[] = {pages[i].caret};
                out.replaced = search::replace_in_page(
                    search_for, *replace_with, out.bytes, pages[i].encoding,
                    pages[i].caret >= 0 ? caret : std::span<qsizetype>(), &progress);
                out.caret = caret[0];
                page_result = out.replaced.result;
                stopped_at = out.replaced.stopped_at;
            } else {
                // The limit on matches is for the whole run: each page may add only what the
                // earlier pages have left of most_listed.
                out.found = search::find_in_page(search_for, out.bytes, pages[i].encoding,
                                                 &progress, most_listed - listed);
                listed += qsizetype(out.found.matches.size());
                page_result = out.found.result;
                stopped_at = out.found.stopped_at;
                cut_short = out.found.cut_short;
            }
            if (page_result != search::outcome::done) {
                result = page_result;
                failed_page = i;
                break;
            }
            if (cut_short) break;
            // Counts the finished page in bytes, the unit of total, before the next page begins.
            progress.base += out.bytes.size();
        }
        // Must stay the last write. The release pairs with the acquire in follow_job, so a window
        // that sees true also sees every result written before it.
        finished.store(true, std::memory_order_release);
    }
};

// The matches of the last Find All, with the pages as they were searched: each row's line is
// made when it is shown, so the list costs the same whatever the number of matches.
class find_in_project_window::match_list : public QAbstractTableModel {
  public:
    // A page that has matches, with both its searched bytes, for making the lines, and its text,
    // for telling in go_to whether it has changed.
    struct listed_page {
        int page;
        QString caption;
        QByteArray bytes;
        text_rope text;
        page_format::encoding encoding;
    };
    // Holds an index into the pages given to reset, not the page's number in the project.
    struct row {
        size_t page;  // in pages
        search::match found;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Pages and rows are replaced together, since the old rows' indexes would point at the wrong
    // pages.
    void reset(std::vector<listed_page> pages, std::vector<row> rows) {
        beginResetModel();
        pages_ = std::move(pages);
        rows_ = std::move(rows);
        endResetModel();
    }
    const listed_page& page_of(int row) const { return pages_[rows_[size_t(row)].page]; }
    const search::match& match_at(int row) const { return rows_[size_t(row)].found; }

    // A flat table: only the invisible root has rows, so a valid parent answers 0.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 4;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        switch (section) {
            case 0:
                return QStringLiteral("Page");
            case 1:
                return QStringLiteral("Line");
            case 2:
                return QStringLiteral("Column");
            default:
                return QStringLiteral("Text");
        }
    }
    // The shown line is worked out afresh for each request. Text, match start and match length
    // come from the same call on the same stored bytes, so they always fit together even when the
    // live page has changed.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
        const row& r = rows_[size_t(index.row())];
        const listed_page& page = pages_[r.page];
        if (role == Qt::TextAlignmentRole && (index.column() == 1 || index.column() == 2)) {
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole && role != match_start_role && role != match_length_role) {
            return {};
        }
        if (index.column() != 3) {
            // Page, Line and Column give no match position, so the delegate paints them in the
            // ordinary way.
            if (role != Qt::DisplayRole) return {};
            if (index.column() == 0) return page.caption;
            return qlonglong(index.column() == 1 ? r.found.line : r.found.column);
        }
        const search::shown_line line =
            search::line_of_match(page.bytes, page.encoding, r.found.start, r.found.length);
        if (role == match_start_role) return qlonglong(line.match_start);
        if (role == match_length_role) return qlonglong(line.match_length);
        return line.text;
    }

  private:
    std::vector<listed_page> pages_;
    std::vector<row> rows_;
};

// Builds the controls and lays them out, with no search started. The fields must exist before the
// labels are tied to them, and the timer is set up here but started by set_running.
find_in_project_window::find_in_project_window(QWidget* parent, page_editor* editor)
    : QDialog(parent, Qt::Tool), editor_(editor) {
    setObjectName(QStringLiteral("find_in_project"));
    setWindowTitle(QStringLiteral("Find in Project"));
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog a push button with the focus would otherwise become the default and take
        // Enter away from Find All.
        b->setAutoDefault(false);
        return b;
    };
    const auto check = [this](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    find_box_ = new QLineEdit(this);
    find_box_->setObjectName(QStringLiteral("Text1"));
    replacement_box_ = new QLineEdit(this);
    replacement_box_->setObjectName(QStringLiteral("Text2"));
    match_case_ = check("Check1", QStringLiteral("Match Case"));
    whole_word_ = check("Check2", QStringLiteral("Whole Word"));
    regular_expression_ = check("Check3", QStringLiteral("Regular Expression"));
    scope_ = new QComboBox(this);
    scope_->setObjectName(QStringLiteral("Combo1"));
    // The order must match the values of search::scope: start casts the chosen index straight to
    // it.
    scope_->addItems({QStringLiteral("Anywhere"), QStringLiteral("Text Outside Tags"),
                      QStringLiteral("Inside Tags Only")});
    which_pages_ = new QComboBox(this);
    which_pages_->setObjectName(QStringLiteral("Combo2"));
    // start takes index 1 for the current page only, so these two must keep their places.
    which_pages_->addItems(
        {QStringLiteral("Every Page of the Project"), QStringLiteral("The Current Page")});
    find_all_ = button("Command1", QStringLiteral("Find All"));
    find_all_->setDefault(true);  // Enter in a box finds
    replace_all_ = button("Command2", QStringLiteral("Replace All in Project"));
    cancel_ = button("Command3", QStringLiteral("Cancel"));
    cancel_->setEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // Progress is shown in thousandths, which keeps the value in int range whatever the number of
    // bytes.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->hide();
    status_ = label("Label5", QString());
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    matches_ = new match_list(this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setModel(matches_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setItemDelegate(new match_delegate(list_));
    list_->header()->setStretchLastSection(true);
    list_->installEventFilter(this);
    list_->setAccessibleName(QStringLiteral("Matches"));  // no label stands beside it

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("Label1", QStringLiteral("Find:")), 0, 0);
    grid->addWidget(find_box_, 0, 1, 1, 3);
    grid->addWidget(find_all_, 0, 4);
    grid->addWidget(label("Label2", QStringLiteral("Replace With:")), 1, 0);
    grid->addWidget(replacement_box_, 1, 1, 1, 3);
    grid->addWidget(replace_all_, 1, 4);
    auto* checks = new QHBoxLayout;
    checks->addWidget(match_case_);
    checks->addWidget(whole_word_);
    checks->addWidget(regular_expression_);
    checks->addStretch();
    grid->addLayout(checks, 2, 1, 1, 3);
    grid->addWidget(cancel_, 2, 4);
    grid->addWidget(label("Label3", QStringLiteral("Look In:")), 3, 0);
    grid->addWidget(scope_, 3, 1);
    grid->addWidget(label("Label4", QStringLiteral("Pages:")), 3, 2, Qt::AlignRight);
    grid->addWidget(which_pages_, 3, 3);
    grid->addWidget(list_, 4, 0, 1, 5);
    grid->addWidget(status_, 5, 0, 1, 4);
    grid->addWidget(progress_, 5, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    // Ties each label to its field by object name, so a renamed label loses its field without any
    // error. The status line is a label too, but describes no field.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l == status_) continue;
        if (l->objectName() == QLatin1String("Label1")) l->setBuddy(find_box_);
        if (l->objectName() == QLatin1String("Label2")) l->setBuddy(replacement_box_);
        if (l->objectName() == QLatin1String("Label3")) l->setBuddy(scope_);
        if (l->objectName() == QLatin1String("Label4")) l->setBuddy(which_pages_);
    }
    setTabOrder(find_box_, replacement_box_);
    resize(720, 440);

    // The window asks for the result every 15 ms instead of being called by the worker, because
    // widgets may only be used on the thread of the user interface.
    watch_ = new QTimer(this);
    watch_->setInterval(15);
    connect(watch_, &QTimer::timeout, this, [this] { follow_job(); });
    connect(find_all_, &QPushButton::clicked, this, [this] { start(task::find_all); });
    connect(replace_all_, &QPushButton::clicked, this, [this] { start(task::replace_all); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        stop_job();
        show_status(QStringLiteral("The search was cancelled."));
    });
    connect(list_, &QTreeView::doubleClicked, this, [this](const QModelIndex& row) { go_to(row); });
}

void find_in_project_window::register_command(QWidget* main_window, page_editor* editor) {
    // The window is made at the first use and kept for later ones. The QPointer turns null if the
    // window is destroyed, so the next command makes a new one, and the shared pointer lets copies
    // of the handler use the same window.
    auto window = std::make_shared<QPointer<find_in_project_window>>();
    commands::register_handler(QStringLiteral("findinproject"), main_window,
                               [main_window, editor, window] {
                                   if (!*window) {
                                       *window = new find_in_project_window(main_window, editor);
                                   }
                                   (*window)->open();
                               });
}

// The detached thread may outlive the window; it holds its own share of the job and uses nothing
// of the window, so it only has to be told to stop.
find_in_project_window::~find_in_project_window() {
    stop_job();
}

void find_in_project_window::set_time_limit(int milliseconds) {
    time_limit_ms = milliseconds;
}

void find_in_project_window::open() {
    // A short selection on one line becomes the text to find. A selection over 200 bytes or with a
    // line end in it, like no selection at all, leaves the box as it was.
    const QByteArray selected = editor_->selected_bytes();
    if (!selected.isEmpty() && selected.size() <= 200 && !selected.contains('\n') &&
        !selected.contains('\r')) {
        find_box_->setText(text_codec::to_qstring(selected, editor_->encoding()));
    }
    show();
    raise();
    activateWindow();
    find_box_->setFocus();
    find_box_->selectAll();
}

// Closed, not hidden with the main window when that is minimised.
void find_in_project_window::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) stop_job();
    QDialog::hideEvent(event);
}

// Enter on a row goes to its match, and goes no further (the dialog would press Find All).
bool find_in_project_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            go_to(list_->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void find_in_project_window::show_status(const QString& text) {
    status_->setText(text);
}

// Keeps the Cancel button, the clock and the timer in step with whether a job exists. The progress
// bar is only reset here: follow_job shows it later, so a quick search does not make it flash.
void find_in_project_window::set_running(bool running) {
    cancel_->setEnabled(running);
    if (running) {
        running_for_.start();
        progress_->setValue(0);
        watch_->start();
    } else {
        watch_->stop();
        progress_->hide();
    }
}

void find_in_project_window::stop_job() {
    if (!job_) return;
    // The thread ends at its next look at the flag; a match attempt under way runs out first,
    // on that thread, and its results are dropped with the job.
    job_->progress.cancel = true;
    // Gives up the window's share only; the thread's share keeps the job alive until run returns.
    // The flag must be set before this, while the job can still be reached from here.
    job_.reset();
    set_running(false);
}

// Ends any earlier search first, even if the new one is then turned down. All checks come before
// the thread is started, and each one that fails shows its reason and leaves no job behind.
void find_in_project_window::start(task what) {
    stop_job();
    const bool replacing = what == task::replace_all;
    // Only replacing is refused here. Finding is still allowed with the tags hidden, though go_to
    // will not show a match until they are back.
    if (replacing && pages().tags_hidden()) {
        show_status(
            QStringLiteral("The pages cannot be changed while the HTML tags are hidden: "
                           "restore the tags first."));
        return;
    }
    search::options wanted;
    wanted.find = find_box_->text();
    wanted.match_case = match_case_->isChecked();
    wanted.whole_word = whole_word_->isChecked();
    wanted.regular_expression = regular_expression_->isChecked();
    wanted.where = static_cast<search::scope>(scope_->currentIndex());
    if (wanted.find.isEmpty()) {
        show_status(QStringLiteral("Please enter the text to find."));
        find_box_->setFocus();
        return;
    }
    auto next = std::make_shared<job>(wanted);
    if (!next->search_for.valid()) {
        show_status(next->search_for.error());
        find_box_->setFocus();
        return;
    }
    if (replacing) {
        next->replace_with.emplace(replacement_box_->text(), wanted.regular_expression);
        // The replacement is checked against the number of groups in the pattern, so the pattern
        // must have been found valid first.
        const QString error = next->replace_with->error(next->search_for.group_count());
        if (!error.isEmpty()) {
            show_status(error);
            replacement_box_->setFocus();
            return;
        }
    }
    const bool current_only = which_pages_->currentIndex() == 1;
    // Pages are numbered from 1, so the last one is page_count() itself.
    for (int page = 1; page <= pages().page_count(); ++page) {
        if (current_only && page != pages().current_page()) continue;
        const bool current = page == pages().current_page();
        const web_page& p = pages().page(page);
        // For the current page the caret is asked of the editor, where it may have moved since
        // page_caret was stored; the other pages use the stored one.
        next->pages.push_back({page, page_caption(page), pages().page_text_now(page),
                               p.page_encoding,
                               current ? editor_->selection_start() : p.page_caret});
        next->total += next->pages.back().text.size();
    }
    job_ = next;
    show_status(replacing ? QStringLiteral("Looking for what to replace...")
                          : QStringLiteral("Searching..."));
    set_running(true);
    // The lambda takes its own share of the job and nothing of the window. Detaching means that
    // cancelling or closing never waits for the thread.
    std::thread([next] { next->run(); }).detach();
}

// Called by the timer while a job runs: it hands over a finished job, or else moves the progress
// bar and checks the time limit.
void find_in_project_window::follow_job() {
    if (!job_) return;
    if (job_->finished.load(std::memory_order_acquire)) {
        // The job is taken out of job_ and the timer stopped before the results are used, because
        // finish_replace waits for an answer and events go on meanwhile. This local share keeps
        // the results alive until then.
        const std::shared_ptr<job> done = std::move(job_);
        set_running(false);
        if (done->replace_with) {
            finish_replace(*done);
        } else {
            finish_find(*done);
        }
        return;
    }
    if (running_for_.elapsed() > 200) progress_->show();
    // With only empty pages the total is 0 and the division must not be made. Otherwise 250000 of
    // 1000000 bytes give 250 of the bar's 1000.
    if (job_->total > 0) {
        progress_->setValue(
            int(job_->progress.done.load(std::memory_order_relaxed) * 1000 / job_->total));
    }
    // With the starting limit of 10000 ms the message says 10 seconds; a limit of 1500 would say
    // 1.5.
    if (running_for_.elapsed() > time_limit_ms) {
        stop_job();
        show_status(QStringLiteral("The search was stopped: it took longer than %1 seconds. A "
                                   "pattern with repeats inside repeats, such as (a+)+, can "
                                   "take that long; try a simpler one.")
                        .arg(time_limit_ms / 1000.0));
    }
}

namespace {

// Why a search ended before its end, in the window's words; empty when it did not.
QString failure(const find_in_project_window::job& done);

}  // namespace

// Fills the list from a finished search. After a failure the loop takes nothing, so the old
// matches are cleared and only the reason is shown.
void find_in_project_window::finish_find(job& done) {
    std::vector<match_list::listed_page> listed;
    std::vector<match_list::row> rows;
    qsizetype pages_with_matches = 0;
    const bool failed = done.result != search::outcome::done;
    for (size_t i = 0; i < done.outcomes.size() && !failed; ++i) {
        job::page_outcome& out = done.outcomes[i];
        if (out.found.matches.empty()) continue;
        ++pages_with_matches;
        const job::page_snapshot& snap = done.pages[i];
        // Only pages with matches are listed, so a row's index is a place in this list. With
        // matches on pages 2 and 5 alone, the rows of page 5 hold index 1.
        listed.push_back({snap.page, snap.caption, out.bytes, snap.text, snap.encoding});
        for (const search::match& m : out.found.matches) rows.push_back({listed.size() - 1, m});
    }
    // Taken before rows is moved into the model, after which its size can no longer be relied on.
    const qsizetype count = qsizetype(rows.size());
    matches_->reset(std::move(listed), std::move(rows));
    // The Text column is left out: as the last section it takes the width that remains.
    for (int column = 0; column < 3; ++column) list_->resizeColumnToContents(column);
    if (failed) {
        show_status(failure(done));
        return;
    }
    if (count == 0) {
        show_status(QStringLiteral("No matches were found."));
        return;
    }
    show_status(
        done.cut_short
            ? QStringLiteral("The first %1 are listed.").arg(plural(count, "match", "matches"))
            : QStringLiteral("%1 in %2.")
                  .arg(plural(count, "match", "matches"),
                       plural(pages_with_matches, "page", "pages")));
    // Puts the first match under the keyboard, so Enter goes straight to it.
    list_->setCurrentIndex(matches_->index(0, 0));
    list_->setFocus();
}

// Counts the matches, asks the user, checks every page concerned and only then writes. The worker
// has already built the new texts, so nothing is changed before the last loop, and a failure or a
// No can simply return.
void find_in_project_window::finish_replace(job& done) {
    // Drops the matches of the last Find All, whose positions may not hold after a replacement;
    // they are gone even if the user then answers No.
    matches_->reset({}, {});
    if (done.result != search::outcome::done) {
        show_status(failure(done));
        return;
    }
    qsizetype count = 0;
    qsizetype changed = 0;
    QStringList per_page;
    for (size_t i = 0; i < done.outcomes.size(); ++i) {
        const qsizetype here = done.outcomes[i].replaced.count;
        if (here == 0) continue;
        count += here;
        ++changed;
        per_page << QStringLiteral("%1: %2").arg(done.pages[i].caption,
                                                 plural(here, "match", "matches"));
    }
    if (count == 0) {
        show_status(QStringLiteral("No matches were found; nothing was replaced."));
        return;
    }
    show_status(QString());
    const QString question =
        QStringLiteral("Replace %1 in %2?")
            .arg(plural(count, "match", "matches"), plural(changed, "page", "pages"));
    // The count for each page goes along as the detail text, and No is the default button, so a
    // stray Enter changes nothing.
    const bool yes = message_box::show_message(
                         question, QStringLiteral("Find in Project"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                         per_page.join(QLatin1Char('\n')), QMessageBox::No) == QMessageBox::Yes;
    if (!yes) {
        show_status(QStringLiteral("Nothing was replaced."));
        return;
    }
    // The pages must still be as they were searched: the editor went on while the search ran.
    for (size_t i = 0; i < done.outcomes.size(); ++i) {
        // A page without matches will not be written to, so it may have changed freely.
        if (done.outcomes[i].replaced.count == 0) continue;
        const int page = done.pages[i].page;
        const bool gone = page > pages().page_count();
        // The test for a missing page stands before the comparison, so the text of a page number
        // past the end is never asked for. All pages are checked before any is written, so one
        // changed page stops the whole replacement and not half of it.
        if (pages().tags_hidden() || gone || !(pages().page_text_now(page) == done.pages[i].text)) {
            show_status(pages().tags_hidden()
                            ? QStringLiteral("The pages cannot be changed while the HTML "
                                             "tags are hidden: nothing was replaced.")
                            : QStringLiteral("%1 changed while the search ran: nothing "
                                             "was replaced. Please replace again.")
                                  .arg(done.pages[i].caption));
            return;
        }
    }
    for (size_t i = 0; i < done.outcomes.size(); ++i) {
        const job::page_outcome& out = done.outcomes[i];
        // A page whose matches were replaced by themselves has not changed: no Undo level.
        if (out.replaced.count == 0 || out.replaced.text == out.bytes) continue;
        const int page = done.pages[i].page;
        // The current page is changed through the editor that shows it, the others directly in
        // their stored text.
        if (page == pages().current_page()) {
            undo_history::push_undo(*editor_);
            editor_->set_text_bytes(out.replaced.text);
            if (out.caret >= 0) editor_->set_selection_start(out.caret);
            editor_->show_caret();
            undo_history::store_change(*editor_);
        } else {
            // One Undo level on that page, as a change typed there would have made it.
            web_page& p = pages().page(page);
            // The redo levels lead on from the text about to be replaced and would not fit the new
            // one.
            p.history.forget_redo();
            // Must come before the two assignments below: the level holds the old text with the
            // old caret.
            p.history.push_level(p.page_text, p.page_caret);
            p.page_text = out.replaced.text;
            if (out.caret >= 0) p.page_caret = out.caret;
        }
    }
    // Once for all pages, after the last of them has its new text.
    pages().notify_page_state();
    show_status(QStringLiteral("%1 replaced in %2.")
                    .arg(plural(count, "match", "matches"), plural(changed, "page", "pages")));
}

namespace {

// Expects a job that did not end with done: only then does failed_page name the page at fault. For
// done it returns an empty text.
QString failure(const find_in_project_window::job& done) {
    const find_in_project_window::job::page_snapshot& page = done.pages[done.failed_page];
    switch (done.result) {
        case project_search::outcome::too_long:
            // The offset where matching stopped is turned into a line of the bytes that were
            // searched, not of the page as it is now.
            return QStringLiteral(
                       "The pattern takes too long to match in %1 from line %2: the "
                       "search was stopped. A pattern with repeats inside repeats, "
                       "such as (a+)+, can take that long; try a simpler one.")
                .arg(page.caption)
                .arg(line_at(done.outcomes[done.failed_page].bytes, done.stopped_at));
        case project_search::outcome::too_large:
            return QStringLiteral(
                       "Replacing would make %1 larger than %2 MB: nothing was "
                       "replaced.")
                .arg(page.caption)
                .arg(project_search::largest_page >> 20);
        case project_search::outcome::cancelled:
            return QStringLiteral("The search was cancelled.");
        case project_search::outcome::done:
            break;
    }
    return {};
}

}  // namespace

// Shows the match of a row in the editor. The row must come from the current list, since page_of
// and match_at look it up without a range check.
void find_in_project_window::go_to(const QModelIndex& row) {
    if (!row.isValid()) return;
    const match_list::listed_page& listed = matches_->page_of(row.row());
    const search::match& found = matches_->match_at(row.row());
    if (listed.page > pages().page_count()) {
        show_status(QStringLiteral("%1 is no longer there.").arg(listed.caption));
        return;
    }
    // The editor shows the page without its tags: the match is not where it was found.
    if (pages().tags_hidden()) {
        show_status(QStringLiteral("Restore the tags to see the match: the HTML tags are hidden."));
        return;
    }
    // Looked at before the page is shown, while its text is still the very version searched.
    const bool changed = !(pages().page_text_now(listed.page) == listed.text);
    // The page must be the current one before the selection is made, because the editor selects in
    // the page it shows.
    if (listed.page != pages().current_page()) pages().switch_to_page(listed.page);
    // Uses the offsets from the search even when the page has changed since; the status line then
    // tells the user that the matches may have moved.
    editor_->select_range(found.start, found.length);
    editor_->show_caret(page_editor::caret_scroll::centred);
    show_status(changed ? QStringLiteral("%1 has changed since the search: Find All again to "
                                         "see where its matches are now.")
                              .arg(listed.caption)
                        : QString());
    // The list had the keyboard until now; the editor's window is activated and the editor given
    // the focus, so typing goes to the match.
    editor_->window()->activateWindow();
    editor_->setFocus();
}
