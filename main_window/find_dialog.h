#pragma once

// find_dialog: searches the current page in the editor and replaces matches. Built afresh at
// every opening, so each opening searches from the first character again.

#include "core/dialog_support.h"

class QLineEdit;
class QRadioButton;

class find_dialog : public modal_dialog {
    Q_OBJECT

  public:
    explicit find_dialog(QWidget* parent);

    // Shows a fresh dialog modally over owner.
    static void show_over(QWidget* owner);

  private:
    void find_next();
    void replace_this_word();
    void replace_all();
    bool match_case() const;
    QByteArray find_text() const;
    QByteArray replacement_text() const;
    // Back to the load values, then closed.
    void close_search();

    QLineEdit* find_box_;
    QLineEdit* replacement_box_;
    QRadioButton* match_case_option_;

    qsizetype found_at = 1;
    qsizetype search_from = 1;
    qsizetype replace_count = 0;
};
