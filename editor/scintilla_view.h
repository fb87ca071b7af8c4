#pragma once

// The widget's own view of a page of ordinary lines: the editor_view calls as the widget's
// messages. Only for pages below the long-line threshold: each of these calls lays out the
// caret's line.

#include "editor/editor_view.h"

class QsciScintillaBase;
class wrapped_caret;

class scintilla_view : public editor_view {
  public:
    // wrapped keeps a caret put with scrolling in view while the widget wraps.
    scintilla_view(QsciScintillaBase* widget, wrapped_caret* wrapped)
        : widget_(widget), wrapped_(wrapped) {}

    qsizetype caret() const override;
    qsizetype anchor() const override;
    void set_selection(qsizetype anchor, qsizetype caret, scrolling how) override;
    void show_caret() override;
    scroll_position scroll() const override;
    void set_scroll(scroll_position position) override;
    void text_changed(qsizetype, qsizetype, qsizetype) override {}
    void text_replaced() override {}
    QRect character_rect(qsizetype position) const override;
    qsizetype position_at(QPoint point) const override;
    QWidget* surface() const override;

  private:
    QsciScintillaBase* widget_;
    wrapped_caret* wrapped_;
};
