#include "html/html_colouring.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

enum mode : uint8_t {
    text,
    entity,
    tag_start,  // after "<" or "</"
    tag_name,
    in_tag,
    attribute,
    after_equals,
    value,
    quoted,
    comment,
    declaration,
    loose_tag,
    raw_text,  // inside <script> or <style>, up to its end tag
};

// s.raw while in a tag and in its raw text: whether the tag opens a script or a style.
constexpr uint8_t opens_script = 1;
constexpr uint8_t opens_style = 2;

// Bytes of tag and attribute names, and blanks, as tables: they are asked about on every byte.
constexpr std::array<bool, 256> name_bytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.' ||
                           c >= 0x80;
    }
    return table;
}();
constexpr std::array<bool, 256> blank_bytes = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\r', '\n', '\f'}) table[size_t(uchar(c))] = true;
    return table;
}();

bool is_name_byte(unsigned char c) {
    return name_bytes[c];
}

bool is_blank(unsigned char c) {
    return blank_bytes[c];
}

template <size_t n>
bool ahead(const char* data, qsizetype i, qsizetype size, const char (&word)[n]) {
    constexpr auto length = qsizetype(n - 1);
    return i + length <= size && std::memcmp(data + i, word, size_t(length)) == 0;
}

// Whether the bytes at i are name, in any case, followed by a byte that ends a tag name.
template <size_t n>
bool ahead_name(const char* data, qsizetype i, qsizetype size, const char (&name)[n]) {
    constexpr auto length = qsizetype(n - 1);
    if (i + length > size) return false;
    for (qsizetype k = 0; k < length; ++k) {
        if ((data[i + k] | 0x20) != name[k]) return false;
    }
    return i + length == size || !is_name_byte(static_cast<unsigned char>(data[i + length]));
}

}  // namespace

QColor html_colouring::colour(style s) {
    // Chosen to read well on the light-yellow paper; the widget's lexer is given them too
    // (page_editor's html_colour).
    switch (s) {
        case style::tag:
            return QColor(0, 0, 160);
        case style::tag_end:
            return QColor(0, 0, 128);  // the lexer's own colour for "/>"
        case style::attribute:
            return QColor(160, 0, 0);
        case style::value:
            return QColor(0, 112, 0);
        case style::comment:
            return QColor(112, 112, 112);
        case style::entity:
            return QColor(144, 0, 144);
        case style::declaration:
            return QColor(128, 64, 0);
        case style::text:
            break;
    }
    return Qt::black;
}

namespace {

// The byte's colour and the state after it; inlined into the scan that only wants the state.
[[gnu::always_inline]] inline html_colouring::style step_byte(html_colouring::state& s,
                                                              const char* data, qsizetype i,
                                                              qsizetype size) {
    using style = html_colouring::style;
    const auto c = static_cast<unsigned char>(data[i]);
    for (;;) {
        switch (s.mode) {
            case entity:
                if (c == ';') {
                    s.mode = text;
                    return style::entity;
                }
                if (is_name_byte(c) || c == '#') return style::entity;
                s.mode = text;
                [[fallthrough]];
            case text:
                if (c == '<') {
                    if (ahead(data, i, size, "<!--")) {
                        s.mode = comment;
                        s.quote = 0;  // counts the dashes of "<!--" still to pass
                        return style::comment;
                    }
                    if (i + 1 < size && data[i + 1] == '!') {
                        s.mode = declaration;
                        return style::declaration;
                    }
                    s.mode = tag_start;
                    s.raw = 0;
                    if (i + 1 < size && (data[i + 1] | 0x20) == 's') {
                        s.raw = ahead_name(data, i + 1, size, "script")  ? opens_script
                                : ahead_name(data, i + 1, size, "style") ? opens_style
                                                                         : 0;
                    }
                    return style::tag;
                }
                if (c == '&') {
                    s.mode = entity;
                    return style::entity;
                }
                return style::text;
            case tag_start:
                if (is_blank(c)) {  // "< b": the lexer shows all up to the ">" as a tag
                    s.mode = loose_tag;
                    return style::tag;
                }
                s.mode = tag_name;
                if (c == '/') return style::tag;
                [[fallthrough]];
            case tag_name:
                if (is_name_byte(c)) return style::tag;
                s.mode = in_tag;
                [[fallthrough]];
            case in_tag:
                if (c == '/' && i + 1 < size && data[i + 1] == '>') return style::tag_end;
                if (c == '>' && i > 0 && data[i - 1] == '/') {
                    s.mode = text;
                    s.raw = 0;
                    return style::tag_end;
                }
                if (c == '>') {
                    s.mode = s.raw ? raw_text : text;
                    return style::tag;
                }
                if (c == '=') {
                    s.mode = after_equals;
                    return style::tag;
                }
                if (is_name_byte(c)) {
                    s.mode = attribute;
                    return style::attribute;
                }
                return style::tag;
            case attribute:
                if (is_name_byte(c)) return style::attribute;
                s.mode = in_tag;
                continue;  // the byte ends the name and is read again as one in the tag
            case after_equals:
                if (is_blank(c)) return style::tag;
                if (c == '"' || c == '\'') {
                    s.mode = quoted;
                    s.quote = c;
                    return style::value;
                }
                if (c == '>') {
                    s.mode = s.raw ? raw_text : text;
                    return style::tag;
                }
                s.mode = value;
                return style::value;
            case value:
                if (c == '>') {
                    s.mode = s.raw ? raw_text : text;
                    return style::tag;
                }
                if (is_blank(c)) {
                    s.mode = in_tag;
                    return style::tag;
                }
                return style::value;
            case quoted:
                if (c == s.quote) s.mode = in_tag;
                return style::value;
            case comment:
                // "<!--" opens; the comment ends after the first "-->" that follows it.
                if (s.quote < 3) {
                    ++s.quote;
                    return style::comment;
                }
                if (c == '>' && i >= 2 && data[i - 1] == '-' && data[i - 2] == '-' &&
                    s.quote >= 5) {
                    s.mode = text;
                    return style::comment;
                }
                if (c == '-') {
                    s.quote = uint8_t(std::min(s.quote + 1, 5));
                } else {
                    s.quote = 3;
                }
                return style::comment;
            case declaration:
                if (c == '>') s.mode = text;
                return style::declaration;
            case loose_tag:
                if (c == '>') s.mode = text;
                return style::tag;
            case raw_text:
                if (c == '<' && i + 1 < size && data[i + 1] == '/' &&
                    (s.raw == opens_script ? ahead_name(data, i + 2, size, "script")
                                           : ahead_name(data, i + 2, size, "style"))) {
                    s.mode = tag_start;
                    s.raw = 0;
                    return style::tag;
                }
                return style::text;
            default:
                s.mode = text;
                return style::text;
        }
    }
}

}  // namespace

html_colouring::style html_colouring::step(state& s, const char* data, qsizetype i,
                                           qsizetype size) {
    return step_byte(s, data, i, size);
}

qsizetype html_colouring::skip(state& s, const char* data, qsizetype i, qsizetype end) {
    // Runs of bytes that leave the state as it is, passed without stepping through them.
    const auto to_byte = [&](char c) {
        const void* found = std::memchr(data + i, c, size_t(end - i));
        return found ? qsizetype(static_cast<const char*>(found) - data) : end;
    };
    switch (s.mode) {
        case text:
            while (i < end && data[i] != '<' && data[i] != '&') ++i;
            return i;
        case quoted:
            return to_byte(char(s.quote));
        case declaration:
        case loose_tag:
            return to_byte('>');
        case raw_text:
            return to_byte('<');
        case comment:
            // Up to the next dash; a ">" there ends nothing, as no dashes come before it.
            if (s.quote < 3 || data[i] == '-' || data[i] == '>') return i;
            s.quote = 3;
            return to_byte('-');
        case tag_name:
        case attribute:
            while (i < end && is_name_byte(static_cast<unsigned char>(data[i]))) ++i;
            return i;
        case in_tag:
        case after_equals:
            while (i < end && is_blank(static_cast<unsigned char>(data[i]))) ++i;
            return i;
        case value:
            while (i < end && data[i] != '>' && !is_blank(static_cast<unsigned char>(data[i]))) ++i;
            return i;
        default:
            return i;
    }
}

void html_colouring::run(state& s, qsizetype from, qsizetype to, qsizetype length) {
    constexpr qsizetype block = 64 * 1024;
    for (qsizetype at = from; at < to; at += block) {
        const qsizetype count = std::min(block, to - at);
        // Two bytes before (for "-->") and a few after each block, read with it.
        const qsizetype before = std::min<qsizetype>(at, 2);
        const qsizetype after = std::min(look_ahead, length - at - count);
        const char* data = read_(at - before, before + count + after);
        const qsizetype size = before + count + after;
        const qsizetype end = before + count;
        for (qsizetype i = before; i < end;) {
            i = skip(s, data, i, end);
            if (i < end) step_byte(s, data, i++, size);
        }
    }
}

size_t html_colouring::known_before(qsizetype position) const {
    const qsizetype limit = std::min(position, doubtful_after_);
    const auto after =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), limit,
                         [](qsizetype p, const checkpoint& c) { return p < c.position; });
    return size_t(after - checkpoints_.begin()) - 1;  // the first one, at 0, is always right
}

html_colouring::state html_colouring::state_at(qsizetype position, qsizetype length) {
    size_t index = known_before(position);
    state s = checkpoints_[index].before;
    qsizetype at = checkpoints_[index].position;
    while (at < position) {
        const qsizetype next =
            index + 1 < checkpoints_.size() ? checkpoints_[index + 1].position : nothing_doubtful;
        const qsizetype stop = std::min({position, next, at + checkpoint_bytes});
        run(s, at, stop, length);
        at = stop;
        if (at == next) {
            ++index;
            if (next <= doubtful_after_) continue;
            if (checkpoints_[index].before == s) {
                // The change no longer shows: every kept state after it is right again.
                doubtful_after_ = nothing_doubtful;
                index = known_before(position);
                s = checkpoints_[index].before;
                at = checkpoints_[index].position;
                continue;
            }
            checkpoints_[index].before = s;
            doubtful_after_ = next;
        } else if (at < position) {
            checkpoints_.insert(checkpoints_.begin() + qsizetype(++index), checkpoint{at, s});
            if (doubtful_after_ < at) doubtful_after_ = at;
        }
    }
    return s;
}

void html_colouring::changed(qsizetype position, qsizetype removed, qsizetype inserted) {
    // A checkpoint's state holds every byte before it, and a byte's colour looks a few bytes
    // ahead and two behind: the ones near the change go, the ones after it move with the
    // bytes and are doubtful until a look past them finds them right.
    const qsizetype sure_until = std::max<qsizetype>(0, position - look_ahead);
    const qsizetype gone_until = position + removed + look_ahead;
    const auto by_position = [](qsizetype p, const checkpoint& c) { return p < c.position; };
    if (doubtful_after_ != nothing_doubtful) {
        // Kept states that an earlier change left doubtful can no longer be found right by
        // agreeing with the state before them: they go.
        checkpoints_.erase(std::upper_bound(checkpoints_.begin(), checkpoints_.end(),
                                            doubtful_after_, by_position),
                           checkpoints_.end());
    }
    const auto first =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), sure_until, by_position);
    const auto last = std::upper_bound(first, checkpoints_.end(), gone_until, by_position);
    const auto kept = checkpoints_.erase(first, last);
    for (auto it = kept; it != checkpoints_.end(); ++it) it->position += inserted - removed;
    doubtful_after_ = std::min(doubtful_after_, sure_until);
}

void html_colouring::clear() {
    checkpoints_.assign(1, checkpoint{0, state{}});
    doubtful_after_ = nothing_doubtful;
}
