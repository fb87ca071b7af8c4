/*
 * Shows, scrolls and paints a document from the widths and positions layout_ measures and the
 * colours colouring_ finds, reading the bytes from the layout. The scroll bars hold the scroll
 * position, the vertical one in lines and the horizontal one in pixels, and both painting and hit
 * testing start from their values. A paint event goes through viewportEvent to paint, which has
 * each line in the clip drawn by paint_marks and paint_line, and a run shaped as a whole by
 * paint_run. An edit must be reported through text_changed, or text_replaced for a new text, once
 * the document holds it, so that kept widths, colours, caret and anchor match the bytes again.
 */
#include "editor/long_line_view.h"

#include <Qsci/qsciscintillabase.h>

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <limits>

#include "editor/eight_bit_characters.h"

namespace {

// The widget's view leaves a pixel between its edge and the text.
constexpr qreal left_margin = 1;
// How close the caret may come to the left or right edge before the view scrolls.
constexpr qreal caret_slop = 50;
// Each also serves as the text colour of a blob's name, paper on an unselected box and
// selection_back on a selected one, so the name looks cut out of the box.
const QColor paper(255, 255, 192);
const QColor selection_back(0, 0, 128);

}  // namespace

long_line_view::long_line_view(QsciScintillaBase* editor, long_line_host& host)
    : QAbstractScrollArea(editor),
      editor_(editor),
      host_(host),
      layout_(editor),
      colouring_(
          [this](qsizetype position, qsizetype length) { return layout_.read(position, length); }) {
    // The layout shapes runs of one colour as the widget does.
    layout_.set_style_reader([this](qsizetype from, qsizetype to, std::vector<uint8_t>& styles) {
        // With colouring off every byte has the same number, so colour never ends a run.
        styles.assign(size_t(to - from), 0);
        if (!coloured_) return;
        const qsizetype length = layout_.length();
        html_colouring::state state = colouring_.state_at(from, length);
        // Up to two bytes before from and look_ahead bytes after to are read too, so step sees the
        // neighbours of the first and last byte. For from = 5000 the buffer starts at 4998 and
        // byte 5000 has index 2; for from = 1 the lead is 1.
        const qsizetype lead = std::min<qsizetype>(from, 2);
        const qsizetype margin = std::min<qsizetype>(html_colouring::look_ahead, length - to);
        const qsizetype size = lead + to - from + margin;
        // A copy, because the pointer read returns is valid only until the next read. It is taken
        // after state_at, which may itself read through the layout.
        const QByteArray bytes(layout_.read(from - lead, size), size);
        for (qsizetype i = 0; i < to - from; ++i) {
            styles[size_t(i)] =
                uint8_t(html_colouring::step(state, bytes.constData(), lead + i, bytes.size()));
        }
    });
    // Neither the frame nor the viewport takes the keyboard focus: it stays with editor_, whose
    // hasFocus() decides whether the caret is painted.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt no longer clears the background before a paint event, so paint must fill the whole clip
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_InputMethodEnabled, false);
    setFrameShape(editor->frameShape());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    blink_.setInterval(500);
    // Only the box of the caret's character is repainted, with a pixel more on each side, not the
    // whole view.
    connect(&blink_, &QTimer::timeout, this, [this] {
        caret_shown_ = !caret_shown_;
        viewport()->update(character_rect(caret_).adjusted(-1, 0, 1, 0));
    });
    blink_.start();
    // An interval of 0 fires whenever the event loop has nothing else to do, so the colouring runs
    // ahead in slices between the user's events.
    colour_ahead_.setInterval(0);
    connect(&colour_ahead_, &QTimer::timeout, this, [this] {
        constexpr qsizetype slice = 1024 * 1024;  // a few milliseconds
        const qsizetype length = layout_.length();
        // The timer stops when there is nothing to do or nobody to see it; set_display,
        // text_changed and text_replaced start it again, and it goes on from coloured_until_.
        if (!coloured_ || !isVisible() || coloured_until_ >= length) {
            colour_ahead_.stop();
            return;
        }
        // A text of 2.5 MB takes three rounds, up to 1 MB, 2 MB and its end, and the fourth stops
        // the timer. The state returned below is not used: the call is made for the work it does
        // on the way.
        coloured_until_ = std::min(length, coloured_until_ + slice);
        colouring_.state_at(coloured_until_, length);
    });
}

void long_line_view::set_display(const QFont& font, bool utf8, bool coloured) {
    if (font != layout_.font()) layout_.set_font(font);
    layout_.set_utf8(utf8);
    // Must come with the change of coloured_, since the kept runs and chunk widths were cut where
    // the old colours changed. forget() measures nothing, so the next look-up already finds the
    // new value.
    if (coloured != coloured_) layout_.forget();  // runs of one colour change
    coloured_ = coloured;
    if (coloured_) colour_ahead_.start();
    viewport()->update();
}

// Lets the sideways range shrink again: elsewhere scroll_width_ only grows, to the widest line
// painted, the caret or a restored scroll position.
void long_line_view::reset_scroll_width() {
    scroll_width_ = 1;
    update_scroll_bars();
}

// Whole lines only: 100 pixels at 16 a line give 6, not the part of a seventh. At least 1, so a
// very low viewport still has a page step and a line to put the caret on.
int long_line_view::lines_on_screen() const {
    return std::max(1, int(viewport()->height() / layout_.line_height()));
}

qsizetype long_line_view::first_line() const {
    return verticalScrollBar()->value();
}

qreal long_line_view::x_offset() const {
    return horizontalScrollBar()->value();
}

void long_line_view::update_scroll_bars() {
    const qsizetype lines = layout_.line_count();
    // With 100 lines and 30 on screen the range is 0 to 70, so the last line can come to the
    // bottom of the view but not above it.
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, lines - lines_on_screen())));
    verticalScrollBar()->setPageStep(lines_on_screen());
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    // A scroll bar counts in int: a line wider than that (a few hundred MB) scrolls as far.
    const qreal widest = std::min<qreal>(scroll_width_, std::numeric_limits<int>::max() / 2);
    // The range ends half a viewport past the point where the widest line's end meets the right
    // edge: for 5000 pixels in a view of 800 the maximum is 4600, which puts that end in the
    // middle.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(widest)) - width / 2));
    horizontalScrollBar()->setPageStep(std::max(1, width));
    horizontalScrollBar()->setSingleStep(int(std::max<qreal>(1, layout_.line_height())));
}

void long_line_view::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_bars();
}

// The distances are of no use here, as the vertical one counts lines and not pixels, so the whole
// viewport is painted anew.
void long_line_view::scrollContentsBy(int, int) {
    viewport()->update();
}

// Starting a running timer begins its interval again, so the caret stays visible for a full half
// second after each move.
void long_line_view::restart_blink() {
    caret_shown_ = true;
    blink_.start();
}

// Both ends are clamped to the document, and equal ends mean no selection. The column kept for the
// caret is rounded down to a pixel of the viewport: an x of 37.6 is kept as 37.
void long_line_view::set_selection(qsizetype anchor, qsizetype caret, scrolling how) {
    const qsizetype length = layout_.length();
    anchor_ = std::clamp<qsizetype>(anchor, 0, length);
    caret_ = std::clamp<qsizetype>(caret, 0, length);
    // The widget keeps the column as the whole pixel the caret stands on.
    chosen_x_ = std::floor(layout_.x_of(caret_) + left_margin) - left_margin;
    restart_blink();
    if (how == scrolling::to_caret) show_caret();
    viewport()->update();
    // What listens to the widget's caret (the tag-pair marks) hears this view's.
    const qsizetype line = layout_.line_of(caret_);
    // Sent last, so that whoever listens finds the new caret, selection and scroll position. The
    // column is in bytes from the line's start, not in characters.
    emit caret_moved(int(line), int(caret_ - layout_.line_start(line)));
}

void long_line_view::show_caret(bool centred) {
    const qsizetype line = layout_.line_of(caret_);
    const int lines = lines_on_screen();
    if (centred && (line < first_line() || line >= first_line() + lines)) {
        verticalScrollBar()->setValue(int(std::max<qsizetype>(0, line - lines / 2)));
    }
    show_caret();
}

void long_line_view::show_caret() {
    const qsizetype line = layout_.line_of(caret_);
    const int lines = lines_on_screen();
    if (line < first_line()) {
        verticalScrollBar()->setValue(int(line));
    } else if (line >= first_line() + lines) {
        verticalScrollBar()->setValue(int(line - lines + 1));
    }
    const qreal x = layout_.x_of(caret_);
    // The range has to grow before the value is set, because a scroll bar cuts a value down to its
    // range.
    scroll_width_ = std::max(scroll_width_, x + caret_slop);
    update_scroll_bars();
    const qreal width = viewport()->width();
    // At most a third of the view, so that in a narrow one the two margins do not meet and the
    // caret cannot be too near both edges at once.
    const qreal slop = std::min(caret_slop, width / 3);
    if (x < x_offset() + slop) {
        // Clamped as a qreal before the cast, so an x larger than an int can hold ends at the
        // bar's maximum.
        horizontalScrollBar()->setValue(
            int(std::clamp<qreal>(x - slop, 0, horizontalScrollBar()->maximum())));
    } else if (x > x_offset() + width - slop) {
        horizontalScrollBar()->setValue(
            int(std::clamp<qreal>(x - width + slop, 0, horizontalScrollBar()->maximum())));
    }
}

editor_view::scroll_position long_line_view::scroll() const {
    return {first_line(), horizontalScrollBar()->value()};
}

void long_line_view::set_scroll(scroll_position position) {
    // The sideways range is that of the widest line seen: it reaches at least as far as the
    // position given, where a line that wide was seen before.
    scroll_width_ = std::max(scroll_width_, qreal(position.x) + viewport()->width() / 2 + 1);
    // The range first, or the bars would cut the values down to the old one. For x = 3000 in a
    // view of 800, scroll_width_ is at least 3401 and the maximum 3001, so 3000 is reached.
    update_scroll_bars();
    verticalScrollBar()->setValue(int(position.first_line));
    horizontalScrollBar()->setValue(position.x);
}

void long_line_view::text_changed(qsizetype position, qsizetype removed, qsizetype inserted) {
    // The colours first: the layout measures its runs of one colour anew.
    colouring_.changed(position, removed, inserted);
    layout_.text_changed(position, removed, inserted);
    // The colours before the edit still stand, so the idle colouring goes back no further than
    // position; an edit beyond coloured_until_ leaves it as it is.
    coloured_until_ = std::min(coloured_until_, position);
    colour_ahead_.start();
    // Keeps a position on the same character. If 10 bytes at 100 give way to 3, then 150 becomes
    // 143, 105 (removed) becomes 100, and 110 becomes 103. When nothing is removed, a caret right
    // at position moves behind the inserted text.
    const auto follow = [&](qsizetype p) {
        if (p >= position + removed) return p + inserted - removed;
        return p > position ? position : p;
    };
    caret_ = follow(caret_);
    anchor_ = follow(anchor_);
    update_scroll_bars();
    viewport()->update();
}

// Nothing kept about the old text can be carried over, so widths, runs and colours are dropped and
// caret, anchor and scroll position go back to the start.
void long_line_view::text_replaced() {
    layout_.forget();
    colouring_.clear();
    coloured_until_ = 0;
    colour_ahead_.start();
    caret_ = anchor_ = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    reset_scroll_width();
    viewport()->update();
}

// The result is in viewport coordinates and may lie outside the viewport when the position is
// scrolled out of view.
QRect long_line_view::character_rect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, layout_.length());
    const qsizetype line = layout_.line_of(position);
    const qreal x = layout_.x_of(position) - x_offset() + left_margin;
    const qreal y = qreal(line - first_line()) * layout_.line_height();
    // As wide as to the next character's x, as in the widget's view: in a right-to-left run
    // that lies to the left, and the box is a pixel wide.
    const qreal width = position < layout_.line_end(line)
                            ? layout_.x_of(position + layout_.glyph_at(position).length) -
                                  x_offset() + left_margin - x
                            : 1;
    // toAlignedRect rounds outwards, so a repaint covers pixels the character only partly touches:
    // 10.4 to 18.2 becomes 10 to 19.
    return QRectF(x, y, std::max<qreal>(width, 1), layout_.line_height()).toAlignedRect();
}

qsizetype long_line_view::position_at(QPoint point) const {
    // floor and not a plain cast, so a point 5 pixels above the viewport counts as the line above
    // the first one shown, not as that line. The clamp gives points beyond the text its first or
    // last line.
    const qsizetype line = std::clamp<qsizetype>(
        first_line() + qsizetype(std::floor(point.y() / layout_.line_height())), 0,
        layout_.line_count() - 1);
    return layout_.position_at_x(line, point.x() - left_margin + x_offset());
}

// Painting: only the lines in view, and of each only the glyphs in view.

void long_line_view::paint(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, paper);
    // Kerned and shaped, as the widget draws; the layout measures the same.
    painter.setFont(layout_.shaped_font());
    const qreal height = layout_.line_height();
    const qsizetype first = first_line() + qsizetype(clip.top() / height);
    const qsizetype last =
        std::min(layout_.line_count() - 1, first_line() + qsizetype(clip.bottom() / height));
    const qreal widest = scroll_width_;
    const std::vector<tag_structure::range> marks = host_.tag_marks();
    for (qsizetype line = first; line <= last; ++line) {
        // The marks go first, so that the text is drawn over their boxes.
        paint_marks(painter, line, qreal(line - first_line()) * height, marks);
        paint_line(painter, line, qreal(line - first_line()) * height, clip);
        scroll_width_ = std::max(scroll_width_, layout_.line_width(line) + caret_slop);
    }
    if (scroll_width_ > widest) {
        // The horizontal range grows to the widest line shown, after the paint.
        QMetaObject::invokeMethod(this, &long_line_view::update_scroll_bars, Qt::QueuedConnection);
    }
    if (caret_shown_ && editor_->hasFocus()) {
        const QRect box = character_rect(caret_);
        painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), Qt::black);
    }
}

void long_line_view::paint_marks(QPainter& painter, qsizetype line, qreal y,
                                 const std::vector<tag_structure::range>& marks) {
    const qsizetype start = layout_.line_start(line);
    const qsizetype end = layout_.line_end(line);
    for (const tag_structure::range& mark : marks) {
        // Skips marks that are empty or do not reach this line. A mark over several lines gets a
        // box on each, since its ends are clamped to the line before their x is asked for.
        if (mark.end <= start || mark.start > end || mark.end <= mark.start) continue;
        const qreal left = layout_.x_of(std::max(mark.start, start)) - x_offset() + left_margin;
        const qreal right = layout_.x_of(std::min(mark.end, end)) - x_offset() + left_margin;
        if (right < 0 || left > viewport()->width()) continue;
        // As the widget draws its marks: a translucent box with a solid edge.
        const QColor edge(0, 96, 255, 120);
        painter.setPen(edge);
        painter.setBrush(QColor(edge.red(), edge.green(), edge.blue(), 60));
        painter.drawRoundedRect(QRectF(left, y, right - left, layout_.line_height() - 1), 1, 1);
        painter.setBrush(Qt::NoBrush);
    }
}

// Walks the line from a character at or before the clip's left edge to its right edge.
// Neighbouring plain characters of one colour are gathered in run and drawn by one call, so the
// painter kerns them as the layout measured them; x, left and right count from the line's start,
// and shift turns them into viewport coordinates.
void long_line_view::paint_line(QPainter& painter, qsizetype line, qreal y, const QRect& clip) {
    const qsizetype end = layout_.line_end(line);
    const qreal left = x_offset() + clip.left() - left_margin;
    const qreal right = x_offset() + clip.right() + 1 - left_margin;
    auto [position, x] = layout_.walk_start(line, left);
    const qsizetype selected_from = std::min(caret_, anchor_);
    const qsizetype selected_to = std::max(caret_, anchor_);
    const QColor selected_text = palette().color(QPalette::Active, QPalette::HighlightedText);
    const qreal baseline = y + layout_.ascent();
    const qreal height = layout_.line_height();
    const qreal shift = left_margin - x_offset();
    html_colouring::state state;
    const qsizetype length = layout_.length();
    if (coloured_) state = colouring_.state_at(position, length);

    QString run;
    qreal run_x = 0;
    QColor run_colour;
    const auto flush = [&] {
        if (run.isEmpty()) return;
        painter.setPen(run_colour);
        painter.drawText(QPointF(run_x + shift, baseline), run);
        run.clear();
    };
    // The shaped runs of the pieces of the line the walk goes through.
    long_line_layout::piece in = layout_.piece_at(position);
    size_t next_run = 0;
    // Only goes forward: next_run never steps back within a piece, so positions must be asked for
    // in rising order. Asking again for the same one is fine, which the retry after a run cut by
    // the copy's end needs.
    const auto shaped_run_at = [&](qsizetype at) -> const long_line_layout::shaped_run* {
        if (at >= in.end) {
            in = layout_.piece_at(at);
            next_run = 0;
        }
        if (!in.runs) return nullptr;
        while (next_run < in.runs->size() && (*in.runs)[next_run].start < at) ++next_run;
        if (next_run < in.runs->size() && (*in.runs)[next_run].start == at) {
            return &(*in.runs)[next_run];
        }
        return nullptr;
    };
    constexpr qsizetype piece = 8192;
    while (position < end && x < right) {
        // A copy of the bytes in view: reading the document again may move its bytes.
        const qsizetype lead = std::min<qsizetype>(position, 2);
        const qsizetype count = std::min(piece, end - position);
        const qsizetype margin =
            std::min<qsizetype>(html_colouring::look_ahead, length - position - count);
        const QByteArray bytes(layout_.read(position - lead, lead + count + margin),
                               lead + count + margin);
        const char* data = bytes.constData() + lead;
        qsizetype i = 0;
        while (i < count && x < right) {
            if (const auto* shaped = shaped_run_at(position + i)) {
                // A run of 300 bytes at offset 8000 does not fit in 8192, so the copy ends there
                // and the next starts with the run. The state has not been stepped over it yet and
                // still belongs to that position. Each round gets ahead because a run is never
                // longer than a chunk, far less than a copy.
                if (i + shaped->length > count) break;  // whole, in the next copy
                html_colouring::style style = html_colouring::style::text;
                // Every byte is stepped through, though the first alone gives the colour, and also
                // for a run left of the clip: the state must always belong to the byte the walk
                // has reached.
                for (qsizetype b = 0; b < shaped->length; ++b) {
                    const auto s = coloured_ ? html_colouring::step(state, bytes.constData(),
                                                                    lead + i + b, bytes.size())
                                             : html_colouring::style::text;
                    if (b == 0) style = s;
                }
                if (x + shaped->width >= left) {
                    // What is gathered must be drawn before the run, or characters after it would
                    // be added to the same string and drawn in the run's place.
                    flush();
                    paint_run(painter, *shaped, data + i, x + shift, y,
                              html_colouring::colour(style));
                }
                i += shaped->length;
                x += shaped->width;
                continue;
            }
            // The margin counts as readable, so a character that begins before count and ends
            // after it is read whole as far as the margin goes. i then passes count, and the next
            // copy starts behind the character.
            const long_line_layout::glyph g = layout_.glyph_in(data + i, count + margin - i);
            html_colouring::style style = html_colouring::style::text;
            for (int b = 0; b < g.length; ++b) {
                const auto s = coloured_ ? html_colouring::step(state, bytes.constData(),
                                                                lead + i + b, bytes.size())
                                         : html_colouring::style::text;
                if (b == 0) style = s;
            }
            const qsizetype at = position + i;
            i += g.length;
            if (x + g.width < left) {
                x += g.width;
                continue;
            }
            const bool selected = at >= selected_from && at < selected_to;
            const QColor colour = selected ? selected_text : html_colouring::colour(style);
            if (selected) {
                // Filled at once, while the characters wait for flush, so the text lies over its
                // box.
                painter.fillRect(QRectF(x + shift, y, g.width, height), selection_back);
            }
            if (g.over_box) {
                flush();
                eight_bit_characters::draw(painter, layout_.font(),
                                           QRectF(x + shift + 1, y, g.width - 1, height), baseline,
                                           char16_t(g.code), colour, std::nullopt);
            } else if (g.kind == long_line_layout::glyph::character) {
                if (run.isEmpty() || colour != run_colour) {
                    flush();
                    run_x = x;
                    run_colour = colour;
                }
                // A QString holds UTF-16, so a character above U+FFFF takes two units: U+1F600 is
                // added as D83D and DE00.
                if (QChar::requiresSurrogates(g.code)) {
                    run += QChar(QChar::highSurrogate(g.code));
                    run += QChar(QChar::lowSurrogate(g.code));
                } else {
                    run += QChar(char16_t(g.code));
                }
            } else {
                // A tab draws nothing but ends the gathered text as well, since its width is known
                // to the layout and not to drawText.
                flush();
                if (g.kind == long_line_layout::glyph::blob) {
                    // As the widget draws a blob: a box from the top of the line to below the
                    // baseline, its corners cut, the name in it in the paper's colour.
                    const QColor box_colour = selected ? selected_text : QColor(Qt::black);
                    const qreal left = x + shift + 1;
                    const qreal top = y;
                    const qreal width = g.width - 2;
                    const qreal box_height = layout_.ascent() + 1;
                    // The two boxes overlap: one spans the full width without the top and bottom
                    // rows, the other the full height without the outer columns, which leaves the
                    // four corner pixels free.
                    painter.fillRect(QRectF(left, top + 1, width, box_height - 2), box_colour);
                    painter.fillRect(QRectF(left + 1, top, width - 2, box_height), box_colour);
                    painter.setPen(selected ? selection_back : paper);
                    painter.drawText(QPointF(std::round(left + 1), baseline), g.shown);
                }
            }
            x += g.width;
        }
        position += i;
    }
    flush();
    // A selection that runs on past the end of the line shows a blank's width there.
    if (position >= end && selected_from <= end && selected_to > end) {
        // x is the line's end here, because the walk got as far as end and did not stop at the
        // clip's right edge.
        painter.fillRect(QRectF(x + shift, y, layout_.glyph_in(" ", 1).width, height),
                         selection_back);
    }
}

// Draws the text whole, then once more in the selection's text colour, clipped to the selected
// boxes. Drawing the selected part as a string of its own could change how its letters join.
void long_line_view::paint_run(QPainter& painter, const long_line_layout::shaped_run& unshaped,
                               const char* bytes, qreal left, qreal y, const QColor& colour) {
    const long_line_layout::shaped_run& run = layout_.shaped(unshaped);
    // The selected characters' boxes, where the shaped text puts them.
    const qsizetype selected_from = std::min(caret_, anchor_);
    const qsizetype selected_to = std::max(caret_, anchor_);
    QPainterPath selected;
    if (selected_from < run.start + run.length && selected_to > run.start) {
        for (qsizetype i = 0; i < run.length;) {
            // run.x has an entry for each byte boundary, so the next character's start is also the
            // index of this one's end.
            const qsizetype next = i + layout_.glyph_in(bytes + i, run.length - i).length;
            if (run.start + i >= selected_from && run.start + i < selected_to) {
                const qreal a = run.x[size_t(i)];
                const qreal b = run.x[size_t(next)];
                // In right-to-left text a character's end lies left of its start: from 40 to 32
                // the box begins at 32 and is 8 wide.
                const QRectF box(left + std::min(a, b), y, std::abs(b - a), layout_.line_height());
                painter.fillRect(box, selection_back);
                selected.addRect(box);
            }
            i = next;
        }
    }
    const QPointF at(left, y + layout_.ascent());
    painter.setPen(colour);
    painter.drawText(at, run.text);
    if (!selected.isEmpty()) {
        painter.save();
        // Intersected with the clip already set, so nothing outside the area being painted is
        // touched; restore then takes it away for the lines that follow.
        painter.setClipPath(selected, Qt::IntersectClip);
        painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
        painter.drawText(at, run.text);
        painter.restore();
    }
}

// Returning true ends the handling here, so the base class does not pass these events on to its
// own handlers.
bool long_line_view::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint:
            paint(static_cast<QPaintEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::MiddleButton) return true;  // no paste of the X selection
            if (event->type() == QEvent::MouseMove) {
                mouse_move(mouse);
            } else if (event->type() == QEvent::MouseButtonRelease) {
                mouse_release(mouse);
            } else {
                mouse_press(mouse, event->type() == QEvent::MouseButtonDblClick);
            }
            // Called once the mouse event has been handled, so the host sees its outcome.
            host_.check_after_event(event);
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // A notch of the wheel is 120 units, which moves the view three lines, or three line
            // heights sideways. With Shift the two directions are swapped.
            QPoint steps = wheel->angleDelta() / 120;
            if (wheel->modifiers() & Qt::ShiftModifier) steps = QPoint(steps.y(), steps.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - steps.y() * 3);
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                            steps.x() * 3 * int(layout_.line_height()));
            return true;
        }
        case QEvent::ContextMenu:
            host_.show_context_menu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            return QAbstractScrollArea::viewportEvent(event);
    }
}
