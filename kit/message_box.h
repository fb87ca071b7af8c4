#pragma once

// Every message box of the editor goes through show_message. In the running editor it shows a
// standard QMessageBox; tests install a responder that records the box and answers it.

#include <QMessageBox>
#include <QString>
#include <functional>

namespace message_box {

struct request {
    QString text;
    QString title;  // "Elvarin" when the caller gave none
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QString detail;  // a second text shown below the main one (a file and the reason), or empty
    // The button Enter presses; NoButton leaves the choice to the box (Yes, or OK).
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

using responder = std::function<QMessageBox::StandardButton(const request&)>;

// Shows the box modally over the active window and returns the button pressed.
QMessageBox::StandardButton show_message(
    const QString& text, const QString& title, QMessageBox::StandardButtons buttons,
    QMessageBox::Icon icon, const QString& detail = {},
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);

// Shorthands for the editor's three kinds of box.
QMessageBox::StandardButton warn(const QString& text, const QString& title = {},
                                 const QString& detail = {});  // OK, !
// Yes/No, !, true on Yes; default_button No where a Yes would lose or replace work.
bool ask(const QString& text, const QString& title,
         QMessageBox::StandardButton default_button = QMessageBox::NoButton);
void inform(const QString& text, const QString& title = {});  // OK, i

// Replaces the real box; an empty responder restores it.
void set_responder(responder answer);

}  // namespace message_box
