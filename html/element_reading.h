#pragma once

// The elements of a page as a browser bounds them, for the commands on tags near the caret:
// the partner of a tag (Go To Matching Tag, the marks), the element around a selection (Select
// Element) and the elements open at a position (what "</" offers). The page is read by the
// reader (html/reader), which knows where a browser ends an element whose end tag is left out,
// which tags a browser takes for no tag at all (in comments, scripts, titles, text areas) and
// that "<a name=x/>" stays open.
//
// An element_index keeps the reader's state about every spacing() bytes as far as questions
// have read the page, for one version of it: a question near the end of a large page asked
// again after a keystroke reads from the kept state before the caret. A question may be given a
// budget of bytes to read; beyond it the answer is gave_up, and asking again goes on from the
// farthest state kept.

#include <QByteArrayView>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text/text_rope.h"

namespace element_reading {

struct range {
    qsizetype start = 0;
    qsizetype end = 0;  // just behind the last byte
    friend bool operator==(const range&, const range&) = default;
};

enum class outcome { found, none, gave_up };

constexpr qsizetype unlimited = -1;

struct open_element {
    std::string name;  // lower case (SVG's own case inside svg)
    range start_tag;   // empty, at where it was made, for an element the page wrote no tag for
    bool written = true;
};

class element_index {
  public:
    element_index();
    ~element_index();
    element_index(const element_index&) = delete;
    element_index& operator=(const element_index&) = delete;

    // Takes the page's current version: the states in front of the first changed byte stay.
    void follow(const text_rope& text);
    // How far the kept states reach.
    qsizetype reach() const;
    // Reads page (the version follow() was last given) to its end, keeping the states on the
    // way, until stopped() says to stop: a thread of its own does it for a large page.
    void read_through(QByteArrayView page, const std::function<bool()>& stopped);
    // Takes the states read reached for its version of the page (read_through), those in front
    // of the first byte where it and this index's version differ, if they reach farther.
    void adopt(element_index& read);

    // The tag that holds position (its "<" <= position < just behind its ">") and its partner:
    // a start tag's own end tag, an end tag's start tag. A tag a browser ends no element with (a
    // stray end tag, the start tag of a void element or of one whose end is left out) has none.
    // page is the version follow() was last given, as one array.
    struct pair_result {
        outcome result = outcome::none;
        range tag;
        range partner;
    };
    pair_result tag_pair_at(QByteArrayView page, qsizetype position, qsizetype budget = unlimited);

    // The smallest element written in the page that holds selection and is larger than it, as a
    // browser bounds it: from its start tag to behind its end tag, or to where the browser ended
    // it (the tag or the text that closed it, the page's end). With the caret in a tag, that
    // tag's element (a void one too).
    struct element_result {
        outcome result = outcome::none;
        range element;
    };
    element_result element_around(QByteArrayView page, range selection,
                                  qsizetype budget = unlimited);

    // What a browser reads at position: a start tag (with its attributes), an end tag that ends
    // an element, text, a comment, or nothing it keeps (a stray end tag, a doctype).
    struct attribute {
        std::string name;  // lower case
        range name_range;
        range value_range;  // empty, at the name's end, without a value; inside the quotes
    };
    struct token {
        enum class kind { none, start_tag, end_tag, text, comment } what = kind::none;
        range bytes;       // every byte of the token
        std::string name;  // a tag's element, lower case
        std::vector<attribute> attributes;
        bool in_raw_text = false;  // text of a script, style, title, text area ...
    };
    // Beyond the budget the answer is none (the states kept on the way stay).
    token token_at(QByteArrayView page, qsizetype position, qsizetype budget = unlimited);

    // The elements open just before position, the outermost first.
    // Beyond the budget, none.
    std::vector<open_element> open_at(QByteArrayView page, qsizetype position,
                                      qsizetype budget = unlimited);

    // Bytes between kept states (64 KB); tests make it small so that short pages cross many.
    static qsizetype spacing();
    static void set_spacing(qsizetype bytes);

  private:
    struct state;
    class query;
    // The last kept state at or before position.
    const state& state_before(qsizetype position) const;
    void keep(const state& reached, qsizetype page_size);

    text_rope text_;
    std::vector<std::unique_ptr<state>> states_;  // by position; the first is the page's start
};

}  // namespace element_reading
