#pragma once

// find_in_project: Edit > Find in Project. A window that stays open beside the editor, with the
// text or pattern to find, its replacement, Match Case, Whole Word, Regular Expression, a scope
// (anywhere, the text outside tags, inside tags only) and which pages to search. Find All lists
// every match (page, line, column, the line with the match); Enter or a double click on a row
// shows that page and selects the match. Replace All in Project asks first, then gives each
// changed page one Undo level; the pages stay unsaved.
//
// Searches run on a thread of their own over snapshots of the pages (ropes: a snapshot costs
// nothing), with progress and Cancel; the editor goes on answering meanwhile. A search that
// runs longer than the time limit is stopped with a message; so is a pattern whose single
// match attempt goes beyond the pattern engine's limit. One window, kept: closing hides it.

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;
class page_editor;

class find_in_project_window : public QDialog {
    Q_OBJECT

  public:
    find_in_project_window(QWidget* parent, page_editor* editor);
    ~find_in_project_window() override;

    // Registers Edit > Find in Project, which opens the one window over main_window.
    static void register_command(QWidget* main_window, page_editor* editor);

    // Shows the window with the find box ready for typing (holding the editor's selection when
    // that is a short piece of one line).
    void open();
    bool running() const { return job_ != nullptr; }

    // How long a search may run before it is stopped (10 seconds); tests shorten it.
    static void set_time_limit(int milliseconds);
    // The most matches one Find All lists.
    static constexpr qsizetype most_listed = 1000000;

    struct job;

  protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class task { find_all, replace_all };
    void start(task what);
    void follow_job();
    void stop_job();
    void finish_find(job& done);
    void finish_replace(job& done);
    void go_to(const QModelIndex& row);
    void show_status(const QString& text);
    void set_running(bool running);

    page_editor* editor_;
    QLineEdit* find_box_;
    QLineEdit* replacement_box_;
    QCheckBox* match_case_;
    QCheckBox* whole_word_;
    QCheckBox* regular_expression_;
    QComboBox* scope_;
    QComboBox* which_pages_;
    QPushButton* find_all_;
    QPushButton* replace_all_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    QLabel* status_;
    QTreeView* list_;
    class match_list;
    match_list* matches_;
    QTimer* watch_;
    QElapsedTimer running_for_;
    std::shared_ptr<job> job_;
};
