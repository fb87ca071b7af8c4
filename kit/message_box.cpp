#include "kit/message_box.h"

#include <QApplication>

#include "kit/dialog_support.h"

namespace message_box {
namespace {

responder& current_responder() {
    static responder answer;
    return answer;
}

}  // namespace

QMessageBox::StandardButton show_message(const QString& text, const QString& title,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::Icon icon, const QString& detail,
                                         QMessageBox::StandardButton default_button) {
    const QString shown_title = title.isEmpty() ? QStringLiteral("Elvarin") : title;
    const request box{text, shown_title, buttons, icon, detail, default_button};
    if (current_responder()) return current_responder()(box);
    QWidget* over = QApplication::activeWindow();
    QMessageBox message(box.icon, box.title, box.text, box.buttons, over);
    message.setObjectName(QStringLiteral("message_box"));
    // In the box's visible text, not behind a button: which file failed and why is what the
    // user needs to act on.
    if (!box.detail.isEmpty()) message.setInformativeText(box.detail);
    if (box.default_button != QMessageBox::NoButton) message.setDefaultButton(box.default_button);
    const auto pressed = static_cast<QMessageBox::StandardButton>(message.exec());
    take_back_activation(over);
    return pressed;
}

QMessageBox::StandardButton warn(const QString& text, const QString& title, const QString& detail) {
    return show_message(text, title, QMessageBox::Ok, QMessageBox::Warning, detail);
}

bool ask(const QString& text, const QString& title, QMessageBox::StandardButton default_button) {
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
