#pragma once

// check_tags: the small window that Check Tags fills with what it found on the current page,
// one row each (line, column, what is wrong, a few words of the text there). A double-click or
// Enter on a row puts the caret there. The check runs on a thread of its own over a copy of the
// page (a rope: the copy costs nothing); after about a second a progress window offers Cancel.
// Beside the findings, conformance notes (unknown names, attributes given twice, images without
// ALT ...) are rows of a second kind, in the page's order, which the Notes box hides and shows.
// One window, kept: it is hidden, not destroyed, when closed.

#include <QDialog>
#include <memory>

#include "text/page_format.h"
#include "text/text_rope.h"

class QCheckBox;
class QProgressDialog;
class QThread;
class QModelIndex;
class QSortFilterProxyModel;
class QTreeView;
class page_editor;

namespace tag_structure {
struct check_progress;
}

class check_tags_window : public QDialog {
    Q_OBJECT

  public:
    check_tags_window(QWidget* parent, page_editor* editor);
    ~check_tags_window() override;

    // Checks text and shows the window with what was found.
    void check(const text_rope& text, page_format::encoding encoding);
    bool running() const { return worker_ != nullptr; }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    struct result;
    class rows_model;
    void show_result(const result& found);
    void go_to(const QModelIndex& row);
    void show_notes(bool shown);
    void stop();

    page_editor* editor_;
    rows_model* rows_;
    QSortFilterProxyModel* shown_;  // the rows with or without the notes
    QTreeView* list_;
    QCheckBox* notes_box_;
    QThread* worker_ = nullptr;
    QProgressDialog* progress_window_ = nullptr;
    std::shared_ptr<tag_structure::check_progress> progress_;
    std::shared_ptr<tag_structure::check_progress> notes_progress_;
    qsizetype checked_size_ = 0;
};
