#include "html/typing_context.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "html/html_vocabulary.h"
#include "html/reader/html_tables.h"

namespace typing_context {

namespace {

using element_reading::element_index;

// How far the check for an end tag that already follows may read after a ">" is typed.
constexpr qsizetype partner_budget = 256 * 1024;
// How far a question about the caret may read from the state kept before it: a key typed
// where the kept states do not reach yet (they grow as the caret's marks are searched) gets
// no help rather than a wait.
constexpr qsizetype reading_budget = 256 * 1024;
// How far back a start tag around the caret is looked for before the page is read.
constexpr qsizetype tag_look_back = 4096;

bool is_name_byte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_raw_text(std::string_view name) {
    static constexpr std::string_view raw[] = {"script",   "style",    "title",   "textarea",
                                               "xmp",      "iframe",   "noembed", "noframes",
                                               "noscript", "plaintext"};
    return std::find(std::begin(raw), std::end(raw), name) != std::end(raw);
}

// Whether a "<" or "&" at position is read in ordinary text: not in a comment, not in the text
// of a script, style or other raw text element.
bool in_plain_text(element_index& index, QByteArrayView page, qsizetype position) {
    const element_index::token token = index.token_at(page, position, reading_budget);
    if (token.what == element_index::token::kind::comment) return false;
    if (token.what == element_index::token::kind::text && token.in_raw_text) return false;
    const std::vector<element_reading::open_element> open =
        index.open_at(page, position, reading_budget);
    return open.empty() || !is_raw_text(open.back().name);
}

QByteArray in_case_of(const QByteArray& prefix, std::string_view word) {
    QByteArray written(word.data(), qsizetype(word.size()));
    if (!prefix.isEmpty() && std::isupper(static_cast<unsigned char>(prefix[0])))
        return written.toUpper();
    return written;
}

bool starts_with_blind(std::string_view word, const QByteArray& prefix) {
    if (qsizetype(word.size()) < prefix.size()) return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(word[size_t(i)])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

}  // namespace

context at(element_index& index, QByteArrayView page, qsizetype caret) {
    context typed;
    if (caret <= 0 || caret > page.size()) return typed;
    qsizetype start = caret;
    while (start > 0 && is_name_byte(page[start - 1])) --start;
    typed.prefix_start = start;
    typed.prefix = page.sliced(start, caret - start).toByteArray();
    const char before = start > 0 ? page[start - 1] : '\0';

    if (before == '<' && !typed.prefix.isEmpty() &&
        std::isalpha(static_cast<unsigned char>(typed.prefix[0]))) {
        if (in_plain_text(index, page, start - 1)) typed.what = kind::element_name;
        return typed;
    }
    if (before == '/' && start >= 2 && page[start - 2] == '<') {
        // "</" in a raw text element ends that element only.
        const std::vector<element_reading::open_element> open =
            index.open_at(page, start - 2, reading_budget);
        const element_index::token token = index.token_at(page, start - 2, reading_budget);
        // A comment around it, not the one a browser makes of a "</" with no name yet.
        if (token.what == element_index::token::kind::comment && token.bytes.start != start - 2)
            return typed;
        if (!open.empty() && is_raw_text(open.back().name)) typed.element = open.back().name;
        typed.what = kind::end_tag_name;
        return typed;
    }
    if (before == '&' && !typed.prefix.isEmpty() &&
        std::isalpha(static_cast<unsigned char>(typed.prefix[0]))) {
        const element_index::token token = index.token_at(page, start - 1, reading_budget);
        if (token.what == element_index::token::kind::text && !token.in_raw_text)
            typed.what = kind::entity;
        if (token.what == element_index::token::kind::none && in_plain_text(index, page, start - 1))
            typed.what = kind::entity;
        return typed;
    }
    // Inside a start tag: an attribute's name after a blank, or a value inside its quotes. Only
    // where a "<" lies nearer before the caret than a ">" is the page read to be sure.
    const QByteArrayView behind =
        page.sliced(std::max<qsizetype>(0, caret - tag_look_back), std::min(caret, tag_look_back));
    if (behind.lastIndexOf('<') < 0 || behind.lastIndexOf('<') < behind.lastIndexOf('>')) {
        // A ">" in a quoted value ('title="a>b"') is the one case this misses: then the value's
        // quote is nearer still.
        const qsizetype quote = std::max(behind.lastIndexOf('"'), behind.lastIndexOf('\''));
        if (quote < 0 || quote < behind.lastIndexOf('>')) return typed;
    }
    element_index::token tag = index.token_at(page, caret - 1, reading_budget);
    if (tag.what != element_index::token::kind::start_tag && page.sliced(caret).indexOf('>') < 0) {
        // A tag still being typed at the page's end, which no ">" ends yet: a browser drops it,
        // so it is read as if its ">" followed the caret. Only the tag is read again with its
        // ">", from its "<", where the page's own reading begins a tag (not in a comment or a
        // script's text): a key at the end of a page of megabytes copies the tag, not the page.
        const qsizetype open_behind = behind.lastIndexOf('<');
        if (open_behind < 0) return typed;
        const qsizetype open = caret - behind.size() + open_behind;
        if (index.token_at(page, open, reading_budget).what != element_index::token::kind::none)
            return typed;
        for (const char* end : {">", "\">", "'>"}) {
            const QByteArray closed = page.sliced(open, caret - open).toByteArray() + end;
            element_index alone;
            tag = alone.token_at(closed, caret - open - 1, reading_budget);
            if (tag.what == element_index::token::kind::start_tag) break;
        }
        const auto moved = [open](element_reading::range& r) {
            r.start += open;
            r.end += open;
        };
        moved(tag.bytes);
        for (element_index::attribute& attribute : tag.attributes) {
            moved(attribute.name_range);
            moved(attribute.value_range);
        }
    }
    if (tag.what != element_index::token::kind::start_tag || caret <= tag.bytes.start + 1 ||
        caret >= tag.bytes.end)
        return typed;
    typed.element = tag.name;
    for (const element_index::attribute& attribute : tag.attributes) {
        const element_reading::range value = attribute.value_range;
        const bool quoted =
            value.start > 0 && (page[value.start - 1] == '"' || page[value.start - 1] == '\'');
        if (quoted && value.start <= caret && caret <= value.end) {
            // The word of the value being typed (rel="stylesheet icon" has several).
            qsizetype word = caret;
            while (word > value.start && !is_blank(page[word - 1])) --word;
            typed.what = kind::attribute_value;
            typed.attribute = attribute.name;
            typed.prefix_start = word;
            typed.prefix = page.sliced(word, caret - word).toByteArray();
            return typed;
        }
        if (value.start < caret && caret <= value.end) return typed;  // in an unquoted value
    }
    if (start > tag.bytes.start + 1 && is_blank(before)) typed.what = kind::attribute_name;
    return typed;
}

std::vector<QByteArray> candidates(element_index& index, QByteArrayView page,
                                   const context& typed) {
    std::vector<QByteArray> words;
    std::set<std::string> seen;
    const auto offer = [&](std::string_view word) {
        if (!starts_with_blind(word, typed.prefix) || !seen.insert(std::string(word)).second)
            return;
        words.push_back(in_case_of(typed.prefix, word));
    };
    switch (typed.what) {
        case kind::none:
            break;
        case kind::element_name:
            for (const html_vocabulary::word& element : html_vocabulary::elements())
                offer(element.name);
            break;
        case kind::end_tag_name: {
            if (!typed.element.empty()) {
                offer(typed.element);
                break;
            }
            // What the browser has open there, the innermost first.
            const std::vector<element_reading::open_element> open =
                index.open_at(page, typed.prefix_start - 2, reading_budget);
            for (auto element = open.rbegin(); element != open.rend(); ++element) {
                if (element->written) offer(element->name);
            }
            for (const html_vocabulary::word& element : html_vocabulary::elements()) {
                if (!html::has_flag(html::tag_for(element.name), html::void_element))
                    offer(element.name);
            }
            break;
        }
        case kind::attribute_name: {
            // None the tag already has.
            const element_index::token tag =
                index.token_at(page, typed.prefix_start - 1, reading_budget);
            for (const element_index::attribute& attribute : tag.attributes) {
                if (attribute.name_range.start != typed.prefix_start) seen.insert(attribute.name);
            }
            for (const html_vocabulary::word& attribute :
                 html_vocabulary::attributes_of(typed.element))
                offer(attribute.name);
            for (const html_vocabulary::word& attribute : html_vocabulary::global_attributes())
                offer(attribute.name);
            break;
        }
        case kind::attribute_value:
            for (const std::string_view value :
                 html_vocabulary::values_of(typed.element, typed.attribute)) {
                // Values keep their own case (type="A" is not type="a").
                if (starts_with_blind(value, typed.prefix) &&
                    seen.insert(std::string(value)).second)
                    words.emplace_back(value.data(), qsizetype(value.size()));
            }
            break;
        case kind::entity:
            for (std::size_t i = 0; i < html::named_reference_count; ++i) {
                const std::string_view name = html::named_references[i].name;
                // The names with their ";", case kept: &Eacute; is not &eacute;.
                if (name.empty() || name.back() != ';') continue;
                if (name.substr(0, size_t(typed.prefix.size())) !=
                    std::string_view(typed.prefix.constData(), size_t(typed.prefix.size())))
                    continue;
                words.emplace_back(name.data(), qsizetype(name.size()));
            }
            break;
    }
    return words;
}

std::string element_to_close(element_index& index, QByteArrayView page, qsizetype position) {
    if (position < 2 || position > page.size() || page[position - 1] != '>' ||
        page[position - 2] == '/')
        return {};
    const element_index::token tag = index.token_at(page, position - 1, reading_budget);
    if (tag.what != element_index::token::kind::start_tag || tag.bytes.end != position) return {};
    const html::tag known = html::tag_for(tag.name);
    if (known != html::tag::unknown && html::has_flag(known, html::void_element)) return {};
    if (tag.name == "html" || tag.name == "head" || tag.name == "body") return {};
    const element_index::pair_result pair =
        index.tag_pair_at(page, tag.bytes.start, partner_budget);
    if (pair.result != element_reading::outcome::none) return {};  // found, or too far to tell
    return tag.name;
}

}  // namespace typing_context
