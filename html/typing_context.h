#pragma once

// What the user is typing at the caret, as a browser would read it, and the words that may
// complete it: an element's name after "<", the element to close after "</", an attribute's
// name inside a start tag, one of an attribute's fixed values inside its quotes, a character
// reference's name after "&". Nothing inside comments, scripts, styles and other raw text, or
// in other attribute values. Pure functions over the page's bytes and its element index.

#include <QByteArray>
#include <QByteArrayView>
#include <string>
#include <vector>

#include "html/element_reading.h"

namespace typing_context {

enum class kind { none, element_name, end_tag_name, attribute_name, attribute_value, entity };

struct context {
    kind what = kind::none;
    qsizetype prefix_start = 0;  // where the word being typed begins
    QByteArray prefix;           // what of it is typed, up to the caret
    std::string element;         // attribute names and values: the tag's element
    std::string attribute;       // values: the attribute
};

context at(element_reading::element_index& index, QByteArrayView page, qsizetype caret);

// The words that complete the context, in the order offered, filtered by its prefix (case not
// minded) and written in the case the prefix begins with (a page written in capitals gets
// capitals). Entities come with their ";".
std::vector<QByteArray> candidates(element_reading::element_index& index, QByteArrayView page,
                                   const context& typed);

// The element a start tag that ends at position (its ">" just before it) opens, when typing
// that ">" should put its end tag after the caret: not a void element, not one whose end tag
// already follows as its partner, not inside a comment, script or attribute value. Empty
// otherwise.
std::string element_to_close(element_reading::element_index& index, QByteArrayView page,
                             qsizetype position);

}  // namespace typing_context
