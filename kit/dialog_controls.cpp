/*
 * Builds dialog controls at fixed places, without layouts. Each builder goes through placed(),
 * directly or by way of another builder, then sets what its own kind needs. Places are in the
 * units twips::rect takes, and the parent owns every control, so callers hold plain pointers and
 * delete nothing.
 */
#include "kit/dialog_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "kit/dialog_support.h"

namespace controls {
namespace {

// Returns the control in its own type, so that builders go on without a cast. A control added to a
// parent that is already visible stays hidden until it is shown itself.
template <typename Control>
Control* placed(Control* control, QWidget* parent, const QString& name, QRect place) {
    control->setObjectName(name);
    control->setParent(parent);
    control->setGeometry(twips::rect(place.x(), place.y(), place.width(), place.height()));
    return control;
}

}  // namespace

QLabel* label(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    auto* control = placed(new QLabel(caption), parent, name, place);
    control->setWordWrap(true);
    return control;
}

QLabel* row_label(QWidget* parent, const QString& name, const QString& caption, int left, int width,
                  QRect beside) {
    // The label is centred on its neighbour and may stand out above and below it: beside a box at
    // 1000 of height 315, top is 1000 + (315 - 465) / 2 = 925.
    constexpr int two_lines = 465;
    const int top = beside.y() + (beside.height() - two_lines) / 2;
    return label(parent, name, caption, QRect(left, top, width, two_lines));
}

QLineEdit* text_box(QWidget* parent, const QString& name, QRect place) {
    return placed(new QLineEdit, parent, name, place);
}

QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items, QRect place,
                 const QString& text) {
    auto* control = placed(new QComboBox, parent, name, place);
    // Comes first, since the completer and the text belong to the edit field, which only an
    // editable box has.
    control->setEditable(true);
    // Typing 1 must not become "10%" with the rest selected: no completion at all.
    control->setCompleter(nullptr);
    control->setInsertPolicy(QComboBox::NoInsert);
    control->addItems(items);
    // Filling an empty box selects its first entry. Taking that back also empties the edit field,
    // so text has to be set after it.
    control->setCurrentIndex(-1);
    control->setEditText(text);
    return control;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    auto* control = placed(new QPushButton(caption), parent, name, place);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would press the
    // focused one instead of the dialog's default.
    control->setAutoDefault(false);
    return control;
}

void name_fetch_button(QAbstractButton* button, const QString& opens, const QString& field) {
    button->setAccessibleName(opens);
    button->setAccessibleDescription(QStringLiteral("For ") + field);
}

QCheckBox* check_box(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    return placed(new QCheckBox(caption), parent, name, place);
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    return placed(new QRadioButton(caption), parent, name, place);
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    return placed(new QGroupBox(caption), parent, name, place);
}

QListWidget* list_box(QWidget* parent, const QString& name, QRect place) {
    auto* control = placed(new QListWidget, parent, name, place);
    control->setSelectionMode(QAbstractItemView::SingleSelection);
    return control;
}

ok_cancel_pair ok_cancel(QWidget* parent, const QString& ok_name, const QString& cancel_name,
                         QRect ok_place, QRect cancel_place) {
    // Braced initialisers run from left to right, so OK joins the parent first and precedes Cancel
    // in the default tab order.
    ok_cancel_pair pair{button(parent, ok_name, QStringLiteral("OK"), ok_place),
                        button(parent, cancel_name, QStringLiteral("Cancel"), cancel_place)};
    pair.ok->setDefault(true);
    return pair;
}

// Emptying the text alone would leave the old entry as the current index.
void clear_text(QComboBox* box) {
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

}  // namespace controls
