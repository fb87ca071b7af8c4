#pragma once

// What the reader knows about HTML's names, in one place: the elements it tells apart and their
// kinds (special, formatting, void, end tag optional, raw text), the names SVG and MathML write
// in mixed case, the attributes of foreign content that live in a namespace, the doctypes that
// put a page in quirks mode, and the named character references. The tree builder asks these
// tables; it keeps no list of names of its own.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace html {

// Kinds of an element, as flags.
enum tag_flags : std::uint16_t {
    special = 1 << 0,         // HTML's "special" category (ends formatting, stops scope searches)
    formatting = 1 << 1,      // kept in the list of active formatting elements
    void_element = 1 << 2,    // never has content or an end tag
    optional_end = 1 << 3,    // its end tag may be left out (p, li, td ...)
    breaks_foreign = 1 << 4,  // a start tag that ends svg/math content (b, div, p, table ...)
    obsolete = 1 << 5,        // no longer in HTML, still read by browsers (center, font, frame ...)
};

// Every element name the reader tells apart. Names it does not know read as tag::unknown and
// keep their own name.
// clang-format off
#define HTML_TAG_LIST(X) \
    X(a, "a", formatting) \
    X(abbr, "abbr", 0) \
    X(acronym, "acronym", obsolete) \
    X(address, "address", special) \
    X(applet, "applet", special | obsolete) \
    X(area, "area", special | void_element) \
    X(article, "article", special) \
    X(aside, "aside", special) \
    X(audio, "audio", 0) \
    X(b, "b", formatting | breaks_foreign) \
    X(base, "base", special | void_element) \
    X(basefont, "basefont", special | void_element | obsolete) \
    X(bdi, "bdi", 0) \
    X(bdo, "bdo", 0) \
    X(bgsound, "bgsound", special | void_element | obsolete) \
    X(big, "big", formatting | breaks_foreign | obsolete) \
    X(blink, "blink", obsolete) \
    X(blockquote, "blockquote", special | breaks_foreign) \
    X(body, "body", special | optional_end | breaks_foreign) \
    X(br, "br", special | void_element | breaks_foreign) \
    X(button, "button", special) \
    X(canvas, "canvas", 0) \
    X(caption, "caption", special | optional_end) \
    X(center, "center", special | breaks_foreign | obsolete) \
    X(cite, "cite", 0) \
    X(code, "code", formatting | breaks_foreign) \
    X(col, "col", special | void_element) \
    X(colgroup, "colgroup", special | optional_end) \
    X(data, "data", 0) \
    X(datalist, "datalist", 0) \
    X(dd, "dd", special | optional_end | breaks_foreign) \
    X(del, "del", 0) \
    X(details, "details", special) \
    X(dfn, "dfn", 0) \
    X(dialog, "dialog", special) \
    X(dir, "dir", special | obsolete) \
    X(div, "div", special | breaks_foreign) \
    X(dl, "dl", special | breaks_foreign) \
    X(dt, "dt", special | optional_end | breaks_foreign) \
    X(em, "em", formatting | breaks_foreign) \
    X(embed, "embed", special | void_element | breaks_foreign) \
    X(fieldset, "fieldset", special) \
    X(figcaption, "figcaption", special) \
    X(figure, "figure", special) \
    X(font, "font", formatting | obsolete) \
    X(footer, "footer", special) \
    X(form, "form", special) \
    X(frame, "frame", special | void_element | obsolete) \
    X(frameset, "frameset", special | obsolete) \
    X(h1, "h1", special | breaks_foreign) \
    X(h2, "h2", special | breaks_foreign) \
    X(h3, "h3", special | breaks_foreign) \
    X(h4, "h4", special | breaks_foreign) \
    X(h5, "h5", special | breaks_foreign) \
    X(h6, "h6", special | breaks_foreign) \
    X(head, "head", special | optional_end | breaks_foreign) \
    X(header, "header", special) \
    X(hgroup, "hgroup", special) \
    X(hr, "hr", special | void_element | breaks_foreign) \
    X(html, "html", special | optional_end) \
    X(i, "i", formatting | breaks_foreign) \
    X(iframe, "iframe", special) \
    X(image, "image", void_element | obsolete) \
    X(img, "img", special | void_element | breaks_foreign) \
    X(input, "input", special | void_element) \
    X(ins, "ins", 0) \
    X(isindex, "isindex", void_element | obsolete) \
    X(kbd, "kbd", 0) \
    X(keygen, "keygen", special | void_element | obsolete) \
    X(label, "label", 0) \
    X(legend, "legend", 0) \
    X(li, "li", special | optional_end | breaks_foreign) \
    X(link, "link", special | void_element) \
    X(listing, "listing", special | breaks_foreign | obsolete) \
    X(main, "main", special) \
    X(map, "map", 0) \
    X(mark, "mark", 0) \
    X(marquee, "marquee", special | obsolete) \
    X(menu, "menu", special | breaks_foreign) \
    X(menuitem, "menuitem", obsolete) \
    X(meta, "meta", special | void_element | breaks_foreign) \
    X(meter, "meter", 0) \
    X(multicol, "multicol", obsolete) \
    X(nav, "nav", special) \
    X(nextid, "nextid", void_element | obsolete) \
    X(nobr, "nobr", formatting | breaks_foreign | obsolete) \
    X(noembed, "noembed", special | obsolete) \
    X(noframes, "noframes", special | obsolete) \
    X(noscript, "noscript", special) \
    X(object, "object", special) \
    X(ol, "ol", special | breaks_foreign) \
    X(optgroup, "optgroup", optional_end) \
    X(option, "option", optional_end) \
    X(output, "output", 0) \
    X(p, "p", special | optional_end | breaks_foreign) \
    X(param, "param", special | void_element | obsolete) \
    X(picture, "picture", 0) \
    X(plaintext, "plaintext", special | obsolete) \
    X(pre, "pre", special | breaks_foreign) \
    X(progress, "progress", 0) \
    X(q, "q", 0) \
    X(rb, "rb", optional_end | obsolete) \
    X(rp, "rp", optional_end) \
    X(rt, "rt", optional_end) \
    X(rtc, "rtc", optional_end | obsolete) \
    X(ruby, "ruby", breaks_foreign) \
    X(s, "s", formatting | breaks_foreign) \
    X(samp, "samp", 0) \
    X(script, "script", special) \
    X(search, "search", special) \
    X(section, "section", special) \
    X(select, "select", special) \
    X(slot, "slot", 0) \
    X(small, "small", formatting | breaks_foreign) \
    X(source, "source", special | void_element) \
    X(spacer, "spacer", void_element | obsolete) \
    X(span, "span", breaks_foreign) \
    X(strike, "strike", formatting | breaks_foreign | obsolete) \
    X(strong, "strong", formatting | breaks_foreign) \
    X(style, "style", special) \
    X(sub, "sub", breaks_foreign) \
    X(summary, "summary", special) \
    X(sup, "sup", breaks_foreign) \
    X(table, "table", special | breaks_foreign) \
    X(tbody, "tbody", special | optional_end) \
    X(td, "td", special | optional_end) \
    X(template_, "template", special) \
    X(textarea, "textarea", special) \
    X(tfoot, "tfoot", special | optional_end) \
    X(th, "th", special | optional_end) \
    X(thead, "thead", special | optional_end) \
    X(time, "time", 0) \
    X(title, "title", special) \
    X(tr, "tr", special | optional_end) \
    X(track, "track", special | void_element) \
    X(tt, "tt", formatting | breaks_foreign | obsolete) \
    X(u, "u", formatting | breaks_foreign) \
    X(ul, "ul", special | breaks_foreign) \
    X(var, "var", breaks_foreign) \
    X(video, "video", 0) \
    X(wbr, "wbr", special | void_element) \
    X(xmp, "xmp", special | obsolete) \
    X(svg, "svg", 0) \
    X(math, "math", 0) \
    X(mi, "mi", 0) \
    X(mo, "mo", 0) \
    X(mn, "mn", 0) \
    X(ms, "ms", 0) \
    X(mtext, "mtext", 0) \
    X(annotation_xml, "annotation-xml", 0) \
    X(foreignobject, "foreignobject", 0) \
    X(desc, "desc", 0) \
    X(malignmark, "malignmark", 0) \
    X(mglyph, "mglyph", 0)
// clang-format on

enum class tag : std::uint8_t {
    unknown,
#define HTML_TAG_ENUM(id, name, flags) id,
    HTML_TAG_LIST(HTML_TAG_ENUM)
#undef HTML_TAG_ENUM
        count
};

enum class name_space : std::uint8_t { html, svg, mathml };

// The element named name (lower case, as the tokenizer gives it); tag::unknown when unknown.
tag tag_for(std::string_view name);
std::string_view tag_name(tag t);
std::uint16_t flags_of(tag t);
inline bool has_flag(tag t, tag_flags f) {
    return (flags_of(t) & f) != 0;
}

// Whether an element belongs to HTML's special category: the HTML ones of the table, MathML's
// mi, mo, mn, ms, mtext, annotation-xml and SVG's foreignObject, desc, title.
bool is_special(name_space ns, tag t);

// SVG's mixed-case element and attribute names (clipPath, viewBox), MathML's definitionURL:
// the written name in lower case in, the name as the element keeps it out (name itself when
// it has no other case).
std::string_view svg_element_name(std::string_view lower);
std::string_view svg_attribute_name(std::string_view lower);
std::string_view mathml_attribute_name(std::string_view lower);

// Attributes of foreign content in a namespace (xlink:href, xml:lang, xmlns:xlink).
enum class attribute_space : std::uint8_t { none, xlink, xml, xmlns };
struct foreign_attribute {
    std::string_view name;  // as written
    attribute_space space;
    std::string_view prefix;
    std::string_view local;
};
const foreign_attribute* foreign_attribute_for(std::string_view name);

// The page's mode from its doctype.
enum class quirks_mode : std::uint8_t { no_quirks, limited_quirks, quirks };
quirks_mode doctype_quirks(bool force_quirks, std::string_view name, bool has_public,
                           std::string_view public_id, bool has_system, std::string_view system_id);

// The named character references, sorted by name; the name has its ";" where it takes one.
struct named_reference {
    std::string_view name;
    const char* characters;  // UTF-8
};
extern const named_reference named_references[];
extern const std::size_t named_reference_count;
// The longest reference whose name starts the text, or nullptr.
const named_reference* longest_reference(std::string_view text, std::size_t* length);

// windows-1252's character for an 8-bit byte (the byte itself below 0x80 and from 0xA0),
// and the code point a numeric reference to 0x80-0x9F stands for.
char32_t windows_1252(unsigned char byte);

}  // namespace html
