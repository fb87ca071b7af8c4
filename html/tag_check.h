#pragma once

// Check Tags: the end tags that close nothing, the elements left open that need an end tag, and
// the tags that cross ("<b><i></b></i>"), found in one pass over a page's bytes. Ends that HTML
// lets a page leave out are not asked for: a p ends at the next block, an li at the next li,
// table rows and cells at the next row or cell, and so on (closes_by_itself); html, head and
// body need no end. A pure function: no widget, safe on any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <atomic>
#include <string>
#include <vector>

namespace tag_structure {

enum class problem {
    end_without_start,  // </b> where no <b> is open
    never_closed,       // <b> that no </b> closes
    crossing,           // </b> that ends <b> while <i>, opened inside it, is still open
    unterminated,       // a tag whose ">" never comes: it takes the rest of the page
};

struct finding {
    problem kind;
    qsizetype position;  // of the tag's "<"
    std::string name;    // the tag's name, in lower case
    std::string other;   // crossing: the name of the element left open inside
};

// Set by another thread while the check runs: how far it has read, and whether to stop.
struct check_progress {
    std::atomic<qsizetype> done{0};
    std::atomic<bool> cancel{false};
};

// The findings in the order of their positions; empty, with progress->cancel set, when
// cancelled.
std::vector<finding> check_tags(QByteArrayView page, check_progress* progress = nullptr);

// Whether an element of this name may be left without its end tag (p, li, td, option ...).
bool closes_by_itself(std::string_view name);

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
