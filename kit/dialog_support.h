#pragma once

// What every window of the editor shares: sizes in twips, activation steps, the modal showing
// of dialogs, and the kept/discarded lifetime.
//
// A window's activation step runs when the window is shown and again when a dialog that it
// opened itself closes (exec_child runs it then). It does not run when a message box over the
// window closes, nor when the user comes back from another application: the window system
// re-activates the window in both cases, but a dialog must not empty its fields because a
// message was answered.

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <functional>
#include <initializer_list>
#include <memory>

namespace twips {
int to_pixels(int twips);
int from_pixels(int pixels);
QRect rect(int left, int top, int width, int height);
}  // namespace twips

// Installs step as the activation step of window.
void set_activation_step(QWidget* window, std::function<void()> step);
// Runs window's activation step now (when it has one).
void run_activation_step(QWidget* window);

// Grows every single-line text box and combo box of window that is lower than its style's size
// hint to that height, about its own centre. Dialogs do it when they are shown.
void fit_single_line_boxes(QWidget* window);

// Gives every text box, combo box (and its edit field), list, multi-line box and slider of
// window that has no accessible name the text of the label that stands for it (the nearest
// label on its left in its row, else the nearest one above it; a label of punctuation only is
// a separator and names nothing), and makes that label its buddy; one without such a label
// takes the title of the frame it is in, or else the window's title. Dialogs do it when they
// are shown.
void name_fields_by_their_labels(QWidget* window);

// Makes Tab visit widgets in the order given (the order they stand on screen), whatever the
// order they were built in.
void set_tab_order(std::initializer_list<QWidget*> widgets);

// The hourglass pointer, for as long as the guard lives.
class busy_pointer {
  public:
    busy_pointer();
    ~busy_pointer();
    busy_pointer(const busy_pointer&) = delete;
    busy_pointer& operator=(const busy_pointer&) = delete;
};

// A fixed-size modal dialog without minimise and maximise buttons. It remembers whether it
// was closed by its title-bar close box, which discards it without OK or Cancel running.
class modal_dialog : public QDialog {
    Q_OBJECT

  public:
    // name: the window's objectName; width and height: inside size in twips.
    modal_dialog(QWidget* parent, const QString& name, const QString& caption, int width_twips,
                 int height_twips);

    bool closed_by_box() const { return closed_by_box_; }
    // Hides the dialog after OK or Cancel (a kept dialog keeps its fields).
    void finish() { accept(); }

    // Places a child control at a twips rectangle.
    void place(QWidget* control, int left, int top, int width, int height);

    // Escape presses button (the dialog's Cancel) instead of counting as the close box: for
    // a dialog that keeps its contents between showings, which the close box throws away.
    void set_escape_button(QPushButton* button) { escape_button_ = button; }

  protected:
    // The dialog's one per-showing hook, its activation step: it runs each time the dialog is
    // shown, and again when a dialog that it opened itself has closed. It does not run when a
    // message box over it closes, nor when the window system activates it again (the user
    // coming back from another program): what it resets is never what is being typed.
    virtual void activate() {}
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Enter on a focused button presses it, as Space does; Escape presses the escape button
    // when there is one.
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;  // otherwise Escape counts as the close box

  private:
    bool closed_by_box_ = false;
    QPointer<QPushButton> escape_button_;
};

// The window at the top of owner's chain of owning windows (the main window, for a dialog
// opened from a dialog): the parent for a dialog kept between showings from different
// callers, which must outlive the discarded dialogs that open it.
QWidget* outermost_window(QWidget* owner);

// Makes window the active window again after a dialog or message box over it has closed.
void take_back_activation(QWidget* window);

// Shows child modally over owner, then makes owner's window active again and runs owner's
// activation step. Returns exec()'s result.
int exec_child(QDialog* child, QWidget* owner);

// Every kept dialog of the process, so that a new session (start_up::start_session) discards
// them all: a dialog kept from an earlier session would show that session's fields.
class kept_dialog_base {
  public:
    kept_dialog_base();
    kept_dialog_base(const kept_dialog_base&);
    kept_dialog_base& operator=(const kept_dialog_base&) = default;
    virtual ~kept_dialog_base();
    virtual void discard() = 0;
};

void discard_kept_dialogs();

// A dialog that is kept between showings (hidden after OK or Cancel) unless the close box
// discarded it; then the next showing builds it afresh.
template <typename Dialog>
class kept_dialog : public kept_dialog_base {
  public:
    using factory = std::function<Dialog*(QWidget*)>;
    kept_dialog() : make_([](QWidget* parent) { return new Dialog(parent); }) {}
    explicit kept_dialog(factory make) : make_(std::move(make)) {}

    Dialog& get(QWidget* parent) {
        if (!dialog_) dialog_ = make_(parent);
        return *dialog_;
    }
    Dialog* existing() const { return dialog_.data(); }

    // Shows it modally over owner; afterwards discards it if the close box was used.
    int exec(QWidget* owner) {
        Dialog& dialog = get(owner);
        const int result = exec_child(&dialog, owner);
        if (dialog_ && dialog_->closed_by_box()) discard();
        return result;
    }
    void discard() override {
        delete dialog_.data();
        dialog_.clear();
    }

  private:
    factory make_;
    QPointer<Dialog> dialog_;
};

// Shows a discarded dialog: built afresh, shown modally over owner, deleted afterwards.
template <typename Dialog, typename... Args>
int exec_discarded(QWidget* owner, Args&&... args) {
    std::unique_ptr<Dialog> dialog(new Dialog(owner, std::forward<Args>(args)...));
    return exec_child(dialog.get(), owner);
}
