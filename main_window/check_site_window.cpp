/*
 * Checks the project's pages on a worker thread and lists the findings in a tool window from which
 * the user can jump to each place. check() gathers the pages, starts the worker and returns; when
 * the thread finishes, its report comes back to the window's own thread and show_report puts it
 * into the model behind the sorted list. go_to maps a chosen row back to its finding and selects
 * that text in the editor. One check runs at a time: worker_ is set only while one is under way,
 * and stop() must end it before another starts or the window goes.
 */
#include "main_window/check_site_window.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/page_editor.h"
#include "files/page_files.h"
#include "kit/commands.h"
#include "kit/delayed_progress.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "main_window/page_management.h"
#include "text/project.h"

using namespace site_check;

namespace {

// data() answers this role with a sort key and DisplayRole with the text to show, so a column can
// be ordered by something other than what it displays.
constexpr int sort_role = Qt::UserRole;

QString kind_text(finding_kind kind) {
    switch (kind) {
        case finding_kind::missing_file:
            return QStringLiteral("Missing file");
        case finding_kind::wrong_case:
            return QStringLiteral("Name's case differs");
        case finding_kind::folder_without_index:
            return QStringLiteral("Folder without index");
        case finding_kind::missing_anchor:
            return QStringLiteral("Missing anchor");
        case finding_kind::duplicate_id:
            return QStringLiteral("Duplicate id");
        case finding_kind::empty_href:
            return QStringLiteral("Empty link");
        case finding_kind::outside_site:
            return QStringLiteral("Outside the site");
        case finding_kind::unsaved_page:
            return QStringLiteral("Page not saved");
        case finding_kind::unreadable:
            return QStringLiteral("Not read");
        case finding_kind::unused_file:
            return QStringLiteral("Unused file");
    }
    return {};
}

// The open page with this file or caption, or 0.
int open_page_of(const QString& page) {
    // Pages count from 1, which leaves 0 free to mean none. A page without a file is matched by
    // its caption; one with a file also matches by its canonical path, so a page opened through a
    // symbolic link is still found.
    auto& pages = main_module::pages();
    for (int n = 1; n <= pages.page_count(); ++n) {
        const QString& file = pages.page(n).page_file_path;
        if (file.isEmpty()) {
            if (main_module::page_caption(n) == page) return n;
        } else if (file == page || QFileInfo(file).canonicalFilePath() == page) {
            return n;
        }
    }
    return 0;
}

}  // namespace

// The findings as rows: page, line, column, kind, reference, problem. Sorting by the page keeps
// each page's findings in the order of their places.
class check_site_window::findings_model : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void set(report done) {
        beginResetModel();
        report_ = std::move(done);
        endResetModel();
    }
    const report& current() const { return report_; }
    // Null for a row out of range, including the -1 of an invalid index. The pointer leads into
    // report_ and holds only until the next set().
    const finding* at(int row) const {
        return row >= 0 && size_t(row) < report_.findings.size() ? &report_.findings[size_t(row)]
                                                                 : nullptr;
    }

    int rowCount(const QModelIndex& parent) const override {
        // No row has children: without this test the tree view would find the whole list again
        // under each row.
        return parent.isValid() ? 0 : int(report_.findings.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        // In the order of the columns in data(); a new column needs a title here, a case there and
        // a higher columnCount.
        static const char* const titles[] = {"Page", "Line",      "Column",
                                             "Kind", "Reference", "Problem"};
        return QString::fromLatin1(titles[section]);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const finding* f = at(index.row());
        if (!f || (role != Qt::DisplayRole && role != sort_role)) return {};
        switch (index.column()) {
            case 0: {
                const QString page = shown_page(*f);
                if (role == sort_role) {
                    // The keys are compared as text, so the position is padded to 12 digits: 57
                    // becomes 000000000057 and sorts before 000000001203, whereas plain "1203"
                    // would come before "57".
                    return QStringLiteral("%1\x1f%2")
                        .arg(page)
                        .arg(f->position, 12, 10, QChar('0'));
                }
                return page;
            }
            case 1:
                if (role == sort_role) return qlonglong(f->line);
                return f->line > 0 ? QVariant(qlonglong(f->line)) : QVariant(QString());
            case 2:
                if (role == sort_role) return qlonglong(f->column);
                return f->line > 0 ? QVariant(qlonglong(f->column)) : QVariant(QString());
            case 3:
                // Keeps findings of one kind together, ordered by page within the kind.
                if (role == sort_role)
                    return QStringLiteral("%1\x1f%2").arg(int(f->kind)).arg(shown_page(*f));
                return kind_text(f->kind);
            case 4:
                return f->reference;
            case 5:
                return f->message;
        }
        return {};
    }

  private:
    QString shown_page(const finding& f) const {
        const QString& folder = report_.site_folder;
        // The added slash keeps out folders that merely begin alike: with the folder /w/site,
        // /w/site/a/b.html shows as a/b.html, while /w/site2/c.html keeps its full path.
        if (!folder.isEmpty() && f.page.startsWith(folder + '/'))
            return QDir(folder).relativeFilePath(f.page);
        return f.page;
    }
    report report_;
};

check_site_window::check_site_window(QWidget* parent, page_editor* editor)
    : QDialog(parent, Qt::Tool), editor_(editor) {
    setObjectName(QStringLiteral("check_site"));
    setWindowTitle(QStringLiteral("Check Site"));
    model_ = new findings_model(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(sort_role);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setAccessibleName(QStringLiteral("Problems"));  // the window shows no label
    list_->setModel(sorted_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSortingEnabled(true);
    // The proxy keeps the column and direction last chosen, so later reports arrive sorted the
    // same way; this sets the first order, by page and place.
    list_->sortByColumn(0, Qt::AscendingOrder);
    list_->header()->setStretchLastSection(true);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Label1"));
    unused_ = new QCheckBox(QStringLiteral("Unused files"), this);
    unused_->setObjectName(QStringLiteral("Check1"));
    unused_->setToolTip(
        QStringLiteral("Also list the images and style sheets that no page refers to"));
    auto* again = new QPushButton(QStringLiteral("Check Again"), this);
    again->setObjectName(QStringLiteral("Command1"));
    // A push button in a dialog is otherwise pressed by Enter, and Enter on a row would start a
    // new check as well as going to the finding.
    again->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(count_, 1);
    row->addWidget(unused_);
    row->addWidget(again);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_);
    layout->addLayout(row);
    resize(760, 280);
    connect(list_, &QTreeView::activated, this, [this](const QModelIndex& index) { go_to(index); });
    connect(again, &QPushButton::clicked, this, [this] { check(); });
    // The option is read when a check starts, so a change needs a new run to show.
    connect(unused_, &QCheckBox::toggled, this, [this] { check(); });
}

check_site_window::~check_site_window() {
    // The worker has to end first: a QThread must not be destroyed while it runs.
    stop();
}

void check_site_window::stop() {
    if (!worker_) return;
    // Only a request: wait() then blocks this thread until the worker has returned.
    progress_->cancel = true;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    delete progress_window_;
    progress_window_ = nullptr;
}

void check_site_window::check() {
    // Ends a check still running, whose findings would be out of date, and frees worker_ and
    // progress_window_ for the new one.
    stop();
    std::vector<site_page> pages;
    auto& project = main_module::pages();
    for (int n = 1; n <= project.page_count(); ++n) {
        const main_module::web_page& page = project.page(n);
        pages.push_back({page.page_file_path, main_module::page_caption(n),
                         main_module::pages().page_text_now(n).bytes(),
                         page.page_encoding == page_format::encoding::utf8});
    }
    // New for each check, so that a cancel meant for the previous one does not stop this one.
    progress_ = std::make_shared<progress>();
    // Shared by the worker, which fills it, and the finished handler, which reads it only after
    // the thread has ended; that order makes a lock unnecessary.
    auto done = std::make_shared<report>();
    const options chosen{unused_->isChecked()};
    worker_ = QThread::create([pages = std::move(pages), chosen, done, running = progress_] {
        *done = site_check::check_site(pages, chosen, running.get());
    });
    QThread* worker = worker_;
    // Connected before start(), so that even a very short check is noticed. With this as context
    // the handler runs in the window's thread, where widgets may be touched.
    connect(worker, &QThread::finished, this, [this, worker, done] {
        // The signal is queued and can arrive after stop() has deleted its worker. The captured
        // pointer is therefore only compared, never followed.
        if (worker != worker_) return;
        worker_->deleteLater();
        worker_ = nullptr;
        delete progress_window_;
        progress_window_ = nullptr;
        show_report(*done);
    });
    worker_->start();

    // A check that takes longer than about a second shows how far it is and can be cancelled.
    progress_window_ = delayed_progress::start(
        parentWidget(), QStringLiteral("Checking the site..."),
        QStringLiteral("check_site_progress"), 0,
        [this] {
            // Sets the flag and returns; the worker ends by itself and the finished handler clears
            // up as usual.
            if (progress_) progress_->cancel = true;
        },
        [this](QProgressDialog* window) {
            // The worker may be updating this count at the same moment, hence load().
            window->setLabelText(QStringLiteral("Checking the site... %1 pages read")
                                     .arg(progress_->pages_done.load()));
        });
}

void check_site_window::show_report(const report& done) {
    // The user cancelled: the window closes and the model keeps the findings of the check before.
    if (done.cancelled) {
        hide();
        return;
    }
    model_->set(done);
    count_->setText(summary(done));
    for (int column = 0; column < 4; ++column) list_->resizeColumnToContents(column);
    // Row 0 of the sorted list, not of the report, so that Enter goes to the first finding on
    // screen. A report without findings still opens the window, with its summary.
    if (sorted_->rowCount() > 0) list_->setCurrentIndex(sorted_->index(0, 0));
    show();
    raise();
    activateWindow();
    list_->setFocus();
}

// Closed (Escape, the close box): the keys go back to the editor, whether or not the window
// system gives its window the focus again.
void check_site_window::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising, and is not a close.
    // While a modal window is up, the focus must stay with it.
    if (event->spontaneous() || QApplication::activeModalWidget()) return;
    take_back_activation(editor_->window());
    editor_->setFocus();
}

void check_site_window::go_to(const QModelIndex& index) {
    // The index counts rows in the sorted order; the report keeps its own order, so the row must
    // be mapped back first.
    const finding* f = model_->at(sorted_->mapToSource(index).row());
    if (!f || f->line == 0) return;  // a file, not a place in a page
    if (QAction* restore = commands::action(QStringLiteral("restoretags"));
        restore && restore->isVisible()) {
        restore->trigger();  // positions are those of the page with its tags
    }
    auto& project = main_module::pages();
    // Looked up again at each jump, because pages may have been opened, closed or moved since the
    // check.
    int page = open_page_of(f->page);
    if (page == 0) {
        // Tested before a page is appended, so that a refused jump leaves the project as it was.
        if (project.page_count() >= main_module::max_pages) {
            message_box::warn(
                QStringLiteral("A project holds at most %1 pages: \"%2\" was not opened.")
                    .arg(main_module::max_pages)
                    .arg(QDir::toNativeSeparators(f->page)),
                QStringLiteral("Check Site"));
            return;
        }
        page_management::append_untitled_page();
        if (!page_files::open_into_current_page(f->page)) return;
        page = project.current_page();
    } else if (page != project.current_page()) {
        project.switch_to_page(page);
    }
    // The text may have become shorter since the check, so the range is clamped. In a text of 500,
    // a finding at 480 of length 40 selects the last 20 characters; one at 620 puts the caret at
    // the end.
    const qsizetype size = editor_->text_length();
    const qsizetype start = std::min(f->position, size);
    editor_->select_range(start, std::min(f->length, size - start));
    editor_->show_caret();
    editor_->window()->activateWindow();
    editor_->setFocus();
}

namespace check_site {

void register_commands(QWidget* main_window, page_editor* editor) {
    auto* window = new QPointer<check_site_window>();
    commands::register_handler(QStringLiteral("checksite"), main_window,
                               [main_window, editor, window] {
                                   // Built at the first command and then reused, as closing only
                                   // hides it: its check box and sort order last. The QPointer
                                   // turns null if the window is deleted, and the next command
                                   // builds another.
                                   if (!*window)
                                       *window = new check_site_window(main_window, editor);
                                   (*window)->check();
                               });
}

}  // namespace check_site
