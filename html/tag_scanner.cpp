/*
 * Turns a window of page bytes into tags by jumping from one "<" to the next and deciding from the
 * bytes behind it what begins there. next() skips comments and declarations, and hands real tags
 * to read_tag(), which walks the attributes to find the closing ">". After a script or style start
 * tag, next() first lets find_script_end() pass over the contents. The methods share pos_, which
 * counts from the window's start, and mode_; point() gives both out so that a new scanner can go
 * on with the next window. Positions stored in a tag have base_ added and count from the page's
 * start.
 */
#include "html/tag_scanner.h"

#include <array>
#include <cstring>

namespace tag_structure {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The position of needle in data from from on, or -1.
qsizetype find(const char* data, qsizetype size, qsizetype from, std::string_view needle) {
    // The needle must not be empty. After a mismatch the search moves one byte, so overlapping
    // starts are seen: "-->" in "--->" fails at 0 and matches at 1.
    while (from + qsizetype(needle.size()) <= size) {
        const void* hit = std::memchr(data + from, needle[0], size - from);
        if (!hit) return -1;
        const qsizetype at = static_cast<const char*>(hit) - data;
        if (at + qsizetype(needle.size()) > size) return -1;
        if (std::memcmp(data + at, needle.data(), needle.size()) == 0) return at;
        from = at + 1;
    }
    return -1;
}

}  // namespace

// Compares exactly, so the name must already be in lower case, as read_tag() leaves it.
bool is_void_element(std::string_view name) {
    static constexpr std::array<std::string_view, 14> names = {
        "area",  "base", "br",   "col",   "embed",  "hr",    "img",
        "input", "link", "meta", "param", "source", "track", "wbr"};
    for (const std::string_view n : names) {
        if (n == name) return true;
    }
    return false;
}

// The window's bytes are referred to, not copied, and must outlive the scanner.
tag_scanner::tag_scanner(QByteArrayView window, scan_point point, bool reaches_end)
    : data_(window.data()),
      size_(window.size()),
      base_(point.position),
      mode_(point.mode),
      reaches_end_(reaches_end) {}

tag_scanner::step tag_scanner::stop_at(qsizetype at) {
    // A token that runs past the window is read again from its start with the next window; at
    // the page's end it takes the rest of the page.
    pos_ = reaches_end_ ? size_ : at;
    return step::window_end;
}

// On true, pos_ is at the "<" of the end tag, so next() reads it like an ordinary tag. On false,
// mode_ is kept and the following window goes on inside the element.
bool tag_scanner::find_script_end() {
    const std::string_view name = mode_ == scan_mode::script_text ? "script" : "style";
    // "</", the name and the byte behind it: 9 for script, 8 for style. That last byte tells
    // "</script>" from "</scripts>".
    const qsizetype needed = 2 + qsizetype(name.size()) + 1;
    for (;;) {
        const void* hit = std::memchr(data_ + pos_, '<', size_ - pos_);
        if (!hit) {
            pos_ = size_;
            return false;
        }
        const qsizetype at = static_cast<const char*>(hit) - data_;
        if (at + needed > size_) {
            stop_at(at);
            return false;
        }
        bool same = data_[at + 1] == '/';
        for (size_t i = 0; same && i < name.size(); ++i) same = lower(data_[at + 2 + i]) == name[i];
        const char after = data_[at + needed - 1];
        if (same && (is_space(after) || after == '/' || after == '>')) {
            pos_ = at;
            mode_ = scan_mode::text;
            return true;
        }
        pos_ = at + 1;
    }
}

tag_scanner::step tag_scanner::next(tag& out) {
    for (;;) {
        if (mode_ != scan_mode::text && !find_script_end()) return step::window_end;
        const void* hit = std::memchr(data_ + pos_, '<', size_ - pos_);
        // Plain text needs no second reading, so the whole window counts as read.
        if (!hit) {
            pos_ = size_;
            return step::window_end;
        }
        const qsizetype at = static_cast<const char*>(hit) - data_;
        // Two bytes behind the "<" are needed to tell what it begins. At the page's end the absent
        // ones read as '\0', which fits none of the cases below.
        if (at + 2 >= size_ && !reaches_end_) return stop_at(at);
        const char c = at + 1 < size_ ? data_[at + 1] : '\0';
        const char c2 = at + 2 < size_ ? data_[at + 2] : '\0';
        if (c == '!' && c2 == '-' && at + 3 < size_ && data_[at + 3] == '-') {
            // "<!-->" and "<!--->" are whole comments.
            const qsizetype close = find(data_, size_, at + 2, "-->");
            if (close < 0) return stop_at(at);
            // The search began at the opening dashes, so they may also belong to the close: in
            // "<!-->" at 0 it hits at 2, and pos_ becomes 5.
            pos_ = close + 3;
            continue;
        }
        if (c == '!' && c2 == '-' && at + 3 >= size_ && !reaches_end_) return stop_at(at);
        const bool is_end = c == '/';
        if (is_letter(is_end ? c2 : c)) {
            if (!read_tag(at, is_end, out)) {
                if (!reaches_end_) return stop_at(at);
                pos_ = size_;
                return step::unterminated;
            }
            pos_ = out.end - base_;
            // From here a "<" in the contents, as in "if (a<b)", begins no tag until the matching
            // end tag is found.
            if (out.kind == tag_kind::start && out.name == "script") mode_ = scan_mode::script_text;
            if (out.kind == tag_kind::start && out.name == "style") mode_ = scan_mode::style_text;
            return step::tag;
        }
        if (is_end && c2 == '>') {
            pos_ = at + 3;  // "</>" is nothing
            continue;
        }
        if (c == '!' || c == '?' || is_end) {
            // A declaration, or what a browser reads as a comment, up to the next ">".
            const void* close = std::memchr(data_ + at + 2, '>', size_ - std::min(size_, at + 2));
            if (!close) return stop_at(at);
            pos_ = static_cast<const char*>(close) - data_ + 1;
            continue;
        }
        // A "<" in front of anything else is text. Going on one byte later still finds the tag in
        // "<<b>".
        pos_ = at + 1;
    }
}

// Leaves pos_ alone. On false, out is already partly filled, with end at the window's edge.
bool tag_scanner::read_tag(qsizetype at, bool is_end, tag& out) {
    qsizetype k = at + (is_end ? 2 : 1);
    const qsizetype name_start = k;
    while (k < size_ && !is_space(data_[k]) && data_[k] != '/' && data_[k] != '>') ++k;
    out.name.resize(size_t(k - name_start));
    for (qsizetype i = name_start; i < k; ++i) out.name[size_t(i - name_start)] = lower(data_[i]);
    out.start = base_ + at;
    out.end = base_ + size_;
    out.kind = is_end ? tag_kind::end : tag_kind::start;
    // The states of a browser's tokenizer between a tag's name and its ">".
    enum class in {
        space,
        name,
        after_name,
        before_value,
        double_quoted,
        single_quoted,
        bare,
        after_quoted,
        slash
    };
    in state = in::space;
    // The byte that ended the name is read again here, so the "/" of "<div/>" reaches the slash
    // state.
    for (; k < size_; ++k) {
        const char c = data_[k];
        // Outside a quoted value a ">" ends the tag, whatever was read in front of it.
        if (c == '>' && state != in::double_quoted && state != in::single_quoted) {
            out.end = base_ + k + 1;
            // The slash counts when it stands directly before the ">": "<a/>" is self-closing, but
            // in "<a href=x/>" it belongs to the bare value and the tag stays a start tag.
            if (state == in::slash && !is_end) out.kind = tag_kind::self_closing;
            // "<br>" becomes void_start while "<br/>" stays self_closing; pairs() is false for
            // both.
            if (out.kind == tag_kind::start && is_void_element(out.name)) {
                out.kind = tag_kind::void_start;
            }
            return true;
        }
        switch (state) {
            // An "=" met here begins an attribute name, not a value, so a quote behind it does not
            // hide a ">".
            case in::space:
            case in::after_quoted:
            case in::slash:
                if (c == '/') {
                    state = in::slash;
                } else if (is_space(c)) {
                    state = in::space;
                } else {
                    state = in::name;
                }
                break;
            case in::name:
            case in::after_name:
                if (c == '/') {
                    state = in::slash;
                } else if (c == '=') {
                    state = in::before_value;
                } else if (is_space(c)) {
                    state = in::after_name;
                } else {
                    state = in::name;
                }
                break;
            // Spaces behind the "=" are skipped, so the value in a = "x>y" is still read as
            // quoted.
            case in::before_value:
                if (c == '"') {
                    state = in::double_quoted;
                } else if (c == '\'') {
                    state = in::single_quoted;
                } else if (!is_space(c)) {
                    state = in::bare;
                }
                break;
            case in::double_quoted:
            case in::single_quoted: {
                const char quote = state == in::double_quoted ? '"' : '\'';
                const void* close = std::memchr(data_ + k, quote, size_ - k);
                if (!close) return false;
                // Jumps to the closing quote, and the loop's ++k steps past it. An empty value
                // works too, since k is then already at that quote.
                k = static_cast<const char*>(close) - data_;
                state = in::after_quoted;
                break;
            }
            // Quotes and slashes are part of a bare value; a space or the ">" ends it.
            case in::bare:
                if (is_space(c)) state = in::space;
                break;
        }
    }
    return false;
}

}  // namespace tag_structure
