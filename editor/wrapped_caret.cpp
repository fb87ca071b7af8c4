#include "editor/wrapped_caret.h"

#include <Qsci/qsciscintillabase.h>

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace {

using sci = QsciScintillaBase;

// An x past the end of any row: the position there is the row's end.
constexpr long far_right = 1L << 24;

// The same move with the selection extended as a stream: the editor's selection is never a
// rectangle.
int as_stream(int command) {
    switch (command) {
        case sci::SCI_CHARLEFTRECTEXTEND:
            return sci::SCI_CHARLEFTEXTEND;
        case sci::SCI_CHARRIGHTRECTEXTEND:
            return sci::SCI_CHARRIGHTEXTEND;
        case sci::SCI_HOMERECTEXTEND:
            return sci::SCI_HOMEEXTEND;
        case sci::SCI_VCHOMERECTEXTEND:
            return sci::SCI_VCHOMEEXTEND;
        case sci::SCI_LINEENDRECTEXTEND:
            return sci::SCI_LINEENDEXTEND;
        default:
            return command;
    }
}

bool moves_along_the_text(int command) {
    switch (command) {
        case sci::SCI_CHARLEFT:
        case sci::SCI_CHARLEFTEXTEND:
        case sci::SCI_CHARRIGHT:
        case sci::SCI_CHARRIGHTEXTEND:
        case sci::SCI_WORDLEFT:
        case sci::SCI_WORDLEFTEXTEND:
        case sci::SCI_WORDRIGHT:
        case sci::SCI_WORDRIGHTEXTEND:
        case sci::SCI_WORDLEFTEND:
        case sci::SCI_WORDLEFTENDEXTEND:
        case sci::SCI_WORDRIGHTEND:
        case sci::SCI_WORDRIGHTENDEXTEND:
        case sci::SCI_WORDPARTLEFT:
        case sci::SCI_WORDPARTLEFTEXTEND:
        case sci::SCI_WORDPARTRIGHT:
        case sci::SCI_WORDPARTRIGHTEXTEND:
        case sci::SCI_PARADOWN:
        case sci::SCI_PARADOWNEXTEND:
        case sci::SCI_PARAUP:
        case sci::SCI_PARAUPEXTEND:
        case sci::SCI_HOME:
        case sci::SCI_HOMEEXTEND:
        case sci::SCI_VCHOME:
        case sci::SCI_VCHOMEEXTEND:
        case sci::SCI_LINEEND:
        case sci::SCI_LINEENDEXTEND:
        case sci::SCI_DOCUMENTSTART:
        case sci::SCI_DOCUMENTSTARTEXTEND:
        case sci::SCI_DOCUMENTEND:
        case sci::SCI_DOCUMENTENDEXTEND:
            return true;
        default:
            return false;
    }
}

}  // namespace

wrapped_caret::wrapped_caret(QsciScintillaBase* widget) : widget_(widget) {}

wrapped_caret::~wrapped_caret() = default;

long wrapped_caret::send(unsigned int message, unsigned long w, long l) const {
    return widget_->SendScintilla(message, w, l);
}

bool wrapped_caret::run(int command) {
    command = as_stream(command);
    if (moves_along_the_text(command)) {
        run_unwrapped(command);
        return true;
    }
    switch (command) {
        case sci::SCI_LINEDOWN:
            move_on_rows(row_move::down, false);
            return true;
        case sci::SCI_LINEDOWNEXTEND:
        case sci::SCI_LINEDOWNRECTEXTEND:
            move_on_rows(row_move::down, true);
            return true;
        case sci::SCI_LINEUP:
            move_on_rows(row_move::up, false);
            return true;
        case sci::SCI_LINEUPEXTEND:
        case sci::SCI_LINEUPRECTEXTEND:
            move_on_rows(row_move::up, true);
            return true;
        case sci::SCI_PAGEDOWN:
            move_on_rows(row_move::page_down, false);
            return true;
        case sci::SCI_PAGEDOWNEXTEND:
        case sci::SCI_PAGEDOWNRECTEXTEND:
            move_on_rows(row_move::page_down, true);
            return true;
        case sci::SCI_PAGEUP:
            move_on_rows(row_move::page_up, false);
            return true;
        case sci::SCI_PAGEUPEXTEND:
        case sci::SCI_PAGEUPRECTEXTEND:
            move_on_rows(row_move::page_up, true);
            return true;
        case sci::SCI_HOMEDISPLAY:
            move_on_rows(row_move::row_start, false);
            return true;
        case sci::SCI_HOMEDISPLAYEXTEND:
            move_on_rows(row_move::row_start, true);
            return true;
        case sci::SCI_LINEENDDISPLAY:
            move_on_rows(row_move::row_end, false);
            return true;
        case sci::SCI_LINEENDDISPLAYEXTEND:
            move_on_rows(row_move::row_end, true);
            return true;
        default:
            return false;
    }
}

void wrapped_caret::run_unwrapped(int command) {
    // A paragraph move keeps the column that Up and Down go by; every other move takes the
    // caret's.
    const bool keeps_column = command == sci::SCI_PARADOWN || command == sci::SCI_PARADOWNEXTEND ||
                              command == sci::SCI_PARAUP || command == sci::SCI_PARAUPEXTEND;
    const long before = send(sci::SCI_GETCURRENTPOS);
    if (keeps_column && before != column_caret_) {
        column_x_ = send(sci::SCI_POINTXFROMPOSITION, 0UL, before) + send(sci::SCI_GETXOFFSET);
    }
    if (!unwrapped_) {
        unwrapped_ = std::make_unique<QsciScintillaBase>();
        unwrapped_->SendScintilla(sci::SCI_SETMODEVENTMASK, 0L);
    }
    // The document's own settings (its code page, its word characters) come with it.
    unwrapped_->SendScintilla(sci::SCI_SETDOCPOINTER, 0UL,
                              reinterpret_cast<void*>(send(sci::SCI_GETDOCPOINTER)));
    unwrapped_->SendScintilla(sci::SCI_SETSEL, static_cast<unsigned long>(send(sci::SCI_GETANCHOR)),
                              send(sci::SCI_GETCURRENTPOS));
    unwrapped_->SendScintilla(static_cast<unsigned int>(command));
    const long anchor = unwrapped_->SendScintilla(sci::SCI_GETANCHOR);
    const long caret = unwrapped_->SendScintilla(sci::SCI_GETCURRENTPOS);
    // Lets go of the page's document, which would otherwise live on with it.
    unwrapped_->SendScintilla(sci::SCI_SETDOCPOINTER, 0UL, 0L);
    put(anchor, caret);
    if (keeps_column) {
        column_caret_ = caret;
    } else {
        column_caret_ = -1;
        send(sci::SCI_CHOOSECARETX);
    }
}

void wrapped_caret::move_on_rows(row_move move, bool extend) {
    // The lines around the caret are wrapped once they have been painted; a move made before
    // the last one was painted paints it first.
    if (keep_in_view_ && widget_->isVisible()) widget_->viewport()->repaint();
    const long caret = send(sci::SCI_GETCURRENTPOS);
    const long height = std::max(1L, send(sci::SCI_TEXTHEIGHT));
    const long caret_y = send(sci::SCI_POINTYFROMPOSITION, 0UL, caret);
    const long x_offset = send(sci::SCI_GETXOFFSET);
    const bool keeps_column = move == row_move::up || move == row_move::down ||
                              move == row_move::page_up || move == row_move::page_down;
    if (!keeps_column || caret != column_caret_) {
        column_x_ = send(sci::SCI_POINTXFROMPOSITION, 0UL, caret) + x_offset;
    }
    const long x = column_x_ - x_offset;
    const auto y_of = [this](long position) {
        return send(sci::SCI_POINTYFROMPOSITION, 0UL, position);
    };
    const auto position_at = [this](long at_x, long at_y) {
        return send(sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(std::max(0L, at_x)),
                    at_y);
    };
    long target = caret;
    switch (move) {
        case row_move::up: {
            target = position_at(x, caret_y - height);
            // A row of the same line may give a position on the caret's own row: back to the
            // row above.
            while (target > 0 && y_of(target) == caret_y) {
                target = send(sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(target));
            }
            break;
        }
        case row_move::down: {
            const long y = caret_y + height;
            target = position_at(x, y);
            if (target != send(sci::SCI_GETLENGTH)) {
                // The end of a row is the start of the next: not past the row below.
                while (target > caret && y_of(target) > y) {
                    target = send(sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(target));
                }
            }
            break;
        }
        case row_move::page_up:
        case row_move::page_down: {
            // A page is the rows on screen but one. The view moves first and is painted, which
            // wraps the lines it now shows; the caret goes to the same place on the screen.
            const long direction = move == row_move::page_down ? 1 : -1;
            const long rows = std::max(1L, send(sci::SCI_LINESONSCREEN) - 1);
            const long top = send(sci::SCI_GETFIRSTVISIBLELINE);
            send(sci::SCI_SETFIRSTVISIBLELINE,
                 static_cast<unsigned long>(std::max(0L, top + direction * rows)));
            const long moved = send(sci::SCI_GETFIRSTVISIBLELINE) - top;
            if (widget_->isVisible()) widget_->viewport()->repaint();
            target = position_at(x, caret_y + (direction * rows - moved) * height);
            break;
        }
        case row_move::row_start:
            target = position_at(0, caret_y);
            break;
        case row_move::row_end: {
            target = position_at(far_right, caret_y);
            if (target > caret && y_of(target) > caret_y) {
                target = send(sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(target));
            }
            break;
        }
    }
    put(extend ? send(sci::SCI_GETANCHOR) : target, target);
    if (keeps_column) {
        column_caret_ = target;
    } else {
        column_caret_ = -1;
        send(sci::SCI_CHOOSECARETX);
    }
}

void wrapped_caret::put(long anchor, long caret) {
    send(sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    keep_in_view_ = true;
    rounds_ = 0;
}

void wrapped_caret::after_paint() {
    if (!keep_in_view_ || scroll_asked_) return;
    const long caret = send(sci::SCI_GETCURRENTPOS);
    const long y = send(sci::SCI_POINTYFROMPOSITION, 0UL, caret);
    const long height = send(sci::SCI_TEXTHEIGHT);
    if (y >= 0 && y + height <= widget_->viewport()->height()) {
        keep_in_view_ = false;
        return;
    }
    // Each round wraps the lines the view then shows: two bring any caret to rest, unless the
    // page changes meanwhile.
    if (++rounds_ > 20) {
        keep_in_view_ = false;
        return;
    }
    // Not from inside the paint: scrolling asks for another.
    scroll_asked_ = true;
    QMetaObject::invokeMethod(
        widget_,
        [this, widget = QPointer<QsciScintillaBase>(widget_)] {
            if (!widget) return;
            scroll_asked_ = false;
            send(sci::SCI_SCROLLCARET);
        },
        Qt::QueuedConnection);
}
