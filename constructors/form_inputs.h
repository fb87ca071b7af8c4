#pragma once

// The Form Constructor and its seven simple input dialogs, each of which inserts one form
// control at the caret.

#include <QByteArray>
#include <array>

class QWidget;
class page_editor;

namespace form_constructor {

enum class input_kind {
    single_line,
    password,
    checkbox,
    option_button,
    submit_button,
    reset_button,
    text_area,
};

// An input dialog's fields: its text boxes Text1 to Text4 (index 0 to 3; the dialogs with
// fewer boxes leave the rest empty) and its check box Check1.
struct input_fields {
    std::array<QByteArray, 4> text;
    bool checked = false;
};

// The control's HTML text.
QByteArray build_input(input_kind kind, const input_fields& fields);

// Shows the kept Form Constructor modally over owner.
void show_form_constructor(QWidget* owner, page_editor& editor);

}  // namespace form_constructor
