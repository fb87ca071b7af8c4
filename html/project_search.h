#pragma once

// Find in Project: plain and regular-expression searches over pages' bytes, and their
// replacement. A page is searched as text: an 8-bit page through Latin-1, each byte one
// character (a pattern's Windows-1252 characters stand for their bytes, so a typed euro sign
// finds byte 80), a UTF-8 page as UTF-8 (a byte that forms no valid sequence reads as U+FFFD
// and stays a byte of its own). Positions found map back to byte offsets exactly, and a
// replacement changes no byte outside the matches. Pure functions: no widget, safe on any
// thread; a search reads only what it is given.
//
// Patterns are Qt's (PCRE2) with Unicode properties, "^" and "$" at every line's ends, and CR
// LF, LF and a lone CR each a line end. After an empty match the search goes on at the next
// character (a CR LF pair counts as one), as JavaScript's global searches do. A match that
// lies outside the chosen scope is left out; the search goes on behind it.

#include <QByteArray>
#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>
#include <atomic>
#include <limits>
#include <span>
#include <vector>

#include "text/page_format.h"

namespace project_search {

enum class scope {
    anywhere,
    outside_tags,  // the whole match in the text between tags
    inside_tags,   // the whole match within one tag, from its "<" to its ">"
                   // (see scope_bounds)
};

struct options {
    QString find;  // as typed
    bool match_case = false;
    bool whole_word = false;  // the match neither starts nor ends inside a word
    bool regular_expression = false;
    scope where = scope::anywhere;
};

// A search made ready for both kinds of page. A pattern that does not compile leaves it
// invalid, with the reason.
class search {
  public:
    explicit search(const options& wanted);

    bool valid() const { return error_.isEmpty(); }
    // "missing closing parenthesis at character 4 of the pattern"; empty when valid.
    const QString& error() const { return error_; }
    int group_count() const { return groups_; }
    scope where() const { return where_; }
    const QRegularExpression& expression(page_format::encoding encoding) const {
        return encoding == page_format::encoding::utf8 ? utf8_ : eight_bit_;
    }

  private:
    QRegularExpression eight_bit_;
    QRegularExpression utf8_;
    QString error_;
    int groups_ = 0;
    scope where_ = scope::anywhere;
};

// The pattern of a search for an 8-bit page's Latin-1 text: Windows-1252 characters become the
// characters of their bytes (inside character classes too), and outside a class each other
// character that has no 8-bit form becomes its numeric character reference, as typing it into
// the page would store it ("\u2192" finds "&#8594;").
QString eight_bit_pattern(const QString& pattern);

struct range {
    qsizetype start = 0;
    qsizetype end = 0;  // just behind the last byte
};

// Where a match of the scope must lie, in order, as a browser reads the page: inside_tags, the
// tags that make or close an element (from "<" to just behind ">"); outside_tags, the page's
// text (runs of characters and character references, those of scripts and styles included).
// Comments, the doctype, and tags and text that a browser drops (a tag cut off by the page's
// end, a stray end tag) are in neither. The one place that decides the scopes; anywhere has no
// bounds.
std::vector<range> scope_bounds(QByteArrayView page, scope where, page_format::encoding encoding);

// Set by another thread while a search runs: how far it has read, and whether to stop.
struct control {
    std::atomic<bool> cancel{false};
    std::atomic<qsizetype> done{0};  // bytes read: base plus the position in the page
    qsizetype base = 0;              // the bytes of the pages before this one
};

enum class outcome {
    done,
    cancelled,
    too_long,   // one match attempt went beyond the pattern engine's limit
    too_large,  // the replaced page would be larger than the editor holds
};

struct match {
    qsizetype start = 0;   // byte offset in the page
    qsizetype length = 0;  // in bytes
    qsizetype line = 1;    // from 1; CR LF, LF and a lone CR each end a line
    qsizetype column = 1;  // from 1, in bytes, in characters on a UTF-8 page
};

struct page_result {
    outcome result = outcome::done;
    std::vector<match> matches;
    bool cut_short = false;     // more matches than most: the first most are kept
    qsizetype stopped_at = -1;  // too_long: the byte offset the failing attempt started from
};

inline constexpr qsizetype no_limit = std::numeric_limits<qsizetype>::max();

// Every match of the search in the page, in order (at most most of them).
page_result find_in_page(const search& wanted, const QByteArray& page,
                         page_format::encoding encoding, control* progress = nullptr,
                         qsizetype most = no_limit);

// What replaces each match: text as typed, and with groups, "\1" or "$1" to "$99" or "${12}"
// for a group ("\0", "$0" and "$&" for the whole match), "\n", "\r" and "\t" for those
// characters, "\\" and "$$" for "\" and "$"; a backslash before any other character stands for
// that character. Typed characters enter a page as typing stores them; a group's bytes are
// copied from the page as they are.
class replacement {
  public:
    replacement(const QString& text, bool with_groups);

    // Why the replacement cannot be used with a pattern of that many groups; empty when it can.
    QString error(int group_count) const;

    struct part {
        QString text;    // typed text, when group < 0
        int group = -1;  // a group of the match
    };
    const std::vector<part>& parts() const { return parts_; }

  private:
    std::vector<part> parts_;
};

struct replaced_page {
    outcome result = outcome::done;
    QByteArray text;  // the page after the replacement (the same bytes when count is 0)
    qsizetype count = 0;
    qsizetype stopped_at = -1;
};

inline constexpr qsizetype largest_page = qsizetype(1) << 30;

// Replaces every match of the search in the page. Each of offsets (byte offsets in the page)
// is moved to the same place in the result: one inside a match to the start of its
// replacement.
replaced_page replace_in_page(const search& wanted, const replacement& with, const QByteArray& page,
                              page_format::encoding encoding, std::span<qsizetype> offsets = {},
                              control* progress = nullptr, qsizetype size_limit = largest_page);

// The line a match is on, as the list shows it: at most about 60 characters before the match
// and 160 in all, tabs as blanks, with the place of the match in the text shown.
struct shown_line {
    QString text;
    qsizetype match_start = 0;   // in text's characters
    qsizetype match_length = 0;  // the part of the match on this line
};
shown_line line_of_match(QByteArrayView page, page_format::encoding encoding, qsizetype start,
                         qsizetype length);

}  // namespace project_search
