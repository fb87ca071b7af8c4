#pragma once

// Every command that puts HTML into the page hands its two texts, open_tag and close_tag, to one
// of these. Both take an undo snapshot first and leave the caret in front of close_tag, moved there
// by left-arrow keystrokes that run after the calling handler (one per character of close_tag; a
// line end takes two keystrokes but is crossed in one step).

#include <QByteArray>

#include "text/page_format.h"

// Replaces the selection with open_tag + close_tag.
void insert_tag_pair(const QByteArray& open_tag, const QByteArray& close_tag);
// Puts open_tag in front of the selection and close_tag behind it.
void wrap_tag_pair(const QByteArray& open_tag, const QByteArray& close_tag);

namespace tag_engine {

// Queues count left-arrow presses and releases to the editor, after the current handler.
void send_left_keys(qsizetype count);

// The left-arrow keystrokes that put the caret in front of close_tag: one per character as the
// editor steps over them (a byte of an 8-bit page, a UTF-8 sequence or a stray byte of a UTF-8
// page) and two per line end, so that the caret lands at the same place in the text in every
// page: CR LF counts its two bytes, and in a page whose lines end in LF (or CR) that line end
// counts two as well.
qsizetype left_keys_for(const QByteArray& close_tag, page_format::encoding encoding,
                        const QByteArray& line_end);

}  // namespace tag_engine
