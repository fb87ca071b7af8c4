#pragma once

// The controls of every dialog, beside modal_dialog: built at twips positions inside a dialog
// or a frame and named by their control names (Text1, Combo2, Check1 ...), so tests and
// automation can find them.

#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace controls {

// Every function takes the position as a twips rectangle relative to parent.
QLabel* label(QWidget* parent, const QString& name, const QString& caption, QRect place);
QLineEdit* text_box(QWidget* parent, const QString& name, QRect place);
// The label of a row: from left, width wide, two lines high (a long caption wraps) and centred
// on the control it names, whose place is beside.
QLabel* row_label(QWidget* parent, const QString& name, const QString& caption, int left, int width,
                  QRect beside);
// An editable combo box offering items, showing the empty text (or text when given). What the
// user types stays exactly as typed: it is neither completed into an offered item nor added to
// the list. Enter in it presses the dialog's default button, as in a text box.
QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items, QRect place,
                 const QString& text = {});
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, QRect place);
QCheckBox* check_box(QWidget* parent, const QString& name, const QString& caption, QRect place);
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, QRect place);
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, QRect place);
QListWidget* list_box(QWidget* parent, const QString& name, QRect place);

// A "<<" button opens the URL builder or the colour picker for the field beside it. Its caption
// says nothing to a screen reader, so it is named after what it opens ("Choose URL") and
// described by the field it fills.
void name_fetch_button(QAbstractButton* button, const QString& opens, const QString& field);

// "OK", the dialog's default button (Enter in a text box presses it), and "Cancel".
struct ok_cancel_pair {
    QPushButton* ok;
    QPushButton* cancel;
};
ok_cancel_pair ok_cancel(QWidget* parent, const QString& ok_name, const QString& cancel_name,
                         QRect ok_place, QRect cancel_place);

// Empties an editable combo box's text without touching its list.
void clear_text(QComboBox* box);

}  // namespace controls
