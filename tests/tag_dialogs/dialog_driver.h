#pragma once

// Driving the tag dialogs in tests: find controls by their names and click them. when_shown is
// the test support's, which also ends a dialog whose checks failed half-way.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "support/test_support.h"

namespace dialog_driver {

inline QLineEdit* box(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

inline void set_text(QWidget* dialog, const char* name, const QString& text) {
    if (auto* combo = dialog->findChild<QComboBox*>(QLatin1String(name))) {
        combo->setEditText(text);
    } else {
        box(dialog, name)->setText(text);
    }
}

inline void click(QWidget* dialog, const char* name) {
    dialog->findChild<QAbstractButton*>(QLatin1String(name))->click();
}

// Lets the tests that use this namespace call it unqualified.
using test_support::when_shown;

}  // namespace dialog_driver
