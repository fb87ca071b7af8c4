#pragma once

// Every command that puts HTML into the page leaves its texts in main_module::open_tag and
// close_tag and calls one of these. Both take an undo snapshot first and leave the caret in
// front of close_tag, moved there by left-arrow keystrokes that run after the calling handler
// (one per byte of close_tag; a CR LF pair takes two keystrokes but is crossed in one step).

#include <QByteArray>

// Replaces the selection with open_tag + close_tag.
void insert_tag_pair();
// Puts open_tag in front of the selection and close_tag behind it.
void wrap_tag_pair();

namespace tag_engine {

// Queues count left-arrow presses and releases to the editor, after the current handler.
void send_left_keys(qsizetype count);

}  // namespace tag_engine
