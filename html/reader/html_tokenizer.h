#pragma once

// The tokenizer of HTML over a page's bytes: the states of the HTML standard's tokenization
// (data, RCDATA, RAWTEXT, script data with its escapes, PLAINTEXT, tags and attributes,
// comments, doctypes, CDATA sections, character references), each token with the byte range it
// was read from. It hands every token to its consumer as soon as it is complete, so the
// consumer (the tree builder) can switch the state before the next byte is read.
//
// Bytes are read as UTF-8 or, for 8-bit pages, as windows-1252; names, values and text come out
// in UTF-8. A CR LF pair and a lone CR read as one LF (positions stay those of the bytes).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/reader/html_tables.h"

namespace html {

struct byte_range {
    std::int64_t start = 0;
    std::int64_t end = 0;  // one past the last byte
};

enum class page_encoding : std::uint8_t { utf8, windows_1252 };

struct token_attribute {
    std::string name;   // lower case
    std::string value;  // character references decoded
    byte_range name_range;
    byte_range value_range;  // empty, at the name's end, when there is no value
};

enum class token_kind : std::uint8_t { doctype, start_tag, end_tag, comment, characters, eof };

struct html_token {
    token_kind kind = token_kind::eof;
    byte_range range;  // every byte of the token: "<a href=x>", "<!--c-->", a run of text
    std::string name;  // tag name in lower case; doctype name
    // The attributes in the order written, a name given again left out (a parse error).
    // Only the first attribute_count entries are the token's: the rest keep their buffers.
    std::vector<token_attribute> attributes;
    std::size_t attribute_count = 0;
    bool self_closing = false;
    // Doctype
    bool force_quirks = false;
    bool has_public = false;
    bool has_system = false;
    std::string public_id;
    std::string system_id;
    // Comment data or characters, decoded (a view into the page or into the tokenizer).
    std::string_view text;

    const token_attribute* attribute(std::string_view attribute_name) const;
};

// The tokenizer's parse errors, with the names the HTML standard gives them. Each comes with
// the position of the character where it was found; eof-in-tag and eof-in-comment come with
// the position of the tag's or comment's "<", which the rest of the page became part of.
#define HTML_TOKENIZER_ERRORS(X)                                                                  \
    X(abrupt_closing_of_empty_comment, "abrupt-closing-of-empty-comment")                         \
    X(abrupt_doctype_public_identifier, "abrupt-doctype-public-identifier")                       \
    X(abrupt_doctype_system_identifier, "abrupt-doctype-system-identifier")                       \
    X(absence_of_digits_in_numeric_character_reference,                                           \
      "absence-of-digits-in-numeric-character-reference")                                         \
    X(cdata_in_html_content, "cdata-in-html-content")                                             \
    X(character_reference_outside_unicode_range, "character-reference-outside-unicode-range")     \
    X(control_character_in_input_stream, "control-character-in-input-stream")                     \
    X(control_character_reference, "control-character-reference")                                 \
    X(duplicate_attribute, "duplicate-attribute")                                                 \
    X(end_tag_with_attributes, "end-tag-with-attributes")                                         \
    X(end_tag_with_trailing_solidus, "end-tag-with-trailing-solidus")                             \
    X(eof_before_tag_name, "eof-before-tag-name")                                                 \
    X(eof_in_cdata, "eof-in-cdata")                                                               \
    X(eof_in_comment, "eof-in-comment")                                                           \
    X(eof_in_doctype, "eof-in-doctype")                                                           \
    X(eof_in_script_html_comment_like_text, "eof-in-script-html-comment-like-text")               \
    X(eof_in_tag, "eof-in-tag")                                                                   \
    X(incorrectly_closed_comment, "incorrectly-closed-comment")                                   \
    X(incorrectly_opened_comment, "incorrectly-opened-comment")                                   \
    X(invalid_character_sequence_after_doctype_name,                                              \
      "invalid-character-sequence-after-doctype-name")                                            \
    X(invalid_first_character_of_tag_name, "invalid-first-character-of-tag-name")                 \
    X(missing_attribute_value, "missing-attribute-value")                                         \
    X(missing_doctype_name, "missing-doctype-name")                                               \
    X(missing_doctype_public_identifier, "missing-doctype-public-identifier")                     \
    X(missing_doctype_system_identifier, "missing-doctype-system-identifier")                     \
    X(missing_end_tag_name, "missing-end-tag-name")                                               \
    X(missing_quote_before_doctype_public_identifier,                                             \
      "missing-quote-before-doctype-public-identifier")                                           \
    X(missing_quote_before_doctype_system_identifier,                                             \
      "missing-quote-before-doctype-system-identifier")                                           \
    X(missing_semicolon_after_character_reference, "missing-semicolon-after-character-reference") \
    X(missing_whitespace_after_doctype_public_keyword,                                            \
      "missing-whitespace-after-doctype-public-keyword")                                          \
    X(missing_whitespace_after_doctype_system_keyword,                                            \
      "missing-whitespace-after-doctype-system-keyword")                                          \
    X(missing_whitespace_before_doctype_name, "missing-whitespace-before-doctype-name")           \
    X(missing_whitespace_between_attributes, "missing-whitespace-between-attributes")             \
    X(missing_whitespace_between_doctype_public_and_system_identifiers,                           \
      "missing-whitespace-between-doctype-public-and-system-identifiers")                         \
    X(nested_comment, "nested-comment")                                                           \
    X(noncharacter_character_reference, "noncharacter-character-reference")                       \
    X(noncharacter_in_input_stream, "noncharacter-in-input-stream")                               \
    X(non_void_html_element_start_tag_with_trailing_solidus,                                      \
      "non-void-html-element-start-tag-with-trailing-solidus")                                    \
    X(null_character_reference, "null-character-reference")                                       \
    X(surrogate_character_reference, "surrogate-character-reference")                             \
    X(surrogate_in_input_stream, "surrogate-in-input-stream")                                     \
    X(unexpected_character_after_doctype_system_identifier,                                       \
      "unexpected-character-after-doctype-system-identifier")                                     \
    X(unexpected_character_in_attribute_name, "unexpected-character-in-attribute-name")           \
    X(unexpected_character_in_unquoted_attribute_value,                                           \
      "unexpected-character-in-unquoted-attribute-value")                                         \
    X(unexpected_equals_sign_before_attribute_name,                                               \
      "unexpected-equals-sign-before-attribute-name")                                             \
    X(unexpected_null_character, "unexpected-null-character")                                     \
    X(unexpected_question_mark_instead_of_tag_name,                                               \
      "unexpected-question-mark-instead-of-tag-name")                                             \
    X(unexpected_solidus_in_tag, "unexpected-solidus-in-tag")                                     \
    X(unknown_named_character_reference, "unknown-named-character-reference")

enum class tokenizer_error : std::uint8_t {
#define HTML_ERROR_ENUM(id, text) id,
    HTML_TOKENIZER_ERRORS(HTML_ERROR_ENUM)
#undef HTML_ERROR_ENUM
};
std::string_view error_name(tokenizer_error e);

class token_consumer {
  public:
    virtual ~token_consumer() = default;
    // The token is the tokenizer's: valid until this call returns.
    virtual void token(html_token& t) = 0;
    virtual void tokenizer_error(tokenizer_error e, std::int64_t position) = 0;
};

enum class tokenizer_state : std::uint8_t {
    data,
    rcdata,
    rawtext,
    script_data,
    plaintext,
    tag_open,
    end_tag_open,
    tag_name,
    rcdata_less_than,
    rcdata_end_tag_open,
    rcdata_end_tag_name,
    rawtext_less_than,
    rawtext_end_tag_open,
    rawtext_end_tag_name,
    script_less_than,
    script_end_tag_open,
    script_end_tag_name,
    script_escape_start,
    script_escape_start_dash,
    script_escaped,
    script_escaped_dash,
    script_escaped_dash_dash,
    script_escaped_less_than,
    script_escaped_end_tag_open,
    script_escaped_end_tag_name,
    script_double_escape_start,
    script_double_escaped,
    script_double_escaped_dash,
    script_double_escaped_dash_dash,
    script_double_escaped_less_than,
    script_double_escape_end,
    before_attribute_name,
    attribute_name,
    after_attribute_name,
    before_attribute_value,
    attribute_value_double,
    attribute_value_single,
    attribute_value_unquoted,
    after_attribute_value,
    self_closing_start_tag,
    bogus_comment,
    markup_declaration_open,
    comment_start,
    comment_start_dash,
    comment,
    comment_less_than,
    comment_less_than_bang,
    comment_less_than_bang_dash,
    comment_less_than_bang_dash_dash,
    comment_end_dash,
    comment_end,
    comment_end_bang,
    doctype,
    before_doctype_name,
    doctype_name,
    after_doctype_name,
    after_doctype_public_keyword,
    before_doctype_public_id,
    doctype_public_id_double,
    doctype_public_id_single,
    after_doctype_public_id,
    between_doctype_ids,
    after_doctype_system_keyword,
    before_doctype_system_id,
    doctype_system_id_double,
    doctype_system_id_single,
    after_doctype_system_id,
    bogus_doctype,
    cdata_section,
    cdata_section_bracket,
    cdata_section_end,
};

class html_tokenizer {
  public:
    html_tokenizer(std::string_view page, page_encoding encoding, token_consumer& consumer);

    // Reads tokens until the page's end (then an eof token) or until a tag, comment or doctype
    // ends at or past stop_at (never inside a run of text); returns whether the end was
    // reached. Between two calls the tokenizer sits at a token's boundary in its state, and
    // can be copied to read on from there later.
    bool run(std::int64_t stop_at = INT64_MAX);

    // For the tree builder, between tokens: the state to read on in (RCDATA after <title> ...),
    // the last start tag's name (to know which end tag ends raw text), whether CDATA sections
    // are read (in svg and math).
    void set_state(tokenizer_state s) { state_ = s; }
    tokenizer_state state() const { return state_; }
    void set_last_start_tag(std::string_view name) { last_start_tag_ = name; }
    void set_cdata_allowed(bool allowed) { cdata_allowed_ = allowed; }
    std::int64_t position() const { return pos_; }
    // Points the tokenizer at a page that holds the same bytes up to position() (a copy kept
    // with a reader's state, resumed over the page as it is now).
    void rebind(std::string_view page, token_consumer& consumer);

  private:
    int consume();
    void reconsume() { pos_ = char_start_; }
    int peek_byte(std::int64_t at) const {
        return at < std::int64_t(page_.size()) ? static_cast<unsigned char>(page_[at]) : -1;
    }
    bool next_is(std::string_view word, bool ignore_case) const;
    void check_char(std::int64_t at);
    void error(tokenizer_error e) { consumer_->tokenizer_error(e, char_start_); }
    void error_at(tokenizer_error e, std::int64_t at) { consumer_->tokenizer_error(e, at); }

    void text_view(std::int64_t from, std::int64_t to);
    void text_append(std::string_view chars, std::int64_t from, std::int64_t to);
    void text_char(char32_t c, std::int64_t from, std::int64_t to);
    void flush_text();
    void emit_token(token_kind kind);
    void emit_tag();
    void emit_char();
    void emit_replacement();
    // Appends the page's bytes from from while they are not stops of table; returns the end.
    std::int64_t run_of(int kind, std::int64_t from);

    void start_tag_token(bool end);
    void start_attribute();
    void finish_attribute_name();
    void append_utf8(std::string& to, char32_t c);
    void append_page_char(std::string& to, int c);
    // The page's bytes [from, to) appended to a name or value, as UTF-8.
    void append_page_bytes(std::string& out, std::int64_t from, std::int64_t to);
    bool appropriate_end_tag() const;

    void character_reference(bool in_attribute);
    // One step in the states of comments, doctypes and CDATA sections.
    void run_declarations();

    std::string_view page_;
    page_encoding encoding_;
    token_consumer* consumer_;
    tokenizer_state state_ = tokenizer_state::data;
    std::int64_t pos_ = 0;
    std::int64_t char_start_ = 0;
    std::int64_t checked_to_ = 0;  // characters before this were checked for input errors
    std::int64_t token_start_ = 0;
    bool cdata_allowed_ = false;
    bool reached_end_ = false;

    html_token token_;
    token_attribute* attribute_ = nullptr;  // the one being read, or nullptr when dropped
    token_attribute dropped_;               // a name given twice: read, then left out
    std::string last_start_tag_;
    std::string temp_;  // the temporary buffer of the raw text and script states
    std::string comment_;

    // Characters not yet handed out: a view into the page or decoded characters.
    enum class pending : std::uint8_t { none, view, decoded };
    pending pending_ = pending::none;
    std::int64_t text_start_ = 0;
    std::int64_t text_end_ = 0;
    std::string text_;
};

}  // namespace html
