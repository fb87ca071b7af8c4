#pragma once

// Check Tags: where a browser reads a page otherwise than it is written, at the tag that causes
// it. The page is read by the reader (html/reader), as a browser reads it; what the reader's
// tree builder does against the written tags becomes a finding: an end tag with no element to
// end, a tag that closes elements still open, an end tag that crosses elements opened inside
// its own, text and elements moved out of a table, elements still open at the end. End tags
// that HTML lets a page leave out (p, li, td, option ...) and void elements (br, frame,
// basefont ...) are never findings; one cause gives one finding. A pure function: no widget,
// safe on any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <atomic>
#include <string>
#include <vector>

namespace tag_structure {

enum class problem {
    stray_end_tag,         // </b> with no open <b>: ignored
    empty_paragraph,       // </p> with no open <p>: makes an empty paragraph
    line_break,            // </br>: read as <br>
    closes_open,           // <li> or </div> that closes an element still open (other)
    crossing,              // </b> that crosses an element opened inside <b> (other)
    inside_itself,         // <a> inside an open <a> (other): the first is closed
    ignored_start_tag,     // <td> outside a table and the like
    self_closing,          // <a/>: the slash is ignored, the element stays open
    text_out_of_table,     // text inside <table> moved before the table
    element_out_of_table,  // <div> inside <table> moved before the table
    open_at_end,           // an element still open at the end of the page
    unterminated_tag,      // a tag whose ">" never comes: it takes the rest of the page
    unterminated_comment,  // "<!--" never closed
};

struct finding {
    problem kind;
    qsizetype position;  // of the causing tag's "<" (or of the text)
    std::string name;    // the causing tag's name, in lower case
    // closes_open, crossing, inside_itself, open_at_end: the element it is about and where its
    // start tag is; stray_end_tag and empty_paragraph: the tag that closed the element of that
    // name before, when there was one (-1: none).
    std::string other;
    qsizetype other_position = -1;
    bool end_tag = false;  // the causing tag is an end tag
};

// Set by another thread while the check runs: how far it has read, and whether to stop.
struct check_progress {
    std::atomic<qsizetype> done{0};
    std::atomic<bool> cancel{false};
};

// The findings in the order of their positions; empty, with progress->cancel set, when
// cancelled. utf8: the page's bytes are UTF-8 (else windows-1252).
std::vector<finding> check_tags(QByteArrayView page, check_progress* progress = nullptr,
                                bool utf8 = false);

// What a finding says, with the line and column (as "12:5") of its other_position.
std::string finding_text(const finding& f, const std::string& other_at);

struct line_column {
    qsizetype line = 1;    // from 1; CR LF, LF and a lone CR each end a line
    qsizetype column = 1;  // from 1, in bytes, or in characters when utf8
};

// The line and column of each of positions (in ascending order), reading the page once up to
// the last of them.
std::vector<line_column> lines_and_columns(QByteArrayView page,
                                           const std::vector<qsizetype>& positions, bool utf8);

// A few words of the page from position on: up to the line's end, at most about forty bytes,
// never cutting a UTF-8 character in two when utf8.
QByteArray words_at(QByteArrayView page, qsizetype position, bool utf8);

}  // namespace tag_structure
