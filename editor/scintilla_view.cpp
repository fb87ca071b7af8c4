#include "editor/scintilla_view.h"

#include <Qsci/qsciscintillabase.h>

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
        widget_->SendScintilla(sci::SCI_SETSEL, static_cast<unsigned long>(anchor),
                               static_cast<long>(caret));
    } else if (anchor == caret) {
        widget_->SendScintilla(sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    } else {
        widget_->SendScintilla(sci::SCI_SETANCHOR, static_cast<unsigned long>(anchor));
        widget_->SendScintilla(sci::SCI_SETCURRENTPOS, static_cast<unsigned long>(caret));
    }
}

void scintilla_view::show_caret() {
    widget_->SendScintilla(sci::SCI_SCROLLCARET);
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
