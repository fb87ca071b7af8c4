/*
 * Paints readable characters over the boxes the widget shows for bytes 80..9F. draw_over runs
 * after the widget's own paint: it walks the bytes of the lines on screen, asks drawn_instead
 * which of them need a character, takes each box's place and colours from the widget, and passes
 * them to draw. draw knows nothing of the widget, so another view can call it with a cell of its
 * own. The encoding is not looked at here: draw_over is for pages of single-byte text, as in UTF-8
 * these values are parts of longer characters.
 */
#include "editor/eight_bit_characters.h"

#include <Qsci/qsciscintillabase.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <cmath>

#include "text/text_codec.h"

namespace eight_bit_characters {

namespace {
using sci = QsciScintillaBase;
}  // namespace

char16_t drawn_instead(unsigned char byte) {
    if (byte < 0x80 || byte > 0x9F) return 0;
    const char16_t character = text_codec::eight_bit_character(byte);
    // A byte that maps to its own value has no character to show, and 0 tells the caller to leave
    // its box alone.
    return character == byte ? 0 : character;
}

void draw(QPainter& painter, const QFont& font, const QRectF& cell, qreal baseline,
          char16_t character, const QColor& colour, std::optional<QColor> back) {
    // The clip, and the shift and scaling below, must not outlive this call: draw_over uses one
    // painter for many cells.
    painter.save();
    painter.setClipRect(cell);
    if (back) painter.fillRect(cell, *back);
    painter.setFont(font);
    painter.setPen(colour);
    const QString shown(QChar{character});
    const qreal width = QFontMetricsF(font).horizontalAdvance(shown);
    // The second test keeps an advance of zero out of the division below.
    if (width <= cell.width() || width <= 0) {
        // Half of the spare width goes on each side: a character 6 wide in a cell of 10 starts 2
        // from the left.
        painter.drawText(QPointF(cell.left() + (cell.width() - width) / 2, baseline), shown);
    } else {
        // Wider than the box (an ellipsis, a trade mark sign): narrowed to it.
        painter.translate(cell.left(), baseline);
        // Only the width shrinks: 12 in a cell of 9 is scaled by 0.75, and the height stays. The
        // origin was moved to the cell first, so the scaling does not shift the text.
        painter.scale(cell.width() / width, 1);
        painter.drawText(QPointF(0, 0), shown);
    }
    painter.restore();
}

void draw_over(QsciScintillaBase* widget, const QFont& font, const QRect& clip) {
    const long first_row = widget->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE);
    // One row more than fits whole, for the row cut off at the bottom. Rows are turned into lines
    // of the text below, because a wrapped line takes several rows.
    const long rows = widget->SendScintilla(sci::SCI_LINESONSCREEN) + 1;
    const long first =
        widget->SendScintilla(sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(first_row));
    const long last = widget->SendScintilla(sci::SCI_DOCLINEFROMVISIBLE,
                                            static_cast<unsigned long>(first_row + rows));
    const qsizetype from =
        widget->SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
    const qsizetype to =
        widget->SendScintilla(sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
    if (to <= from) return;
    // The pointer goes into the widget's own buffer and holds only until the text changes; the
    // loop below sends nothing but queries.
    const auto* bytes = reinterpret_cast<const unsigned char*>(widget->SendScintilla(
        sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), static_cast<long>(to - from)));
    std::optional<QPainter> painter;
    QFont zoomed = font;
    const qsizetype selection_start = widget->SendScintilla(sci::SCI_GETSELECTIONSTART);
    const qsizetype selection_end = widget->SendScintilla(sci::SCI_GETSELECTIONEND);
    for (qsizetype i = 0; i < to - from; ++i) {
        const char16_t character = drawn_instead(bytes[i]);
        if (!character) continue;
        const qsizetype at = from + i;
        const auto x =
            qreal(widget->SendScintilla(sci::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(at)));
        const auto next = qreal(
            widget->SendScintilla(sci::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(at + 1)));
        const auto y =
            qreal(widget->SendScintilla(sci::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(at)));
        const long line =
            widget->SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(at));
        const auto height =
            qreal(widget->SendScintilla(sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
        // A box that a wrapped line puts at the end of its row is as wide as a box is.
        const qreal width =
            next > x ? next - x
                     : QFontMetricsF(zoomed).horizontalAdvance(QChar(char16_t(bytes[i])));
        // The cell gives up its first pixel column, and its width shrinks by the same 1 so that
        // the right edge stays put.
        const QRectF cell(x + 1, y, width - 1, height);  // the caret stands at x
        if (!cell.intersects(clip)) continue;
        // The painter is made at the first cell that needs one, so a page without such bytes costs
        // no painter.
        if (!painter) {
            painter.emplace(widget->viewport());
            // The zoom is in points and may be negative: a 10 point font at zoom -10 would come to
            // 0, which is no valid size, so 1 is the least.
            zoomed.setPointSizeF(
                std::max(1.0, font.pointSizeF() + qreal(widget->SendScintilla(sci::SCI_GETZOOM))));
        }
        const long style =
            widget->SendScintilla(sci::SCI_GETSTYLEAT, static_cast<unsigned long>(at));
        const bool selected = at >= selection_start && at < selection_end;
        // Scintilla keeps a colour with red in the lowest byte: 0x804020 is red 0x20, green 0x40,
        // blue 0x80.
        const auto colour_of = [](long bgr) {
            return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
        };
        // The cell is filled before the character is drawn, so this has to match what the widget
        // painted around it, or a patch would show.
        const QColor back = selected
                                ? QColor(0, 0, 128)
                                : colour_of(widget->SendScintilla(sci::SCI_STYLEGETBACK, style));
        const QColor fore =
            selected ? widget->palette().color(QPalette::Active, QPalette::HighlightedText)
                     : colour_of(widget->SendScintilla(sci::SCI_STYLEGETFORE, style));
        const qreal baseline = y + std::round(QFontMetricsF(zoomed).ascent());
        draw(*painter, zoomed, cell, baseline, character, fore, back);
    }
}

}  // namespace eight_bit_characters
