#include "constructors/form_inputs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <deque>

#include "constructors/form_dropdown_list.h"
#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace form_constructor {
namespace {

// For attributes written without quotes: " SIZE=" with 20 gives SIZE=20 after a space, and an
// empty value gives nothing, so the attribute disappears.
QByteArray piece(const char* prefix, const QByteArray& value) {
    return value.isEmpty() ? QByteArray() : prefix + value;
}
// The prefix must bring the opening quote, since just the closing one is added here.
QByteArray quoted(const char* prefix, const QByteArray& value) {
    return value.isEmpty() ? QByteArray() : prefix + value + "\"";
}

}  // namespace

// The meaning of a text position depends on the kind: position 1 is a size for a text box, a value
// for a checkbox and the number of rows for a text area. Positions without a box in the dialog are
// not read for that kind.
QByteArray build_input(input_kind kind, const input_fields& fields) {
    const auto& text = fields.text;
    const QByteArray checked = fields.checked ? " CHECKED" : "";
    // A name of q and a size of 20, with the rest empty, give INPUT NAME="q" SIZE=20 TYPE="text"
    // for the single line kind.
    const auto box = [&](const char* type) {
        return "<INPUT" + quoted(" NAME=\"", text[0]) + piece(" SIZE=", text[1]) +
               piece(" MAXLENGTH=", text[2]) + quoted(" VALUE=\"", text[3]) + " TYPE=\"" + type +
               "\">";
    };
    // The label, position 2, is plain text after the tag, not an attribute.
    const auto choice = [&](const char* type) {
        return "<INPUT" + quoted(" NAME=\"", text[0]) + quoted(" VALUE=\"", text[1]) + " TYPE=\"" +
               type + "\"" + checked + ">" + text[2];
    };
    const auto push = [&](const char* type) {
        return "<INPUT" + quoted(" VALUE=\"", text[0]) + " TYPE=\"" + type + "\">";
    };
    switch (kind) {
        case input_kind::single_line:
            return box("text");
        case input_kind::password:
            return box("password");
        case input_kind::checkbox:
            return choice("checkbox");
        case input_kind::option_button:
            return choice("radio");
        case input_kind::submit_button:
            return push("submit");
        case input_kind::reset_button:
            return push("reset");
        case input_kind::text_area:
            return "<TEXTAREA" + quoted(" NAME=\"", text[0]) + piece(" ROWS=", text[1]) +
                   piece(" COLS=", text[2]) + ">" + text[3] + "</TEXTAREA>";
    }
    // Reached for a kind that has no case above, which yields empty text.
    return {};
}

namespace {

// The layout and texts of one input dialog. Fields stand one per line; a field marked
// beside_previous stands at the right of the one before it (Rows and Columns).
struct input_form {
    input_kind kind;
    const char* button;  // the Form Constructor's button that opens it
    const char* name;
    const char* caption;
    struct field {
        const char* label = nullptr;
        bool beside_previous = false;
    };
    // The position of a label here becomes the position of its text in input_fields, as
    // build_input expects it.
    std::array<field, 4> fields;  // a null label ends the list
    const char* check;            // Check1's caption, or nullptr
    const char* note;             // a line under the buttons, or nullptr
    bool keeps_selection;         // wrap_tag_pair instead of insert_tag_pair
};

const input_form input_forms[] = {
    {input_kind::single_line,
     "Single Line Text",
     "form_single_line",
     "Single Line Text Box",
     {{{"Name"}, {"Text Box Size"}, {"Max. Length"}, {"Default Text"}}},
     nullptr,
     nullptr,
     false},
    {input_kind::text_area,
     "Text Area",
     "form_text_area",
     "Text Area",
     {{{"Name"}, {"Rows"}, {"Columns", true}, {"Default Text"}}},
     nullptr,
     nullptr,
     true},
    {input_kind::checkbox,
     "Checkbox",
     "form_checkbox",
     "Checkbox",
     {{{"Name"}, {"Value"}, {"Label"}, {}}},
     "Checked",
     nullptr,
     false},
    {input_kind::option_button,
     "Option Button",
     "form_option_button",
     "Option Button",
     {{{"Name"}, {"Value"}, {"Label"}, {}}},
     "Selected",
     "Tip: Option Buttons having the same name belong to the same group.",
     false},
    {input_kind::password,
     "Password",
     "form_password",
     "Password Box",
     {{{"Name"}, {"Box Width"}, {"Maximum Length"}, {"Default Password"}}},
     nullptr,
     nullptr,
     false},
    {input_kind::submit_button,
     "Submit Button",
     "form_submit_button",
     "Submit Button",
     {{{"Button Label"}, {}, {}, {}}},
     nullptr,
     nullptr,
     false},
    {input_kind::reset_button,
     "Reset Button",
     "form_reset_button",
     "Reset Button",
     {{{"Button Label"}, {}, {}, {}}},
     nullptr,
     nullptr,
     false},
};

class input_dialog : public modal_dialog, public tag_target {
  public:
    // The height of 1000 is provisional; the real one is known after the controls are placed and
    // is set further down.
    input_dialog(QWidget* parent, const input_form& form)
        : modal_dialog(parent, QString::fromLatin1(form.name), QString::fromLatin1(form.caption),
                       5100, 1000),
          form_(form) {
        int top = 180;
        int count = 0;
        const auto& fields = form.fields;
        for (std::size_t i = 0; i < fields.size() && fields[i].label; ++i) {
            const input_form::field& field = fields[i];
            // A line of two: label and box at the left, label and box at the right.
            const bool shares_line =
                field.beside_previous || (i + 1 < fields.size() && fields[i + 1].beside_previous);
            // Takes back the step made after the previous field. Rows stands at 660 and moves top
            // to 1140; Columns returns to 660, and Default Text then follows at 1140.
            if (field.beside_previous) top -= 480;
            const int label_left = field.beside_previous ? 2700 : 120;
            const int label_width = field.beside_previous ? 975 : 1680;
            const QRect box_place = field.beside_previous ? QRect(3720, top, 1215, 315)
                                    : shares_line         ? QRect(1860, top, 735, 315)
                                                          : QRect(1860, top, 3075, 315);
            ++count;
            controls::row_label(this, QStringLiteral("Label%1").arg(count),
                                QString::fromLatin1(field.label), label_left, label_width,
                                box_place);
            boxes_.append(controls::text_box(this, QStringLiteral("Text%1").arg(count), box_place));
            top += 480;
        }
        if (form.check) {
            check_ =
                controls::check_box(this, QStringLiteral("Check1"), QString::fromLatin1(form.check),
                                    QRect(1860, top, 2055, 285));
            top += 480;
        }
        QPushButton* ok = controls::button(this, QStringLiteral("Command1"), QStringLiteral("OK"),
                                           QRect(1080, top + 60, 1335, 435));
        QPushButton* cancel =
            controls::button(this, QStringLiteral("Command2"), QStringLiteral("Cancel"),
                             QRect(2640, top + 60, 1335, 435));
        top += 660;
        if (form.note) {
            // Continues the numbering of the field labels: after three fields the note is Label4.
            controls::label(this, QStringLiteral("Label%1").arg(count + 1),
                            QString::fromLatin1(form.note), QRect(120, top, 4860, 495));
            top += 540;
        }
        // Fits the window to what was placed. A submit button has one field, so top runs 180, 660
        // and 1320, and the height becomes 1440.
        setFixedSize(twips::to_pixels(5100), twips::to_pixels(top + 120));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { insert_input(); });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    }

  protected:
    // Every showing starts empty.
    void activate() override {
        for (QLineEdit* box : boxes_) box->clear();
        if (check_) check_->setChecked(false);
        // Relies on each form having at least one field.
        boxes_.first()->setFocus();
    }

  private:
    void insert_input() {
        input_fields fields;
        for (int i = 0; i < boxes_.size(); ++i) {
            fields.text[i] = text_codec::from_qstring(boxes_[i]->text(),
                                                      main_module::pages().current().page_encoding);
        }
        fields.checked = check_ && check_->isChecked();
        const QByteArray input = build_input(form_.kind, fields);
        form_.keeps_selection ? wrap_tag_pair(editor(), input, {})
                              : insert_tag_pair(editor(), input, {});
        finish();
    }

    // A reference is enough because the forms stand in a constant table that lasts as long as the
    // program.
    const input_form& form_;
    QList<QLineEdit*> boxes_;
    QCheckBox* check_ = nullptr;
};

class form_constructor_dialog : public modal_dialog, public tag_target {
  public:
    explicit form_constructor_dialog(QWidget* parent)
        : modal_dialog(parent, QStringLiteral("form_constructor"),
                       QStringLiteral("Form Constructor"), 2790, 4800) {
        // Command1 to Command7 open the simple input dialogs, in input_forms' order.
        int top = 120;
        int number = 1;
        for (const input_form& form : input_forms) {
            inputs_.emplace_back([&form](QWidget* owner) { return new input_dialog(owner, form); });
            QPushButton* open =
                controls::button(this, QStringLiteral("Command%1").arg(number),
                                 QString::fromLatin1(form.button), QRect(120, top, 2535, 435));
            auto& input = inputs_.back();
            connect(open, &QPushButton::clicked, this, [this, &input] {
                input.get(this).set_editor(editor());
                input.exec(this);
            });
            top += 510;
            ++number;
        }
        QPushButton* menu =
            controls::button(this, QStringLiteral("Command8"), QStringLiteral("Selection Menu"),
                             QRect(120, top, 2535, 435));
        QPushButton* cancel =
            controls::button(this, QStringLiteral("Command9"), QStringLiteral("Cancel"),
                             QRect(120, top + 510, 2535, 435));
        setFixedSize(twips::to_pixels(2790), twips::to_pixels(top + 1080));
        connect(menu, &QPushButton::clicked, this, [this] { show_dropdown_list(this, editor()); });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    }

  private:
    // std::deque keeps each element in place, so the buttons may hold references to them.
    std::deque<kept_dialog<input_dialog>> inputs_;
};

// One window serves all calls, and its input dialogs live inside it through inputs_.
kept_dialog<form_constructor_dialog> constructor;

}  // namespace

void show_form_constructor(QWidget* owner, page_editor& editor) {
    constructor.get(owner).set_editor(editor);
    constructor.exec(owner);
}

}  // namespace form_constructor
