#pragma once

// One page's short history of earlier editor states: up to 20 levels over a base level that is
// never brought back, and the states Undo stepped back from, which Redo brings back until the
// page's next change. It says when it changes, so that whatever shows whether Undo and Redo
// are available can pull that from the current page.

#include <QObject>
#include <array>
#include <vector>

#include "text/text_rope.h"

inline constexpr int max_undo_depth = 20;  // levels 1..20 of a page's history

class page_history : public QObject {
    Q_OBJECT

  public:
    struct redo_state {
        text_rope text;
        qsizetype caret = 0;
    };

    // The number of levels held, the base level included: Undo has something to bring back
    // while it is above 1.
    int undo_depth() const { return undo_depth_; }
    const text_rope& undo_text(int level) const { return undo_text_[size_t(level)]; }
    qsizetype undo_caret(int level) const { return undo_caret_[size_t(level)]; }
    // The latest last; never more than the levels Undo went down, so at most 19.
    const std::vector<redo_state>& redo_states() const { return redo_states_; }

    bool can_undo() const { return undo_depth_ > 1; }
    bool can_redo() const { return !redo_states_.empty(); }

    // A new top level holding text and caret; at the limit the oldest level goes.
    void push_level(const text_rope& text, qsizetype caret);
    // Undo: keeps the state it steps back from (current) for Redo and returns the top level,
    // which stays in place as the state before the one Redo would bring back.
    redo_state step_back(redo_state current);
    // Redo: the latest state Undo stepped back from, the level below it counting again.
    redo_state step_forward();
    void forget_redo();
    // Back to the base level alone, with nothing to redo: a page that starts empty.
    void clear();
    // The same without a word: New leaves the Undo entry as it was, and an Undo right after
    // it changes nothing and disables the entry.
    void clear_silently();

  signals:
    void changed();

  private:
    int undo_depth_ = 1;
    std::array<text_rope, max_undo_depth + 1> undo_text_;
    std::array<qsizetype, max_undo_depth + 1> undo_caret_{};
    std::vector<redo_state> redo_states_;
};
