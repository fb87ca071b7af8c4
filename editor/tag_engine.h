#pragma once

// Every command that puts HTML into the page hands its two texts, open_tag and close_tag, to one
// of these. Both take an undo snapshot first and leave the caret in front of close_tag, moved there
// by left-arrow keystrokes that run after the calling handler (one per character of close_tag; a
// line end takes two keystrokes but is crossed in one step).

#include <QByteArray>
#include <memory>

#include "kit/dialog_support.h"
#include "text/page_format.h"

class page_editor;

// Replaces the editor's selection with open_tag + close_tag.
void insert_tag_pair(page_editor& editor, const QByteArray& open_tag, const QByteArray& close_tag);
// Puts open_tag in front of the editor's selection and close_tag behind it.
void wrap_tag_pair(page_editor& editor, const QByteArray& open_tag, const QByteArray& close_tag);

// A dialog that puts tag texts into an editor: the one the command that opened it was given,
// set before each showing.
class tag_target {
  public:
    void set_editor(page_editor& editor) { editor_ = &editor; }

  protected:
    page_editor& editor() const { return *editor_; }

  private:
    page_editor* editor_ = nullptr;
};

// Builds a Dialog over owner for editor, shows it modally and deletes it (a discarded dialog).
template <typename Dialog, typename... Args>
int exec_discarded_for(QWidget* owner, page_editor& editor, Args&&... args) {
    std::unique_ptr<Dialog> dialog(new Dialog(owner, std::forward<Args>(args)...));
    dialog->set_editor(editor);
    return exec_child(dialog.get(), owner);
}

namespace tag_engine {

// Queues count left-arrow presses and releases to the editor, after the current handler.
void send_left_keys(page_editor& editor, qsizetype count);

// The left-arrow keystrokes that put the caret in front of close_tag: one per character as the
// editor steps over them (a byte of an 8-bit page, a UTF-8 sequence or a stray byte of a UTF-8
// page) and two per line end, so that the caret lands at the same place in the text in every
// page: CR LF counts its two bytes, and in a page whose lines end in LF (or CR) that line end
// counts two as well.
qsizetype left_keys_for(const QByteArray& close_tag, page_format::encoding encoding,
                        const QByteArray& line_end);

}  // namespace tag_engine
