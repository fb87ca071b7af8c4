#pragma once

// What the files of page_editor share: the notices the rope follows and the scope of the
// editor's own changes. Only page_editor's own files include it.

#include <Qsci/qsciscintillabase.h>

#include "editor/page_editor.h"

namespace page_editor_parts {

using sci = QsciScintillaBase;

// The widget's notices the rope follows. Notices before a change carry its position and
// length at no cost; the widget's handling of the notices after a change counts the characters
// from the start of the page on each of them, a pass over the whole page per keystroke.
constexpr long followed_changes = sci::SC_MOD_BEFOREINSERT | sci::SC_MOD_BEFOREDELETE;

}  // namespace page_editor_parts

// The editor's own change: the widget's text is writable and its notices are expected.
class page_editor::own_edit {
  public:
    explicit own_edit(page_editor* editor)
        : editor_(editor),
          was_read_only_(editor->SendScintilla(page_editor_parts::sci::SCI_GETREADONLY) != 0) {
        ++editor_->own_edits_;
        if (was_read_only_) editor_->SendScintilla(page_editor_parts::sci::SCI_SETREADONLY, 0L);
    }
    ~own_edit() {
        if (was_read_only_) editor_->SendScintilla(page_editor_parts::sci::SCI_SETREADONLY, 1L);
        --editor_->own_edits_;
    }
    own_edit(const own_edit&) = delete;
    own_edit& operator=(const own_edit&) = delete;

  private:
    page_editor* editor_;
    bool was_read_only_;
};
