#pragma once

// The progress window of work that runs on a thread of its own while the window waits for it
// (Check Tags, Check Site): it shows itself only when the work takes longer than about a
// second, is brought up to date ten times a second, and offers Cancel. It belongs to owner
// and goes when its caller deletes it (the work is done or stopped).

#include <QString>
#include <functional>

class QProgressDialog;
class QWidget;

namespace delayed_progress {

// maximum 0 shows a busy bar; tick sets the value or the text as the work goes on.
QProgressDialog* start(QWidget* owner, const QString& text, const QString& object_name, int maximum,
                       std::function<void()> cancel, std::function<void(QProgressDialog*)> tick);

}  // namespace delayed_progress
