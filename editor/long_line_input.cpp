/*
 * Turns keys and mouse events into a new caret and anchor for the long-line view. The const
 * helpers only compute a target position from the layout's bytes; key_press and the mouse handlers
 * choose one and apply it through move_caret or set_selection, so the text itself is never changed
 * here. The mouse handlers share state from press to release: the click count, the unit first
 * clicked, and whether the press began a selection or may become a drag. Positions are byte
 * offsets, and on UTF-8 pages the single steps move by whole characters.
 */
#include "editor/long_line_view.h"

// The long-line view's caret keys and mouse: the caret steps, word moves, paragraphs, clicks,
// double and triple clicks, drags and the drag of the selection out as a copy, as the widget's
// view makes them.

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "text/page_format.h"
#include "text/text_codec.h"

namespace {

// Word moves and double clicks treat neighbouring bytes of one class as one run.
enum class char_class { blank, line_end, word, punctuation };

// The classes the widget's word moves and double clicks go by.
char_class class_of(unsigned char c) {
    if (c == '\r' || c == '\n') return char_class::line_end;
    if (c < 0x20 || c == ' ') return char_class::blank;
    // Every byte of a multi-byte UTF-8 character is 0x80 or above and so counts as word. That is
    // why the run loops below may step byte by byte and still never stop inside a character.
    if (c >= 0x80 || std::isalnum(c) || c == '_') return char_class::word;
    return char_class::punctuation;
}

// The kinds of character the word-part moves (Ctrl+/ and Ctrl+\) go by, as the widget's.
bool is_lower(int c) {
    return c >= 'a' && c <= 'z';
}
bool is_upper(int c) {
    return c >= 'A' && c <= 'Z';
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
bool is_punctuation(int c) {
    // The range test comes first because std::ispunct is applied to ASCII only. An underscore
    // passes too; the word-part moves skip separators before they get here, so it matters only
    // inside a run begun by another mark.
    return c < 0x80 && std::ispunct(c);
}
bool is_space(int c) {
    // Unlike char_class::blank this takes in line ends, so a word-part move crosses them together
    // with the blanks around them.
    return c == ' ' || (c >= 0x09 && c <= 0x0d);
}
bool is_part_separator(int c) {
    return c == '_';
}

}  // namespace

// Gives 0 outside the text. No class test accepts 0, so a run ends at the text's end by itself. On
// a UTF-8 page this is the character's first byte, enough to tell ASCII from the rest.
int long_line_view::character_after(qsizetype position) const {
    if (position < 0 || position >= layout_.length()) return 0;
    return static_cast<unsigned char>(*layout_.read(position, 1));
}

// Steps over one character, and over the two bytes of a CR LF pair one at a time, unlike
// next_position. A UTF-8 character has at most 4 bytes, so no more are read.
qsizetype long_line_view::after_character(qsizetype position) const {
    const qsizetype length = layout_.length();
    if (position >= length) return length;
    if (!layout_.utf8()) return position + 1;
    const qsizetype available = std::min<qsizetype>(4, length - position);
    return position +
           page_format::utf8_step_length(layout_.read(position, available), available, 0);
}

// The mirror of after_character: reads up to 4 bytes before position and looks for the start of
// the character that holds the last of them.
qsizetype long_line_view::before_character(qsizetype position) const {
    if (position <= 0) return 0;
    if (!layout_.utf8()) return position - 1;
    const qsizetype from = std::max<qsizetype>(0, position - 4);
    return from + page_format::utf8_character_start(layout_.read(from, position - from),
                                                    position - from, position - from - 1);
}

// Skips separators, then the run before them. In "fooBar" the caret goes from 6 to 3, as a capital
// before small letters belongs to their part, and then to 0. In "foo_bar" it goes from 4 to 0.
qsizetype long_line_view::word_part_left(qsizetype position) const {
    if (position <= 0) return position;
    const auto at = [this](qsizetype p) { return character_after(p); };
    position = before_character(position);
    if (is_part_separator(at(position))) {
        while (position > 0 && is_part_separator(at(position)))
            position = before_character(position);
    }
    if (position <= 0) return position;
    const int start = at(position);
    position = before_character(position);
    // The loop stops on the first character outside the run, or at 0. Only in the first case must
    // it step forward again: "a12" from 3 stops on the "a" and returns 1, while "12" from 2 stays
    // at 0.
    const auto back_over = [&](auto same) {
        while (position > 0 && same(at(position))) position = before_character(position);
        if (!same(at(position))) position = after_character(position);
    };
    if (is_lower(start)) {
        while (position > 0 && is_lower(at(position))) position = before_character(position);
        // A capital here begins the part and is kept; anything else but a small letter lies
        // outside it.
        if (!is_upper(at(position)) && !is_lower(at(position)))
            position = after_character(position);
    } else if (is_upper(start)) {
        back_over(is_upper);
    } else if (is_digit(start)) {
        back_over(is_digit);
    } else if (is_punctuation(start)) {
        back_over(is_punctuation);
    } else if (is_space(start)) {
        back_over(is_space);
    } else if (start >= 0x80) {
        back_over([](int c) { return c >= 0x80; });
    } else {
        // A character of no class, such as a control byte, is a part by itself: this takes back
        // the extra step made above.
        position = after_character(position);
    }
    return position;
}

// Skips separators, then one part: "foo_bar" goes from 3 to 7. At the end of the text the
// character reads as 0, and the last branch leaves the position at the length.
qsizetype long_line_view::word_part_right(qsizetype position) const {
    const qsizetype length = layout_.length();
    const auto at = [this](qsizetype p) { return character_after(p); };
    int start = at(position);
    if (is_part_separator(start)) {
        while (position < length && is_part_separator(at(position)))
            position = after_character(position);
        start = at(position);
    }
    const auto over = [&](auto same) {
        while (position < length && same(at(position))) position = after_character(position);
    };
    if (start >= 0x80) {
        over([](int c) { return c >= 0x80; });
    } else if (is_lower(start)) {
        over(is_lower);
    } else if (is_upper(start)) {
        // One capital followed by a small letter starts a capitalised word: "Page" is crossed
        // whole.
        if (is_lower(at(after_character(position)))) {
            position = after_character(position);
            over(is_lower);
        } else {
            over(is_upper);
        }
        // A run of capitals takes one too many when a capitalised word follows. In "HTMLPage" from
        // 0 it stops at 5, on the "a"; the "P" belongs to the next part, so the result is 4.
        if (is_lower(at(position)) && is_upper(at(before_character(position)))) {
            position = before_character(position);
        }
    } else if (is_digit(start)) {
        over(is_digit);
    } else if (is_punctuation(start)) {
        over(is_punctuation);
    } else if (is_space(start)) {
        over(is_space);
    } else {
        position = after_character(position);
    }
    return position;
}

// Caret steps.

qsizetype long_line_view::next_position(qsizetype position) const {
    const qsizetype length = layout_.length();
    if (position >= length) return length;
    const qsizetype available = std::min<qsizetype>(4, length - position);
    const char* p = layout_.read(position, available);
    // A CR LF pair is one step, so the arrow keys never leave the caret between its two bytes.
    // This holds for both encodings and is tested before them.
    if (available >= 2 && p[0] == '\r' && p[1] == '\n') return position + 2;
    if (!layout_.utf8()) return position + 1;
    return position + page_format::utf8_step_length(p, available, 0);
}

qsizetype long_line_view::previous_position(qsizetype position) const {
    if (position <= 0) return 0;
    const qsizetype from = std::max<qsizetype>(0, position - 4);
    const char* p = layout_.read(from, position - from);
    const qsizetype count = position - from;
    // The same pair seen from behind; the count test keeps a lone byte at the start of the text
    // from being read as a pair.
    if (count >= 2 && p[count - 2] == '\r' && p[count - 1] == '\n') return position - 2;
    if (!layout_.utf8()) return position - 1;
    return from + page_format::utf8_character_start(p, count, count - 1);
}

// In "foo  bar" the caret goes from 8 to 5, then over both blanks and the word to 0.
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

// The run comes first here and the blanks after it, so the caret lands where the next run begins:
// in "foo  bar" from 0 over 3 to 5. Line ends are a class of their own, so a move from a word
// stops before them.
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
    // Home toggles. With two blanks before the text, it goes from 4 to 2, from 2 to 0, and from 0
    // back to 2.
    return position == text_start ? start : text_start;
}

// The run of one class around position, kept within its line. A double click on blanks or
// punctuation selects that run just as it does a word.
std::pair<qsizetype, qsizetype> long_line_view::word_around(qsizetype position) const {
    const qsizetype length = layout_.length();
    if (length == 0) return {0, 0};
    const qsizetype line = layout_.line_of(position);
    const qsizetype start = layout_.line_start(line);
    const qsizetype end = layout_.line_end(line);
    if (position >= end && position > start) --position;  // the word before the line end
    // Still at the end after the step back: the line has nothing to select, so the range is empty.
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

// Aims at chosen_x_, not at the caret's present x, so a short line on the way does not pull the
// caret left for good. Past the first or last line it stays on that line.
qsizetype long_line_view::vertical_move(qsizetype position, qsizetype lines) {
    const qsizetype line =
        std::clamp<qsizetype>(layout_.line_of(position) + lines, 0, layout_.line_count() - 1);
    return layout_.position_at_x(line, chosen_x_);
}

void long_line_view::move_caret(qsizetype position, bool extend, bool keep_x) {
    // The x is put back after set_selection, so that a run of vertical moves keeps aiming at the
    // same column. Other moves leave chosen_x_ as set_selection left it.
    const qreal kept = chosen_x_;
    set_selection(extend ? anchor_ : position, position, scrolling::to_caret);
    if (keep_x) chosen_x_ = kept;
}

// An empty line counts as blank too, since the loop then has nothing to look at.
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

// Returns whether the key was a caret key and has been dealt with; false leaves it to the caller.
// Shift keeps the anchor and so extends the selection. The order of the tests matters: the two Alt
// keys come before the line that turns away every other key held with Alt or Meta.
bool long_line_view::key_press(QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers();
    const bool shift = held & Qt::ShiftModifier;
    const bool control = held & Qt::ControlModifier;
    if (held == Qt::AltModifier && event->key() == Qt::Key_Home) {  // the line's very start
        move_caret(layout_.line_start(layout_.line_of(caret_)), false);
        return true;
    }
    if (held == Qt::AltModifier && event->key() == Qt::Key_End) {
        move_caret(layout_.line_end(layout_.line_of(caret_)), false);
        return true;
    }
    if (held & (Qt::AltModifier | Qt::MetaModifier)) return false;
    if (control && (event->key() == Qt::Key_Slash || event->key() == Qt::Key_Backslash)) {
        move_caret(event->key() == Qt::Key_Slash ? word_part_left(caret_) : word_part_right(caret_),
                   shift);
        return true;
    }
    if (control && (event->key() == Qt::Key_BracketLeft || event->key() == Qt::Key_BracketRight)) {
        move_caret(
            event->key() == Qt::Key_BracketLeft ? paragraph_up(caret_) : paragraph_down(caret_),
            shift);
        return true;
    }
    const qsizetype from = std::min(caret_, anchor_);
    const qsizetype to = std::max(caret_, anchor_);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const bool left = event->key() == Qt::Key_Left;
            // Control comes first, so a word move starts from the caret even when there is a
            // selection.
            if (control) {
                move_caret(left ? word_left(caret_) : word_right(caret_), shift);
            } else if (!shift && from != to) {
                // A plain arrow with a selection only drops it: the caret goes to the edge on that
                // side and not one step beyond.
                move_caret(left ? from : to, false);
            } else {
                move_caret(left ? previous_position(caret_) : next_position(caret_), shift);
            }
            return true;
        }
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
            // A page is one line less than the screen shows, so one line stays in view: 30 lines
            // move by 29. At least 1 keeps the key working in a very low window.
            const qsizetype step =
                (event->key() == Qt::Key_PageUp ? -1 : 1) * std::max(1, lines_on_screen() - 1);
            // Scrolling first moves the view by the same number of lines as the caret, so the
            // caret keeps its height on the screen where the text allows it.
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
    // Any button brings the focus here, but only the left one goes on to move the caret.
    editor_->setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // A press counts as repeated when it is flagged as a double click, or when it comes soon
    // enough and within 6 pixels of the last, across and down added together. The second way is
    // what finds a triple click.
    const bool repeated =
        double_click ||
        (last_click_.isValid() && last_click_.elapsed() < QApplication::doubleClickInterval() &&
         (at - last_click_at_).manhattanLength() <= 6);
    // Goes round 1, 2, 3 and back to 1: caret, word, line, caret.
    clicks_ = repeated ? clicks_ % 3 + 1 : 1;
    last_click_.start();
    last_click_at_ = at;
    const qsizetype position = position_at(at);
    const qsizetype from = std::min(caret_, anchor_);
    const qsizetype to = std::max(caret_, anchor_);
    // Cleared at each left press, so that a drag not finished earlier cannot start from this one.
    drag_ready_ = false;
    // The end is exclusive: a press just after the last selected byte places the caret. Shift
    // means extending, so it never starts a drag. The caret is not moved here; mouse_release does
    // that if no drag follows.
    if (clicks_ == 1 && !(event->modifiers() & Qt::ShiftModifier) && from != to &&
        position >= from && position < to) {
        // A press on the selection may become a drag out of it.
        drag_ready_ = true;
        drag_origin_ = at;
        return;
    }
    selecting_ = true;
    if (clicks_ == 1) {
        select_from_ = select_to_ = position;
        move_caret(position, event->modifiers() & Qt::ShiftModifier);
    } else if (clicks_ == 2) {
        // The unit is remembered as well as selected, because mouse_move grows the selection from
        // it.
        std::tie(select_from_, select_to_) = word_around(position);
        set_selection(select_from_, select_to_, scrolling::to_caret);
    } else {
        const qsizetype line = layout_.line_of(position);
        select_from_ = layout_.line_start(line);
        // The line is taken with its line break, up to the start of the next one; the last line
        // has none and ends with the text.
        select_to_ =
            line + 1 < layout_.line_count() ? layout_.line_start(line + 1) : layout_.length();
        set_selection(select_from_, select_to_, scrolling::to_caret);
    }
}

void long_line_view::mouse_move(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (drag_ready_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = at - drag_origin_;
        // A small tremble of the hand is still a click: nothing happens until one direction
        // exceeds the platform's drag distance.
        if (std::abs(moved.x()) <= QApplication::startDragDistance() &&
            std::abs(moved.y()) <= QApplication::startDragDistance()) {
            return;
        }
        // The selection leaves as a copy; it stays selected here.
        drag_ready_ = false;
        auto* data = new QMimeData;
        data->setText(text_codec::to_qstring(host_.selected_bytes(), host_.encoding()));
        auto* drag = new QDrag(this);
        // The drag owns the data from here on.
        drag->setMimeData(data);
        // Waits until the drop is over, which is why drag_ready_ is cleared beforehand: a move
        // arriving meanwhile must not start a second drag. With copy as the only action offered,
        // the target cannot ask for the text to be removed.
        drag->exec(Qt::CopyAction, Qt::CopyAction);
        return;
    }
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    const qsizetype position = position_at(at);
    if (clicks_ == 1) {
        // After a single click the anchor stays where the press put it and the caret follows the
        // mouse.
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
    // Going back, the anchor changes to the far end so that the first unit stays selected. With
    // the word 10..14 first clicked and the mouse over 4..7, the anchor is 14 and the caret 4.
    if (unit_from < select_from_) {
        set_selection(select_to_, unit_from, scrolling::to_caret);
    } else {
        // Going forward over 20..25, the anchor is 10 and the caret 25. The maximum keeps the
        // first unit whole when the unit under the mouse ends before it does.
        set_selection(select_from_, std::max(unit_to, select_to_), scrolling::to_caret);
    }
}

void long_line_view::mouse_release(QMouseEvent* event) {
    // Still ready means the press on the selection never became a drag. It was a plain click after
    // all, so the caret goes there and the selection is dropped.
    if (drag_ready_ && event->button() == Qt::LeftButton) {
        drag_ready_ = false;
        move_caret(position_at(event->position().toPoint()), false);
    }
    selecting_ = false;
}
