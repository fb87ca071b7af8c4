#include "main_window/check_tags_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/page_editor.h"
#include "html/tag_check.h"
#include "text/text_codec.h"

using namespace tag_structure;

struct check_tags_window::result {
    bool cancelled = false;
    struct row {
        qsizetype position;
        line_column at;
        QString what;
        QString words;
    };
    std::vector<row> rows;
};

namespace {

constexpr int position_role = Qt::UserRole;

// A tag's name as far as its first 40 bytes (not cutting a character in two), and "..." when it
// goes on: a page may be one tag whose name runs for megabytes, and the list would lay all of
// it out, column widths first, and hold up the window for seconds.
QString tag_text(const std::string& name, bool end) {
    constexpr size_t shown = 40;
    size_t length = std::min(name.size(), shown);
    while (length < name.size() && length > 0 &&
           (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    QString text = QString::fromUtf8(name.data(), qsizetype(length)).toUpper();
    if (length < name.size()) text += QStringLiteral("...");
    return QStringLiteral("<%1%2>").arg(end ? QStringLiteral("/") : QString(), text);
}

QString problem_text(const finding& f) {
    switch (f.kind) {
        case problem::end_without_start:
            return QStringLiteral("End tag %1 without a start tag").arg(tag_text(f.name, true));
        case problem::never_closed:
            return QStringLiteral("%1 is never closed").arg(tag_text(f.name, false));
        case problem::crossing:
            return QStringLiteral("%1 ends %2 while %3 inside it is still open")
                .arg(tag_text(f.name, true), tag_text(f.name, false), tag_text(f.other, false));
        case problem::unterminated:
            return QStringLiteral("%1 has no closing \">\"").arg(tag_text(f.name, false));
    }
    return {};
}

}  // namespace

check_tags_window::check_tags_window(QWidget* parent, page_editor* editor)
    : QDialog(parent, Qt::Tool), editor_(editor) {
    setObjectName(QStringLiteral("check_tags"));
    setWindowTitle(QStringLiteral("Check Tags"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setAccessibleName(QStringLiteral("Problems"));  // the window shows no label
    list_->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Column"),
                            QStringLiteral("Problem"), QStringLiteral("Text")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_);
    resize(640, 240);
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) { go_to(row); });
}

check_tags_window::~check_tags_window() {
    stop();
}

void check_tags_window::stop() {
    if (!worker_) return;
    progress_->cancel = true;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    delete progress_window_;
    progress_window_ = nullptr;
}

void check_tags_window::check(const text_rope& text, page_format::encoding encoding) {
    stop();
    progress_ = std::make_shared<check_progress>();
    auto found = std::make_shared<result>();
    checked_size_ = text.size();
    const bool utf8 = encoding == page_format::encoding::utf8;
    worker_ = QThread::create([text, utf8, encoding, found, progress = progress_] {
        const QByteArray page = text.bytes();
        const std::vector<finding> findings = check_tags(page, progress.get());
        if (progress->cancel) {
            found->cancelled = true;
            return;
        }
        std::vector<qsizetype> positions;
        for (const finding& f : findings) positions.push_back(f.position);
        const std::vector<line_column> places = lines_and_columns(page, positions, utf8);
        for (size_t i = 0; i < findings.size(); ++i) {
            found->rows.push_back(
                {findings[i].position, places[i], problem_text(findings[i]),
                 text_codec::to_qstring(words_at(page, positions[i], utf8), encoding)});
        }
    });
    QThread* worker = worker_;
    connect(worker, &QThread::finished, this, [this, worker, found] {
        if (worker != worker_) return;
        worker_->deleteLater();
        worker_ = nullptr;
        delete progress_window_;
        progress_window_ = nullptr;
        show_result(*found);
    });
    worker_->start();

    // A check that takes longer than about a second shows how far it is and can be cancelled.
    progress_window_ = new QProgressDialog(QStringLiteral("Checking the tags..."),
                                           QStringLiteral("Cancel"), 0, 1000, parentWidget());
    progress_window_->setObjectName(QStringLiteral("check_tags_progress"));
    progress_window_->setWindowModality(Qt::WindowModal);
    progress_window_->setMinimumDuration(1000);
    progress_window_->setAutoClose(false);
    progress_window_->setAutoReset(false);
    progress_window_->setValue(0);
    connect(progress_window_, &QProgressDialog::canceled, this, [this] {
        if (progress_) progress_->cancel = true;
    });
    auto* ticks = new QTimer(progress_window_);
    connect(ticks, &QTimer::timeout, progress_window_, [this] {
        if (!progress_window_ || checked_size_ == 0) return;
        progress_window_->setValue(int(progress_->done.load() * 1000 / checked_size_));
    });
    ticks->start(100);
}

void check_tags_window::show_result(const result& found) {
    if (found.cancelled) {
        hide();
        return;
    }
    list_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const result::row& r : found.rows) {
        auto* row = new QTreeWidgetItem(
            {QString::number(r.at.line), QString::number(r.at.column), r.what, r.words});
        row->setData(0, position_role, qlonglong(r.position));
        rows.append(row);
    }
    if (rows.isEmpty()) {
        auto* row =
            new QTreeWidgetItem({QStringLiteral("No unclosed or misplaced tags were found.")});
        row->setFirstColumnSpanned(true);
        rows.append(row);
    }
    list_->addTopLevelItems(rows);
    for (int column = 0; column < 3; ++column) list_->resizeColumnToContents(column);
    list_->setCurrentItem(rows.first());
    show();
    raise();
    activateWindow();
    list_->setFocus();
}

void check_tags_window::go_to(QTreeWidgetItem* row) {
    const QVariant position = row ? row->data(0, position_role) : QVariant();
    if (!position.isValid()) return;
    editor_->set_selection_start(position.toLongLong());
    editor_->show_caret();
    editor_->window()->activateWindow();
    editor_->setFocus();
}
