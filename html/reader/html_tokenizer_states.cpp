// The tokenizer's states: one case each, as the HTML standard orders them. The text states and
// attribute values read runs of ordinary bytes at once; every other state reads one character.

#include <array>

#include "html/reader/html_tokenizer.h"

namespace html {

namespace {

// Turns the page into tokens: run() loops over state_, each pass reading a character or a run of
// text, and passes comment, doctype and CDATA states to run_declarations(). pos_ is the reading
// place, char_start_ the start of the last character and token_start_ the "<" of markup in
// progress, from which false starts are given back as text. A branch that cannot use a character
// calls reconsume() and changes state_, so the next state reads it again. All progress lives in
// members, which lets run() stop and be called again.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool is_space(int c) {
    return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
bool is_upper(int c) {
    return c >= 'A' && c <= 'Z';
}
// Setting bit 0x20 folds capitals onto small letters, so one range check covers both: "A" (0x41)
// becomes 0x61. Its neighbours "@" and "[" become 0x60 and 0x7B, just outside the range. Letters
// beyond ASCII do not count.
bool is_alpha(int c) {
    return c >= 0 && (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
// The callers here pass ASCII letters, so narrowing to char loses nothing.
char lower(int c) {
    return char(is_upper(c) ? c + 32 : c);
}

// Bytes that end a run, per kind of run (see html_tokenizer.cpp's may_be_bad for the rest).
bool stop_byte(unsigned char b, bool utf8) {
    // Tab, line feed and form feed may stay in a run. NUL and carriage return stop it, since the
    // states replace or single out the one and emit_char() rewrites the other.
    if (b < 0x20) return b != '\t' && b != '\n' && b != '\f';
    if (b == 0x7F) return true;
    // These are lead bytes in UTF-8, so a run stops in front of a multi-byte character and not in
    // the middle of it. A needless stop costs just a little speed, as consume() then reads the
    // character; a missing one would let it through unseen.
    if (utf8) return b == 0xC2 || b == 0xED || b == 0xEF || (b >= 0xF0 && b <= 0xF4);
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// The order is shared with the rows of ends below and with the bare numbers passed to run_of() and
// text_run(): 0 to 3 in this file, 6 and 8 in html_tokenizer_declarations.cpp. run_kinds stays
// last, as it gives the array sizes.
enum run_kind {
    data_run,
    rcdata_run,
    rawtext_run,
    plaintext_run,
    double_quoted_run,
    single_quoted_run,
    comment_run,
    escaped_run,
    cdata_run,
    tag_name_run,
    run_kinds
};

// One lookup table per run kind, answering for each byte value whether it ends the run. Building
// them up front leaves the scan in run_of() a single lookup per byte.
struct run_tables {
    std::array<std::array<bool, 256>, run_kinds> stops{};
    explicit run_tables(bool utf8) {
        // One row per run_kind, in the same order. A forgotten row would still compile, as an
        // empty set of end bytes. The tag name row lists the capitals because they have to be
        // lowered one by one.
        static const std::string_view ends[run_kinds] = {
            "<&", "<&", "<",  "",  "\"&",
            "'&", "<-", "<-", "]", "\t\n\f />ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
        for (int k = 0; k < run_kinds; ++k) {
            for (int b = 0; b < 256; ++b)
                stops[k][b] = stop_byte(static_cast<unsigned char>(b), utf8);
            // Comes after the general rule is filled in, so it can add stops but not remove any.
            // The cast keeps the index from going negative where char is signed.
            for (const char c : ends[k]) stops[k][static_cast<unsigned char>(c)] = true;
            // An 8-bit name becomes UTF-8 one byte at a time.
            if (!utf8 && k == tag_name_run)
                for (int b = 0x80; b < 256; ++b) stops[k][b] = true;
        }
    }
};

}  // namespace

// Returns the position of the first byte at or after from that ends this kind of run, or the page
// size if there is none. It may return from itself, and it does not move pos_; callers do that.
std::int64_t html_tokenizer::run_of(int kind, std::int64_t from) {
    // Built on the first call and shared by all tokenizers from then on.
    static const run_tables utf8_tables(true);
    static const run_tables byte_tables(false);
    // Any encoding other than UTF-8 uses the byte table, so the page is taken to hold either UTF-8
    // or one byte per character.
    const std::array<bool, 256>& stops =
        (encoding_ == page_encoding::utf8 ? utf8_tables : byte_tables).stops[kind];
    const char* at = page_.data() + from;
    const char* end = page_.data() + page_.size();
    while (at != end && !stops[static_cast<unsigned char>(*at)]) ++at;
    return at - page_.data();
}

// Sends the character just consumed out as text. It reads the page at char_start_, so it must
// follow a consume() that returned a character, not -1, and come before any reconsume().
void html_tokenizer::emit_char() {
    // A carriage return becomes a line feed, which is not what the page holds, so the text is
    // supplied while the range still names the bytes it came from. Other characters are passed as
    // a plain range of the page.
    if (page_[char_start_] == '\r')
        text_append("\n", char_start_, pos_);
    else
        text_view(char_start_, pos_);
}

// The replacement is three bytes long while the NUL it stands for is one, so the page range is
// given separately from the text.
void html_tokenizer::emit_replacement() {
    text_append(replacement, char_start_, pos_);
}

// Returns true once the end of the page is reached and false if it stopped at stop_at. Since the
// test is made between passes, a tag or text run that crosses stop_at is finished first, and pos_
// may lie beyond it on return.
bool html_tokenizer::run(std::int64_t stop_at) {
    using s = tokenizer_state;
    using e = tokenizer_error;
    // The raw text and script end tag states: "</name" ends the text only for the last start
    // tag's name; anything else is text after all.
    const auto end_tag_name = [&](int c, tokenizer_state text_state) {
        // If the name does not fit, a space, "/" or ">" fails all three tests, is no letter
        // either, and so reaches the last branch. In a title, "</b>" gives back "</b" as text and
        // then reads the ">" as text too.
        if (is_space(c) && appropriate_end_tag()) {
            state_ = s::before_attribute_name;
        } else if (c == '/' && appropriate_end_tag()) {
            state_ = s::self_closing_start_tag;
        } else if (c == '>' && appropriate_end_tag()) {
            emit_tag();
        } else if (is_alpha(c)) {
            // The token's name is kept in lower case, while temp_ takes the letters as written.
            token_.name.push_back(lower(c));
            temp_.push_back(char(c));
        } else {
            // token_start_ is still at the "<", so this range covers "</" and the letters read so
            // far. The end of the page comes this way as well and is handled by the text state.
            text_view(token_start_, char_start_);
            reconsume();
            state_ = text_state;
        }
    };
    const auto end_tag_open = [&](int c, tokenizer_state name_state, tokenizer_state text_state) {
        if (is_alpha(c)) {
            // The letter is put back after the token is started, so the name state collects the
            // name from its first letter.
            start_tag_token(true);
            reconsume();
            state_ = name_state;
        } else {
            // "</" without a letter after it is text, as in "</3", and the character after it is
            // read anew.
            text_view(token_start_, char_start_);
            reconsume();
            state_ = text_state;
        }
    };
    // A text state: a run of ordinary bytes, then the byte that ended it.
    const auto text_run = [&](int kind) {
        const std::int64_t from = pos_;
        pos_ = run_of(kind, pos_);
        // The check avoids handing on an empty piece when the run stops at once.
        if (pos_ > from) text_view(from, pos_);
    };

    // Each pass handles one state, so the stop test below is made before every step.
    while (!reached_end_) {
        // A stop falls between a tag (or comment, doctype) and what follows it, never inside
        // a run of text: read on from there, a copy gives the very tokens a reader that never
        // stopped gives.
        if (pos_ >= stop_at && pending_ == pending::none &&
            (state_ == s::data || state_ == s::rcdata || state_ == s::rawtext ||
             state_ == s::script_data || state_ == s::plaintext))
            return false;
        switch (state_) {
            case s::data: {
                // 0 stands for data_run. The run and the byte that ended it are handled in the
                // same pass, so a stop cannot fall between them.
                text_run(0);
                const int c = consume();
                if (c == '&') {
                    // false marks a reference in text; attribute values pass true.
                    character_reference(false);
                } else if (c == '<') {
                    // Remembered for later: errors at the end of the page point here, and text
                    // given back starts here.
                    token_start_ = char_start_;
                    state_ = s::tag_open;
                } else if (c == -1) {
                    emit_token(token_kind::eof);
                } else if (c == 0) {
                    // A NUL is a token of its own: the tree builder drops it or replaces it.
                    error(e::unexpected_null_character);
                    flush_text();
                    emit_char();
                    flush_text();
                } else {
                    emit_char();
                }
                break;
            }
            case s::rcdata: {
                text_run(1);
                const int c = consume();
                if (c == '&') {
                    character_reference(false);
                } else if (c == '<') {
                    token_start_ = char_start_;
                    state_ = s::rcdata_less_than;
                } else if (c == 0) {
                    error(e::unexpected_null_character);
                    // Here a NUL becomes the replacement character and stays within the text,
                    // whereas the data state passes it on as it is.
                    emit_replacement();
                } else if (c == -1) {
                    emit_token(token_kind::eof);
                } else {
                    emit_char();
                }
                break;
            }
            case s::rawtext:
            case s::script_data:
            case s::plaintext: {
                // 3 is plaintext_run and 2 is rawtext_run, which script data shares.
                text_run(state_ == s::plaintext ? 3 : 2);
                const int c = consume();
                // No branch leaves plaintext except through the end of the page, so "<" has no
                // meaning there.
                if (c == '<' && state_ != s::plaintext) {
                    token_start_ = char_start_;
                    state_ = state_ == s::rawtext ? s::rawtext_less_than : s::script_less_than;
                } else if (c == 0) {
                    error(e::unexpected_null_character);
                    emit_replacement();
                } else if (c == -1) {
                    emit_token(token_kind::eof);
                } else {
                    emit_char();
                }
                break;
            }
            case s::tag_open: {
                const int c = consume();
                if (c == '!') {
                    state_ = s::markup_declaration_open;
                } else if (c == '/') {
                    state_ = s::end_tag_open;
                } else if (is_alpha(c)) {
                    // The token is made ready before tag_name runs, because that state appends
                    // straight to token_.name.
                    start_tag_token(false);
                    reconsume();
                    state_ = s::tag_name;
                } else if (c == '?') {
                    error(e::unexpected_question_mark_instead_of_tag_name);
                    // The "?" is put back so that it becomes part of the comment: "<?x>" gives
                    // "?x".
                    comment_.clear();
                    reconsume();
                    state_ = s::bogus_comment;
                } else if (c == -1) {
                    error(e::eof_before_tag_name);
                    text_view(token_start_, token_start_ + 1);
                    emit_token(token_kind::eof);
                } else {
                    error(e::invalid_first_character_of_tag_name);
                    // The "<" turns out to be text and just that one byte is given back; in "1 <3"
                    // the "3" is then read again as data.
                    text_view(token_start_, token_start_ + 1);
                    reconsume();
                    state_ = s::data;
                }
                break;
            }
            case s::end_tag_open: {
                const int c = consume();
                if (is_alpha(c)) {
                    start_tag_token(true);
                    reconsume();
                    state_ = s::tag_name;
                } else if (c == '>') {
                    error(e::missing_end_tag_name);
                    // "</>" vanishes: no token and no text come from it.
                    state_ = s::data;
                } else if (c == -1) {
                    error(e::eof_before_tag_name);
                    // Two bytes this time, for "</".
                    text_view(token_start_, token_start_ + 2);
                    emit_token(token_kind::eof);
                } else {
                    error(e::invalid_first_character_of_tag_name);
                    // "</3>" becomes a comment holding "3", so comment_ has to be empty first.
                    comment_.clear();
                    reconsume();
                    state_ = s::bogus_comment;
                }
                break;
            }
            case s::tag_name: {
                const std::int64_t from = pos_;
                pos_ = run_of(tag_name_run, pos_);
                // The bytes can be copied as they are: the table stops at capitals and, on 8-bit
                // pages, at all bytes from 0x80 up, so the run needs neither lowering nor
                // conversion.
                token_.name.append(page_.data() + from, pos_ - from);
                const int c = consume();
                if (is_space(c)) {
                    state_ = s::before_attribute_name;
                } else if (c == '/') {
                    state_ = s::self_closing_start_tag;
                } else if (c == '>') {
                    emit_tag();
                } else if (c == 0) {
                    error(e::unexpected_null_character);
                    token_.name.append(replacement);
                } else if (c == -1) {
                    // The unfinished tag is dropped; just the error, placed at its "<", and the
                    // eof token go out.
                    error_at(e::eof_in_tag, token_start_);
                    emit_token(token_kind::eof);
                } else {
                    if (is_upper(c))
                        token_.name.push_back(lower(c));
                    else
                        append_page_char(token_.name, c);
                }
                break;
            }
            case s::rcdata_less_than:
            case s::rawtext_less_than: {
                const int c = consume();
                const s text_state = state_ == s::rcdata_less_than ? s::rcdata : s::rawtext;
                if (c == '/') {
                    temp_.clear();
                    state_ =
                        text_state == s::rcdata ? s::rcdata_end_tag_open : s::rawtext_end_tag_open;
                } else {
                    // Any character but "/" makes the "<" plain text, even a letter: start tags
                    // are not recognized in these states.
                    text_view(token_start_, token_start_ + 1);
                    reconsume();
                    state_ = text_state;
                }
                break;
            }
            case s::rcdata_end_tag_open:
                end_tag_open(consume(), s::rcdata_end_tag_name, s::rcdata);
                break;
            case s::rawtext_end_tag_open:
                end_tag_open(consume(), s::rawtext_end_tag_name, s::rawtext);
                break;
            case s::script_end_tag_open:
                end_tag_open(consume(), s::script_end_tag_name, s::script_data);
                break;
            case s::script_escaped_end_tag_open:
                end_tag_open(consume(), s::script_escaped_end_tag_name, s::script_escaped);
                break;
            case s::rcdata_end_tag_name:
                end_tag_name(consume(), s::rcdata);
                break;
            case s::rawtext_end_tag_name:
                end_tag_name(consume(), s::rawtext);
                break;
            case s::script_end_tag_name:
                end_tag_name(consume(), s::script_data);
                break;
            case s::script_escaped_end_tag_name:
                end_tag_name(consume(), s::script_escaped);
                break;
            case s::script_less_than: {
                const int c = consume();
                if (c == '/') {
                    temp_.clear();
                    state_ = s::script_end_tag_open;
                } else if (c == '!') {
                    // "<!" is text in any case, so it goes out at once, and the state that follows
                    // checks whether two dashes come next.
                    text_view(token_start_, pos_);
                    state_ = s::script_escape_start;
                } else {
                    text_view(token_start_, token_start_ + 1);
                    reconsume();
                    state_ = s::script_data;
                }
                break;
            }
            case s::script_escape_start:
            case s::script_escape_start_dash: {
                const int c = consume();
                // Two dashes are needed. The second leads to script_escaped_dash_dash, so the
                // dashes of "<!--" can also serve for the end, and "<!-->" goes straight back to
                // script_data.
                if (c == '-') {
                    emit_char();
                    state_ = state_ == s::script_escape_start ? s::script_escape_start_dash
                                                              : s::script_escaped_dash_dash;
                } else {
                    reconsume();
                    state_ = s::script_data;
                }
                break;
            }
            case s::script_escaped:
            case s::script_double_escaped: {
                // The doubled state is a script inside the escaped text of a script, where
                // "</script>" closes the inner one and does not end the element.
                const bool doubled = state_ == s::script_double_escaped;
                text_run(escaped_run);
                const int c = consume();
                if (c == '-') {
                    emit_char();
                    state_ = doubled ? s::script_double_escaped_dash : s::script_escaped_dash;
                } else if (c == '<') {
                    token_start_ = char_start_;
                    // When doubled, no tag can begin here, so the "<" is text at once. Otherwise
                    // it is held, as it may open the end tag, and script_escaped_less_than gives
                    // it back if not.
                    if (doubled) emit_char();
                    state_ =
                        doubled ? s::script_double_escaped_less_than : s::script_escaped_less_than;
                } else if (c == 0) {
                    error(e::unexpected_null_character);
                    emit_replacement();
                } else if (c == -1) {
                    // The text was emitted along the way, so only the error and the eof token
                    // remain.
                    error(e::eof_in_script_html_comment_like_text);
                    emit_token(token_kind::eof);
                } else {
                    emit_char();
                }
                break;
            }
            case s::script_escaped_dash:
            case s::script_escaped_dash_dash:
            case s::script_double_escaped_dash:
            case s::script_double_escaped_dash_dash: {
                const bool doubled = state_ == s::script_double_escaped_dash ||
                                     state_ == s::script_double_escaped_dash_dash;
                const bool dash_dash = state_ == s::script_escaped_dash_dash ||
                                       state_ == s::script_double_escaped_dash_dash;
                const s body = doubled ? s::script_double_escaped : s::script_escaped;
                const int c = consume();
                if (c == '-') {
                    emit_char();
                    // More dashes keep the dash_dash state, so "--->" ends the escape just like
                    // "-->".
                    if (!dash_dash)
                        state_ = doubled ? s::script_double_escaped_dash_dash
                                         : s::script_escaped_dash_dash;
                } else if (c == '<') {
                    token_start_ = char_start_;
                    if (doubled) emit_char();
                    state_ =
                        doubled ? s::script_double_escaped_less_than : s::script_escaped_less_than;
                } else if (c == '>' && dash_dash) {
                    emit_char();
                    state_ = s::script_data;
                } else if (c == 0) {
                    error(e::unexpected_null_character);
                    emit_replacement();
                    state_ = body;
                } else if (c == -1) {
                    error(e::eof_in_script_html_comment_like_text);
                    emit_token(token_kind::eof);
                } else {
                    emit_char();
                    state_ = body;
                }
                break;
            }
            case s::script_escaped_less_than: {
                const int c = consume();
                if (c == '/') {
                    temp_.clear();
                    state_ = s::script_escaped_end_tag_open;
                } else if (is_alpha(c)) {
                    // A name may follow that opens an inner script. temp_ is emptied to gather it,
                    // and the letter is put back so that the next state records it.
                    temp_.clear();
                    text_view(token_start_, token_start_ + 1);
                    reconsume();
                    state_ = s::script_double_escape_start;
                } else {
                    text_view(token_start_, token_start_ + 1);
                    reconsume();
                    state_ = s::script_escaped;
                }
                break;
            }
            case s::script_double_escape_start:
            case s::script_double_escape_end: {
                const bool start = state_ == s::script_double_escape_start;
                const int c = consume();
                if (is_space(c) || c == '/' || c == '>') {
                    emit_char();
                    // temp_ holds the name in lower case, so "<SCRIPT>" counts too. In
                    // "<!--<script></script>" the first tag enters the doubled state and the
                    // second returns to script_escaped, where a further "</script>" ends the
                    // element. With another name the state falls back to where it came from.
                    if (temp_ == "script")
                        state_ = start ? s::script_double_escaped : s::script_escaped;
                    else
                        state_ = start ? s::script_escaped : s::script_double_escaped;
                } else if (is_alpha(c)) {
                    temp_.push_back(lower(c));
                    emit_char();
                } else {
                    // A character that is neither a letter nor an end of name, such as the "1" in
                    // "<script1", means this is not the word looked for.
                    reconsume();
                    state_ = start ? s::script_escaped : s::script_double_escaped;
                }
                break;
            }
            case s::script_double_escaped_less_than: {
                const int c = consume();
                if (c == '/') {
                    temp_.clear();
                    // The "<" was already emitted on entry, so just the "/" is added.
                    emit_char();
                    state_ = s::script_double_escape_end;
                } else {
                    reconsume();
                    state_ = s::script_double_escaped;
                }
                break;
            }
            case s::before_attribute_name: {
                const int c = consume();
                if (is_space(c)) break;
                if (c == '/' || c == '>' || c == -1) {
                    // after_attribute_name already deals with these three, so the character is
                    // handed to it instead of being handled twice.
                    reconsume();
                    state_ = s::after_attribute_name;
                } else if (c == '=') {
                    error(e::unexpected_equals_sign_before_attribute_name);
                    start_attribute();
                    // "<a =b>" gives an attribute named "=b". The "=" is added by hand because
                    // attribute_name would take it for the end of the name.
                    attribute_->name.push_back('=');
                    state_ = s::attribute_name;
                } else {
                    start_attribute();
                    reconsume();
                    state_ = s::attribute_name;
                }
                break;
            }
            case s::attribute_name: {
                const int c = consume();
                if (is_space(c) || c == '/' || c == '>' || c == -1) {
                    // The name is complete at this point on both ways out, and
                    // finish_attribute_name() has to run before the state moves on.
                    finish_attribute_name();
                    reconsume();
                    state_ = s::after_attribute_name;
                } else if (c == '=') {
                    finish_attribute_name();
                    state_ = s::before_attribute_value;
                } else if (is_upper(c)) {
                    attribute_->name.push_back(lower(c));
                } else if (c == 0) {
                    error(e::unexpected_null_character);
                    attribute_->name.append(replacement);
                } else {
                    // These characters are reported but kept in the name.
                    if (c == '"' || c == '\'' || c == '<')
                        error(e::unexpected_character_in_attribute_name);
                    append_page_char(attribute_->name, c);
                }
                break;
            }
            case s::after_attribute_name: {
                const int c = consume();
                if (is_space(c)) break;
                if (c == '/') {
                    state_ = s::self_closing_start_tag;
                } else if (c == '=') {
                    // Reached when spaces stand before the "=", as in "b = c"; attribute_ still
                    // refers to "b". The way in from before_attribute_name brings no "=", so there
                    // is a finished name by now.
                    state_ = s::before_attribute_value;
                } else if (c == '>') {
                    emit_tag();
                } else if (c == -1) {
                    error_at(e::eof_in_tag, token_start_);
                    emit_token(token_kind::eof);
                } else {
                    start_attribute();
                    reconsume();
                    state_ = s::attribute_name;
                }
                break;
            }
            case s::before_attribute_value: {
                const int c = consume();
                if (is_space(c)) break;
                if (c == '"' || c == '\'') {
                    // The range starts just after the quote and is empty until the closing quote
                    // sets its end.
                    attribute_->value_range = {pos_, pos_};
                    state_ = c == '"' ? s::attribute_value_double : s::attribute_value_single;
                } else if (c == '>') {
                    error(e::missing_attribute_value);
                    emit_tag();
                } else {
                    // With no quote, the value starts at this very character, which is then read
                    // again. The end of the page also goes this way and is reported by the
                    // unquoted state.
                    attribute_->value_range = {char_start_, char_start_};
                    reconsume();
                    state_ = s::attribute_value_unquoted;
                }
                break;
            }
            case s::attribute_value_double:
            case s::attribute_value_single: {
                const bool dq = state_ == s::attribute_value_double;
                const std::int64_t from = pos_;
                pos_ = run_of(dq ? double_quoted_run : single_quoted_run, pos_);
                // value gets the text with references and NULs dealt with, while value_range marks
                // the bytes as the page has them.
                append_page_bytes(attribute_->value, from, pos_);
                const int c = consume();
                if (c == (dq ? '"' : '\'')) {
                    // char_start_ is the closing quote itself, which leaves it out of the range.
                    attribute_->value_range.end = char_start_;
                    state_ = s::after_attribute_value;
                } else if (c == '&') {
                    character_reference(true);
                } else if (c == 0) {
                    error(e::unexpected_null_character);
                    attribute_->value.append(replacement);
                } else if (c == -1) {
                    error_at(e::eof_in_tag, token_start_);
                    emit_token(token_kind::eof);
                } else {
                    append_page_char(attribute_->value, c);
                }
                break;
            }
            case s::attribute_value_unquoted: {
                // Read one character at a time. A "/" does not end the value, so "<a href=x/>" has
                // the value "x/" and is not self-closing.
                const int c = consume();
                if (is_space(c)) {
                    attribute_->value_range.end = char_start_;
                    state_ = s::before_attribute_name;
                } else if (c == '&') {
                    character_reference(true);
                } else if (c == '>') {
                    attribute_->value_range.end = char_start_;
                    emit_tag();
                } else if (c == 0) {
                    error(e::unexpected_null_character);
                    attribute_->value.append(replacement);
                } else if (c == -1) {
                    error_at(e::eof_in_tag, token_start_);
                    emit_token(token_kind::eof);
                } else {
                    // These are reported but stay in the value.
                    if (c == '"' || c == '\'' || c == '<' || c == '=' || c == '`')
                        error(e::unexpected_character_in_unquoted_attribute_value);
                    append_page_char(attribute_->value, c);
                }
                break;
            }
            case s::after_attribute_value: {
                const int c = consume();
                if (is_space(c)) {
                    state_ = s::before_attribute_name;
                } else if (c == '/') {
                    state_ = s::self_closing_start_tag;
                } else if (c == '>') {
                    emit_tag();
                } else if (c == -1) {
                    error_at(e::eof_in_tag, token_start_);
                    emit_token(token_kind::eof);
                } else {
                    // In a="b"c="d" the "c" is reported and put back, and starts a new attribute
                    // as if a space came before it.
                    error(e::missing_whitespace_between_attributes);
                    reconsume();
                    state_ = s::before_attribute_name;
                }
                break;
            }
            case s::self_closing_start_tag: {
                const int c = consume();
                if (c == '>') {
                    // Set before emit_tag() so that the tag goes out with it.
                    token_.self_closing = true;
                    emit_tag();
                } else if (c == -1) {
                    error_at(e::eof_in_tag, token_start_);
                    emit_token(token_kind::eof);
                } else {
                    // A "/" not followed by ">" is reported and skipped, and the tag goes on: "<a
                    // / b>" still gets the attribute "b".
                    error(e::unexpected_solidus_in_tag);
                    reconsume();
                    state_ = s::before_attribute_name;
                }
                break;
            }
            default:
                // Takes one step and returns here, so reached_end_ and the stop test are looked at
                // again before the next.
                run_declarations();
                break;
        }
    }
    return true;
}

}  // namespace html
