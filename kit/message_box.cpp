/*
 * Builds a request from the caller's arguments, then either hands it to the installed responder or
 * turns it into a QMessageBox and waits for the button. warn, ask and inform only fix the buttons
 * and icon and pass on to show_message. The responder is the one piece of state kept between
 * calls, and it is looked up each time, so a change takes effect from the next box.
 */
#include "kit/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "kit/dialog_support.h"

namespace message_box {
namespace {

// Returned by reference so that set_responder can assign to it; it starts empty, which means real
// boxes.
responder& current_responder() {
    static responder answer;
    return answer;
}

// A text taller than half the screen (a list of a hundred pages) goes into an area of its own
// that scrolls, so that the whole box and its buttons stay within the screen.
void fit_on_screen(QMessageBox& box) {
    // QMessageBox gives its text label this object name and lays itself out in a grid; if either
    // is not found, the box stays as Qt built it.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    QScreen* screen = box.parentWidget() ? box.parentWidget()->screen() : box.screen();
    if (!label || !grid || !screen) return;
    const QRect room = screen->availableGeometry();
    const int tallest = room.height() / 2;
    if (label->sizeHint().height() <= tallest) return;
    const int index = grid->indexOf(label);
    int row = 0, column = 0, rows = 0, columns = 0;
    // The cell is read before the label leaves the grid, because the scroll area takes over the
    // same place and span.
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("message_text"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(label);
    area->setMinimumHeight(tallest);
    area->setMaximumHeight(tallest);
    label->setWordWrap(true);
    const int scroll_bar = area->verticalScrollBar()->sizeHint().width();
    // Room for the text and the scroll bar, up to two thirds of the screen: on 1920 pixels at most
    // 1280.
    area->setMinimumWidth(std::min(label->sizeHint().width() + scroll_bar, room.width() * 2 / 3));
    grid->addWidget(area, row, column, rows, columns);
}

}  // namespace

QMessageBox::StandardButton show_message(const QString& text, const QString& title,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::Icon icon, const QString& detail,
                                         QMessageBox::StandardButton default_button) {
    const QString shown_title = title.isEmpty() ? QStringLiteral("Elvarin") : title;
    const request box{text, shown_title, buttons, icon, detail, default_button};
    if (current_responder()) return current_responder()(box);
    // Taken before the box exists, since the box itself becomes the active window while it is
    // shown.
    QWidget* over = QApplication::activeWindow();
    QMessageBox message(box.icon, box.title, box.text, box.buttons, over);
    message.setObjectName(QStringLiteral("message_box"));
    // In the box's visible text, not behind a button: which file failed and why is what the
    // user needs to act on.
    if (!box.detail.isEmpty()) message.setInformativeText(box.detail);
    if (box.default_button != QMessageBox::NoButton) message.setDefaultButton(box.default_button);
    fit_on_screen(message);
    const auto pressed = static_cast<QMessageBox::StandardButton>(message.exec());
    take_back_activation(over);
    return pressed;
}

QMessageBox::StandardButton warn(const QString& text, const QString& title, const QString& detail) {
    return show_message(text, title, QMessageBox::Ok, QMessageBox::Warning, detail);
}

bool ask(const QString& text, const QString& title, QMessageBox::StandardButton default_button) {
    // Any answer other than Yes, from the box or from a responder, counts as no.
    return show_message(text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, {},
                        default_button) == QMessageBox::Yes;
}

void inform(const QString& text, const QString& title) {
    show_message(text, title, QMessageBox::Ok, QMessageBox::Information);
}

void set_responder(responder answer) {
    current_responder() = std::move(answer);
}

}  // namespace message_box
