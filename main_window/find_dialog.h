#pragma once

// find_dialog: searches the current page in the editor and replaces matches. Built afresh at
// every opening, so each opening searches from the first character again.

#include "kit/dialog_support.h"

class QLineEdit;
class QRadioButton;
class page_editor;

class find_dialog : public modal_dialog {
    Q_OBJECT

  public:
    find_dialog(QWidget* parent, page_editor& editor);

    // Shows a fresh dialog modally over owner.
    static void show_over(QWidget* owner, page_editor& editor);
    // Find Next again (F3): the last Find Next's text and case, from the match it selected (or
    // from the caret), without the dialog; with nothing looked for yet, the dialog opens.
    static void find_again(QWidget* owner, page_editor& editor);
    // A new session: F3 has nothing to look for again.
    static void forget_last_find();

  private:
    void find_next();
    void replace_this_word();
    void replace_all();
    bool match_case() const;
    QByteArray find_text() const;
    QByteArray replacement_text() const;
    // "Finished searching the current page.", and the caret back where it was last stored.
    static void report_finished(page_editor& editor);
    // Back to the load values, then closed.
    void close_search();

    page_editor& editor_;
    QLineEdit* find_box_;
    QLineEdit* replacement_box_;
    QRadioButton* match_case_option_;

    qsizetype found_at = 1;
    qsizetype search_from = 1;
    qsizetype replace_count = 0;
};
