/*
 * Answers which elements, attributes and attribute values HTML knows, out of lists written as rows
 * of text. The first query parses those rows, together with the reader's own tag list, into one
 * shared set of tables; later queries only search it. Elements are kept sorted for binary search,
 * while attributes and values sit in hash maps keyed by element and by attribute. Attribute
 * questions look at an element's own list and the global one, and the values of an attribute are
 * given only where the element takes it. Names are compared byte for byte, so callers have to
 * bring them in the spelling of the tables.
 */
#include "html/html_vocabulary.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "html/reader/html_tables.h"

namespace html_vocabulary {

namespace {

// Elements of HTML 3 that the editor's commands still write (Author, Argument, Abbreviation,
// List Header): known, obsolete, and offered by no completion.
constexpr std::string_view old_elements[] = {"abbrev", "arg", "au", "lh"};

// Each element's own attributes; after "|" those that are obsolete on it.
constexpr std::string_view element_attributes[] = {
    "a: href target download ping rel hreflang type referrerpolicy | charset coords name rev shape",
    "applet: | align alt archive code codebase height hspace name object vspace width",
    "area: alt coords shape href target download ping rel referrerpolicy | nohref type hreflang",
    "audio: src crossorigin preload autoplay loop muted controls",
    "base: href target",
    "basefont: | color face size",
    "bgsound: | src loop balance volume",
    "blockquote: cite",
    "body: | alink background bgcolor bottommargin leftmargin link marginheight marginwidth "
    "rightmargin text topmargin vlink",
    "br: | clear",
    "button: command commandfor disabled form formaction formenctype formmethod formnovalidate "
    "formtarget name popovertarget popovertargetaction type value",
    "canvas: width height",
    "caption: | align",
    "col: span | align char charoff valign width",
    "colgroup: span | align char charoff valign width",
    "data: value",
    "del: cite datetime",
    "details: name open",
    "dialog: open",
    "dir: | compact",
    "div: | align",
    "dl: | compact",
    "embed: src type width height | align hspace name vspace",
    "fieldset: disabled form name",
    "font: | color face size",
    "form: accept-charset action autocomplete enctype method name novalidate target rel | accept",
    "frame: | frameborder longdesc marginheight marginwidth name noresize scrolling src",
    "frameset: | cols rows border bordercolor frameborder framespacing",
    "h1: | align",
    "h2: | align",
    "h3: | align",
    "h4: | align",
    "h5: | align",
    "h6: | align",
    "head: | profile",
    "hr: | align color noshade size width",
    "html: | manifest version",
    "iframe: src srcdoc name sandbox allow allowfullscreen width height referrerpolicy loading | "
    "align allowtransparency frameborder framespacing hspace longdesc marginheight marginwidth "
    "scrolling vspace",
    "img: alt src srcset sizes crossorigin usemap ismap width height referrerpolicy decoding "
    "loading fetchpriority | align border hspace longdesc lowsrc name vspace",
    "input: accept alpha alt autocomplete checked colorspace dirname disabled form formaction "
    "formenctype formmethod formnovalidate formtarget height list max maxlength min minlength "
    "multiple name pattern placeholder popovertarget popovertargetaction readonly required size "
    "src step type value width | align ismap usemap",
    "ins: cite datetime",
    "isindex: | prompt action",
    "keygen: | autofocus challenge disabled form keytype name",
    "label: for",
    "legend: | align",
    "li: value | type",
    "link: href crossorigin rel as media hreflang type sizes imagesrcset imagesizes referrerpolicy "
    "integrity blocking color disabled fetchpriority | charset rev target",
    "map: name",
    "marquee: | behavior bgcolor direction height hspace loop scrollamount scrolldelay truespeed "
    "vspace width",
    "menu: | compact",
    "menuitem: | type label icon disabled checked radiogroup default command",
    "meta: name http-equiv content charset media | scheme",
    "meter: value min max low high optimum",
    "multicol: | cols gutter width",
    "nextid: | n",
    "object: data type name form width height | align archive border classid code codebase "
    "codetype declare hspace standby typemustmatch usemap vspace",
    "ol: reversed start type | compact",
    "optgroup: disabled label",
    "option: disabled label selected value",
    "output: for form name",
    "p: | align",
    "param: | name type value valuetype",
    "pre: | width",
    "progress: value max",
    "q: cite",
    "script: src type nomodule async defer crossorigin integrity referrerpolicy blocking "
    "fetchpriority | charset event for language",
    "select: autocomplete disabled form multiple name required size",
    "slot: name",
    "source: type media src srcset sizes width height",
    "style: media blocking | type",
    "table: | align bgcolor border bordercolor cellpadding cellspacing cols frame height rules "
    "summary width",
    "tbody: | align char charoff height valign",
    "td: colspan rowspan headers | abbr align axis bgcolor char charoff height nowrap scope valign "
    "width",
    "template: shadowrootmode shadowrootdelegatesfocus shadowrootclonable shadowrootserializable",
    "textarea: autocomplete cols dirname disabled form maxlength minlength name placeholder "
    "readonly required rows wrap",
    "tfoot: | align char charoff height valign",
    "th: colspan rowspan headers scope abbr | align axis bgcolor char charoff height nowrap valign "
    "width",
    "thead: | align char charoff height valign",
    "time: datetime",
    "tr: | align bgcolor char charoff height valign",
    "track: default kind label src srclang",
    "ul: | compact type",
    "video: src crossorigin poster preload autoplay playsinline loop muted controls width height",
};

// Neighbouring literals are joined with nothing between them, so the blank before each closing
// quote counts: without it "draggable" and "enterkeyhint" would become one word. The same holds
// for the rows above and below that run over several lines.
constexpr std::string_view global_attribute_names =
    "accesskey autocapitalize autocorrect autofocus class contenteditable dir draggable "
    "enterkeyhint hidden id inert inputmode is itemid itemprop itemref itemscope itemtype lang "
    "nonce popover role slot spellcheck style tabindex title translate writingsuggestions";

// What XHTML writes on its elements, which HTML takes too (offered by no completion).
constexpr std::string_view xml_attribute_names[] = {"xmlns", "xml:lang", "xml:space"};

// "attribute: values" for every element that has the attribute, "attribute@element: values"
// where one element's differ.
constexpr std::string_view attribute_values[] = {
    "align: left center right justify",
    "align@img: top middle bottom left right",
    "align@table: left center right",
    "align@td: left center right justify char",
    "align@th: left center right justify char",
    "align@tr: left center right justify char",
    "align@caption: top bottom left right",
    "align@hr: left center right",
    "as: fetch audio document embed font image object script style track video worker",
    "autocapitalize: off none on sentences words characters",
    "autocomplete: on off",
    "clear: left right all none",
    "contenteditable: true false plaintext-only",
    "crossorigin: anonymous use-credentials",
    "decoding: sync async auto",
    "dir: ltr rtl auto",
    "draggable: true false",
    "enctype: application/x-www-form-urlencoded multipart/form-data text/plain",
    "enterkeyhint: enter done go next previous search send",
    "fetchpriority: high low auto",
    "formenctype: application/x-www-form-urlencoded multipart/form-data text/plain",
    "formmethod: get post dialog",
    "formtarget: _blank _self _parent _top",
    "frameborder: 0 1",
    "hidden: hidden until-found",
    "http-equiv: content-type default-style refresh x-ua-compatible content-security-policy",
    "inputmode: none text tel url email numeric decimal search",
    "kind: subtitles captions descriptions chapters metadata",
    "loading: lazy eager",
    "method: get post dialog",
    "name@meta: application-name author color-scheme description generator keywords referrer "
    "robots theme-color viewport",
    "popover: auto manual hint",
    "popovertargetaction: toggle show hide",
    "preload: none metadata auto",
    "referrerpolicy: no-referrer no-referrer-when-downgrade same-origin origin strict-origin "
    "origin-when-cross-origin strict-origin-when-cross-origin unsafe-url",
    "rel: alternate author bookmark canonical dns-prefetch external help icon license manifest me "
    "modulepreload next nofollow noopener noreferrer opener pingback preconnect prefetch preload "
    "prev search stylesheet tag",
    "rules: none groups rows cols all",
    "sandbox: allow-downloads allow-forms allow-modals allow-orientation-lock allow-pointer-lock "
    "allow-popups allow-popups-to-escape-sandbox allow-presentation allow-same-origin "
    "allow-scripts allow-top-navigation allow-top-navigation-by-user-activation "
    "allow-top-navigation-to-custom-protocols",
    "scope: row col rowgroup colgroup",
    "scrolling: yes no auto",
    "shadowrootmode: open closed",
    "shape: rect circle poly default",
    "spellcheck: true false",
    "target: _blank _self _parent _top",
    "translate: yes no",
    "type@button: submit reset button",
    "type@input: button checkbox color date datetime-local email file hidden image month number "
    "password radio range reset search submit tel text time url week",
    "type@ol: 1 a A i I",
    "type@ul: disc circle square",
    "type@li: 1 a A i I disc circle square",
    "type@script: module importmap text/javascript",
    "type@style: text/css",
    "type@link: text/css",
    "valign: top middle bottom baseline",
    "wrap: soft hard",
};

// The words are views into text, not copies, so the characters behind text must outlive the
// result; the rows passed in here are literals and last for the whole run. Only the blank
// separates words, not tabs or line breaks. An empty text, or one of blanks alone, gives no words.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t start = at;
        while (at < text.size() && text[at] != ' ') ++at;
        // After trailing blanks start is already the end of the text and the word would be empty.
        // The part of a row before its "|" ends in such a blank, so this test keeps an empty name
        // out of the lists.
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    return words;
}

// Filled once by the constructor and only read afterwards. The elements are in order of name,
// which the searches below rely on; the globals and each element's attributes stay in the order of
// their rows, with the obsolete ones last.
struct tables {
    std::vector<word> elements;
    std::vector<word> globals;
    std::unordered_map<std::string_view, std::vector<word>> attributes;
    // The keys own their text because values_of joins its key at run time, and this map can be
    // searched only with its own key type. The values are still views into the rows.
    std::unordered_map<std::string, std::vector<std::string_view>>
        values;  // "attr@element" or "attr"

    // Whether an element is obsolete comes from the reader's flags, whether an attribute is
    // obsolete comes from its place in the row. The two sources are not checked against each
    // other, so a new element needs its tag in the reader's list and, if it has attributes of its
    // own, a row here.
    tables() {
        // SVG's and MathML's own elements are read by the reader, but are no words of HTML.
        static constexpr std::string_view foreign[] = {
            "mi",   "mo",         "mn",    "ms", "mtext", "annotation-xml", "foreignobject",
            "desc", "malignmark", "mglyph"};
        // The value 0 is passed over and count is only the end mark, so neither becomes an
        // element.
        for (int t = 1; t < int(html::tag::count); ++t) {
            const auto tag = html::tag(t);
            const std::string_view name = html::tag_name(tag);
            if (std::find(std::begin(foreign), std::end(foreign), name) != std::end(foreign))
                continue;
            elements.push_back({name, html::has_flag(tag, html::obsolete)});
        }
        // is_element and is_obsolete_element search with this same comparison. Changing the order
        // here without changing it there would make their searches miss names that are present.
        std::sort(elements.begin(), elements.end(),
                  [](const word& a, const word& b) { return a.name < b.name; });
        for (const std::string_view name : split_words(global_attribute_names))
            globals.push_back({name});
        for (const std::string_view row : element_attributes) {
            // Every row needs its colon. Without one find gives npos, the whole row would be taken
            // as the element's name, and npos + 1 wraps round to 0, so the whole row would be read
            // as attributes as well.
            const size_t colon = row.find(':');
            const std::string_view element = row.substr(0, colon);
            std::string_view rest = row.substr(colon + 1);
            const size_t bar = rest.find('|');
            // Creates the list on first use, so a second row for the same element would add to the
            // first one's attributes rather than replace them.
            std::vector<word>& own = attributes[element];
            // For "br: | clear" rest is " | clear" and bar is 1, so this part is a single blank
            // and gives no words; "clear" is then added below as obsolete. Without a "|" bar is
            // npos and substr takes all of rest.
            for (const std::string_view name : split_words(rest.substr(0, bar)))
                own.push_back({name});
            // Without this test a row that has no "|" would be split from npos + 1, which is 0,
            // and all its attributes would be listed a second time as obsolete.
            if (bar != std::string_view::npos) {
                for (const std::string_view name : split_words(rest.substr(bar + 1)))
                    own.push_back({name, true});
            }
        }
        for (const std::string_view row : attribute_values) {
            const size_t colon = row.find(':');
            // "type@ol: 1 a A i I" is kept under "type@ol" with five values. A later row with the
            // same key replaces the earlier one.
            values[std::string(row.substr(0, colon))] = split_words(row.substr(colon + 1));
        }
    }
};

// Built at the first call, and the language lets just one thread do it while others wait. The
// tables live until the program ends and do not change, so the references the functions below
// return stay valid.
const tables& the_tables() {
    static const tables known;
    return known;
}

}  // namespace

const std::vector<word>& elements() {
    return the_tables().elements;
}

// The old elements are asked separately since they are not added to the list that elements()
// returns.
bool is_element(std::string_view name) {
    const std::vector<word>& all = the_tables().elements;
    // The comparison reads nothing but the name, so the word made for the search needs no obsolete
    // flag.
    return std::binary_search(all.begin(), all.end(), word{name},
                              [](const word& a, const word& b) { return a.name < b.name; }) ||
           std::find(std::begin(old_elements), std::end(old_elements), name) !=
               std::end(old_elements);
}

// False also comes back for a name that is no element at all, so it does not prove that the name
// is known; is_element answers that.
bool is_obsolete_element(std::string_view name) {
    const std::vector<word>& all = the_tables().elements;
    const auto found =
        std::lower_bound(all.begin(), all.end(), word{name},
                         [](const word& a, const word& b) { return a.name < b.name; });
    // lower_bound gives the first element not less than name, which for an unknown name is its
    // neighbour or the end. Both tests are needed, the end first, before found may be read.
    if (found != all.end() && found->name == name) return found->obsolete;
    return std::find(std::begin(old_elements), std::end(old_elements), name) !=
           std::end(old_elements);
}

// Goes by spelling alone: "my-list" passes, "mylist" lacks the hyphen and "My-list" has a capital.
// Bytes outside ASCII are accepted after the first one.
bool is_custom_element(std::string_view name) {
    if (name.empty() || name[0] < 'a' || name[0] > 'z') return false;
    if (name.find('-') == std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

const std::vector<word>& global_attributes() {
    return the_tables().globals;
}

// Gives only the element's own attributes, current and obsolete, without the global ones. An
// element that has no row, such as span, gets the shared empty list, so the reference is valid in
// either case.
const std::vector<word>& attributes_of(std::string_view element) {
    static const std::vector<word> none;
    const auto& all = the_tables().attributes;
    const auto found = all.find(element);
    return found == all.end() ? none : found->second;
}

// Obsolete attributes count as taken: "clear" on br gives true. The element's name matters only
// for the last step, so an unknown element still takes the global attributes and the prefixed
// ones.
bool takes_attribute(std::string_view element, std::string_view attribute) {
    // Any name longer than "on" that begins with it passes, without a list of events; "on" alone
    // goes on to the lists.
    if (attribute.starts_with("on") && attribute.size() > 2) return true;
    if (attribute.starts_with("data-") || attribute.starts_with("aria-")) return true;
    if (std::find(std::begin(xml_attribute_names), std::end(xml_attribute_names), attribute) !=
        std::end(xml_attribute_names))
        return true;
    const auto named = [attribute](const word& w) { return w.name == attribute; };
    const std::vector<word>& globals = global_attributes();
    if (std::any_of(globals.begin(), globals.end(), named)) return true;
    const std::vector<word>& own = attributes_of(element);
    return std::any_of(own.begin(), own.end(), named);
}

// Depends on the pair: "width" is obsolete on td but current on img. Global attributes, and names
// the element does not have, give false.
bool is_obsolete_attribute(std::string_view element, std::string_view attribute) {
    const std::vector<word>& own = attributes_of(element);
    return std::any_of(own.begin(), own.end(),
                       [attribute](const word& w) { return w.obsolete && w.name == attribute; });
}

// An empty result can mean that the element does not take the attribute or that no values are
// listed for it, as for "href" on a.
const std::vector<std::string_view>& values_of(std::string_view element,
                                               std::string_view attribute) {
    static const std::vector<std::string_view> none;
    const auto& all = the_tables().values;
    std::string key(attribute);
    key += '@';
    key += element;
    // The row for this very element goes first, since its values replace the general ones and are
    // not added to them: "align" on td finds "align@td", which has "char", while on div it falls
    // back to "align" with left, center, right and justify.
    auto found = all.find(key);
    if (found != all.end()) return found->second;
    found = all.find(std::string(attribute));
    if (found == all.end()) return none;
    // An attribute the element does not take has no values there (type on a div).
    if (!takes_attribute(element, attribute)) return none;
    return found->second;
}

}  // namespace html_vocabulary
