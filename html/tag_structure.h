#pragma once

// Tags as pairs: the partner of the tag at a position (Go To Matching Tag, the marks on the tag
// pair around the caret) and the element around a selection (Select Element). A start tag's
// partner is the end tag of the same name that closes it, nested elements of that name counted
// (in "<b><b></b></b>" the first <b> pairs with the last </b>); a void element (br, img ...) or
// a self-closing tag (<div/>) has none. Pure functions over a page's bytes (core/tag_scanner.h
// reads them); no widget is involved.
//
// A tag_index keeps points where a scan may begin, a point about every spacing() bytes as far as
// scans have gone, for one version of a page: so a question about the end of a large page asked
// again after a keystroke reads only the bytes near the caret. Each question may be given a
// budget of bytes to read; beyond it, the answer is gave_up (the points found on the way stay,
// so asking again goes on where the last one stopped).

#include <QByteArray>
#include <vector>

#include "html/tag_scanner.h"
#include "text/text_rope.h"

namespace tag_structure {

struct range {
    qsizetype start = 0;
    qsizetype end = 0;  // just behind the last byte
    friend bool operator==(const range&, const range&) = default;
};

enum class outcome { found, none, gave_up };

constexpr qsizetype unlimited = -1;

class tag_index {
  public:
    explicit tag_index(const text_rope& text = {});
    // Takes the page's current text: the points in front of the first changed byte stay.
    void follow(const text_rope& text);
    const text_rope& text() const { return text_; }
    // The last point of the index that lies at or before position.
    scan_point point_before(qsizetype position) const;
    // Keeps point (reached by a scan from another point) when it extends the index.
    void note(const scan_point& point);
    qsizetype reach() const { return points_.back().position; }
    const std::vector<scan_point>& points() const { return points_; }

    // Bytes between points (64 KB); tests make it small so that pages of a few hundred bytes
    // cross many points.
    static qsizetype spacing();
    static void set_spacing(qsizetype bytes);

  private:
    text_rope text_;
    std::vector<scan_point> points_;  // in order; the first is the page's start
};

struct pair_result {
    outcome result = outcome::none;
    range tag;      // the tag that holds the position
    range partner;  // its partner, when found
};

// The tag that holds position (its "<" <= position < just behind its ">") and its partner.
pair_result tag_pair_at(tag_index& index, qsizetype position, qsizetype budget = unlimited);
pair_result tag_pair_at(const QByteArray& page, qsizetype position);

struct element_result {
    outcome result = outcome::none;
    range element;  // from the "<" of the start tag to behind the ">" of the end tag
};

// The smallest element that holds selection and is larger than it: with the caret in a tag,
// that tag's element; with a whole element selected, the element around it.
element_result element_around(tag_index& index, range selection, qsizetype budget = unlimited);
element_result element_around(const QByteArray& page, range selection);

}  // namespace tag_structure
