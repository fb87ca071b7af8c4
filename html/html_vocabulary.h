#pragma once

// The words of HTML a page is written in, in one place: the elements (the reader's table of
// names), the attributes every element takes and those each element has of its own, and the
// fixed values of attributes that take one of a few words. Completion offers them; the
// conformance notes of Check Tags ask whether a page's words are among them. Obsolete words
// (FONT, CENTER, BGCOLOR, frames) are here too, marked: pages written to HTML 4 use them.

#include <string_view>
#include <vector>

namespace html_vocabulary {

struct word {
    std::string_view name;
    bool obsolete = false;
};

// The elements of HTML, in alphabetical order (SVG's and MathML's inner elements left out).
const std::vector<word>& elements();
// Whether name (lower case) is an element of HTML, obsolete ones included (and the few of
// HTML 3 that the editor still writes, which elements() leaves out).
bool is_element(std::string_view name);
// Whether name (lower case) is an obsolete element (center, font, frame, au ...).
bool is_obsolete_element(std::string_view name);
// A custom element's name: a letter first, a hyphen somewhere, no upper case.
bool is_custom_element(std::string_view name);

// The attributes every element takes (event handlers, data-* and aria-* aside).
const std::vector<word>& global_attributes();
// The attributes of the element (lower case) besides the global ones.
const std::vector<word>& attributes_of(std::string_view element);
// Whether the element takes the attribute: its own, a global one, an event handler (on...),
// data-* or aria-*, role, or XHTML's xmlns, xml:lang and xml:space.
bool takes_attribute(std::string_view element, std::string_view attribute);
// Whether the attribute is obsolete on the element (ALIGN, BGCOLOR ...).
bool is_obsolete_attribute(std::string_view element, std::string_view attribute);

// The fixed values of the element's attribute, or none when it takes free text.
const std::vector<std::string_view>& values_of(std::string_view element,
                                               std::string_view attribute);

}  // namespace html_vocabulary
