#pragma once

// The view of a page whose longest line is longer than the long-line threshold. It covers the
// widget's own view (which it keeps hidden, and which gets no call that lays out a line while
// this view shows the page) and paints only the visible slice of each line, so a typed
// character, a caret move and a repaint cost the same on a line of 10 MB as on one of 100 bytes.
// It reads the bytes and the lines from the page's widget document and never changes them: keys
// that change the text are the editor's, which calls text_changed after each change.
//
// It shows the editor's font at the zoom, and the tag-pair marks. Not yet here (the widget's
// view has them): word wrap and the line-number margin.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <vector>

#include "editor/editor_view.h"
#include "editor/long_line_host.h"
#include "editor/long_line_layout.h"
#include "html/html_colouring.h"
#include "html/tag_structure.h"
#include "text/page_format.h"

class QKeyEvent;
class QMouseEvent;
class QsciScintillaBase;

class long_line_view : public QAbstractScrollArea, public editor_view {
    Q_OBJECT

  public:
    // Shown over editor (the widget whose document it lays out), asking host.
    long_line_view(QsciScintillaBase* editor, long_line_host& host);
    // Its layout, for what it measured (tests).
    const long_line_layout& layout() const { return layout_; }

    // The page's display: its font and encoding, and whether HTML colours are shown.
    void set_display(const QFont& font, bool utf8, bool coloured);
    // Runs a caret, selection or view key; false for a key it does not know.
    bool key_press(QKeyEvent* event);
    // The widest line seen so far sets the horizontal scroll range, as in the widget's view.
    void reset_scroll_width();

    qsizetype caret() const override { return caret_; }
    qsizetype anchor() const override { return anchor_; }
    void set_selection(qsizetype anchor, qsizetype caret, scrolling how) override;
    void show_caret() override;
    // The same, with the caret's line in the middle of the view when it is out of view.
    void show_caret(bool centred);
    scroll_position scroll() const override;
    void set_scroll(scroll_position position) override;
    void text_changed(qsizetype position, qsizetype removed, qsizetype inserted) override;
    void text_replaced() override;
    QRect character_rect(qsizetype position) const override;
    qsizetype position_at(QPoint point) const override;
    QWidget* surface() const override { return viewport(); }

  protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

  Q_SIGNALS:
    // The caret moved to index of line (or the selection changed): the editor tells its
    // listeners, as it does for the widget's view.
    void caret_moved(int line, int index);

  private:
    void paint(class QPaintEvent* event);
    void paint_line(class QPainter& painter, qsizetype line, qreal y, const QRect& clip);
    // A shaped run at left (bytes: its bytes), in colour, its selected characters selected.
    void paint_run(class QPainter& painter, const long_line_layout::shaped_run& run,
                   const char* bytes, qreal left, qreal y, const QColor& colour);
    // The tag-pair marks on line, under its text.
    void paint_marks(class QPainter& painter, qsizetype line, qreal y,
                     const std::vector<tag_structure::range>& marks);
    void mouse_press(QMouseEvent* event, bool double_click);
    void mouse_move(QMouseEvent* event);
    void mouse_release(QMouseEvent* event);
    void update_scroll_bars();
    void restart_blink();
    int lines_on_screen() const;
    qsizetype first_line() const;
    qreal x_offset() const;

    // Caret steps, as the widget's commands make them.
    qsizetype next_position(qsizetype position) const;
    qsizetype previous_position(qsizetype position) const;
    qsizetype word_left(qsizetype position) const;
    qsizetype word_right(qsizetype position) const;
    qsizetype line_home(qsizetype position) const;  // first non-blank, or the line's start
    qsizetype vertical_move(qsizetype position, qsizetype lines);
    // Word parts: runs of lower case, of upper case (with a lower-case run after a capital),
    // digits, punctuation, blanks or other characters; "_" parts them.
    int character_after(qsizetype position) const;  // its first byte
    qsizetype after_character(qsizetype position) const;
    qsizetype before_character(qsizetype position) const;
    qsizetype word_part_left(qsizetype position) const;
    qsizetype word_part_right(qsizetype position) const;
    // Paragraphs are runs of lines that hold more than blanks.
    bool is_blank_line(qsizetype line) const;
    qsizetype paragraph_down(qsizetype position) const;
    qsizetype paragraph_up(qsizetype position) const;
    // Moves the caret (extend: keeps the anchor) and shows it.
    void move_caret(qsizetype position, bool extend, bool keep_x = false);
    // The word, or the run of punctuation or blanks, around position.
    std::pair<qsizetype, qsizetype> word_around(qsizetype position) const;

    QsciScintillaBase* editor_;
    long_line_host& host_;
    long_line_layout layout_;
    html_colouring colouring_;
    bool coloured_ = true;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    qreal chosen_x_ = 0;  // the x vertical moves keep
    qreal scroll_width_ = 1;
    bool caret_shown_ = true;
    QTimer blink_;
    // In idle time the colours are worked out ahead, a slice at a time, so that a jump to the
    // end of the page finds them ready.
    QTimer colour_ahead_;
    qsizetype coloured_until_ = 0;
    // Mouse state: the clicks in a row (1 a character, 2 a word, 3 a line) and a press on the
    // selection, which becomes a drag out once the mouse has moved far enough.
    int clicks_ = 0;
    QElapsedTimer last_click_;
    QPoint last_click_at_;
    bool selecting_ = false;
    qsizetype select_from_ = 0;  // the start of the word or line the selection began on
    qsizetype select_to_ = 0;
    bool drag_ready_ = false;
    QPoint drag_origin_;
};
