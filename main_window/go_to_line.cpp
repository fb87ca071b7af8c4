/*
 * Asks for a line number in a modal dialog and moves the editor's caret to the start of that line.
 * run passes the caret's line and the line count to the dialog, then reads the choice once
 * exec_child has returned. Lines count from 0 in the code and from 1 on screen: the constructor
 * adds the 1, target_line takes it off.
 */
#include "main_window/go_to_line.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "editor/page_editor.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"

namespace go_to_line {
namespace {

// go_to_line: the label with the page's range of lines, the number box, OK and Cancel.
class go_to_line_dialog : public modal_dialog {
  public:
    go_to_line_dialog(QWidget* owner, int current_line, int line_count)
        : modal_dialog(owner, QStringLiteral("go_to_line"), QStringLiteral("Go To Line"), 4215,
                       1335),
          line_count_(line_count) {
        const QRect box_place(2040, 240, 1935, 285);
        controls::row_label(this, QStringLiteral("Label1"),
                            QStringLiteral("Line Number (1 to %1)").arg(line_count), 240, 1695,
                            box_place);
        box_ = controls::text_box(this, QStringLiteral("Text1"), box_place);
        // Limits typing to ten digits but still lets an empty box, 0 or a number past the end
        // through, so take_line has to check again.
        box_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,10}")), box_));
        box_->setText(QString::number(current_line + 1));
        const auto [ok, cancel] =
            controls::ok_cancel(this, QStringLiteral("Command1"), QStringLiteral("Command2"),
                                QRect(600, 780, 1335, 375), QRect(2280, 780, 1335, 375));
        connect(ok, &QPushButton::clicked, this, [this] { take_line(); });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    }

    std::optional<int> chosen() const { return chosen_; }

  protected:
    // The suggested number starts out selected, so typing replaces it.
    void activate() override {
        box_->selectAll();
        box_->setFocus();
    }

  private:
    // A refused entry leaves the dialog open with its text selected for retyping; finish runs only
    // once chosen_ holds a line.
    void take_line() {
        chosen_ = target_line(box_->text(), line_count_);
        if (!chosen_) {
            message_box::warn(
                QStringLiteral("Please enter a line number from 1 to %1.").arg(line_count_),
                QStringLiteral("Go To Line"));
            box_->selectAll();
            box_->setFocus();
            return;
        }
        finish();
    }

    QLineEdit* box_;
    int line_count_;
    // Counted from 0; empty after Cancel, which is how run knows to leave the caret alone.
    std::optional<int> chosen_;
};

}  // namespace

// With 40 lines, "12" gives 11 and "999" gives 39, while "0" and an empty text give nothing.
std::optional<int> target_line(const QString& typed, int line_count) {
    bool is_number = false;
    const qlonglong number = typed.toLongLong(&is_number);
    if (!is_number || number < 1 || line_count < 1) return std::nullopt;
    // Ten digits can exceed an int, so the number is capped at line_count while still 64 bits
    // wide, and only then narrowed.
    return int(std::min<qlonglong>(number, line_count) - 1);
}

void run(QWidget* owner, page_editor* editor) {
    const int current = editor->line_of(editor->selection_start());
    go_to_line_dialog dialog(owner, current, editor->line_count());
    exec_child(&dialog, owner);
    if (dialog.closed_by_box() || !dialog.chosen()) return;
    editor->set_selection_start(editor->line_start(*dialog.chosen()));
    editor->show_caret(page_editor::caret_scroll::centred);
    editor->setFocus();
}

}  // namespace go_to_line
