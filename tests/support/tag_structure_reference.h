#pragma once

// Tags as pairs as their plain, slow loops: the page read one byte at a time from its start,
// the pairs found with one stack per name, the element around a selection chosen among all
// pairs. The editor's own functions (html/tag_structure.h) must give the same answers on any
// page. (Check Tags reads pages with the reader, which the html5lib tests prove.)

#include <QByteArray>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "html/tag_structure.h"

namespace tag_reference {

using tag_structure::tag;
using tag_structure::tag_kind;

// The elements that never have content or an end tag, as Tags as pairs and Check Tags take
// them (HTML's void elements), written out here rather than taken from the code under test.
inline constexpr const char* void_elements[] = {"area",  "base",   "br",    "col",  "embed",
                                                "hr",    "img",    "input", "link", "meta",
                                                "param", "source", "track", "wbr"};
inline bool is_void(const std::string& name) {
    return std::any_of(std::begin(void_elements), std::end(void_elements),
                       [&name](const char* v) { return name == v; });
}

inline bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
// ASCII only. A tag's name must begin with one of these, but its later bytes may be anything up to
// a space, / or >.
inline bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// With any_case only the page's byte is made small, so what must already be in small letters. A
// page that ends before what does is no match, so at may lie at or past the end.
inline bool starts_with_at(const QByteArray& page, qsizetype at, const char* what,
                           bool any_case = false) {
    for (qsizetype i = 0; what[i]; ++i) {
        if (at + i >= page.size()) return false;
        char c = page[at + i];
        if (any_case && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != what[i]) return false;
    }
    return true;
}

// unterminated is the start of a tag that has no closing > before the page ends, or -1. That tag
// is not in tags, and the scan stops at it.
struct scan {
    std::vector<tag> tags;
    qsizetype unterminated = -1;
    std::string unterminated_name;
};

// The tags of the whole page, one byte after another.
inline scan tags_of(const QByteArray& page) {
    scan out;
    const qsizetype n = page.size();
    qsizetype i = 0;
    std::string raw;  // the element whose contents are being skipped
    while (i < n) {
        if (!raw.empty()) {
            if (page[i] == '<' && starts_with_at(page, i + 1, ("/" + raw).c_str(), true) &&
                i + 2 + qsizetype(raw.size()) < n) {
                const char after = page[i + 2 + qsizetype(raw.size())];
                if (space(after) || after == '/' || after == '>') raw.clear();
            }
            if (!raw.empty()) {
                ++i;
                continue;
            }
        }
        if (page[i] != '<') {
            ++i;
            continue;
        }
        if (starts_with_at(page, i, "<!--")) {
            qsizetype j = i + 2;
            while (j < n && !starts_with_at(page, j, "-->")) ++j;
            i = j + 3;
            continue;
        }
        const bool end = i + 1 < n && page[i + 1] == '/';
        const qsizetype name_at = i + (end ? 2 : 1);
        if (name_at >= n || !letter(page[name_at])) {
            if (end && name_at < n && page[name_at] == '>') {
                i = name_at + 1;
            } else if (i + 1 < n && (page[i + 1] == '!' || page[i + 1] == '?' || end)) {
                qsizetype j = i + 2;
                while (j < n && page[j] != '>') ++j;
                i = j + 1;
            } else {
                ++i;
            }
            continue;
        }
        tag t;
        t.start = i;
        t.kind = end ? tag_kind::end : tag_kind::start;
        qsizetype j = name_at;
        while (j < n && !space(page[j]) && page[j] != '/' && page[j] != '>') {
            char c = page[j++];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            t.name += c;
        }
        // Attributes: a name, then "=" and a value that may be quoted.
        bool closed = false, slash = false;
        while (j < n && !closed) {
            const char c = page[j];
            if (c == '>') {
                closed = true;
                break;
            }
            if (c == '/') {
                slash = true;
                ++j;
                continue;
            }
            slash = false;
            if (space(c)) {
                ++j;
                continue;
            }
            // An attribute name (a first "=" belongs to it).
            ++j;
            while (j < n && !space(page[j]) && page[j] != '/' && page[j] != '>' && page[j] != '=')
                ++j;
            qsizetype k = j;
            while (k < n && space(page[k])) ++k;
            if (k >= n || page[k] != '=') continue;
            k++;
            while (k < n && space(page[k])) ++k;
            if (k < n && (page[k] == '"' || page[k] == '\'')) {
                const char quote = page[k++];
                while (k < n && page[k] != quote) ++k;
                if (k >= n) {
                    j = n;
                    break;
                }
                j = k + 1;
            } else {
                while (k < n && !space(page[k]) && page[k] != '>') ++k;
                j = k;
            }
        }
        if (!closed) {
            out.unterminated = i;
            out.unterminated_name = t.name;
            break;
        }
        t.end = j + 1;
        if (!end && slash) t.kind = tag_kind::self_closing;
        if (t.kind == tag_kind::start && is_void(t.name)) t.kind = tag_kind::void_start;
        if (t.kind == tag_kind::start && (t.name == "script" || t.name == "style")) raw = t.name;
        out.tags.push_back(t);
        i = t.end;
    }
    return out;
}

// partner[i]: the index of tag i's partner, or -1; one stack of open start tags per name.
inline std::vector<int> partners(const std::vector<tag>& tags) {
    std::vector<int> partner(tags.size(), -1);
    std::map<std::string, std::vector<int>> open;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].kind == tag_kind::start) open[tags[i].name].push_back(int(i));
        if (tags[i].kind != tag_kind::end) continue;
        std::vector<int>& stack = open[tags[i].name];
        if (stack.empty()) continue;
        // The latest open tag of the name wins, whatever else is open: in <b><i></b></i> tags 0
        // and 2 are partners, and so are 1 and 3.
        partner[i] = stack.back();
        partner[size_t(stack.back())] = int(i);
        stack.pop_back();
    }
    return partner;
}

// A tag covers its < through its >, and tags never overlap, so one at most matches. Without a
// partner only out.tag is filled in; outside any tag the default result comes back.
inline tag_structure::pair_result pair_at(const QByteArray& page, qsizetype position) {
    const scan s = tags_of(page);
    const std::vector<int> partner = partners(s.tags);
    tag_structure::pair_result out;
    for (size_t i = 0; i < s.tags.size(); ++i) {
        if (s.tags[i].start <= position && position < s.tags[i].end) {
            out.tag = {s.tags[i].start, s.tags[i].end};
            if (partner[i] >= 0) {
                out.result = tag_structure::outcome::found;
                out.partner = {s.tags[size_t(partner[i])].start, s.tags[size_t(partner[i])].end};
            }
        }
    }
    return out;
}

// Picks the innermost paired element, the one with the greatest start. An element equal to the
// selection is passed over, so feeding the answer back in grows it: in <p><b>x</b></p>, 6 to 7
// gives 3 to 11, then 0 to 15, then none.
inline tag_structure::element_result element_around(const QByteArray& page,
                                                    tag_structure::range selection) {
    const scan s = tags_of(page);
    const std::vector<int> partner = partners(s.tags);
    tag_structure::element_result out;
    for (size_t i = 0; i < s.tags.size(); ++i) {
        if (s.tags[i].kind != tag_kind::start || partner[i] < 0) continue;
        const tag_structure::range element{s.tags[i].start, s.tags[size_t(partner[i])].end};
        // The last test matters only for an empty selection: a caret just after the element's
        // final > is outside, one just before its < is inside.
        const bool holds = element.start <= selection.start && selection.end <= element.end &&
                           selection.start < element.end;
        if (!holds || element == selection) continue;
        if (out.result == tag_structure::outcome::none || element.start > out.element.start) {
            out = {tag_structure::outcome::found, element};
        }
    }
    return out;
}

}  // namespace tag_reference
