/*
 * Shows the editor's text for pages with long lines, painting only what is in view, and handles
 * the caret, the selection, keys, mouse and wheel itself. Positions are byte offsets into the
 * page: layout_ converts between them, lines and x, and colouring_ gets its bytes through layout_.
 * The selection runs between anchor_ and caret_ in either order, and caret moves by key or mouse
 * end in set_selection(), which informs the editor. After an edit, text_changed() or
 * text_replaced() must run before the view is used again, because they bring layout, colours,
 * caret and scroll bars back in step with the text.
 */
#include "core/long_line_view.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <limits>

#include "core/page_editor.h"
#include "core/text_codec.h"

namespace {

// The widget's view leaves a pixel between its edge and the text.
constexpr qreal left_margin = 1;
// How close the caret may come to the left or right edge before the view scrolls.
constexpr qreal caret_slop = 50;
const QColor paper(255, 255, 192);
const QColor selection_back(0, 0, 128);

enum class char_class { blank, line_end, word, punctuation };

// The classes the widget's word moves and double clicks go by.
char_class class_of(unsigned char c) {
    // CR and LF are below 0x20 as well, so they have to be tested before the blanks; otherwise
    // word moves would run across line breaks.
    if (c == '\r' || c == '\n') return char_class::line_end;
    if (c < 0x20 || c == ' ') return char_class::blank;
    // Bytes from 0x80 up count as word bytes, so the byte-by-byte word loops never stop inside a
    // UTF-8 character. The unsigned parameter also keeps the isalnum() call within its allowed
    // range.
    if (c >= 0x80 || std::isalnum(c) || c == '_') return char_class::word;
    return char_class::punctuation;
}

}  // namespace

long_line_view::long_line_view(page_editor* editor)
    : QAbstractScrollArea(editor),
      editor_(editor),
      layout_(editor),
      colouring_(
          [this](qsizetype position, qsizetype length) { return layout_.read(position, length); }) {
    // Neither the frame nor the viewport takes the focus: it stays with the editor, whose
    // hasFocus() decides whether the caret is drawn.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt does not erase the viewport before painting, so paint() must cover the whole clip itself,
    // which it does by filling it with the paper colour first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_InputMethodEnabled, false);
    setFrameShape(editor->frameShape());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    blink_.setInterval(500);
    // Only the caret's own rectangle is repainted, a pixel wider on both sides, so a blink does
    // not redraw the page.
    connect(&blink_, &QTimer::timeout, this, [this] {
        caret_shown_ = !caret_shown_;
        viewport()->update(character_rect(caret_).adjusted(-1, 0, 1, 0));
    });
    blink_.start();
    // A zero interval fires whenever the event loop has nothing else to do. Each tick colours one
    // slice, so a large page is worked through without blocking input.
    colour_ahead_.setInterval(0);
    connect(&colour_ahead_, &QTimer::timeout, this, [this] {
        constexpr qsizetype slice = 1024 * 1024;  // a few milliseconds
        const qsizetype length = layout_.length();
        // The timer stops itself when there is nothing to do or the view is hidden. set_display(),
        // text_changed() and text_replaced() start it again.
        if (!coloured_ || !isVisible() || coloured_until_ >= length) {
            colour_ahead_.stop();
            return;
        }
        coloured_until_ = std::min(length, coloured_until_ + slice);
        // The returned state is dropped on purpose; the call is made for the checkpoints it leaves
        // behind, so that painting far down the page finds one nearby.
        colouring_.state_at(coloured_until_, length);
    });
}

void long_line_view::set_display(const QFont& font, bool utf8, bool coloured) {
    if (font != layout_.font()) layout_.set_font(font);
    layout_.set_utf8(utf8);
    coloured_ = coloured;
    // Starting the timer with everything already coloured costs one tick, which stops it again.
    if (coloured_) colour_ahead_.start();
    viewport()->update();
}

// The widest line is not measured up front. The width starts over at 1 and grows as paint() and
// show_caret() meet wider lines.
void long_line_view::reset_scroll_width() {
    scroll_width_ = 1;
    update_scroll_bars();
}

// Counts whole lines only, so a line cut off at the bottom is not included. The minimum of 1 keeps
// page steps and ranges usable in a very low window.
int long_line_view::lines_on_screen() const {
    return std::max(1, int(viewport()->height() / layout_.line_height()));
}

// The vertical bar counts lines, the horizontal one pixels.
qsizetype long_line_view::first_line() const {
    return verticalScrollBar()->value();
}

qreal long_line_view::x_offset() const {
    return horizontalScrollBar()->value();
}

void long_line_view::update_scroll_bars() {
    const qsizetype lines = layout_.line_count();
    // The last value puts the last line at the bottom: 100 lines with 30 on screen give a range of
    // 0 to 70.
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, lines - lines_on_screen())));
    verticalScrollBar()->setPageStep(lines_on_screen());
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    // A scroll bar counts in int: a line wider than that (a few hundred MB) scrolls as far.
    const qreal widest = std::min<qreal>(scroll_width_, std::numeric_limits<int>::max() / 2);
    // The view may scroll until the widest line ends in its middle: with a width of 1000 and a
    // viewport of 400 the maximum is 800, which leaves 200 pixels of text in view.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(widest)) - width / 2));
    horizontalScrollBar()->setPageStep(std::max(1, width));
    horizontalScrollBar()->setSingleStep(int(std::max<qreal>(1, layout_.line_height())));
}

void long_line_view::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_bars();
}

// Nothing is shifted on the screen; the viewport is repainted, and paint() reads the new bar
// values.
void long_line_view::scrollContentsBy(int, int) {
    viewport()->update();
}

// The caret shows at once and stays for a full interval, so it remains visible while it is being
// moved.
void long_line_view::restart_blink() {
    caret_shown_ = true;
    blink_.start();
}

// anchor is the end that stays and caret the end that moves; either may be the greater, and equal
// values mean no selection. Both are clamped to the page. The signal goes out on each call, even
// if nothing changed.
void long_line_view::set_selection(qsizetype anchor, qsizetype caret, scrolling how) {
    const qsizetype length = layout_.length();
    anchor_ = std::clamp<qsizetype>(anchor, 0, length);
    caret_ = std::clamp<qsizetype>(caret, 0, length);
    // Each new caret position sets the column for later vertical moves. move_caret() puts the old
    // one back when the move itself was vertical.
    chosen_x_ = layout_.x_of(caret_);
    restart_blink();
    if (how == scrolling::to_caret) show_caret();
    viewport()->update();
    emit editor_->selection_moved();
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
    // The range has to grow before the value is set, since a scroll bar cuts a value down to its
    // current maximum.
    scroll_width_ = std::max(scroll_width_, x + caret_slop);
    update_scroll_bars();
    const qreal width = viewport()->width();
    // In a narrow view the margin shrinks to a third of the width, so the left and right margins
    // cannot overlap: a width of 90 gives 30.
    const qreal slop = std::min(caret_slop, width / 3);
    if (x < x_offset() + slop) {
        horizontalScrollBar()->setValue(
            int(std::clamp<qreal>(x - slop, 0, horizontalScrollBar()->maximum())));
    } else if (x > x_offset() + width - slop) {
        horizontalScrollBar()->setValue(
            int(std::clamp<qreal>(x - width + slop, 0, horizontalScrollBar()->maximum())));
    }
}

void long_line_view::text_changed(qsizetype position, qsizetype removed, qsizetype inserted) {
    // The layout learns of the change first, because the scroll bars updated below depend on its
    // new line count.
    layout_.text_changed(position, removed, inserted);
    colouring_.changed(position, removed, inserted);
    // Colours before the change still hold, so colouring ahead resumes at the change and not at
    // the start of the page.
    coloured_until_ = std::min(coloured_until_, position);
    colour_ahead_.start();
    // Keeps a position on the same text. With 5 bytes removed at 10 and 2 inserted, 20 becomes 17,
    // 12 falls back to 10 and 8 stays. A caret standing exactly where text is inserted ends up
    // behind it.
    const auto follow = [&](qsizetype p) {
        if (p >= position + removed) return p + inserted - removed;
        return p > position ? position : p;
    };
    caret_ = follow(caret_);
    anchor_ = follow(anchor_);
    update_scroll_bars();
    viewport()->update();
}

// For a wholly new text: no old position, checkpoint or width applies, so all of them go back to
// the start.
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

// In viewport coordinates, and outside the viewport when the position is scrolled away. At the end
// of a line there is no glyph to measure, so the width is 1. Fractions are rounded outwards, so
// that a repaint covers the whole character.
QRect long_line_view::character_rect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, layout_.length());
    const qsizetype line = layout_.line_of(position);
    const qreal x = layout_.x_of(position) - x_offset() + left_margin;
    const qreal y = qreal(line - first_line()) * layout_.line_height();
    const qreal width = position < layout_.line_end(line) ? layout_.glyph_at(position).width : 1;
    return QRectF(x, y, std::max<qreal>(width, 1), layout_.line_height()).toAlignedRect();
}

qsizetype long_line_view::position_at(QPoint point) const {
    // floor() matters for points above the viewport, met while dragging: y = -5 with a line height
    // of 16 gives the line above the first, where a plain cast would give the first line itself.
    // The clamp keeps the result on a real line.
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
    painter.setFont(layout_.font());
    const qreal height = layout_.line_height();
    // Only lines touched by the clip are painted, so a caret blink costs one line or so and not
    // the whole view.
    const qsizetype first = first_line() + qsizetype(clip.top() / height);
    const qsizetype last =
        std::min(layout_.line_count() - 1, first_line() + qsizetype(clip.bottom() / height));
    const qreal widest = scroll_width_;
    for (qsizetype line = first; line <= last; ++line) {
        paint_line(painter, line, qreal(line - first_line()) * height, clip);
        scroll_width_ = std::max(scroll_width_, layout_.line_width(line) + caret_slop);
    }
    if (scroll_width_ > widest) {
        // The horizontal range grows to the widest line shown, after the paint.
        QMetaObject::invokeMethod(this, &long_line_view::update_scroll_bars, Qt::QueuedConnection);
    }
    // The caret comes last so that neither text nor selection covers it.
    if (caret_shown_ && editor_->hasFocus()) {
        const QRect box = character_rect(caret_);
        painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), Qt::black);
    }
}

// Walks the line glyph by glyph, from a start near the left edge of the clip to its right edge.
// Neighbouring characters of one colour are gathered in run and drawn with a single call; anything
// else that has to be drawn ends the run first.
void long_line_view::paint_line(QPainter& painter, qsizetype line, qreal y, const QRect& clip) {
    const qsizetype end = layout_.line_end(line);
    // left and right are measured from the start of the line, and shift turns such an x back into
    // a viewport x. Scrolled by 100, the viewport's pixel 0 is line x 99, and 99 + 1 - 100 gives 0
    // again.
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
    // The state must belong to exactly the byte the walk starts at, because step() carries it on
    // from there byte by byte.
    if (coloured_) state = colouring_.state_at(position, length);

    QString run;
    qreal run_x = 0;
    QColor run_colour;
    // run_x is the x of the run's first character, and drawText() places the rest.
    const auto flush = [&] {
        if (run.isEmpty()) return;
        painter.setPen(run_colour);
        painter.drawText(QPointF(run_x + shift, baseline), run);
        run.clear();
    };
    constexpr qsizetype piece = 8192;
    while (position < end && x < right) {
        // A copy of the bytes in view: reading the document again may move its bytes.
        const qsizetype lead = std::min<qsizetype>(position, 2);
        // The line is read in pieces, so even one of many megabytes needs only a small copy at a
        // time. Up to two bytes before the piece and look_ahead bytes after it come along, so that
        // step() sees the same neighbours at a piece's edge as in its middle. Both shrink at the
        // ends of the page: at position 1 the lead is 1.
        const qsizetype count = std::min(piece, end - position);
        const qsizetype margin =
            std::min<qsizetype>(html_colouring::look_ahead, length - position - count);
        const QByteArray bytes(layout_.read(position - lead, lead + count + margin),
                               lead + count + margin);
        const char* data = bytes.constData() + lead;
        qsizetype i = 0;
        while (i < count && x < right) {
            // The margin is offered too, so a character that straddles the end of the piece is
            // still seen whole.
            const long_line_layout::glyph g = layout_.glyph_in(data + i, count + margin - i);
            html_colouring::style style = html_colouring::style::text;
            // The state has to pass over each byte, also for glyphs left of the clip that are
            // skipped below; otherwise the colours after them would be wrong. A glyph is drawn in
            // the colour of its first byte.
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
            // The selection includes its first byte and excludes its last position, so a caret at
            // the end of a word does not select the glyph after it.
            const bool selected = at >= selected_from && at < selected_to;
            const QColor colour = selected ? selected_text : html_colouring::colour(style);
            if (selected) {
                // The background is painted at once and the text only when the run is flushed, so
                // the text lies on top.
                painter.fillRect(QRectF(x + shift, y, g.width, height), selection_back);
            }
            if (g.kind == long_line_layout::glyph::character) {
                if (run.isEmpty() || colour != run_colour) {
                    flush();
                    run_x = x;
                    run_colour = colour;
                }
                // drawText() takes UTF-16, where a code above U+FFFF needs two units: U+1F600
                // becomes D83D and DE00.
                if (QChar::requiresSurrogates(g.code)) {
                    run += QChar(QChar::highSurrogate(g.code));
                    run += QChar(QChar::lowSurrogate(g.code));
                } else {
                    run += QChar(char16_t(g.code));
                }
            } else {
                // The text gathered so far is drawn before a glyph that is not a character. A blob
                // gets a box with its shown text, inset by a pixel so that neighbours stay apart;
                // other kinds only take up their width.
                flush();
                if (g.kind == long_line_layout::glyph::blob) {
                    const QRectF box(x + shift + 1, y + 1, g.width - 2, height - 2);
                    painter.fillRect(box, selected ? selected_text : QColor(Qt::black));
                    painter.setPen(selected ? selection_back : paper);
                    painter.drawText(box, Qt::AlignCenter, g.shown);
                }
            }
            x += g.width;
        }
        // i can exceed count when the last glyph reached into the margin, and the next piece then
        // starts behind that glyph.
        position += i;
    }
    // The last run has no colour change after it to draw it.
    flush();
    // A selection that runs on past the end of the line shows a blank's width there.
    if (position >= end && selected_from <= end && selected_to > end) {
        painter.fillRect(QRectF(x + shift, y, layout_.glyph_in(" ", 1).width, height),
                         selection_back);
    }
}

// Caret steps.

qsizetype long_line_view::next_position(qsizetype position) const {
    // A CR LF pair is one step, so the caret never comes to rest between its bytes by this move.
    // Four bytes are enough to hold any UTF-8 character; on other pages each byte is a step.
    const qsizetype length = layout_.length();
    if (position >= length) return length;
    const qsizetype available = std::min<qsizetype>(4, length - position);
    const char* p = layout_.read(position, available);
    if (available >= 2 && p[0] == '\r' && p[1] == '\n') return position + 2;
    if (!layout_.utf8()) return position + 1;
    return position + page_format::utf8_step_length(p, available, 0);
}

qsizetype long_line_view::previous_position(qsizetype position) const {
    if (position <= 0) return 0;
    const qsizetype from = std::max<qsizetype>(0, position - 4);
    const char* p = layout_.read(from, position - from);
    const qsizetype count = position - from;
    if (count >= 2 && p[count - 2] == '\r' && p[count - 1] == '\n') return position - 2;
    if (!layout_.utf8()) return position - 1;
    // The start is found within the bytes just read and then shifted by from. For a two-byte
    // character at 10 and 11 and a position of 12, from is 8, the last byte has index 3, the start
    // has index 2, and the result is 10.
    return from + page_format::utf8_character_start(p, count, count - 1);
}

// In "foo  bar" with the caret at 5, the blanks take it to 3 and the word to 0. A line end is a
// class of its own, so the move stops at line breaks. class_before() reads the byte at p - 1,
// which is why the loops test for position > 0 first.
qsizetype long_line_view::word_left(qsizetype position) const {
    // Blanks before the caret, then the run of one class before them.
    const auto class_before = [&](qsizetype p) {
        return class_of(static_cast<unsigned char>(*layout_.read(p - 1, 1)));
    };
    while (position > 0 && class_before(position) == char_class::blank) --position;
    if (position > 0) {
        const char_class run = class_before(position);
        while (position > 0 && class_before(position) == run) --position;
    }
    return position;
}

// Runs in the opposite order to word_left(), the current run first and then the blanks, so it
// lands on the start of the next word: in "foo  bar" from 0 over 3 to 5.
qsizetype long_line_view::word_right(qsizetype position) const {
    const qsizetype length = layout_.length();
    const auto class_at = [&](qsizetype p) {
        return class_of(static_cast<unsigned char>(*layout_.read(p, 1)));
    };
    if (position < length) {
        const char_class run = class_at(position);
        while (position < length && class_at(position) == run) ++position;
    }
    while (position < length && class_at(position) == char_class::blank) ++position;
    return position;
}

// Goes to the first character that is not a blank, or to the line's start if the caret is already
// there, so pressing Home again switches between the two. In a line starting at 100 with four
// blanks, 110 leads to 104, then 100, then 104.
qsizetype long_line_view::line_home(qsizetype position) const {
    const qsizetype line = layout_.line_of(position);
    const qsizetype start = layout_.line_start(line);
    const qsizetype end = layout_.line_end(line);
    qsizetype text_start = start;
    while (text_start < end) {
        const char c = *layout_.read(text_start, 1);
        if (c != ' ' && c != '\t') break;
        ++text_start;
    }
    return position == text_start ? start : text_start;
}

// The run of one class around the position, kept within its line. An empty line or page gives an
// empty range.
std::pair<qsizetype, qsizetype> long_line_view::word_around(qsizetype position) const {
    const qsizetype length = layout_.length();
    if (length == 0) return {0, 0};
    const qsizetype line = layout_.line_of(position);
    const qsizetype start = layout_.line_start(line);
    const qsizetype end = layout_.line_end(line);
    if (position >= end && position > start) --position;  // the word before the line end
    if (position >= end) return {position, position};
    const auto class_at = [&](qsizetype p) {
        return class_of(static_cast<unsigned char>(*layout_.read(p, 1)));
    };
    const char_class run = class_at(position);
    qsizetype from = position;
    qsizetype to = position;
    while (from > start && class_at(from - 1) == run) --from;
    while (to < end && class_at(to) == run) ++to;
    return {from, to};
}

// Aims at the remembered x and not at the caret's own, so moving through a short line does not
// lose the column. Past the first or last line the move stays on that line.
qsizetype long_line_view::vertical_move(qsizetype position, qsizetype lines) {
    const qsizetype line =
        std::clamp<qsizetype>(layout_.line_of(position) + lines, 0, layout_.line_count() - 1);
    return layout_.position_at_x(line, chosen_x_);
}

// With extend the anchor stays and the selection grows or shrinks; without it both ends meet at
// position. keep_x is for vertical moves, whose column set_selection() would otherwise overwrite.
void long_line_view::move_caret(qsizetype position, bool extend, bool keep_x) {
    const qreal kept = chosen_x_;
    set_selection(extend ? anchor_ : position, position, scrolling::to_caret);
    if (keep_x) chosen_x_ = kept;
}

// A line without any bytes counts as blank as well.
bool long_line_view::is_blank_line(qsizetype line) const {
    const qsizetype end = layout_.line_end(line);
    for (qsizetype at = layout_.line_start(line); at < end; ++at) {
        const char c = *layout_.read(at, 1);
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

qsizetype long_line_view::paragraph_down(qsizetype position) const {
    const qsizetype lines = layout_.line_count();
    qsizetype line = layout_.line_of(position);
    while (line < lines && !is_blank_line(line)) ++line;
    while (line < lines && is_blank_line(line)) ++line;
    return line < lines ? layout_.line_start(line) : layout_.line_end(lines - 1);
}

qsizetype long_line_view::paragraph_up(qsizetype position) const {
    qsizetype line = layout_.line_of(position) - 1;
    while (line >= 0 && is_blank_line(line)) --line;
    while (line >= 0 && !is_blank_line(line)) --line;
    return layout_.line_start(line + 1);
}

// Returns whether the key was used here; a false leaves it to the caller.
bool long_line_view::key_press(QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers();
    const bool shift = held & Qt::ShiftModifier;
    const bool control = held & Qt::ControlModifier;
    // The two Alt combinations have to come before the test that turns Alt away. They need Alt
    // alone: with Shift held as well the key is refused.
    if (held == Qt::AltModifier && event->key() == Qt::Key_Home) {  // the line's very start
        move_caret(layout_.line_start(layout_.line_of(caret_)), false);
        return true;
    }
    if (held == Qt::AltModifier && event->key() == Qt::Key_End) {
        move_caret(layout_.line_end(layout_.line_of(caret_)), false);
        return true;
    }
    if (held & (Qt::AltModifier | Qt::MetaModifier)) return false;
    if (control && (event->key() == Qt::Key_BracketLeft || event->key() == Qt::Key_BracketRight)) {
        move_caret(
            event->key() == Qt::Key_BracketLeft ? paragraph_up(caret_) : paragraph_down(caret_),
            shift);
        return true;
    }
    const qsizetype from = std::min(caret_, anchor_);
    const qsizetype to = std::max(caret_, anchor_);
    switch (event->key()) {
        // Without Shift, a selection collapses to the end the arrow points to, and the caret takes
        // no further step.
        case Qt::Key_Left:
            if (control) {
                move_caret(word_left(caret_), shift);
            } else if (!shift && from != to) {
                move_caret(from, false);
            } else {
                move_caret(previous_position(caret_), shift);
            }
            return true;
        case Qt::Key_Right:
            if (control) {
                move_caret(word_right(caret_), shift);
            } else if (!shift && from != to) {
                move_caret(to, false);
            } else {
                move_caret(next_position(caret_), shift);
            }
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const qsizetype step = event->key() == Qt::Key_Up ? -1 : 1;
            if (control) {  // the view scrolls by a line, the caret stays
                verticalScrollBar()->setValue(int(first_line() + step));
                return true;
            }
            move_caret(vertical_move(caret_, step), shift, true);
            return true;
        }
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // A page is one line less than the screen, so a line of the old view stays visible: 30
            // lines on screen move by 29.
            const qsizetype step =
                (event->key() == Qt::Key_PageUp ? -1 : 1) * std::max(1, lines_on_screen() - 1);
            // The view scrolls before the caret moves by the same number of lines, so the caret
            // keeps its height on the screen unless an end of the text is reached.
            verticalScrollBar()->setValue(int(first_line() + step));
            move_caret(vertical_move(caret_, step), shift, true);
            return true;
        }
        case Qt::Key_Home:
            move_caret(control ? 0 : line_home(caret_), shift);
            return true;
        case Qt::Key_End:
            move_caret(control ? layout_.length() : layout_.line_end(layout_.line_of(caret_)),
                       shift);
            return true;
        default:
            return false;
    }
}

// The mouse.

void long_line_view::mouse_press(QMouseEvent* event, bool double_click) {
    editor_->setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // Qt reports the third press of a triple click as an ordinary one, so time and distance since
    // the last press decide too.
    const bool repeated =
        double_click ||
        (last_click_.isValid() && last_click_.elapsed() < QApplication::doubleClickInterval() &&
         (at - last_click_at_).manhattanLength() <= 6);
    // Counts 1, 2, 3 and then 1 again, for caret, word and line.
    clicks_ = repeated ? clicks_ % 3 + 1 : 1;
    last_click_.start();
    last_click_at_ = at;
    const qsizetype position = position_at(at);
    const qsizetype from = std::min(caret_, anchor_);
    const qsizetype to = std::max(caret_, anchor_);
    drag_ready_ = false;
    if (clicks_ == 1 && !(event->modifiers() & Qt::ShiftModifier) && from != to &&
        position >= from && position < to) {
        // A press on the selection may become a drag out of it.
        drag_ready_ = true;
        drag_origin_ = at;
        // The selection is left alone for now. If no drag follows, mouse_release() puts the caret
        // at the click and so ends the selection.
        return;
    }
    selecting_ = true;
    if (clicks_ == 1) {
        // The unit first clicked is remembered, since mouse_move() grows the selection from it.
        select_from_ = select_to_ = position;
        move_caret(position, event->modifiers() & Qt::ShiftModifier);
    } else if (clicks_ == 2) {
        std::tie(select_from_, select_to_) = word_around(position);
        set_selection(select_from_, select_to_, scrolling::to_caret);
    } else {
        const qsizetype line = layout_.line_of(position);
        select_from_ = layout_.line_start(line);
        // The line is selected with its line break, up to the start of the next line; the last
        // line runs to the end of the text.
        select_to_ =
            line + 1 < layout_.line_count() ? layout_.line_start(line + 1) : layout_.length();
        set_selection(select_from_, select_to_, scrolling::to_caret);
    }
}

void long_line_view::mouse_move(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (drag_ready_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = at - drag_origin_;
        // Small movements within Qt's drag distance still count as a click.
        if (std::abs(moved.x()) <= QApplication::startDragDistance() &&
            std::abs(moved.y()) <= QApplication::startDragDistance()) {
            return;
        }
        // The selection leaves as a copy; it stays selected here.
        drag_ready_ = false;
        auto* data = new QMimeData;
        data->setText(text_codec::to_qstring(editor_->selected_bytes()));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // Only copying is offered, so a target cannot ask for a move that would delete the text
        // here. The drag object owns the data, and Qt deletes the drag itself once it is over.
        drag->exec(Qt::CopyAction, Qt::CopyAction);
        return;
    }
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    const qsizetype position = position_at(at);
    if (clicks_ == 1) {
        move_caret(position, true);
        return;
    }
    // Words or lines: the selection grows by whole units from the one first clicked.
    qsizetype unit_from = position;
    qsizetype unit_to = position;
    if (clicks_ == 2) {
        std::tie(unit_from, unit_to) = word_around(position);
    } else {
        const qsizetype line = layout_.line_of(position);
        unit_from = layout_.line_start(line);
        unit_to = line + 1 < layout_.line_count() ? layout_.line_start(line + 1) : layout_.length();
    }
    // The first unit stays selected in both directions. With a first word of 10 to 15, a pointer
    // over a word at 3 to 7 puts the anchor at 15 and the caret at 3; over one at 20 to 24 the
    // anchor is 10 and the caret 24.
    if (unit_from < select_from_) {
        set_selection(select_to_, unit_from, scrolling::to_caret);
    } else {
        set_selection(select_from_, std::max(unit_to, select_to_), scrolling::to_caret);
    }
}

void long_line_view::mouse_release(QMouseEvent* event) {
    // drag_ready_ is still set only when the press on the selection never became a drag.
    if (drag_ready_ && event->button() == Qt::LeftButton) {
        drag_ready_ = false;
        move_caret(position_at(event->position().toPoint()), false);
    }
    selecting_ = false;
}

// An abstract scroll area receives its viewport's events here, so painting, mouse and wheel are
// handled in one place. True means the event is done with.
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
            editor_->check_after_event(event);
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // A wheel notch is 120 units and moves three lines: a delta of -120 gives a step of
            // -1, which raises the bar's value by 3.
            QPoint steps = wheel->angleDelta() / 120;
            // Shift swaps the axes, so an ordinary wheel scrolls sideways, by three line heights
            // in pixels for each notch.
            if (wheel->modifiers() & Qt::ShiftModifier) steps = QPoint(steps.y(), steps.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - steps.y() * 3);
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                            steps.x() * 3 * int(layout_.line_height()));
            return true;
        }
        case QEvent::ContextMenu:
            editor_->show_context_menu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            return QAbstractScrollArea::viewportEvent(event);
    }
}
