/*
 * Builds a window-modal progress dialog and ties the caller's cancel and tick callbacks to it, so
 * that both connections end when the dialog is deleted.
 */
#include "kit/delayed_progress.h"

#include <QProgressDialog>
#include <QTimer>

namespace delayed_progress {

QProgressDialog* start(QWidget* owner, const QString& text, const QString& object_name, int maximum,
                       std::function<void()> cancel, std::function<void(QProgressDialog*)> tick) {
    auto* window = new QProgressDialog(text, QStringLiteral("Cancel"), 0, maximum, owner);
    window->setObjectName(object_name);
    window->setWindowModality(Qt::WindowModal);
    window->setMinimumDuration(1000);
    // Otherwise reaching maximum would reset and hide the window while its caller still holds it.
    window->setAutoClose(false);
    window->setAutoReset(false);
    window->setValue(0);
    QObject::connect(window, &QProgressDialog::canceled, window, std::move(cancel));
    // A child of the window, so no tick can reach a deleted dialog.
    auto* ticks = new QTimer(window);
    QObject::connect(ticks, &QTimer::timeout, window,
                     [window, tick = std::move(tick)] { tick(window); });
    ticks->start(100);
    return window;
}

}  // namespace delayed_progress
