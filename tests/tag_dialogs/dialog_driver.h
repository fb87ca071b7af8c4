#pragma once

// Driving the tag dialogs in tests: find controls by their names and click them. when_shown is
// the test support's, which also ends a dialog whose checks failed half-way.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

#include "editor/page_editor.h"
#include "support/test_support.h"
#include "tag_dialogs/tag_dialog_commands.h"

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

// What every tag dialog test runs with, made afresh by its init() and dropped by its cleanup():
// an editor with main_module freshly initialised, and the tag dialog commands registered on an
// owner window of their own.
class fixture {
  protected:
    void set_up() {
        editor_ = test_support::make_editor();
        owner_ = std::make_unique<QWidget>();
        tag_dialog_commands::register_commands(owner_.get(), editor_.get());
    }
    // The owner goes first, and the dialogs it kept with it; then no window may be left.
    void tear_down() {
        owner_.reset();
        editor_.reset();
        QCOMPARE(test_support::stray_windows(), QStringList());
    }

    std::unique_ptr<page_editor> editor_;
    std::unique_ptr<QWidget> owner_;
};

}  // namespace dialog_driver
