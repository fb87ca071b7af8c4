#include "editor/scintilla_view.h"

#include <Qsci/qsciscintillabase.h>

#include "editor/wrapped_caret.h"

namespace {
using sci = QsciScintillaBase;
}

qsizetype scintilla_view::caret() const {
    return widget_->SendScintilla(sci::SCI_GETCURRENTPOS);
}

qsizetype scintilla_view::anchor() const {
    return widget_->SendScintilla(sci::SCI_GETANCHOR);
}

void scintilla_view::set_selection(qsizetype anchor, qsizetype caret, scrolling how) {
    if (how == scrolling::to_caret) {
        wrapped_->keep_in_view();
        widget_->SendScintilla(sci::SCI_SETSEL, static_cast<unsigned long>(anchor),
                               static_cast<long>(caret));
    } else if (anchor == caret) {
        widget_->SendScintilla(sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    } else {
        widget_->SendScintilla(sci::SCI_SETANCHOR, static_cast<unsigned long>(anchor));
        widget_->SendScintilla(sci::SCI_SETCURRENTPOS, static_cast<unsigned long>(caret));
    }
    // Up and Down go from here: the widget chooses the column they keep only at its own caret
    // moves, and the editor makes every change itself, so a caret put after typing, Backspace
    // or a command would otherwise go up and down by the column it had before.
    widget_->SendScintilla(sci::SCI_CHOOSECARETX);
}

void scintilla_view::show_caret() {
    wrapped_->keep_in_view();
    widget_->SendScintilla(sci::SCI_SCROLLCARET);
}

editor_view::scroll_position scintilla_view::scroll() const {
    // The widget counts rows on screen, which word wrap makes more than the lines.
    const long row = widget_->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE);
    return {widget_->SendScintilla(sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(row)),
            int(widget_->SendScintilla(sci::SCI_GETXOFFSET))};
}

void scintilla_view::set_scroll(scroll_position position) {
    const long row = widget_->SendScintilla(sci::SCI_VISIBLEFROMDOCLINE,
                                            static_cast<unsigned long>(position.first_line));
    widget_->SendScintilla(sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(row));
    widget_->SendScintilla(sci::SCI_SETXOFFSET, static_cast<unsigned long>(position.x));
}

QRect scintilla_view::character_rect(qsizetype position) const {
    const auto at = static_cast<unsigned long>(position);
    const int x = int(widget_->SendScintilla(sci::SCI_POINTXFROMPOSITION, 0UL, long(at)));
    const int y = int(widget_->SendScintilla(sci::SCI_POINTYFROMPOSITION, 0UL, long(at)));
    const long after = widget_->SendScintilla(sci::SCI_POSITIONAFTER, at);
    const int next_x = int(widget_->SendScintilla(sci::SCI_POINTXFROMPOSITION, 0UL, after));
    const int height = int(widget_->SendScintilla(sci::SCI_TEXTHEIGHT, 0UL));
    return QRect(x, y, std::max(next_x - x, 1), height);
}

qsizetype scintilla_view::position_at(QPoint point) const {
    return widget_->SendScintilla(sci::SCI_POSITIONFROMPOINTCLOSE,
                                  static_cast<unsigned long>(point.x()), long(point.y()));
}

QWidget* scintilla_view::surface() const {
    return widget_->viewport();
}
