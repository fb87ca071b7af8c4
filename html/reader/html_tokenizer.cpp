/*
 * Reads a page's bytes one character at a time, reports malformed input as it goes, and builds the
 * tokens handed to the consumer. Runs of text are held back as pending characters and go out just
 * before the next tag or other token, so tokens keep page order. One tag token and its attribute
 * buffers are reused from tag to tag. Positions are byte offsets into the page, and char_start_
 * and pos_ bracket the character last consumed, which the error, attribute and reference code
 * relies on.
 */
#include "html/reader/html_tokenizer.h"

#include <array>
#include <cstring>

namespace html {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// CR is left out: consume() has already turned it into LF, and character_reference() tests 0x0D by
// itself.
bool is_space(int c) {
    return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
bool is_upper(int c) {
    return c >= 'A' && c <= 'Z';
}
// Setting bit 0x20 folds upper case to lower. The -1 that stands for the page's end stays -1, so
// it fails the test.
bool is_alpha(int c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
bool is_alnum(int c) {
    return is_alpha(c) || is_digit(c);
}
bool is_hex(int c) {
    return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// Bytes that may be a character the input stream must report (a control, a noncharacter):
// they end the fast runs so that each is checked once.
constexpr bool may_be_bad(unsigned char b, bool utf8) {
    if (b < 0x20) return b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != 0;
    if (b == 0x7F) return true;
    // These lead bytes only raise a suspicion; check_char() looks at the bytes after them to
    // decide.
    if (utf8) return b == 0xC2 || b == 0xED || b == 0xEF || (b >= 0xF0 && b <= 0xF4);
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Expanded from the same list as the enum, so an error's value is the index of its name.
constexpr std::string_view error_names[] = {
#define HTML_ERROR_NAME(id, text) text,
    HTML_TOKENIZER_ERRORS(HTML_ERROR_NAME)
#undef HTML_ERROR_NAME
};

}  // namespace

std::string_view error_name(tokenizer_error e) {
    return error_names[std::size_t(e)];
}

const token_attribute* html_token::attribute(std::string_view attribute_name) const {
    for (std::size_t i = 0; i < attribute_count; ++i)
        if (attributes[i].name == attribute_name) return &attributes[i];
    return nullptr;
}

html_tokenizer::html_tokenizer(std::string_view page, page_encoding encoding,
                               token_consumer& consumer)
    : page_(page), encoding_(encoding), consumer_(&consumer) {}

// The position, state and pending text carry over, which works because pending views are kept as
// offsets and not as pointers.
void html_tokenizer::rebind(std::string_view page, token_consumer& consumer) {
    page_ = page;
    consumer_ = &consumer;
}

void html_tokenizer::check_char(std::int64_t at) {
    // Moved on before anything is reported, so a character that is reconsumed is not reported
    // twice.
    checked_to_ = at + 1;
    const auto b = static_cast<unsigned char>(page_[at]);
    if (b < 0x80) {
        error_at(tokenizer_error::control_character_in_input_stream, at);
        return;
    }
    if (encoding_ == page_encoding::windows_1252) {
        error_at(tokenizer_error::control_character_in_input_stream, at);
        return;
    }
    // Bytes past the end read as -1, so a sequence cut off by the page's end matches none of the
    // cases. The last case finds the final two code points of a plane beyond the first: U+1FFFE is
    // F0 9F BF BE.
    const int b1 = peek_byte(at + 1), b2 = peek_byte(at + 2), b3 = peek_byte(at + 3);
    if (b == 0xC2 && b1 >= 0x80 && b1 <= 0x9F)
        error_at(tokenizer_error::control_character_in_input_stream, at);
    else if (b == 0xED && b1 >= 0xA0 && b1 <= 0xBF)
        error_at(tokenizer_error::surrogate_in_input_stream, at);
    else if (b == 0xEF && ((b1 == 0xB7 && b2 >= 0x90 && b2 <= 0xAF) ||
                           (b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF))))
        error_at(tokenizer_error::noncharacter_in_input_stream, at);
    else if (b >= 0xF0 && b1 >= 0 && (b1 & 0x0F) == 0x0F && b2 == 0xBF &&
             (b3 == 0xBE || b3 == 0xBF))
        error_at(tokenizer_error::noncharacter_in_input_stream, at);
}

// Returns -1 at the end, with char_start_ set there too, so errors get the end's position and
// reconsume() stays put. In "a\r\nb" the second call returns LF with char_start_ 1 and pos_ 3;
// reconsume() then goes back before the whole pair.
int html_tokenizer::consume() {
    char_start_ = pos_;
    if (pos_ >= std::int64_t(page_.size())) return -1;
    const int c = static_cast<unsigned char>(page_[pos_++]);
    if (c == '\r') {
        if (pos_ < std::int64_t(page_.size()) && page_[pos_] == '\n') ++pos_;
        return '\n';
    }
    if ((c >= 0x80 || c < 0x20 || c == 0x7F) && char_start_ >= checked_to_ &&
        may_be_bad(static_cast<unsigned char>(c), encoding_ == page_encoding::utf8))
        check_char(char_start_);
    return c;
}

// Looks ahead without moving pos_. Only the page's side is lowered, so with ignore_case the word
// must be given in lower case.
bool html_tokenizer::next_is(std::string_view word, bool ignore_case) const {
    if (pos_ + std::int64_t(word.size()) > std::int64_t(page_.size())) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = page_[pos_ + i];
        if (ignore_case && is_upper(c)) c = char(c + 32);
        if (c != word[i]) return false;
    }
    return true;
}

// Does not test for surrogates or values above 0x10FFFF; character_reference() replaces those
// first. U+00E9 becomes C3 A9.
void html_tokenizer::append_utf8(std::string& to, char32_t c) {
    if (c < 0x80) {
        to.push_back(char(c));
    } else if (c < 0x800) {
        to.push_back(char(0xC0 | (c >> 6)));
        to.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        to.push_back(char(0xE0 | (c >> 12)));
        to.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        to.push_back(char(0x80 | (c & 0x3F)));
    } else {
        to.push_back(char(0xF0 | (c >> 18)));
        to.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        to.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        to.push_back(char(0x80 | (c & 0x3F)));
    }
}

// In UTF-8 a multibyte character arrives as one call per byte and is copied through unchanged.
void html_tokenizer::append_page_char(std::string& to, int c) {
    if (c < 0x80 || encoding_ == page_encoding::utf8)
        to.push_back(char(c));
    else
        append_utf8(to, windows_1252(static_cast<unsigned char>(c)));
}

void html_tokenizer::append_page_bytes(std::string& out, std::int64_t from, std::int64_t to) {
    if (encoding_ == page_encoding::utf8) {
        out.append(page_.data() + from, std::size_t(to - from));
        return;
    }
    for (std::int64_t i = from; i < to; ++i)
        append_page_char(out, static_cast<unsigned char>(page_[i]));
}

// Text ------------------------------------------------------------------------------------

void html_tokenizer::text_view(std::int64_t from, std::int64_t to) {
    // Adjacent views grow into one token: [0,5) then [5,9) gives [0,9). A gap, or pending decoded
    // text, forces a flush first.
    if (pending_ == pending::view && text_end_ == from) {
        text_end_ = to;
        return;
    }
    flush_text();
    pending_ = pending::view;
    text_start_ = from;
    text_end_ = to;
}

// The range counts page bytes, not the characters produced: "&lt;" adds one character but covers
// four bytes. Views and decoded text never share a token.
void html_tokenizer::text_append(std::string_view chars, std::int64_t from, std::int64_t to) {
    if (pending_ == pending::decoded && text_end_ == from) {
        text_.append(chars);
        text_end_ = to;
        return;
    }
    flush_text();
    pending_ = pending::decoded;
    text_.assign(chars);
    text_start_ = from;
    text_end_ = to;
}

void html_tokenizer::text_char(char32_t c, std::int64_t from, std::int64_t to) {
    std::string chars;
    append_utf8(chars, c);
    text_append(chars, from, to);
}

void html_tokenizer::flush_text() {
    if (pending_ == pending::none) return;
    // A separate token, because token_ may already hold the tag that ended this run of text.
    html_token t;
    t.kind = token_kind::characters;
    t.range = {text_start_, text_end_};
    if (pending_ == pending::view) {
        const std::string_view bytes = page_.substr(text_start_, text_end_ - text_start_);
        // ASCII is the same in both encodings, so the token can point straight into the page; a
        // windows-1252 byte from 0x80 up forces a converted copy in text_.
        bool plain = encoding_ == page_encoding::utf8;
        if (!plain) {
            plain = true;
            for (const char c : bytes)
                if (static_cast<unsigned char>(c) >= 0x80) plain = false;
        }
        if (plain) {
            t.text = bytes;
        } else {
            text_.clear();
            for (const char c : bytes) append_page_char(text_, static_cast<unsigned char>(c));
            t.text = text_;
        }
    } else {
        t.text = text_;
    }
    // Cleared before the call, so the same text cannot be handed out twice.
    pending_ = pending::none;
    consumer_->token(t);
}

// Tokens ----------------------------------------------------------------------------------

void html_tokenizer::start_tag_token(bool end) {
    token_.kind = end ? token_kind::end_tag : token_kind::start_tag;
    token_.name.clear();
    token_.attribute_count = 0;
    token_.self_closing = false;
    attribute_ = nullptr;
}

void html_tokenizer::start_attribute() {
    // Growing the vector can move its entries, so attribute_ is taken only afterwards.
    if (token_.attribute_count == token_.attributes.size()) token_.attributes.emplace_back();
    attribute_ = &token_.attributes[token_.attribute_count++];
    attribute_->name.clear();
    attribute_->value.clear();
    attribute_->name_range = {char_start_, char_start_};
    attribute_->value_range = {char_start_, char_start_};
}

// Call with the character after the name just consumed: its start is the name's end, and the place
// of an empty value.
void html_tokenizer::finish_attribute_name() {
    attribute_->name_range.end = char_start_;
    attribute_->value_range = {char_start_, char_start_};
    for (std::size_t i = 0; i + 1 < token_.attribute_count; ++i) {
        if (token_.attributes[i].name == attribute_->name) {
            error_at(tokenizer_error::duplicate_attribute, attribute_->name_range.start);
            // The first use of a name wins. In "<a id=1 id=2>" the second id moves to dropped_ and
            // the count falls from 2 to 1, while attribute_ still gives the "2" somewhere to go.
            dropped_ = std::move(*attribute_);
            --token_.attribute_count;
            attribute_ = &dropped_;
            return;
        }
    }
}

// Call once the closing ">" is consumed, since pos_ becomes the end of the range.
void html_tokenizer::emit_tag() {
    flush_text();
    token_.range = {token_start_, pos_};
    if (token_.kind == token_kind::end_tag) {
        if (token_.attribute_count > 0)
            error_at(tokenizer_error::end_tag_with_attributes, token_start_);
        if (token_.self_closing)
            error_at(tokenizer_error::end_tag_with_trailing_solidus, token_start_);
        token_.attribute_count = 0;
    } else {
        last_start_tag_ = token_.name;
    }
    attribute_ = nullptr;
    // Set before the consumer is called, so that a state it chooses through set_state() is not
    // overwritten.
    state_ = tokenizer_state::data;
    consumer_->token(token_);
}

void html_tokenizer::emit_token(token_kind kind) {
    flush_text();
    token_.kind = kind;
    token_.range = {token_start_, pos_};
    if (kind == token_kind::comment) token_.text = comment_;
    if (kind == token_kind::eof) {
        token_.range = {std::int64_t(page_.size()), std::int64_t(page_.size())};
        reached_end_ = true;
    }
    consumer_->token(token_);
}

// With no start tag recorded, no end tag qualifies.
bool html_tokenizer::appropriate_end_tag() const {
    return !last_start_tag_.empty() && token_.name == last_start_tag_;
}

// Character references -------------------------------------------------------------------

void html_tokenizer::character_reference(bool in_attribute) {
    const std::int64_t amp = char_start_;
    const std::int64_t size = std::int64_t(page_.size());
    const auto out = [&](std::string_view chars, std::int64_t end) {
        pos_ = end;
        if (in_attribute)
            attribute_->value.append(chars);
        else
            text_append(chars, amp, end);
    };
    // Keeps the bytes from "&" on undecoded; in text they stay a view, which can join the run
    // before it.
    const auto as_written = [&](std::int64_t end) {
        pos_ = end;
        if (in_attribute) {
            for (std::int64_t i = amp; i < end; ++i)
                append_page_char(attribute_->value, static_cast<unsigned char>(page_[i]));
        } else {
            text_view(amp, end);
        }
    };
    const int first = peek_byte(pos_);
    if (is_alnum(first)) {
        std::int64_t run = pos_;
        while (run < size && is_alnum(page_[run])) ++run;
        // Bounds the lookup to 32 name characters, plus the ";" when the run was not cut short:
        // "&amp;" looks up "amp;".
        std::int64_t limit = std::min(run, pos_ + 32);
        if (limit == run && run < size && page_[run] == ';') ++limit;
        std::size_t length = 0;
        const named_reference* found = longest_reference(page_.substr(pos_, limit - pos_), &length);
        if (!found) {
            // The ";" is left to be read next, and an unknown name is an error only when one
            // follows.
            as_written(run);
            if (run < size && page_[run] == ';')
                error_at(tokenizer_error::unknown_named_character_reference, run);
            return;
        }
        const std::int64_t end = pos_ + std::int64_t(length);
        // A match may be shorter than the run: if "not" is the longest name in "&notit;", "it;" is
        // read on as text.
        if (page_[end - 1] != ';') {
            const int next = peek_byte(end);
            // Keeps query strings whole: in "?a=1&copy=2" the "=" after the name leaves "&copy" as
            // written.
            if (in_attribute && (next == '=' || is_alnum(next))) {
                as_written(end);
                return;
            }
            error_at(tokenizer_error::missing_semicolon_after_character_reference, end);
        }
        out(found->characters, end);
        return;
    }
    if (first != '#') {
        as_written(pos_);
        return;
    }
    std::int64_t at = pos_ + 1;
    const bool hex = at < size && (page_[at] | 0x20) == 'x';
    if (hex) ++at;
    const std::int64_t digits = at;
    std::uint32_t value = 0;
    bool too_large = false;
    while (at < size && (hex ? is_hex(page_[at]) : is_digit(page_[at]))) {
        const int c = page_[at] | 0x20;
        const int digit = is_digit(c) ? c - '0' : c - 'a' + 10;
        // Stops adding once past 0x10FFFF, so value cannot overflow, while the remaining digits
        // are still skipped.
        if (!too_large) {
            value = value * (hex ? 16 : 10) + std::uint32_t(digit);
            if (value > 0x10FFFF) too_large = true;
        }
        ++at;
    }
    if (at == digits) {
        error_at(tokenizer_error::absence_of_digits_in_numeric_character_reference, at);
        // Gives back "&#" or "&#x" and reads on from there.
        as_written(digits);
        return;
    }
    if (at < size && page_[at] == ';')
        ++at;
    else
        error_at(tokenizer_error::missing_semicolon_after_character_reference, at);
    char32_t c = value;
    if (value == 0) {
        error_at(tokenizer_error::null_character_reference, amp);
        c = 0xFFFD;
    } else if (too_large) {
        error_at(tokenizer_error::character_reference_outside_unicode_range, amp);
        c = 0xFFFD;
    } else if (value >= 0xD800 && value <= 0xDFFF) {
        error_at(tokenizer_error::surrogate_character_reference, amp);
        c = 0xFFFD;
    } else if ((value >= 0xFDD0 && value <= 0xFDEF) || (value & 0xFFFE) == 0xFFFE) {
        // Reported but kept. The mask catches the last two code points of every plane: 0x1FFFF &
        // 0xFFFE is 0xFFFE.
        error_at(tokenizer_error::noncharacter_character_reference, amp);
    } else if (value == 0x0D || (value < 0x20 && !is_space(int(value))) ||
               (value >= 0x7F && value <= 0x9F)) {
        error_at(tokenizer_error::control_character_reference, amp);
        // References in 0x80 to 0x9F are read as windows-1252 bytes, so "&#128;" gives the euro
        // sign; lower controls stay as they are.
        if (value >= 0x80) c = windows_1252(static_cast<unsigned char>(value));
    }
    std::string chars;
    append_utf8(chars, c);
    out(chars, at);
}

}  // namespace html
