#include "editor/idle_wrapping.h"

#include <Qsci/qsciscintillabase.h>

#include <QChildEvent>
#include <QEvent>
#include <QTimer>
#include <cstring>

namespace {
using sci = QsciScintillaBase;
}

idle_wrapping::idle_wrapping(QsciScintillaBase* widget) : QObject(widget), widget_(widget) {
    // The inner object is a QObject first: its direct pointer is the QObject's address.
    auto* inner = reinterpret_cast<QObject*>(widget->SendScintilla(sci::SCI_GETDIRECTPOINTER));
    if (inner && std::strcmp(inner->metaObject()->className(), "QsciScintillaQt") == 0) {
        inner->installEventFilter(this);
        if (auto* made = inner->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
            timer_ = made;
            made->installEventFilter(this);
        }
    }
}

bool idle_wrapping::page_is_long() const {
    return widget_->SendScintilla(sci::SCI_GETLENGTH) > wrapped_in_idle &&
           widget_->SendScintilla(sci::SCI_GETWRAPMODE) != sci::SC_WRAP_NONE;
}

bool idle_wrapping::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && !timer_) {
        // The timer is being made: only its QObject part exists yet.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        timer_ = child;
        child->installEventFilter(this);
        return false;
    }
    if (event->type() == QEvent::Timer && watched == timer_ && page_is_long()) {
        if (auto* timer = qobject_cast<QTimer*>(watched)) {
            // The widget still counts its timer as running, so it never starts it again by
            // itself: release_if_short starts it.
            timer->stop();
            held_ = true;
            return true;
        }
    }
    return false;
}

void idle_wrapping::release_if_short() {
    if (!held_ || page_is_long()) return;
    held_ = false;
    if (auto* timer = qobject_cast<QTimer*>(timer_.data())) timer->start(0);
}
