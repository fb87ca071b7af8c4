// The tokenizer's states after "<!": comments (with "--!>" and nested "<!--"), doctypes with
// their public and system identifiers, CDATA sections and bogus comments.

#include "html/reader/html_tokenizer.h"

namespace html {

namespace {

// Steps the tokenizer through comments, doctypes and CDATA sections, one state per call:
// run_declarations() acts on state_, reads on from pos_, and returns to the loop in run(), which
// calls it again while state_ names a state handled here. Comment text gathers in comment_ and
// doctype parts in token_, while CDATA text goes out as ranges of the page. A dash or bracket that
// may start a closing mark is held back, recorded by state_ alone, so a branch that finds no
// closing mark has to put it back into the text.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Carriage return is not in the set, and neither is -1, the value consume() gives at the end of
// the page, so end checks can safely follow this one.
bool is_space(int c) {
    return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
bool is_upper(int c) {
    return c >= 'A' && c <= 'Z';
}

}  // namespace

// Called from the default branch of run(). Each case returns after one step, so the loop's own
// checks run between steps.
void html_tokenizer::run_declarations() {
    using s = tokenizer_state;
    using e = tokenizer_error;
    // token_ is reused from token to token, so the fields of the last one must go before a doctype
    // is filled in. The has_ flags tell a missing identifier from an empty one: PUBLIC "" sets
    // has_public and leaves public_id empty.
    const auto new_doctype = [this] {
        token_.name.clear();
        token_.public_id.clear();
        token_.system_id.clear();
        token_.has_public = token_.has_system = token_.force_quirks = false;
    };
    const auto emit_doctype = [this] {
        state_ = s::data;
        emit_token(token_kind::doctype);
    };
    // The unfinished doctype still goes out, marked for quirks, and it must precede the eof token.
    // The flag is set before emit_token() so that the token carries it.
    const auto eof_in_doctype = [this] {
        error(tokenizer_error::eof_in_doctype);
        token_.force_quirks = true;
        emit_token(token_kind::doctype);
        emit_token(token_kind::eof);
    };
    const auto emit_comment = [this] {
        state_ = s::data;
        emit_token(token_kind::comment);
    };
    // The error is placed at token_start_, the "<" that opened the comment, not at the end of the
    // page where the problem is found. What was gathered so far is still emitted as a comment.
    const auto eof_in_comment = [this] {
        error_at(tokenizer_error::eof_in_comment, token_start_);
        emit_token(token_kind::comment);
        emit_token(token_kind::eof);
    };
    // Gives up on the rest of the doctype but keeps the parts read so far. The offending character
    // is handed back so that the bogus_doctype state sees it too, which matters for a NUL,
    // reported there.
    const auto bogus_doctype = [this] {
        token_.force_quirks = true;
        reconsume();
        state_ = s::bogus_doctype;
    };

    switch (state_) {
        case s::markup_declaration_open:
            // Emptied before the branches because both the real comment and the bogus comment
            // states append to comment_.
            comment_.clear();
            // next_is() looks ahead without moving pos_, so each match steps over its own length
            // by hand: 2 for the dashes, 7 for "doctype" and 7 for "[CDATA[". The second argument
            // lets "doctype" match in either case.
            if (next_is("--", false)) {
                pos_ += 2;
                state_ = s::comment_start;
            } else if (next_is("doctype", true)) {
                pos_ += 7;
                state_ = s::doctype;
            } else if (next_is("[CDATA[", false)) {
                pos_ += 7;
                if (cdata_allowed_) {
                    state_ = s::cdata_section;
                } else {
                    // pos_ is already past the seven characters, so char_start_ is moved back for
                    // the error to point at the "[". The skipped text is then put into the comment
                    // by hand: "<![CDATA[x]]>" becomes the comment "[CDATA[x]]".
                    char_start_ = pos_ - 7;
                    error(e::cdata_in_html_content);
                    comment_ = "[CDATA[";
                    state_ = s::bogus_comment;
                }
            } else {
                // Nothing has been consumed here, so the text after "<!" becomes the comment:
                // "<!x>" gives "x". char_start_ is set by hand because error() would otherwise
                // point at an earlier character.
                char_start_ = pos_;
                error(e::incorrectly_opened_comment);
                state_ = s::bogus_comment;
            }
            return;
        case s::bogus_comment: {
            const int c = consume();
            if (c == '>') {
                emit_comment();
            } else if (c == -1) {
                // Reaching the end of the page is no error in a bogus comment, so this does not go
                // through eof_in_comment().
                emit_token(token_kind::comment);
                emit_token(token_kind::eof);
            } else if (c == 0) {
                error(e::unexpected_null_character);
                comment_.append(replacement);
            } else {
                append_page_char(comment_, c);
            }
            return;
        }
        case s::comment_start:
        // The two states differ by one held dash. "<!-->" and "<!--->" both close an empty comment
        // with an error, while "<!---->" passes through comment_end and closes it without one.
        case s::comment_start_dash: {
            const int c = consume();
            if (c == '-') {
                state_ = state_ == s::comment_start ? s::comment_start_dash : s::comment_end;
            } else if (c == '>') {
                error(e::abrupt_closing_of_empty_comment);
                // The dash of "<!--->" is dropped here, so the comment is empty.
                emit_comment();
            } else if (c == -1 && state_ == s::comment_start_dash) {
                eof_in_comment();
            } else {
                // The held dash turned out to be text: "<!---x" starts the comment with "-x". With
                // no dash held, the end of the page also comes this way and is dealt with by the
                // comment state.
                if (state_ == s::comment_start_dash) comment_.push_back('-');
                reconsume();
                state_ = s::comment;
            }
            return;
        }
        case s::comment: {
            const std::int64_t from = pos_;
            // 6 is comment_run in the run_kind list of html_tokenizer_states.cpp, which is local
            // to that file. The number has to follow if the list is reordered.
            pos_ = run_of(6, pos_);
            append_page_bytes(comment_, from, pos_);
            const int c = consume();
            if (c == '<') {
                comment_.push_back('<');
                state_ = s::comment_less_than;
            } else if (c == '-') {
                // The dash is not appended yet, since it may belong to "-->".
                state_ = s::comment_end_dash;
            } else if (c == 0) {
                error(e::unexpected_null_character);
                comment_.append(replacement);
            } else if (c == -1) {
                eof_in_comment();
            } else {
                // A byte can end the run without being special to comments, a carriage return for
                // one. It is added singly, after consume() has had a look at it.
                append_page_char(comment_, c);
            }
            return;
        }
        // Watches for "<!--" inside a comment. Unlike dashes, the "<" and "!" are appended at
        // once, as they are text whatever follows. A further "<" stays in this state, so "<<!--"
        // is noticed as well.
        case s::comment_less_than: {
            const int c = consume();
            if (c == '!') {
                comment_.push_back('!');
                state_ = s::comment_less_than_bang;
            } else if (c == '<') {
                comment_.push_back('<');
            } else {
                reconsume();
                state_ = s::comment;
            }
            return;
        }
        case s::comment_less_than_bang:
        case s::comment_less_than_bang_dash: {
            const int c = consume();
            // This is a peek: the character is handed back at once, and only a dash is then
            // stepped over, by the single byte it takes.
            reconsume();
            if (c == '-') {
                ++pos_;
                state_ = state_ == s::comment_less_than_bang ? s::comment_less_than_bang_dash
                                                             : s::comment_less_than_bang_dash_dash;
            } else {
                // After "<!" no dash is held, so plain comment text follows. After "<!-" one is
                // held, and comment_end_dash either pairs it with another dash or appends it:
                // "<!-x" keeps its dash that way.
                state_ = state_ == s::comment_less_than_bang ? s::comment : s::comment_end_dash;
            }
            return;
        }
        case s::comment_less_than_bang_dash_dash: {
            const int c = consume();
            // "<!--" directly before ">" or the end of the page is not reported as nested. In
            // either case the two dashes are still held and comment_end decides: "<!--a<!--b-->"
            // reports the error at "b" and yields "a<!--b".
            if (c != '>' && c != -1) error(e::nested_comment);
            reconsume();
            state_ = s::comment_end;
            return;
        }
        case s::comment_end_dash: {
            const int c = consume();
            if (c == '-') {
                state_ = s::comment_end;
            } else if (c == -1) {
                // At the end of the page the held dash is lost: "<!--a-" gives the comment "a".
                eof_in_comment();
            } else {
                comment_.push_back('-');
                reconsume();
                state_ = s::comment;
            }
            return;
        }
        case s::comment_end: {
            const int c = consume();
            if (c == '>') {
                emit_comment();
            } else if (c == '!') {
                state_ = s::comment_end_bang;
            } else if (c == '-') {
                // Two dashes stay held and the surplus one becomes text, so "<!--a--->" gives "a-"
                // however the run of dashes is read.
                comment_.push_back('-');
            } else if (c == -1) {
                eof_in_comment();
            } else {
                // The two held dashes were text after all. They go in before the character is read
                // again, which keeps the order of the page.
                comment_.append("--");
                reconsume();
                state_ = s::comment;
            }
            return;
        }
        case s::comment_end_bang: {
            const int c = consume();
            if (c == '-') {
                // "--!" becomes text, but the dash just read is held in turn, as it may begin the
                // real end: "--!-->" closes the comment properly and leaves "--!" in it.
                comment_.append("--!");
                state_ = s::comment_end_dash;
            } else if (c == '>') {
                error(e::incorrectly_closed_comment);
                emit_comment();
            } else if (c == -1) {
                eof_in_comment();
            } else {
                comment_.append("--!");
                reconsume();
                state_ = s::comment;
            }
            return;
        }
        case s::doctype: {
            const int c = consume();
            if (is_space(c)) {
                state_ = s::before_doctype_name;
            } else if (c == '>') {
                // Handed on so that before_doctype_name reports the missing name: "<!DOCTYPE>"
                // becomes a nameless doctype with force_quirks set.
                reconsume();
                state_ = s::before_doctype_name;
            } else if (c == -1) {
                // before_doctype_name normally clears token_, but this path skips it, and the
                // fields of an earlier token would otherwise leak into the doctype.
                new_doctype();
                eof_in_doctype();
            } else {
                // "<!DOCTYPEhtml>" is reported, yet the name is still read as "html".
                error(e::missing_whitespace_before_doctype_name);
                reconsume();
                state_ = s::before_doctype_name;
            }
            return;
        }
        case s::before_doctype_name: {
            const int c = consume();
            if (is_space(c)) return;
            // Runs once for a doctype: spaces have returned above, and each branch below leaves
            // this state.
            new_doctype();
            if (c == '>') {
                error(e::missing_doctype_name);
                token_.force_quirks = true;
                emit_doctype();
            } else if (c == -1) {
                eof_in_doctype();
            } else {
                if (c == 0) {
                    error(e::unexpected_null_character);
                    token_.name.append(replacement);
                } else if (is_upper(c)) {
                    // Adding 32 turns an ASCII capital into its small letter, "H" (72) into "h"
                    // (104), so names are kept in lower case.
                    token_.name.push_back(char(c + 32));
                } else {
                    append_page_char(token_.name, c);
                }
                state_ = s::doctype_name;
            }
            return;
        }
        case s::doctype_name: {
            const int c = consume();
            if (is_space(c)) {
                state_ = s::after_doctype_name;
            } else if (c == '>') {
                emit_doctype();
            } else if (c == -1) {
                eof_in_doctype();
            } else if (c == 0) {
                error(e::unexpected_null_character);
                token_.name.append(replacement);
            } else if (is_upper(c)) {
                token_.name.push_back(char(c + 32));
            } else {
                append_page_char(token_.name, c);
            }
            return;
        }
        case s::after_doctype_name: {
            const int c = consume();
            if (is_space(c)) return;
            if (c == '>') {
                emit_doctype();
            } else if (c == -1) {
                eof_in_doctype();
            } else {
                // The letter goes back first because next_is() compares from pos_. This also
                // serves the bogus branch below, which therefore needs no second reconsume().
                reconsume();
                if (next_is("public", true)) {
                    pos_ += 6;
                    state_ = s::after_doctype_public_keyword;
                } else if (next_is("system", true)) {
                    pos_ += 6;
                    state_ = s::after_doctype_system_keyword;
                } else {
                    error(e::invalid_character_sequence_after_doctype_name);
                    token_.force_quirks = true;
                    state_ = s::bogus_doctype;
                }
            }
            return;
        }
        case s::after_doctype_public_keyword:
        case s::before_doctype_public_id:
        case s::after_doctype_system_keyword:
        case s::before_doctype_system_id: {
            // Four states share this code: the keyword picks which identifier is filled, and
            // after_keyword tells whether a space has been seen since the keyword.
            const bool is_public =
                state_ == s::after_doctype_public_keyword || state_ == s::before_doctype_public_id;
            const bool after_keyword = state_ == s::after_doctype_public_keyword ||
                                       state_ == s::after_doctype_system_keyword;
            const int c = consume();
            if (is_space(c)) {
                // The first space moves on to the matching "before" state; further spaces leave
                // the state as it is.
                if (after_keyword)
                    state_ = is_public ? s::before_doctype_public_id : s::before_doctype_system_id;
            } else if (c == '"' || c == '\'') {
                // PUBLIC"x" is reported but read on as if the space were there.
                if (after_keyword)
                    error(is_public ? e::missing_whitespace_after_doctype_public_keyword
                                    : e::missing_whitespace_after_doctype_system_keyword);
                if (is_public) {
                    // Set at the opening quote, so an identifier counts as present even if it
                    // turns out to be empty or cut short.
                    token_.has_public = true;
                    token_.public_id.clear();
                    state_ = c == '"' ? s::doctype_public_id_double : s::doctype_public_id_single;
                } else {
                    token_.has_system = true;
                    token_.system_id.clear();
                    state_ = c == '"' ? s::doctype_system_id_double : s::doctype_system_id_single;
                }
            } else if (c == '>') {
                error(is_public ? e::missing_doctype_public_identifier
                                : e::missing_doctype_system_identifier);
                token_.force_quirks = true;
                emit_doctype();
            } else if (c == -1) {
                eof_in_doctype();
            } else {
                error(is_public ? e::missing_quote_before_doctype_public_identifier
                                : e::missing_quote_before_doctype_system_identifier);
                bogus_doctype();
            }
            return;
        }
        case s::doctype_public_id_double:
        case s::doctype_public_id_single:
        case s::doctype_system_id_double:
        case s::doctype_system_id_single: {
            const bool is_public =
                state_ == s::doctype_public_id_double || state_ == s::doctype_public_id_single;
            // The state remembers which quote opened the identifier; the other kind is ordinary
            // text within it.
            const int quote =
                state_ == s::doctype_public_id_double || state_ == s::doctype_system_id_double
                    ? '"'
                    : '\'';
            std::string& id = is_public ? token_.public_id : token_.system_id;
            const int c = consume();
            if (c == quote) {
                state_ = is_public ? s::after_doctype_public_id : s::after_doctype_system_id;
            } else if (c == 0) {
                error(e::unexpected_null_character);
                id.append(replacement);
            } else if (c == '>') {
                // A ">" ends the doctype even inside quotes. PUBLIC "a> keeps "a" as the
                // identifier and sets force_quirks.
                error(is_public ? e::abrupt_doctype_public_identifier
                                : e::abrupt_doctype_system_identifier);
                token_.force_quirks = true;
                emit_doctype();
            } else if (c == -1) {
                eof_in_doctype();
            } else {
                append_page_char(id, c);
            }
            return;
        }
        case s::after_doctype_public_id:
        case s::between_doctype_ids: {
            // Tells whether a space came between the two identifiers. PUBLIC "a""b" is reported,
            // but "b" is still taken as the system identifier.
            const bool after = state_ == s::after_doctype_public_id;
            const int c = consume();
            if (is_space(c)) {
                state_ = s::between_doctype_ids;
            } else if (c == '>') {
                // A public identifier alone is enough here: no error is raised, force_quirks is
                // left alone, and has_system stays false.
                emit_doctype();
            } else if (c == '"' || c == '\'') {
                if (after)
                    error(e::missing_whitespace_between_doctype_public_and_system_identifiers);
                token_.has_system = true;
                token_.system_id.clear();
                state_ = c == '"' ? s::doctype_system_id_double : s::doctype_system_id_single;
            } else if (c == -1) {
                eof_in_doctype();
            } else {
                error(e::missing_quote_before_doctype_system_identifier);
                bogus_doctype();
            }
            return;
        }
        case s::after_doctype_system_id: {
            const int c = consume();
            if (is_space(c)) return;
            if (c == '>') {
                emit_doctype();
            } else if (c == -1) {
                eof_in_doctype();
            } else {
                // Unlike the bogus_doctype helper, this leaves force_quirks unset, since both
                // identifiers have been read by now and only the rest is junk.
                error(e::unexpected_character_after_doctype_system_identifier);
                reconsume();
                state_ = s::bogus_doctype;
            }
            return;
        }
        // Skips to ">" and drops what it passes. The flags were settled before coming here, so the
        // doctype goes out as it stands, at the end of the page too.
        case s::bogus_doctype: {
            const int c = consume();
            if (c == '>') {
                emit_doctype();
            } else if (c == -1) {
                emit_token(token_kind::doctype);
                emit_token(token_kind::eof);
            } else if (c == 0) {
                error(e::unexpected_null_character);
            }
            return;
        }
        case s::cdata_section: {
            const std::int64_t from = pos_;
            // 8 is cdata_run in html_tokenizer_states.cpp, bound to that list in the same way as
            // the 6 used for comments.
            pos_ = run_of(8, pos_);
            if (pos_ > from) text_view(from, pos_);
            const int c = consume();
            if (c == ']') {
                state_ = s::cdata_section_bracket;
            } else if (c == -1) {
                error(e::eof_in_cdata);
                emit_token(token_kind::eof);
            } else if (c == 0) {
                // Flushing on both sides keeps the NUL apart from its neighbours, as the data
                // state does.
                flush_text();
                emit_char();
                flush_text();
            } else {
                emit_char();
            }
            return;
        }
        case s::cdata_section_bracket: {
            const int c = consume();
            if (c == ']') {
                state_ = s::cdata_section_end;
            } else {
                // The held "]" is the single byte before the current character, so it can be given
                // as a page range without having been stored.
                text_view(char_start_ - 1, char_start_);
                reconsume();
                state_ = s::cdata_section;
            }
            return;
        }
        case s::cdata_section_end: {
            const int c = consume();
            if (c == ']') {
                // With three brackets in a row the oldest is text and the last two stay held, so
                // "a]]]>" yields "a]".
                text_view(char_start_ - 2, char_start_ - 1);
            } else if (c == '>') {
                state_ = s::data;
            } else {
                // Neither bracket belonged to an end mark, so both go out before the character is
                // read again.
                text_view(char_start_ - 2, char_start_);
                reconsume();
                state_ = s::cdata_section;
            }
            return;
        }
        // A state with a case neither here nor in run() would come back unchanged, and the loop
        // would go round without moving. A new state needs a case in one of the two switches.
        default:
            return;
    }
}

}  // namespace html
