/*
 * Answers questions about HTML names from constant tables: which tag a name is and what flags it
 * has, how SVG and MathML spell a lower-case name, which mode a doctype selects, and which
 * character reference begins a text. Tag names go through a hash table that is built from the tag
 * list on first use and only read afterwards; the resulting tag value then indexes the entry array
 * directly. The SVG spellings and character references rely on sorted arrays and binary search, so
 * their order is part of their correctness. Inputs are expected in lower case, except the doctype
 * identifiers, which are folded while comparing. Nothing here allocates, and the views and
 * pointers returned refer to static tables or to the caller's own text.
 */
#include "html/reader/html_tables.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace html {

namespace {

// What is known of one tag, found by using the tag's value as the index.
struct tag_entry {
    std::string_view name;
    std::uint16_t flags;
};

// The empty first entry stands for tag::unknown, whose value is 0. The remaining entries expand
// from the same list as the enum, so entry and enumerator stay in step without a stored id.
constexpr tag_entry tag_entries[] = {{"", 0},
#define HTML_TAG_ENTRY(id, name, flags) {name, static_cast<std::uint16_t>(flags)},
                                     HTML_TAG_LIST(HTML_TAG_ENTRY)
#undef HTML_TAG_ENTRY
};

// Holds only while the array has one entry for each enumerator before count, so an index taken
// from such a tag stays inside it.
static_assert(std::size(tag_entries) == std::size_t(tag::count));

// Open addressing over a power of two: a tag name is looked up for every tag of a page.
constexpr std::size_t slot_count = 512;

// 32-bit FNV-1a. The multiplication wraps, which is well defined for unsigned values. The cast to
// unsigned char gives the same hash whether char is signed or not.
std::uint32_t name_hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Hash table from name to tag value, with collisions resolved by moving to the next slot. A slot
// holding 0 is empty, which works because 0 is tag::unknown and is never inserted. Tags fit in 8
// bits, so at most 255 of the 512 slots can be taken and a probe always meets an empty one.
struct tag_lookup {
    std::array<std::uint8_t, slot_count> slots{};
    tag_lookup() {
        // Starts at 1 to leave out tag::unknown, whose value would read as an empty slot.
        for (std::size_t t = 1; t < std::size_t(tag::count); ++t) {
            // The mask replaces a modulo and depends on slot_count being a power of two. The probe
            // below wraps with it too, so slot 511 is followed by slot 0.
            std::size_t at = name_hash(tag_entries[t].name) & (slot_count - 1);
            while (slots[at] != 0) at = (at + 1) & (slot_count - 1);
            slots[at] = std::uint8_t(t);
        }
    }
};

// The table is built on the first call, and the language makes that initialization thread-safe. It
// is const afterwards, so later calls share it without locking.
const tag_lookup& lookup() {
    static const tag_lookup table;
    return table;
}

// A spelling in mixed case and its search key, which must be the same name in lower case.
struct name_pair {
    std::string_view lower;
    std::string_view proper;
};

// Must stay sorted by the lower-case name, since proper_name searches by halves; an entry out of
// order could be missed without any error.
constexpr name_pair svg_elements[] = {
    {"altglyph", "altGlyph"},
    {"altglyphdef", "altGlyphDef"},
    {"altglyphitem", "altGlyphItem"},
    {"animatecolor", "animateColor"},
    {"animatemotion", "animateMotion"},
    {"animatetransform", "animateTransform"},
    {"clippath", "clipPath"},
    {"feblend", "feBlend"},
    {"fecolormatrix", "feColorMatrix"},
    {"fecomponenttransfer", "feComponentTransfer"},
    {"fecomposite", "feComposite"},
    {"feconvolvematrix", "feConvolveMatrix"},
    {"fediffuselighting", "feDiffuseLighting"},
    {"fedisplacementmap", "feDisplacementMap"},
    {"fedistantlight", "feDistantLight"},
    {"fedropshadow", "feDropShadow"},
    {"feflood", "feFlood"},
    {"fefunca", "feFuncA"},
    {"fefuncb", "feFuncB"},
    {"fefuncg", "feFuncG"},
    {"fefuncr", "feFuncR"},
    {"fegaussianblur", "feGaussianBlur"},
    {"feimage", "feImage"},
    {"femerge", "feMerge"},
    {"femergenode", "feMergeNode"},
    {"femorphology", "feMorphology"},
    {"feoffset", "feOffset"},
    {"fepointlight", "fePointLight"},
    {"fespecularlighting", "feSpecularLighting"},
    {"fespotlight", "feSpotLight"},
    {"fetile", "feTile"},
    {"feturbulence", "feTurbulence"},
    {"foreignobject", "foreignObject"},
    {"glyphref", "glyphRef"},
    {"lineargradient", "linearGradient"},
    {"radialgradient", "radialGradient"},
    {"textpath", "textPath"},
};

// Sorted by the lower-case name for the same reason as the elements. The two are kept apart
// because a name may be adjusted in one role only: clippath is an element here, clippathunits an
// attribute.
constexpr name_pair svg_attributes[] = {
    {"attributename", "attributeName"},
    {"attributetype", "attributeType"},
    {"basefrequency", "baseFrequency"},
    {"baseprofile", "baseProfile"},
    {"calcmode", "calcMode"},
    {"clippathunits", "clipPathUnits"},
    {"diffuseconstant", "diffuseConstant"},
    {"edgemode", "edgeMode"},
    {"filterunits", "filterUnits"},
    {"glyphref", "glyphRef"},
    {"gradienttransform", "gradientTransform"},
    {"gradientunits", "gradientUnits"},
    {"kernelmatrix", "kernelMatrix"},
    {"kernelunitlength", "kernelUnitLength"},
    {"keypoints", "keyPoints"},
    {"keysplines", "keySplines"},
    {"keytimes", "keyTimes"},
    {"lengthadjust", "lengthAdjust"},
    {"limitingconeangle", "limitingConeAngle"},
    {"markerheight", "markerHeight"},
    {"markerunits", "markerUnits"},
    {"markerwidth", "markerWidth"},
    {"maskcontentunits", "maskContentUnits"},
    {"maskunits", "maskUnits"},
    {"numoctaves", "numOctaves"},
    {"pathlength", "pathLength"},
    {"patterncontentunits", "patternContentUnits"},
    {"patterntransform", "patternTransform"},
    {"patternunits", "patternUnits"},
    {"pointsatx", "pointsAtX"},
    {"pointsaty", "pointsAtY"},
    {"pointsatz", "pointsAtZ"},
    {"preservealpha", "preserveAlpha"},
    {"preserveaspectratio", "preserveAspectRatio"},
    {"primitiveunits", "primitiveUnits"},
    {"refx", "refX"},
    {"refy", "refY"},
    {"repeatcount", "repeatCount"},
    {"repeatdur", "repeatDur"},
    {"requiredextensions", "requiredExtensions"},
    {"requiredfeatures", "requiredFeatures"},
    {"specularconstant", "specularConstant"},
    {"specularexponent", "specularExponent"},
    {"spreadmethod", "spreadMethod"},
    {"startoffset", "startOffset"},
    {"stddeviation", "stdDeviation"},
    {"stitchtiles", "stitchTiles"},
    {"surfacescale", "surfaceScale"},
    {"systemlanguage", "systemLanguage"},
    {"tablevalues", "tableValues"},
    {"targetx", "targetX"},
    {"targety", "targetY"},
    {"textlength", "textLength"},
    {"viewbox", "viewBox"},
    {"viewtarget", "viewTarget"},
    {"xchannelselector", "xChannelSelector"},
    {"ychannelselector", "yChannelSelector"},
    {"zoomandpan", "zoomAndPan"},
};

// The whole written name is the key, with its prefix and local part already split. Plain xmlns has
// no prefix and is its own local name. The lookup scans from the start, so the order is free.
constexpr foreign_attribute foreign_attributes[] = {
    {"xlink:actuate", attribute_space::xlink, "xlink", "actuate"},
    {"xlink:arcrole", attribute_space::xlink, "xlink", "arcrole"},
    {"xlink:href", attribute_space::xlink, "xlink", "href"},
    {"xlink:role", attribute_space::xlink, "xlink", "role"},
    {"xlink:show", attribute_space::xlink, "xlink", "show"},
    {"xlink:title", attribute_space::xlink, "xlink", "title"},
    {"xlink:type", attribute_space::xlink, "xlink", "type"},
    {"xml:lang", attribute_space::xml, "xml", "lang"},
    {"xml:space", attribute_space::xml, "xml", "space"},
    {"xmlns", attribute_space::xmlns, "", "xmlns"},
    {"xmlns:xlink", attribute_space::xmlns, "xmlns", "xlink"},
};

// Shared by the element and attribute lookups; the array's size is deduced from the argument. A
// name without an entry comes back as the caller's own view, so the result may live only as long
// as the text passed in.
template <std::size_t n>
std::string_view proper_name(const name_pair (&pairs)[n], std::string_view lower) {
    // Finds the first entry not less than the name, which may be a different name or the end.
    const auto found =
        std::lower_bound(std::begin(pairs), std::end(pairs), lower,
                         [](const name_pair& p, std::string_view v) { return p.lower < v; });
    // The end test must come before the dereference. For example, clippath gives clipPath, while
    // rect lands on textpath, differs from it and is returned unchanged.
    return found != std::end(pairs) && found->lower == lower ? found->proper : lower;
}

// Public identifiers that put a page in quirks mode when they start its doctype's.
constexpr std::string_view quirks_public_prefixes[] = {
    "+//silmaril//dtd html pro v0r11 19970101//",
    "-//as//dtd html 3.0 aswedit + extensions//",
    "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
    "-//ietf//dtd html 2.0 level 1//",
    "-//ietf//dtd html 2.0 level 2//",
    "-//ietf//dtd html 2.0 strict level 1//",
    "-//ietf//dtd html 2.0 strict level 2//",
    "-//ietf//dtd html 2.0 strict//",
    "-//ietf//dtd html 2.0//",
    "-//ietf//dtd html 2.1e//",
    "-//ietf//dtd html 3.0//",
    "-//ietf//dtd html 3.2 final//",
    "-//ietf//dtd html 3.2//",
    "-//ietf//dtd html 3//",
    "-//ietf//dtd html level 0//",
    "-//ietf//dtd html level 1//",
    "-//ietf//dtd html level 2//",
    "-//ietf//dtd html level 3//",
    "-//ietf//dtd html strict level 0//",
    "-//ietf//dtd html strict level 1//",
    "-//ietf//dtd html strict level 2//",
    "-//ietf//dtd html strict level 3//",
    "-//ietf//dtd html strict//",
    "-//ietf//dtd html//",
    "-//metrius//dtd metrius presentational//",
    "-//microsoft//dtd internet explorer 2.0 html strict//",
    "-//microsoft//dtd internet explorer 2.0 html//",
    "-//microsoft//dtd internet explorer 2.0 tables//",
    "-//microsoft//dtd internet explorer 3.0 html strict//",
    "-//microsoft//dtd internet explorer 3.0 html//",
    "-//microsoft//dtd internet explorer 3.0 tables//",
    "-//netscape comm. corp.//dtd html//",
    "-//netscape comm. corp.//dtd strict html//",
    "-//o'reilly and associates//dtd html 2.0//",
    "-//o'reilly and associates//dtd html extended 1.0//",
    "-//o'reilly and associates//dtd html extended relaxed 1.0//",
    "-//sq//dtd html 2.0 hotmetal + extensions//",
    "-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
    "-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
    "-//spyglass//dtd html 2.0 extended//",
    "-//sun microsystems corp.//dtd hotjava html//",
    "-//sun microsystems corp.//dtd hotjava strict html//",
    "-//w3c//dtd html 3 1995-03-24//",
    "-//w3c//dtd html 3.2 draft//",
    "-//w3c//dtd html 3.2 final//",
    "-//w3c//dtd html 3.2//",
    "-//w3c//dtd html 3.2s draft//",
    "-//w3c//dtd html 4.0 frameset//",
    "-//w3c//dtd html 4.0 transitional//",
    "-//w3c//dtd html experimental 19960712//",
    "-//w3c//dtd html experimental 970421//",
    "-//w3c//dtd w3 html//",
    "-//w3o//dtd w3 html 3.0//",
    "-//webtechs//dtd mozilla html 2.0//",
    "-//webtechs//dtd mozilla html//",
};

// Compares while ignoring ASCII case in text only. The second argument must already be lower case:
// a capital in it would never match. Bytes outside A-Z are compared as they are.
bool equal_lower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        if (c != lower[i]) return false;
    }
    return true;
}

// The length test comes first, so that a text shorter than the prefix fails at once.
bool starts_lower(std::string_view text, std::string_view lower) {
    return text.size() >= lower.size() && equal_lower(text.substr(0, lower.size()), lower);
}

}  // namespace

// Expects a lower-case name, because both the hash and the comparison are case-sensitive.
tag tag_for(std::string_view name) {
    // The longest name in the list, annotation-xml, has 14 characters, so longer names are turned
    // away without hashing. Adding a longer tag requires raising this limit, or it would never be
    // found.
    if (name.empty() || name.size() > 14) return tag::unknown;
    const tag_lookup& table = lookup();
    std::size_t at = name_hash(name) & (slot_count - 1);
    // Follows the same probe sequence as the insertion, so an empty slot proves the name is
    // absent.
    while (const std::uint8_t t = table.slots[at]) {
        // Different names can share a slot or a run of slots, so the name itself has to be
        // compared.
        if (tag_entries[t].name == name) return tag(t);
        at = (at + 1) & (slot_count - 1);
    }
    return tag::unknown;
}

// Gives an empty view for tag::unknown; an element with an unlisted name has to keep that name
// elsewhere. The value must be below tag::count, as the index is not checked.
std::string_view tag_name(tag t) {
    return tag_entries[std::size_t(t)].name;
}

// tag::unknown has no flags, so has_flag is false for it whatever is asked. The same index rule
// applies as for tag_name.
std::uint16_t flags_of(tag t) {
    return tag_entries[std::size_t(t)].flags;
}

// One tag value serves all three namespaces, so the tag alone can't decide. A p is special in HTML
// but not in SVG, although its flags are the same, and mi is special only in MathML.
bool is_special(name_space ns, tag t) {
    switch (ns) {
        case name_space::html:
            return has_flag(t, special);
        case name_space::mathml:
            return t == tag::mi || t == tag::mo || t == tag::mn || t == tag::ms ||
                   t == tag::mtext || t == tag::annotation_xml;
        case name_space::svg:
            return t == tag::foreignobject || t == tag::desc || t == tag::title;
    }
    return false;
}

std::string_view svg_element_name(std::string_view lower) {
    return proper_name(svg_elements, lower);
}

std::string_view svg_attribute_name(std::string_view lower) {
    return proper_name(svg_attributes, lower);
}

// A single name needs adjusting, so a comparison takes the place of a table.
std::string_view mathml_attribute_name(std::string_view lower) {
    return lower == "definitionurl" ? std::string_view("definitionURL") : lower;
}

// Matches the full name exactly. The pointer refers to a static entry and stays valid; nullptr
// means the attribute has no namespace entry.
const foreign_attribute* foreign_attribute_for(std::string_view name) {
    for (const foreign_attribute& a : foreign_attributes)
        if (a.name == name) return &a;
    return nullptr;
}

// The tests run from the strongest result to the weakest, and the first match decides. The has_
// flags tell a missing identifier from an empty one, which matters for HTML 4.01 below.
quirks_mode doctype_quirks(bool force_quirks, std::string_view name, bool has_public,
                           std::string_view public_id, bool has_system,
                           std::string_view system_id) {
    // The name is compared exactly, so it must arrive in lower case. An empty name counts as
    // quirks too.
    if (force_quirks || name != "html") return quirks_mode::quirks;
    // These identifiers must match as a whole. As a prefix, "html" would also catch longer
    // identifiers that merely begin with it.
    if (has_public && (equal_lower(public_id, "-//w3o//dtd w3 html strict 3.0//en//") ||
                       equal_lower(public_id, "-/w3c/dtd html 4.0 transitional/en") ||
                       equal_lower(public_id, "html")))
        return quirks_mode::quirks;
    // Tested outside the public identifier's branch, so it applies whether or not there is one.
    if (has_system &&
        equal_lower(system_id, "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd"))
        return quirks_mode::quirks;
    if (has_public) {
        // The prefixes stop before the language part, so "-//W3C//DTD HTML 3.2//EN" matches
        // whatever language it names.
        for (const std::string_view prefix : quirks_public_prefixes)
            if (starts_lower(public_id, prefix)) return quirks_mode::quirks;
        // Kept in a variable because these two doctypes take part in two decisions: without a
        // system identifier they give quirks mode, with one they give limited quirks.
        const bool html401 = starts_lower(public_id, "-//w3c//dtd html 4.01 frameset//") ||
                             starts_lower(public_id, "-//w3c//dtd html 4.01 transitional//");
        if (html401 && !has_system) return quirks_mode::quirks;
        // The XHTML 1.0 doctypes give limited quirks with or without a system identifier.
        if (starts_lower(public_id, "-//w3c//dtd xhtml 1.0 frameset//") ||
            starts_lower(public_id, "-//w3c//dtd xhtml 1.0 transitional//") || html401)
            return quirks_mode::limited_quirks;
    }
    // Reached by a plain html doctype without identifiers, and by public identifiers that match
    // nothing above, such as "-//W3C//DTD HTML 4.01//EN".
    return quirks_mode::no_quirks;
}

// Writes *length only when a reference is found, so the caller must check the result before
// reading it. If the table holds "not" and "notin;", the text "notit" keeps both through its third
// character, records "not" with length 3, and returns it once the fifth character leaves the range
// empty.
const named_reference* longest_reference(std::string_view text, std::size_t* length) {
    const named_reference* begin = named_references;
    const named_reference* end = named_references + named_reference_count;
    const named_reference* best = nullptr;
    // Narrow the sorted range one character at a time: the names that start with text's first
    // n characters; a name of exactly n characters is the best so far.
    for (std::size_t n = 1; n <= text.size() && begin != end; ++n) {
        const char c = text[n - 1];
        // Every name in the range shares the first n - 1 characters. One that ends there sorts
        // first and counts as less, so it drops out. Comparing as unsigned char matches the order
        // of string_view, in which the table has to be sorted.
        begin = std::lower_bound(begin, end, c, [n](const named_reference& r, char v) {
            return r.name.size() < n ||
                   static_cast<unsigned char>(r.name[n - 1]) < static_cast<unsigned char>(v);
        });
        // Searches from the new begin, where the names have at least n characters and the n-th is
        // not below c; what remains has exactly c there.
        end = std::upper_bound(begin, end, c, [n](char v, const named_reference& r) {
            return r.name.size() >= n &&
                   static_cast<unsigned char>(v) < static_cast<unsigned char>(r.name[n - 1]);
        });
        // A name of exactly n characters is a prefix of the others in the range and so sorts
        // before them, which makes looking at the first one enough. A later, longer match replaces
        // an earlier one.
        if (begin != end && begin->name.size() == n) {
            best = begin;
            *length = n;
        }
    }
    return best;
}

// The table covers 0x80 to 0x9F, so 0x85 reads index 5 and gives U+2026. The five bytes that
// windows-1252 leaves undefined, such as 0x81, map to the code point of the same value.
char32_t windows_1252(unsigned char byte) {
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // The range test keeps the index within 0 to 31. Other bytes already equal their code points.
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : byte;
}

}  // namespace html
