#pragma once

// Caret keys on a page the widget wraps. The widget wraps a page's lines as they come into view
// (and, on small pages, all of them in idle time), but its own caret commands first wrap every
// line from the first one it has not wrapped to the end of the page whenever the caret lands at
// or past it: seconds on a page of 10 MB, half a minute on 100 MB, for a single Down. The same
// moves are made here without that:
// - a move that does not depend on how lines wrap (by character, word, part of a word,
//   paragraph or line, or to either end of the page) is run by a second widget that shows the
//   same document unwrapped, and its result is put into the editor;
// - a move by rows on screen (Up, Down, PgUp, PgDn, the start and end of a row) is found from
//   where the widget shows the lines around the caret, which it has wrapped to paint them, the
//   way the widget finds it: the same column, one row or one page of rows away.
// Wrapping the lines that come into view can push the caret out of it (a line above the caret
// takes more rows once wrapped), so after a paint that wrapped lines the caret is brought back
// into view.

#include <memory>

class QsciScintillaBase;

class wrapped_caret {
  public:
    explicit wrapped_caret(QsciScintillaBase* widget);
    ~wrapped_caret();
    wrapped_caret(const wrapped_caret&) = delete;
    wrapped_caret& operator=(const wrapped_caret&) = delete;

    // Runs command (the widget's command bound to a key, a SCI_ message) if it moves the caret
    // or the selection; false for any other command, which the widget runs itself.
    bool run(int command);
    // The caret was put where it has to be seen (a command, Find): kept in view once the lines
    // around it are wrapped.
    void keep_in_view() {
        keep_in_view_ = true;
        rounds_ = 0;
    }
    // After each paint of the widget's view.
    void after_paint();

  private:
    enum class row_move { up, down, page_up, page_down, row_start, row_end };
    void move_on_rows(row_move move, bool extend);
    void run_unwrapped(int command);
    void put(long anchor, long caret);
    long send(unsigned int message, unsigned long w = 0, long l = 0) const;

    QsciScintillaBase* widget_;
    std::unique_ptr<QsciScintillaBase> unwrapped_;  // made at the first move that needs it
    long column_caret_ = -1;                        // where the last move by rows left the caret
    long column_x_ = 0;  // the x that Up and Down keep, from the page's left edge
    bool keep_in_view_ = false;
    int rounds_ = 0;             // scrolls that brought the caret back since it was put
    bool scroll_asked_ = false;  // a scroll to the caret is on its way
};
