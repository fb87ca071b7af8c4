#pragma once

// Bytes 80..9F of an 8-bit page as the Windows-1252 characters they stand for (curly quotes,
// the euro sign, dashes), in both views. The widget's view reads single-byte text as Latin-1,
// where these bytes are control codes it shows as empty boxes; its boxes stay where they are
// (clicks, carets and the widths of lines do not change) and the character is drawn over each,
// as wide as the box: centred in it, or narrowed to it. The long-line view gives the bytes the
// same widths and draws them the same way. The five bytes Windows-1252 leaves undefined (81,
// 8D, 8F, 90, 9D) keep their boxes.

#include <QColor>
#include <QRectF>
#include <optional>

class QFont;
class QPainter;
class QsciScintillaBase;

namespace eight_bit_characters {

// The character drawn for byte instead of its box, or 0 for a byte drawn as it is.
char16_t drawn_instead(unsigned char byte);

// Draws character in cell (the byte's box: its left, the line's top, the box's width and the
// line's height) on baseline, in colour; back fills the cell first.
void draw(QPainter& painter, const QFont& font, const QRectF& cell, qreal baseline,
          char16_t character, const QColor& colour, std::optional<QColor> back);

// Draws them over what the widget has just painted in clip, in font (the editor's, unzoomed).
void draw_over(QsciScintillaBase* widget, const QFont& font, const QRect& clip);

}  // namespace eight_bit_characters
