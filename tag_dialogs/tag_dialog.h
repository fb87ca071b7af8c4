#pragma once

// What the tag dialogs share: their controls are placed in twips and named like the layout
// they come from; their text is built from attribute pieces; they hand it to the tag engine.
//
// A piece is a prefix and a field's text exactly as typed; an empty field drops its piece
// entirely. Quoted pieces put one double quote after the prefix and one after the value.

#include <QByteArray>
#include <QString>
#include <functional>

#include "editor/tag_engine.h"
#include "kit/dialog_support.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// " NAME=" + value, or nothing when value is empty.
QString piece(const QString& prefix, const QString& value);
// " SRC=" + '"' + value + '"', or nothing when value is empty.
QString quoted_piece(const QString& prefix, const QString& value);

// What an OK button hands to the tag engine.
struct tag_text {
    QByteArray open;
    QByteArray close;
    enum class how { insert, wrap } insertion = how::wrap;
    bool operator==(const tag_text&) const = default;
};

// Hands the text's two parts to insert_tag_pair or wrap_tag_pair.
void put_into_editor(page_editor& editor, const tag_text& text);

// Paints a swatch (a small picture beside a colour field) in a colour.
void paint_swatch(QFrame* swatch, int red, int green, int blue);

class tag_dialog : public modal_dialog, public tag_target {
  public:
    using modal_dialog::modal_dialog;

  protected:
    void put_into_editor(const tag_text& text) { ::put_into_editor(editor(), text); }
    QLabel* add_label(const char* name, const QString& caption, int left, int top, int width,
                      int height = 255);
    QLineEdit* add_text_box(const char* name, int left, int top, int width, int height = 285);
    QComboBox* add_combo(const char* name, const QStringList& items, int left, int top, int width);
    QCheckBox* add_check(const char* name, const QString& caption, int left, int top, int width);
    QFrame* add_swatch(const char* name, int left, int top, int width = 285, int height = 285);
    QPushButton* add_button(const char* name, const QString& caption, int left, int top, int width,
                            std::function<void()> on_click, int height = 375);
    // A row: the label at label_left, the text box from box_left to box_left + box_width.
    QLineEdit* add_text_row(const char* label_name, const QString& caption, const char* box_name,
                            int top, int box_left, int box_width, int label_left = 120);
    // "OK" and "Cancel" side by side (or stacked), Cancel closing the dialog unless told
    // otherwise. Returns Cancel.
    QPushButton* add_ok_cancel(const char* ok_name, const char* cancel_name, int left, int top,
                               std::function<void()> on_ok, std::function<void()> on_cancel = {},
                               bool stacked = false);
};
