#pragma once

// The Edit menu's line commands as plain functions over a page's bytes: Toggle Comment,
// Indent Lines, Outdent Lines, Upper Case and Lower Case. Each gives one replacement of one
// stretch of the page (the editor applies it as one change, so one Undo takes it back) and the
// selection to show afterwards, or nothing when the command changes no byte. They read only
// the lines the selection touches, never the whole page.

#include <QByteArray>
#include <optional>

#include "text/page_format.h"

namespace line_edits {

struct selection {
    qsizetype start = 0;
    qsizetype length = 0;
};

struct edit {
    qsizetype start = 0;   // the stretch replaced
    qsizetype length = 0;  // its length before the change
    QByteArray text;       // what replaces it
    selection after;       // the selection once it is replaced
};

// The lines a selection touches, from the start of its first line to the end of its last (line
// end excluded). A selection that ends at the very start of a line does not take that line in,
// unless it is empty.
selection touched_lines(const QByteArray& page, selection chosen);

// Puts "<!-- " and " -->" around the selection, or, with none, around the caret's line from its
// first non-blank character; takes them away again when the selection or the line (blanks
// around it left out) is one comment. The page's own "<!--" with or without the blank after it
// (and "-->" with or without the blank before it) is taken away as it stands.
std::optional<edit> toggle_comment(const QByteArray& page, selection chosen);

// The indentation one step of Indent Lines puts in: a tab, unless the page's indented lines
// start with blanks, then the smallest number of blanks (two or more) they start with. Reads
// at most the first lines of the page.
QByteArray page_indentation(const QByteArray& page);

// One step of indentation before each touched line that holds something; Outdent takes one
// step (a tab, or up to that many blanks) from the start of each touched line.
std::optional<edit> indent_lines(const QByteArray& page, selection chosen,
                                 const QByteArray& indentation);
std::optional<edit> outdent_lines(const QByteArray& page, selection chosen,
                                  const QByteArray& indentation);

// The selection in upper or lower case. Only characters whose other case has a form in the
// page's encoding change (an 8-bit page's bytes as Windows-1252, a UTF-8 page's characters
// one for one); every other byte, undecodable ones included, stays as it is.
enum class letter_case { upper, lower };
std::optional<edit> change_case(const QByteArray& page, selection chosen, letter_case to,
                                page_format::encoding encoding);

}  // namespace line_edits
