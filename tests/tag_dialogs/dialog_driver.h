#pragma once

// Driving the tag dialogs in tests: find controls by their names, click them, and make sure a
// dialog whose checks failed half-way is closed instead of waiting for ever.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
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

// Runs action on the dialog named name once it shows, then closes it by its close box if the
// action left it open (a failed check returns early from the action).
inline void when_shown(const QString& name, std::function<void(QWidget*)> action) {
    test_support::when_shown(name, [action](QWidget* dialog) {
        QPointer<QWidget> guard(dialog);
        action(dialog);
        if (guard && guard->isVisible()) guard->close();
    });
}

}  // namespace dialog_driver
