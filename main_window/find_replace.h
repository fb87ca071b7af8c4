#pragma once

// The searching and replacing behind find_dialog, on page text. Positions are 1-based like the
// dialog's search position: position p is the editor's selection start p - 1.

#include <QByteArray>

#include "text/page_format.h"

namespace find_replace {

// Every letter turned to lower case (A-Z and the Latin-1 capitals, in a UTF-8 page in their
// UTF-8 form); the length is kept, so a position found in lower-cased texts is a position in
// the original.
QByteArray lower_case(const QByteArray& text,
                      page_format::encoding encoding = page_format::encoding::eight_bit);

// The first occurrence of find in text at or after position from; 0 when there is none. An
// occurrence starts at a character of the text, so an empty find matches at from itself
// while from is inside the text. Without match_case both texts are compared lower-cased. In a
// UTF-8 page an occurrence starts at a whole character (an empty find matches at the first
// character that starts at or after from).
qsizetype search_step(const QByteArray& text, const QByteArray& find, qsizetype from,
                      bool match_case,
                      page_format::encoding encoding = page_format::encoding::eight_bit);

enum class outcome {
    done,
    endless_empty_find,   // an empty find text and a replacement that is not empty
    endless_replacement,  // the replacement holds the find text after its first character
    too_large,            // the page would grow beyond the editor's limit
};

struct replace_all_result {
    outcome result = outcome::done;
    QByteArray text;       // the page after the run (only when done)
    qsizetype count = 0;   // replacements made
    qsizetype caret = -1;  // selection start behind the last replacement; -1 when none
};

inline constexpr qsizetype largest_page = qsizetype(1) << 30;

// Replace All: from position from, find the next occurrence, replace it, and go on searching
// one character after the start of that occurrence (so the search sees the inserted
// replacement without its first character), until nothing is found.
//
// That loop never ends exactly when there is a first occurrence and either find is empty and
// replacement is not (each replacement lengthens the page by as much as the search moves on,
// or more), or find occurs in the replacement without its first character (that copy is then
// the first occurrence again after every replacement). In every other case each replacement
// uses up at least one character of the original page, and the run ends. Endless runs are
// reported instead of made; every other run gives exactly the loop's text and count, in time
// proportional to the page and the replacements inserted.
replace_all_result replace_all(const QByteArray& text, const QByteArray& find,
                               const QByteArray& replacement, qsizetype from, bool match_case,
                               qsizetype size_limit = largest_page,
                               page_format::encoding encoding = page_format::encoding::eight_bit);

}  // namespace find_replace
