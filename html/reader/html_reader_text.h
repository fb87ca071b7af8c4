#pragma once

// Small helpers of the tree builder for character tokens: where whitespace ends, splitting a
// run of characters in two (its byte range with it).

#include <string_view>

#include "html/reader/html_tokenizer.h"

namespace html {

inline bool is_html_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

inline std::size_t leading_space(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && is_html_space(text[n])) ++n;
    return n;
}

inline bool all_space(std::string_view text) {
    return leading_space(text) == text.size();
}

inline bool equal_lower_ascii(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        if (c != lower[i]) return false;
    }
    return true;
}

// The first n characters of t as a token of their own; t keeps the rest. The split falls
// between the same bytes when the characters are the page's bytes as they are; otherwise
// (decoded references, CR LF) it is near them.
inline html_token split_off(html_token& t, std::size_t n) {
    html_token head;
    head.kind = token_kind::characters;
    head.text = t.text.substr(0, n);
    const std::int64_t length = t.range.end - t.range.start;
    const std::int64_t cut =
        length == std::int64_t(t.text.size()) ? std::int64_t(n) : std::min<std::int64_t>(n, length);
    head.range = {t.range.start, t.range.start + cut};
    t.text.remove_prefix(n);
    t.range.start += cut;
    return head;
}

// Drops t's leading whitespace; whether characters remain.
inline bool skip_leading_space(html_token& t) {
    const std::size_t n = leading_space(t.text);
    if (n > 0) split_off(t, n);
    return !t.text.empty();
}

}  // namespace html
