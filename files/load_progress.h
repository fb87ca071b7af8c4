#pragma once

// The progress of a long load: after about a second, a window-modal box with the command's
// title, the file's name, a bar and Cancel. A load that ends sooner never builds the box.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

class load_progress {
  public:
    // A load of work units of work (bytes read and bytes put into the editor) from the file at
    // path, for the window of owner.
    load_progress(const QString& title, const QString& path, qint64 work, QWidget* owner);
    ~load_progress();
    load_progress(const load_progress&) = delete;
    load_progress& operator=(const load_progress&) = delete;

    // done units of the work are done: shows the box once the load has taken long enough and
    // lets it take a Cancel. False from the Cancel on.
    bool tell(qint64 done);
    bool cancelled() const { return cancelled_; }
    // The work grows (a file read to a length it did not tell).
    void set_work(qint64 work) { work_ = work; }

    // The bytes a load reads or puts into the editor between two looks at the box.
    static qsizetype piece();
    // How long a load goes on before the box is shown (about a second) and the piece, for
    // tests: a small page then shows the box; a negative delay goes back to the usual ones.
    static void set_for_tests(int delay_ms, qsizetype piece);

  private:
    void show_box();

    QString title_;
    QString path_;
    qint64 work_;
    QPointer<QWidget> owner_;
    QElapsedTimer started_;
    qint64 last_look_ = 0;  // when the box was last updated
    std::unique_ptr<QProgressDialog> box_;
    bool cancelled_ = false;
};
