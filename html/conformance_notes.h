#pragma once

// Conformance notes: what a page writes that HTML does not have, beside what Check Tags finds
// about a browser's reading. An unknown element name (neither an element of HTML nor a custom
// element's name with a hyphen), an attribute the element does not take (global ones, data-*,
// aria-*, event handlers, role and the element's own are taken), an attribute given twice, an
// id given again, an image without ALT, and obsolete elements and attributes on a page whose
// doctype is HTML5's own (<!DOCTYPE html>: under an HTML 4 doctype or none, FONT, CENTER,
// BGCOLOR and frames are what the page asked for). The page is read by the reader; SVG and
// MathML content is left to their own words. The words come from html_vocabulary. A pure
// function: no widget, safe on any thread.

#include <QByteArrayView>
#include <string>
#include <vector>

#include "html/tag_check.h"

namespace conformance {

enum class note_kind {
    unknown_element,      // <foo>
    unknown_attribute,    // COLOUR on <p>
    duplicate_attribute,  // <p class=a class=b>: the second is dropped
    duplicate_id,         // an id given again (other_position: where it was first)
    image_without_alt,    // <img> without ALT
    obsolete_element,     // <center> under <!DOCTYPE html>
    obsolete_attribute,   // BGCOLOR on <body> under <!DOCTYPE html>
};

struct note {
    note_kind kind;
    qsizetype position;     // of the tag's "<", or of the attribute's name
    std::string element;    // lower case
    std::string attribute;  // lower case; duplicate_id: the id's value
    qsizetype other_position = -1;
};

// The notes in the order of their positions; empty, with progress->cancel set, when
// cancelled. utf8: the page's bytes are UTF-8 (else windows-1252).
std::vector<note> conformance_notes(QByteArrayView page,
                                    tag_structure::check_progress* progress = nullptr,
                                    bool utf8 = false);

// What a note says, with the line and column (as "3:5") of its other_position.
std::string note_text(const note& n, const std::string& other_at);

}  // namespace conformance
