/*
 * Checks the tags of a page on a worker thread and lists the outcome, sorted by place in the page.
 * The window starts a check with check(), whose thread fills a shared result; the finished
 * handler, back on the window's thread, gives it to show_result(), which loads the model. A filter
 * between model and list drops the notes when their box is off, so indexes coming from the list
 * belong to the filter and need mapping before they can be used on the model. Window and thread
 * share the two progress objects while the check runs, and the result only once it has ended.
 */
#include "main_window/check_tags_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QSortFilterProxyModel>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/page_editor.h"
#include "html/conformance_notes.h"
#include "html/tag_check.h"
#include "kit/delayed_progress.h"
#include "kit/dialog_support.h"
#include "text/text_codec.h"

using namespace tag_structure;

// Written by the worker alone and read by the window after the thread has finished, so it needs no
// lock. If cancelled is set, rows stays empty.
struct check_tags_window::result {
    bool cancelled = false;
    struct row {
        // An offset into the page's bytes, as the checks report it; go_to() hands it to the editor
        // unchanged.
        qsizetype position;
        line_column at;
        QString what;
        QString words;
        // False for a finding. The worker sets it by a fifth value in the row's braces, so it has
        // to stay the last member.
        bool note = false;
    };
    std::vector<row> rows;
};

// The rows as a model, so that the list costs the same whatever their number: line, column,
// what is wrong, a few words of the text there. A row without a position says there are no
// findings.
class check_tags_window::rows_model : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;
    static constexpr int position_role = Qt::UserRole;
    // The filter below uses this role as the plain number Qt::UserRole + 1, because this class is
    // private to the window and cannot be named there. Change both together.
    static constexpr int note_role = Qt::UserRole + 1;

    // The reset makes the list forget its current row and its spanned row; show_result() therefore
    // sets both again after calling this.
    void set(std::vector<result::row> rows, bool none_found) {
        beginResetModel();
        rows_ = std::move(rows);
        none_found_ = none_found;
        endResetModel();
    }
    bool none_found() const { return none_found_; }

    int rowCount(const QModelIndex& parent) const override {
        // The message row comes on top of the real ones: three notes and no finding give 4 rows,
        // an empty result gives 1. A valid parent has no children, as the table is flat.
        return parent.isValid() ? 0 : int(rows_.size()) + (none_found_ ? 1 : 0);
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const titles[] = {"Line", "Column", "Problem", "Text"};
        return QString::fromLatin1(titles[section]);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        int at = index.row();
        if (none_found_) {
            // The message row answers nothing but its text. Its missing note role reads as false,
            // so the filter keeps it, and its missing position makes go_to() ignore it.
            if (at == 0) {
                if (role == Qt::DisplayRole && index.column() == 0)
                    return QStringLiteral("No unclosed or misplaced tags were found.");
                return {};
            }
            // Below the message the rows are shifted by one: view row 1 is rows_[0].
            --at;
        }
        if (at < 0 || size_t(at) >= rows_.size()) return {};
        const result::row& r = rows_[size_t(at)];
        if (role == position_role) return qlonglong(r.position);
        if (role == note_role) return r.note;
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
            case 0:
                return QString::number(r.at.line);
            case 1:
                return QString::number(r.at.column);
            case 2:
                return r.what;
            case 3:
                return r.words;
        }
        return {};
    }

  private:
    std::vector<result::row> rows_;
    bool none_found_ = false;
};

namespace {

// The rows shown: the notes only while the box says so.
class notes_filter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void set_notes_shown(bool shown) {
        notes_shown_ = shown;
        // Makes the proxy ask filterAcceptsRow() again for the rows it holds; without it the list
        // would keep its old contents.
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (notes_shown_) return true;
        const QModelIndex at = sourceModel()->index(row, 0, parent);
        return !at.data(Qt::UserRole + 1).toBool();
    }

  private:
    bool notes_shown_ = true;
};

}  // namespace

check_tags_window::check_tags_window(QWidget* parent, page_editor* editor)
    : QDialog(parent, Qt::Tool), editor_(editor) {
    setObjectName(QStringLiteral("check_tags"));
    setWindowTitle(QStringLiteral("Check Tags"));
    rows_ = new rows_model(this);
    shown_ = new notes_filter(this);
    shown_->setSourceModel(rows_);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setAccessibleName(QStringLiteral("Problems"));  // the window shows no label
    list_->setModel(shown_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_);
    notes_box_ = new QCheckBox(QStringLiteral("&Notes"), this);
    notes_box_->setObjectName(QStringLiteral("Check1"));
    notes_box_->setToolTip(
        QStringLiteral("Show unknown names, attributes given twice, images without ALT and, "
                       "under <!DOCTYPE html>, obsolete words"));
    notes_box_->setChecked(true);
    layout->addWidget(notes_box_);
    // Connected after setChecked(), so building the window does not already call show_notes().
    connect(notes_box_, &QCheckBox::toggled, this, [this](bool shown) { show_notes(shown); });
    resize(640, 240);
    connect(list_, &QTreeView::activated, this, [this](const QModelIndex& row) { go_to(row); });
}

// A QThread must not be destroyed while it runs, so closing down waits for the worker.
check_tags_window::~check_tags_window() {
    stop();
}

// Ends a running check and throws its result away. The wait blocks the window's thread until the
// worker notices the flag or comes to its end. Does nothing when no check is running.
void check_tags_window::stop() {
    if (!worker_) return;
    progress_->cancel = true;
    // Both flags are set because either of the two readings may be the one in progress.
    notes_progress_->cancel = true;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    delete progress_window_;
    progress_window_ = nullptr;
}

void check_tags_window::check(const text_rope& text, page_format::encoding encoding) {
    stop();
    // Each check gets new progress objects, since the old ones may still carry a cancel flag and a
    // count.
    progress_ = std::make_shared<check_progress>();
    notes_progress_ = std::make_shared<check_progress>();
    auto found = std::make_shared<result>();
    // Kept for the progress bar, which adds the counts of both readings and multiplies by 500 over
    // this size: a sum of 20000 on a page of 20000 gives 500. A size of 0 leaves the bar alone,
    // which avoids a division by zero.
    checked_size_ = text.size();
    const bool utf8 = encoding == page_format::encoding::utf8;
    // The thread works on its own captured copies and never on this, so the window's members may
    // change meanwhile.
    worker_ = QThread::create([text, utf8, encoding, found, progress = progress_,
                               notes_progress = notes_progress_] {
        const QByteArray page = text.bytes();
        const std::vector<finding> findings = check_tags(page, progress.get(), utf8);
        if (progress->cancel) {
            found->cancelled = true;
            return;
        }
        const std::vector<conformance::note> notes =
            conformance::conformance_notes(page, notes_progress.get(), utf8);
        if (notes_progress->cancel) {
            found->cancelled = true;
            return;
        }
        // Lines and columns of every position a row names, in one pass over the page.
        std::vector<qsizetype> positions;
        for (const finding& f : findings) {
            positions.push_back(f.position);
            // A negative other_position means there is no second place to name.
            if (f.other_position >= 0) positions.push_back(f.other_position);
        }
        for (const conformance::note& n : notes) {
            positions.push_back(n.position);
            if (n.other_position >= 0) positions.push_back(n.other_position);
        }
        std::sort(positions.begin(), positions.end());
        // Duplicates go so that each position has one entry: 40, 12, 12 becomes 12, 40, and the
        // place of 40 is then places[1].
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        const std::vector<line_column> places = lines_and_columns(page, positions, utf8);
        // Finds the index by binary search. The position must be one of those collected above,
        // otherwise the place of a neighbour or one past the end would be read.
        const auto place_of = [&](qsizetype position) {
            return places[std::size_t(
                std::lower_bound(positions.begin(), positions.end(), position) -
                positions.begin())];
        };
        const auto at_text = [&](qsizetype position) {
            if (position < 0) return std::string();
            const line_column o = place_of(position);
            return std::to_string(o.line) + ":" + std::to_string(o.column);
        };
        const auto words = [&](qsizetype position) {
            return text_codec::to_qstring(words_at(page, position, utf8), encoding);
        };
        // Findings and notes in the page's order, a finding first where both are at one place.
        found->rows.reserve(findings.size() + notes.size());
        // A merge of two lists, each of which has to be in order of position already. Findings at
        // 10 and 50 with notes at 10 and 30 give finding 10, note 10, note 30, finding 50.
        auto f = findings.begin();
        auto n = notes.begin();
        while (f != findings.end() || n != notes.end()) {
            if (n == notes.end() || (f != findings.end() && f->position <= n->position)) {
                found->rows.push_back(
                    {f->position, place_of(f->position),
                     QString::fromStdString(finding_text(*f, at_text(f->other_position))),
                     words(f->position)});
                ++f;
            } else {
                found->rows.push_back(
                    {n->position, place_of(n->position),
                     QString::fromStdString(conformance::note_text(*n, at_text(n->other_position))),
                     words(n->position), true});
                ++n;
            }
        }
    });
    QThread* worker = worker_;
    connect(worker, &QThread::finished, this, [this, worker, found] {
        // The signal is queued to the window's thread and may arrive after stop() has cleared
        // worker_. The captured pointer is therefore compared and not followed.
        if (worker != worker_) return;
        worker_->deleteLater();
        worker_ = nullptr;
        delete progress_window_;
        progress_window_ = nullptr;
        show_result(*found);
    });
    // Started after the connection is made, so that the end of a very short check is not missed.
    worker_->start();

    // A check that takes longer than about a second shows how far it is and can be cancelled.
    progress_window_ = delayed_progress::start(
        parentWidget(), QStringLiteral("Checking the tags..."),
        QStringLiteral("check_tags_progress"), 1000,
        [this] {
            // Only asks the worker to end; the finished handler then removes the progress window
            // and show_result() sees the cancelled result.
            if (progress_) progress_->cancel = true;
            if (notes_progress_) notes_progress_->cancel = true;
        },
        [this](QProgressDialog* window) {
            // The findings' reading, then the notes' one: half of the bar each.
            if (checked_size_ > 0)
                window->setValue(int((progress_->done.load() + notes_progress_->done.load()) * 500 /
                                     checked_size_));
        });
}

void check_tags_window::show_result(const result& found) {
    if (found.cancelled) {
        // The rows of the check before stay in the model, but the window goes away rather than
        // show them as the answer.
        hide();
        return;
    }
    // With no finding, the list says so first, whether notes follow or not.
    const bool none_found = std::none_of(found.rows.begin(), found.rows.end(),
                                         [](const result::row& r) { return !r.note; });
    rows_->set(found.rows, none_found);
    // The message is far wider than the Line column, so it runs across the whole row.
    if (none_found) list_->setFirstColumnSpanned(0, QModelIndex(), true);
    // Set before show_notes(), which moves the current row if the filter hides it.
    list_->setCurrentIndex(shown_->index(0, 0));
    show_notes(notes_box_->isChecked());
    // Columns sized from the first rows: a look at every row would cost as much as the list.
    list_->header()->setResizeContentsPrecision(200);
    // The fourth column is left out because it stretches to fill the rest.
    for (int column = 0; column < 3; ++column) list_->resizeColumnToContents(column);
    show();
    raise();
    activateWindow();
    list_->setFocus();
}

void check_tags_window::show_notes(bool shown) {
    // A hidden current row gives way to the nearest row shown, the one before it first.
    const QModelIndex current = shown_->mapToSource(list_->currentIndex());
    // The cast holds because the constructor makes shown_ a notes_filter. The current row was
    // mapped to the model beforehand, as its index in the filter may vanish here.
    static_cast<notes_filter*>(shown_)->set_notes_shown(shown);
    if (rows_->none_found()) list_->setFirstColumnSpanned(0, QModelIndex(), true);
    if (!current.isValid() || shown_->mapFromSource(current).isValid()) return;
    // With findings in rows 1 and 6 and a hidden note current in row 4, this tries 3 and 2 and
    // stops at 1. Only when nothing above is shown does the loop below look further down.
    for (int row = current.row() - 1; row >= 0; --row) {
        const QModelIndex kept = shown_->mapFromSource(rows_->index(row, 0));
        if (kept.isValid()) return list_->setCurrentIndex(kept);
    }
    for (int row = current.row() + 1; row < rows_->rowCount(QModelIndex()); ++row) {
        const QModelIndex kept = shown_->mapFromSource(rows_->index(row, 0));
        if (kept.isValid()) return list_->setCurrentIndex(kept);
    }
}

// Closed (Escape, the close box): the keys go back to the editor, whether or not the window
// system gives its window the focus again.
void check_tags_window::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimizing, and is no closing by
    // the user. While a modal window is open the keys belong to that one.
    if (event->spontaneous() || QApplication::activeModalWidget()) return;
    take_back_activation(editor_->window());
    editor_->setFocus();
}

void check_tags_window::go_to(const QModelIndex& row) {
    const QVariant position = row.siblingAtColumn(0).data(rows_model::position_role);
    // The row with the message has no position, so activating it does nothing.
    if (!position.isValid()) return;
    editor_->set_selection_start(position.toLongLong());
    editor_->show_caret();
    editor_->window()->activateWindow();
    editor_->setFocus();
}
