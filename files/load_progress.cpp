#include "files/load_progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProgressDialog>
#include <algorithm>

namespace {
// A second: a load that takes less is over before a box would help.
constexpr int usual_delay_ms = 1000;
// A few megabytes: put into the editor in about 30 ms, so Cancel is taken at once.
constexpr qsizetype usual_piece = qsizetype(4) << 20;
int delay_ms = usual_delay_ms;
qsizetype piece_bytes = usual_piece;
// The bar's steps: a page may hold more bytes than the bar counts.
constexpr int steps = 1000;
constexpr int look_interval_ms = 50;
}  // namespace

load_progress::load_progress(const QString& title, const QString& path, qint64 work, QWidget* owner)
    : title_(title), path_(path), work_(work), owner_(owner) {
    started_.start();
}

load_progress::~load_progress() {
    if (box_) QGuiApplication::restoreOverrideCursor();
}

qsizetype load_progress::piece() {
    return piece_bytes;
}

void load_progress::set_for_tests(int delay, qsizetype piece) {
    delay_ms = delay < 0 ? usual_delay_ms : delay;
    piece_bytes = delay < 0 ? usual_piece : std::max<qsizetype>(piece, 1);
}

bool load_progress::tell(qint64 done) {
    if (cancelled_) return false;
    const qint64 now = started_.elapsed();
    if (!box_) {
        if (now < delay_ms) return true;
        show_box();
    } else if (now - last_look_ < look_interval_ms && delay_ms == usual_delay_ms) {
        return true;  // the box is looked at a few dozen times a second, not at every piece
    }
    last_look_ = now;
    box_->setValue(work_ > 0 ? int(std::min<qint64>(done, work_) * steps / work_) : 0);
    // The box is window-modal: only it takes input while the load goes on.
    QCoreApplication::processEvents();
    cancelled_ = box_->wasCanceled();
    return !cancelled_;
}

void load_progress::show_box() {
    const QString name = path_.mid(path_.lastIndexOf(QLatin1Char('/')) + 1);
    box_ = std::make_unique<QProgressDialog>(
        QStringLiteral("Opening %1...").arg(QDir::toNativeSeparators(name)),
        QStringLiteral("Cancel"), 0, steps, owner_ ? owner_->window() : nullptr);
    box_->setObjectName(QStringLiteral("load_progress"));
    box_->setWindowTitle(title_);
    box_->setWindowModality(Qt::WindowModal);
    box_->setAutoClose(false);
    box_->setAutoReset(false);
    box_->setMinimumDuration(0);
    box_->setToolTip(QDir::toNativeSeparators(path_));
    // The hourglass of the load becomes the pointer of work going on: Cancel can be pressed.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    box_->show();
}
