#pragma once

// What the editor asks of the view that shows its page: the caret and the selection, scrolling,
// and where positions are on the screen. Two views implement it. The widget's own view shows
// pages of ordinary lines; a page with a line longer than the long-line threshold is shown by
// long_line_view, which lays out and paints only what is visible. Everything above page_editor
// goes through page_editor's own calls (selection_start, select_range, show_caret ...), which
// pass to the view that shows the page, so no caller knows which one it is.
//
// Positions are byte offsets into the page's text; a view never changes the text.

#include <QRect>
#include <QtGlobal>

class QWidget;

class editor_view {
  public:
    virtual ~editor_view() = default;

    virtual qsizetype caret() const = 0;
    virtual qsizetype anchor() const = 0;
    // Sets the selection (anchor == caret: none); with scroll, then also shows the caret.
    enum class scrolling { none, to_caret };
    virtual void set_selection(qsizetype anchor, qsizetype caret, scrolling how) = 0;
    // Scrolls so that the caret can be seen.
    virtual void show_caret() = 0;
    // Where the view is scrolled to: the first line in view (a line of the text, counted from
    // 0) and how far to the right, in pixels.
    struct scroll_position {
        qsizetype first_line = 0;
        int x = 0;
    };
    virtual scroll_position scroll() const = 0;
    virtual void set_scroll(scroll_position position) = 0;
    // The text changed: removed bytes at position became inserted ones. Positions after the
    // change have moved by inserted - removed; the view's selection has not been set yet.
    virtual void text_changed(qsizetype position, qsizetype removed, qsizetype inserted) = 0;
    // The whole text was replaced (another page, Hide Tags, an Undo).
    virtual void text_replaced() = 0;

    // The box of the character at position, and the position nearest to point, both in the
    // coordinates of surface().
    virtual QRect character_rect(qsizetype position) const = 0;
    virtual qsizetype position_at(QPoint point) const = 0;
    // The widget the text is painted on (repainting it repaints the page).
    virtual QWidget* surface() const = 0;
};
