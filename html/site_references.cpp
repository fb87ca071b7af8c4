/*
 * Collects what a page refers to and defines by letting the HTML reader parse it and listening to
 * the events. read_page runs the reader over a facts_sink and hands over what the sink gathered.
 * The sink takes URLs from attributes as elements start, and from text while a style element is
 * open. Values that hold more than a bare URL first go through srcset_urls, css_urls or
 * refresh_url, plain scanners that return offsets into the text they are given; the sink turns
 * those into positions in the page.
 */
#include "html/site_references.h"

#include <QString>
#include <string_view>

#include "html/reader/html_reader.h"

namespace site_check {

namespace {

bool is_css_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_ascii_blank(char c) {
    return is_css_blank(c);
}

// The casts matter: std::tolower is undefined for negative values, which bytes from 0x80 up become
// where char is signed.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The attributes whose value is one URL, for any element that has them.
bool is_url_attribute(std::string_view name) {
    static constexpr std::string_view names[] = {"href",   "src",        "poster",  "action",
                                                 "data",   "background", "cite",    "longdesc",
                                                 "usemap", "formaction", "manifest"};
    for (const std::string_view known : names) {
        if (name == known) return true;
    }
    return false;
}

class facts_sink : public html::html_sink {
  public:
    facts_sink(QByteArrayView page, bool utf8) : page_(page), utf8_(utf8) {}
    page_facts facts;

    void element_start(const html::element_start_event& e) override {
        if (e.origin != html::element_origin::written) return;  // a copy says nothing new
        const std::string_view element = e.name;
        const bool html_space = e.space == html::name_space::html;
        // Only noted during the loop and judged after it, since http-equiv and content may stand
        // in either order.
        const html::token_attribute* http_equiv = nullptr;
        const html::token_attribute* content = nullptr;
        for (size_t i = 0; i < e.attribute_count; ++i) {
            const html::token_attribute& attribute = e.attributes[i];
            const std::string_view name = attribute.name;
            // An id counts in any name space, a name only on an HTML a element; an element with
            // both gives two anchors.
            if (name == "id") {
                facts.anchors.push_back({QByteArray::fromStdString(attribute.value),
                                         attribute.value_range.start, true});
            } else if (name == "name" && html_space && element == "a") {
                facts.anchors.push_back({QByteArray::fromStdString(attribute.value),
                                         attribute.value_range.start, false});
            }
            if (name == "http-equiv") http_equiv = &attribute;
            if (name == "content") content = &attribute;
            if (name == "style") {
                add_css(attribute);
            } else if (name == "srcset") {
                add_list(attribute, srcset_urls(QByteArrayView(attribute.value)));
            } else if (is_url_attribute(name) || (!html_space && name == "xlink:href")) {
                // The base is kept apart and not listed as a reference. has_base_ is needed
                // besides facts.base because a first base with an empty href still wins over a
                // later one, and an empty facts.base could not tell that from having none.
                if (html_space && element == "base" && name == "href") {
                    if (!has_base_) facts.base = QByteArray::fromStdString(attribute.value);
                    has_base_ = true;
                    continue;
                }
                add(attribute, 0, qsizetype(attribute.value.size()), name == "href");
            }
        }
        if (html_space && element == "meta" && http_equiv && content &&
            equal_ignoring_case(http_equiv->value, "refresh")) {
            const url_in_text url = refresh_url(QByteArrayView(content->value));
            if (url.length > 0) add(*content, url.offset, url.length, false);
        }
        // Keeping the id rather than a flag lets element_end clear the state only when this very
        // element ends.
        if (html_space && element == "style") style_ = e.id;
    }

    void element_end(const html::element_end_event& e) override {
        if (e.id == style_) style_ = 0;
    }

    void text(html::place, std::string_view characters, html::byte_range range, bool) override {
        if (style_ == 0) return;
        // Style text is raw text: its characters are its bytes, a CR LF read as one LF aside.
        const QByteArrayView bytes = page_.sliced(range.start, range.end - range.start);
        for (const url_in_text& url : css_urls(bytes)) {
            page_reference reference;
            reference.url = bytes.sliced(url.offset, url.length).toByteArray();
            // Holds because the page's own bytes were scanned: offset 12 in text that starts at
            // 300 is byte 312.
            reference.position = range.start + url.offset;
            reference.length = url.length;
            facts.references.push_back(reference);
        }
        Q_UNUSED(characters);
    }

  private:
    // The attribute's bytes in the page, read as the reader reads them (UTF-8 out).
    QByteArray raw_value(const html::token_attribute& attribute) const {
        const html::byte_range range = attribute.value_range;
        const QByteArrayView bytes = page_.sliced(range.start, range.end - range.start);
        if (utf8_) return bytes.toByteArray();
        return QString::fromLatin1(bytes).toUtf8();
    }

    // The URL at [offset, offset + length) of the attribute's decoded value.
    void add(const html::token_attribute& attribute, qsizetype offset, qsizetype length,
             bool is_href) {
        page_reference reference;
        const QByteArray value = QByteArray::fromStdString(attribute.value);
        reference.url = value.mid(offset, length);
        reference.is_href = is_href;
        // Offsets in the value are offsets in the bytes when the two are the same text in the
        // same form: always on a UTF-8 page, on an 8-bit page while the value is ASCII.
        if (raw_value(attribute) == value && (utf8_ || is_plain_ascii(value))) {
            reference.position = attribute.value_range.start + offset;
            reference.length = length;
        } else {
            // Character references (or an 8-bit page's own letters) make the bytes differ from
            // the value: the whole value stands for the URL.
            reference.position = attribute.value_range.start;
            reference.length = attribute.value_range.end - attribute.value_range.start;
            reference.written_as_is = false;
        }
        facts.references.push_back(reference);
    }

    // Needed on 8-bit pages: é is one byte there but two in the UTF-8 value, so offsets after it
    // would be off by one although the converted texts compare equal.
    static bool is_plain_ascii(const QByteArray& text) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
        return true;
    }

    void add_list(const html::token_attribute& attribute, const std::vector<url_in_text>& urls) {
        for (const url_in_text& url : urls) add(attribute, url.offset, url.length, false);
    }

    void add_css(const html::token_attribute& attribute) {
        add_list(attribute, css_urls(QByteArrayView(attribute.value)));
    }

    QByteArrayView page_;
    bool utf8_;
    bool has_base_ = false;
    html::node_id style_ = 0;
};

}  // namespace

page_facts read_page(QByteArrayView page, bool utf8) {
    facts_sink sink(page, utf8);
    html::reader_options options;
    options.encoding = utf8 ? html::page_encoding::utf8 : html::page_encoding::windows_1252;
    html::html_reader reader(std::string_view(page.data(), size_t(page.size())), sink, options);
    reader.read();
    // Moved explicitly because a member of a local object would be copied by a plain return. Its
    // positions are byte offsets into page.
    return std::move(sink.facts);
}

std::vector<url_in_text> srcset_urls(QByteArrayView value) {
    // Candidates are "url [descriptor]" separated by commas; a URL may itself hold commas, but
    // not at its end.
    std::vector<url_in_text> urls;
    qsizetype at = 0;
    const qsizetype size = value.size();
    // In "a.png 1x, b.png 2x" the first pass takes offset 0, length 5, and skips the descriptor
    // through the comma at 8; the second takes offset 10, length 5.
    while (at < size) {
        while (at < size && (is_ascii_blank(value[at]) || value[at] == ',')) ++at;
        if (at >= size) break;
        const qsizetype start = at;
        while (at < size && !is_ascii_blank(value[at])) ++at;
        // Commas inside the run stay in the URL, so "a,b.png" is one URL; only those at its end
        // are cut off.
        qsizetype end = at;
        bool ends_candidate = false;
        while (end > start && value[end - 1] == ',') {
            --end;
            ends_candidate = true;
        }
        if (end > start) urls.push_back({start, end - start});
        // A comma right after the URL means there is no descriptor; looking for one would swallow
        // the next candidate.
        if (ends_candidate) continue;
        // The descriptors, up to the comma that ends the candidate (outside parentheses).
        int depth = 0;
        while (at < size) {
            const char c = value[at];
            // A comma within parentheses does not end the candidate. A stray closing one is
            // ignored, so depth never goes negative.
            if (c == '(') ++depth;
            if (c == ')' && depth > 0) --depth;
            ++at;
            if (c == ',' && depth == 0) break;
        }
    }
    return urls;
}

std::vector<url_in_text> css_urls(QByteArrayView style) {
    std::vector<url_in_text> urls;
    const qsizetype size = style.size();
    for (qsizetype at = 0; at + 4 <= size; ++at) {
        // Comments hold no URLs.
        if (style[at] == '/' && at + 1 < size && style[at + 1] == '*') {
            // An unclosed comment runs to the end of the text, so nothing after it counts.
            // Otherwise at is left on the closing slash and the loop's own step moves past it.
            const qsizetype close = QByteArrayView(style).indexOf("*/", at + 2);
            if (close < 0) break;
            at = close + 1;
            continue;
        }
        if (!equal_ignoring_case(std::string_view(style.data() + at, 4), "url(")) continue;
        // The match must start a name of its own: the url( inside curl( or my-url( is the tail of
        // another function's name.
        if (at > 0 &&
            (std::isalnum(static_cast<unsigned char>(style[at - 1])) || style[at - 1] == '-'))
            continue;
        qsizetype from = at + 4;
        while (from < size && is_css_blank(style[from])) ++from;
        if (from >= size) break;
        // For url( a.png ) the blanks are skipped and the result is offset 5, length 5.
        qsizetype to = from;
        if (style[from] == '"' || style[from] == '\'') {
            const char quote = style[from];
            ++from;
            to = from;
            while (to < size && style[to] != quote && style[to] != '\n') ++to;
            if (to >= size || style[to] != quote) break;
            urls.push_back({from, to - from});
        } else {
            while (to < size && style[to] != ')' && !is_css_blank(style[to])) ++to;
            // An empty url() gives no entry, whereas an empty quoted string above gives one of
            // length 0.
            if (to > from) urls.push_back({from, to - from});
        }
        at = to;
    }
    return urls;
}

url_in_text refresh_url(QByteArrayView content) {
    // "5; url=next.htm", "0;URL='next.htm'", "5, next.htm"
    qsizetype at = 0;
    const qsizetype size = content.size();
    while (at < size && is_ascii_blank(content[at])) ++at;
    while (at < size &&
           (std::isdigit(static_cast<unsigned char>(content[at])) || content[at] == '.'))
        ++at;
    while (at < size && is_ascii_blank(content[at])) ++at;
    if (at < size && (content[at] == ';' || content[at] == ',')) ++at;
    while (at < size && is_ascii_blank(content[at])) ++at;
    // The word url is a prefix only when = follows; otherwise at stays put, so "5; url.htm" yields
    // url.htm. For "5; url=next.htm" the result is offset 7, length 8.
    if (at + 3 < size && equal_ignoring_case(std::string_view(content.data() + at, 3), "url")) {
        qsizetype after = at + 3;
        while (after < size && is_ascii_blank(content[after])) ++after;
        if (after < size && content[after] == '=') {
            at = after + 1;
            while (at < size && is_ascii_blank(content[at])) ++at;
        }
    }
    if (at >= size) return {};
    qsizetype end = size;
    if (content[at] == '"' || content[at] == '\'') {
        const char quote = content[at];
        ++at;
        // Text after the closing quote is dropped; without a closing quote the URL runs to the end
        // of content.
        const qsizetype close = QByteArrayView(content).indexOf(quote, at);
        if (close >= 0) end = close;
    }
    while (end > at && is_ascii_blank(content[end - 1])) --end;
    return {at, end - at};
}

}  // namespace site_check
