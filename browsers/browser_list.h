#pragma once

// The Web Browsers window: the listed browsers, the default browser's name, and the buttons
// Select As Default, Add, Delete and Done. A double click makes a browser the default and
// previews the current page in it.

#include "kit/dialog_support.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

class browser_list : public modal_dialog {
    Q_OBJECT

  public:
    explicit browser_list(QWidget* parent);

    // The Web Browsers command: Locate Your Browser first while no browser is listed (Cancel
    // there ends the command), then this window, modally over owner.
    static void show_command(QWidget* owner);

  protected:
    void activate() override;

  private:
    // The 1-based slot of the selected entry, 0 when none is selected.
    int selected_slot() const;
    void select_as_default();
    void add();
    void discard_selected();
    void launch(QListWidgetItem* item);

    QListWidget* list_ = nullptr;
    QLineEdit* default_name_ = nullptr;
};
