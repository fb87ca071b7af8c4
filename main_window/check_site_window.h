#pragma once

// check_site: the window that Check Site fills with what it found in the site of the open pages,
// one row each (page, line, column, kind, reference, what is wrong), sortable by any column, and
// a count line under it. Enter or a double-click on a row shows that page (opening its file as
// a page of its own when it is not open) and selects the reference. The check runs on a thread
// of its own over copies of the pages (ropes: the copies cost nothing); after about a second a
// progress window offers Cancel. One window, kept: it is hidden, not destroyed, when closed.

#include <QDialog>
#include <memory>

#include "html/site_check.h"

class QCheckBox;
class QLabel;
class QModelIndex;
class QProgressDialog;
class QSortFilterProxyModel;
class QThread;
class QTreeView;
class page_editor;

class check_site_window : public QDialog {
    Q_OBJECT

  public:
    check_site_window(QWidget* parent, page_editor* editor);
    ~check_site_window() override;

    // Checks the site of the project's pages as they are now and shows what was found.
    void check();
    bool running() const { return worker_ != nullptr; }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    class findings_model;
    void show_report(const site_check::report& done);
    void go_to(const QModelIndex& index);
    void stop();

    page_editor* editor_;
    findings_model* model_;
    QSortFilterProxyModel* sorted_;
    QTreeView* list_;
    QLabel* count_;
    QCheckBox* unused_;
    QThread* worker_ = nullptr;
    QProgressDialog* progress_window_ = nullptr;
    std::shared_ptr<site_check::progress> progress_;
};

namespace check_site {

// Registers Edit > Check Site; the window is made at its first use, as a child of main_window.
void register_commands(QWidget* main_window, page_editor* editor);

}  // namespace check_site
