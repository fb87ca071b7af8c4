#include "main_window/menu_rows.h"

#include <QApplication>
#include <QKeyEvent>

menu_row::menu_row(QWidget* parent) : QMenuBar(parent) {}

void menu_row::link(menu_row* first, menu_row* second) {
    first->other_ = second;
    second->other_ = first;
    first->first_ = true;
    second->first_ = false;
}

QList<QAction*> menu_row::reachable_entries() const {
    QList<QAction*> entries;
    for (QAction* entry : actions()) {
        if (entry->isVisible() && !entry->isSeparator()) entries.append(entry);
    }
    return entries;
}

void menu_row::keyPressEvent(QKeyEvent* event) {
    const bool right = event->key() == Qt::Key_Right;
    const bool left = event->key() == Qt::Key_Left;
    QAction* current = activeAction();
    if ((right || left) && current && other_ && other_->isVisible() &&
        !other_->reachable_entries().isEmpty()) {
        const QList<QAction*> entries = reachable_entries();
        if ((right && current == entries.constLast()) ||
            (left && current == entries.constFirst())) {
            // Leaves this row as Escape does: its menu closes and the focus goes back.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QMenuBar::keyPressEvent(&escape);
            if (current->menu()) current->menu()->hide();
            other_->enter(right);
            event->accept();
            return;
        }
    }
    const bool runs = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                      event->key() == Qt::Key_Space;
    const bool runs_command = runs && current && !current->menu();
    QPointer<menu_row> alive(this);
    QMenuBar::keyPressEvent(event);
    if (!alive) return;
    // Escape, or a command run from its title, leaves the bar: the focus goes back to where it
    // was before the keyboard came over from the other row.
    const bool leaves = runs_command || (event->key() == Qt::Key_Escape && !activeAction());
    if (leaves && window()->focusWidget() == this && return_focus_) {
        setActiveAction(nullptr);
        return_focus_->setFocus();
    }
}

bool menu_row::eventFilter(QObject* watched, QEvent* event) {
    // Both rows watch the window for Alt; only the first takes it, or both would highlight.
    if (!first_ && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta) return false;
    }
    return QMenuBar::eventFilter(watched, event);
}

void menu_row::enter(bool at_start) {
    const QList<QAction*> entries = reachable_entries();
    QWidget* focused = QApplication::focusWidget();
    return_focus_ = focused == other_ ? other_->return_focus_.data() : focused;
    setFocus(Qt::MenuBarFocusReason);
    // A menu title reached from the other row opens its menu: only Alt itself can highlight
    // a title with its menu closed.
    setActiveAction(at_start ? entries.constFirst() : entries.constLast());
}

void menu_row::open_first_menu() {
    const QList<QAction*> entries = reachable_entries();
    if (!isVisible() || entries.isEmpty() || activeAction()) return;
    // The keyboard comes back where it was when Escape leaves the bar.
    return_focus_ = QApplication::focusWidget();
    setFocus(Qt::MenuBarFocusReason);
    setActiveAction(entries.constFirst());
}
