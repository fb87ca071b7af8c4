/*
 * Moves a depth index over fixed slots of texts and carets for Undo, and keeps a separate stack of
 * the states Redo returns.
 */
#include "text/page_history.h"

#include <utility>

void page_history::push_level(const text_rope& text, qsizetype caret) {
    if (undo_depth_ < max_undo_depth) {
        ++undo_depth_;
    } else {
        // Ascending order moves each slot down before it is overwritten: 2 goes to 1, finally 20
        // to 19, freeing 20.
        for (int level = 1; level < max_undo_depth; ++level) {
            undo_text_[size_t(level)] = std::move(undo_text_[size_t(level + 1)]);
            undo_caret_[size_t(level)] = undo_caret_[size_t(level + 1)];
        }
    }
    undo_text_[size_t(undo_depth_)] = text;
    undo_caret_[size_t(undo_depth_)] = caret;
    emit changed();
}

page_history::redo_state page_history::step_back(redo_state current) {
    redo_states_.push_back(std::move(current));
    const redo_state top{undo_text_[size_t(undo_depth_)], undo_caret_[size_t(undo_depth_)]};
    // The slot above keeps its content, so step_forward only raises the depth again. Needs
    // can_undo(), or the depth falls to 0.
    --undo_depth_;
    emit changed();
    return top;
}

page_history::redo_state page_history::step_forward() {
    redo_state state = std::move(redo_states_.back());
    redo_states_.pop_back();
    ++undo_depth_;
    emit changed();
    return state;
}

void page_history::forget_redo() {
    if (redo_states_.empty()) return;
    redo_states_.clear();
    emit changed();
}

void page_history::clear() {
    clear_silently();
    emit changed();
}

void page_history::clear_silently() {
    undo_depth_ = 1;
    undo_text_.fill({});
    undo_caret_.fill(0);
    redo_states_.clear();
}
