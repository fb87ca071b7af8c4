#pragma once

// The reader: a page read as a browser reads it, by the tokenizer and tree builder of HTML's
// parsing algorithm (insertion modes, the stack of open elements, the list of active formatting
// elements and the adoption agency, foster parenting in tables, implied and optional end tags,
// raw text and RCDATA, foreign content, quirks modes, template), over the page's bytes. It
// builds no tree: it tells a sink what the tree builder does, as it does it. The reader keeps
// only its stacks: its memory grows with how deeply the page nests (the elements open at
// once), not with its length. One bound is its own: the list of active formatting elements
// keeps at most 64 to 128 entries after its last marker (a page never has so many formatting
// elements active at once; one of thousands of unclosed <font>s lets the oldest go, so that
// it is read in linear time). Reading can stop and resume (read_until, a copy of the reader).
//
// The sink's view of the page
// ---------------------------
// Every element gets an id (node_id) when it is made, counted from 1 in the order made; the
// document is 0. Each element is announced once by element_start (with where it goes) and
// leaves the stack of open elements once, by element_end (with how and at which tag): the
// element's bounds as a browser sees them. Between the two lie its content's events (text,
// comments, elements), except where the adoption agency or foster parenting put a node
// elsewhere: the sink is told exactly where each node goes (a place), so a sink that keeps
// nodes can build the very tree a browser builds, and a sink that only wants bounds can
// ignore places.
//
// Places: append (as the last child of node), before (just before node, in node's parent:
// text and elements moved out of a table go before the table), detached (made, not yet put
// anywhere: an adoption copy, put later by moved()), adopt_children (the new element takes
// every child node has and becomes node's only child). The children of a template go into
// the template's contents.
//
// Positions are byte offsets in the page. Ranges are [start, end). A token's range covers all
// of its bytes ("<a href=x>", "</p>", "<!--c-->", a run of text, a character reference).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "html/reader/html_tables.h"
#include "html/reader/html_tokenizer.h"

namespace html {

using node_id = std::int64_t;

enum class place_kind : std::uint8_t { append, before, detached, adopt_children };

struct place {
    place_kind kind = place_kind::append;
    node_id node = 0;
};

// How an element came to be.
enum class element_origin : std::uint8_t {
    written,        // its own start tag: range is the tag's
    implied,        // made where the page wrote no start tag of its own (html, head, body, tbody,
                    // tr, colgroup; a p for a stray </p>; a br for </br>): range is empty, at cause
    reopened,       // a formatting element opened again after a block closed it (copy_of)
    adoption_copy,  // a copy made by the adoption agency (copy_of)
};

struct element_start_event {
    node_id id = 0;
    tag element = tag::unknown;  // tag::unknown for names the reader does not know
    name_space space = name_space::html;
    std::string_view name;  // as the element keeps it: lower case, SVG's own case (clipPath)
    element_origin origin = element_origin::written;
    node_id copy_of = 0;  // reopened and adoption copies: the element copied
    byte_range range;     // the start tag (for copies: the copied element's start tag)
    byte_range cause;     // the token that made the element (a copy's, the token that made it)
    place where;
    // The start tag's attributes (names adjusted for SVG and MathML; in foreign content a
    // namespaced one reads "xlink:href"); for copies, the copied tag's; empty when implied.
    const token_attribute* attributes = nullptr;
    std::size_t attribute_count = 0;
    bool self_closing = false;  // written with "/>"
};

// How an element left the stack of open elements.
enum class end_kind : std::uint8_t {
    end_tag,      // its own end tag (cause)
    implied,      // closed because of another tag or text (cause): an end tag left out, as
                  // HTML allows or as a parse error (errors come separately)
    adoption,     // closed by the adoption agency, at a misnested end tag (cause)
    end_of_page,  // still open when the page ended
    empty,        // a void element (br, img ...) or a self-closing foreign one: no content
    removed,      // taken out of the tree (a body replaced by a frameset)
};

struct element_end_event {
    node_id id = 0;
    tag element = tag::unknown;
    name_space space = name_space::html;
    std::string_view name;  // lower case, as written
    element_origin origin = element_origin::written;
    std::int64_t start = 0;  // where its start tag begins (for copies: the copied element's)
    end_kind how = end_kind::end_tag;
    byte_range cause;  // the tag, text or page end that closed it
    token_kind cause_kind = token_kind::eof;
    tag cause_tag = tag::unknown;  // the causing tag's element (tag::unknown for text)
    std::string_view cause_name;   // the causing tag's name
};

// The tree builder's parse errors (the tokenizer's come as tokenizer_error, with the names
// the HTML standard gives them; the standard names none of these). Each comes with the
// position of the token it was found at.
#define HTML_TREE_ERRORS(X)                                           \
    X(missing_doctype, "missing-doctype")                             \
    X(legacy_doctype, "legacy-doctype")                               \
    X(unexpected_doctype, "unexpected-doctype")                       \
    X(start_tag_ignored, "start-tag-ignored")                         \
    X(start_tag_misplaced, "start-tag-misplaced")                     \
    X(end_tag_without_element, "end-tag-without-element")             \
    X(end_tag_closes_open_elements, "end-tag-closes-open-elements")   \
    X(end_tag_makes_element, "end-tag-makes-element")                 \
    X(misnested_formatting, "misnested-formatting")                   \
    X(formatting_reopened_in_itself, "formatting-reopened-in-itself") \
    X(text_moved_out_of_table, "text-moved-out-of-table")             \
    X(element_moved_out_of_table, "element-moved-out-of-table")       \
    X(text_ignored, "text-ignored")                                   \
    X(null_character, "null-character")                               \
    X(open_elements_at_end, "open-elements-at-end")                   \
    X(end_of_page_in_text, "end-of-page-in-text")                     \
    X(self_closing_non_void, "self-closing-non-void")                 \
    X(foreign_content_broken, "foreign-content-broken")               \
    X(foreign_end_tag_mismatch, "foreign-end-tag-mismatch")

enum class tree_error : std::uint8_t {
#define HTML_TREE_ERROR_ENUM(id, text) id,
    HTML_TREE_ERRORS(HTML_TREE_ERROR_ENUM)
#undef HTML_TREE_ERROR_ENUM
};
std::string_view error_name(tree_error e);

struct parse_error_event {
    std::int64_t position = 0;
    bool from_tokenizer = false;
    html::tokenizer_error tokenizer_error{};  // when from_tokenizer
    html::tree_error tree_error{};            // otherwise
    // Tree errors: the element the error is about, when there is one (the element a start
    // tag closed or moved, the element left open at the end, the element an end tag crosses);
    // 0 otherwise. When it is open, its tag, name and start tag too.
    node_id element = 0;
    tag element_tag = tag::unknown;
    std::string_view element_name;
    std::int64_t element_start = -1;  // where its start tag begins
};

class html_sink {
  public:
    virtual ~html_sink() = default;
    virtual void doctype(const html_token& /*doctype*/, quirks_mode /*mode*/) {}
    virtual void element_start(const element_start_event& /*e*/) {}
    virtual void element_end(const element_end_event& /*e*/) {}
    // A second <html> or <body> start tag: its attributes that element does not have yet join
    // it (the sink compares names).
    virtual void attributes_added(node_id /*element*/, const token_attribute* /*attributes*/,
                                  std::size_t /*count*/) {}
    // Characters (decoded, UTF-8; valid during the call) from the page's bytes in range.
    // moved_out_of_table: foster parented, placed before the table it was written in.
    virtual void text(place /*where*/, std::string_view /*characters*/, byte_range /*range*/,
                      bool /*moved_out_of_table*/) {}
    virtual void comment(place /*where*/, std::string_view /*data*/, byte_range /*range*/) {}
    // The adoption agency puts an element (with its content) elsewhere.
    virtual void moved(node_id /*element*/, place /*where*/) {}
    // An element taken out of its parent (a body replaced by a frameset).
    virtual void removed(node_id /*element*/) {}
    virtual void parse_error(const parse_error_event& /*e*/) {}
};

struct reader_options {
    page_encoding encoding = page_encoding::utf8;
    bool scripting = true;  // as a browser with scripts on: noscript's content is raw text
};

enum class insertion_mode : std::uint8_t {
    initial,
    before_html,
    before_head,
    in_head,
    in_head_noscript,
    after_head,
    in_body,
    text,
    in_table,
    in_table_text,
    in_caption,
    in_column_group,
    in_table_body,
    in_row,
    in_cell,
    in_template,
    after_body,
    in_frameset,
    after_frameset,
    after_after_body,
    after_after_frameset,
};

class html_reader : private token_consumer {
  public:
    html_reader(std::string_view page, html_sink& sink, reader_options options = {});
    // A copy holds the same state (stacks, modes, the tokenizer's state) and reads on from the
    // same position when given the page and a sink again (rebind).
    html_reader(const html_reader& other) = default;
    html_reader& operator=(const html_reader& other) = default;

    // Reads the page for a fragment whose parent is the element context (in context_space),
    // as innerHTML does; call before read().
    void set_fragment_context(std::string_view context, name_space context_space);

    // Reads to the page's end.
    void read() { read_until(INT64_MAX); }
    // Reads until the first boundary after a tag, comment or doctype at or past position;
    // returns whether the page's end was reached. A copy of the reader taken then, given the
    // page and a sink by rebind(), tells the rest of the page exactly as this reader does.
    bool read_until(std::int64_t position);
    std::int64_t position() const { return tokenizer_.position(); }

    // The page may have been edited after position(): give the reader the page as it is now
    // (same bytes before position()) and the sink to tell.
    void rebind(std::string_view page, html_sink& sink);

    quirks_mode mode_of_quirks() const { return quirks_; }
    std::size_t open_element_count() const { return open_.size(); }

  private:
    struct open_element {
        node_id id = 0;
        tag element = tag::unknown;
        name_space space = name_space::html;
        bool html_integration_point = false;
        element_origin origin = element_origin::written;
        std::uint32_t unknown_name = 0;  // tag::unknown: its name in unknown_names_
        std::int64_t start = 0;          // where its start tag begins, as element_start said
    };
    // A formatting element's start tag, kept to make copies of the element.
    struct kept_tag {
        std::string name;
        std::vector<token_attribute> attributes;
        byte_range range;
    };
    struct formatting_entry {
        bool marker = false;
        node_id id = 0;
        tag element = tag::unknown;
        kept_tag start;
        int stack_hint = -1;    // where the element was on the stack when last seen there
        bool on_stack = false;  // whether the element is open
    };

    // token_consumer
    void token(html_token& t) override;
    void tokenizer_error(html::tokenizer_error e, std::int64_t position) override;

    void process(html_token& t);
    bool use_foreign_rules(const html_token& t) const;
    void process_in(insertion_mode mode, html_token& t);
    void initial(html_token& t);
    void before_html(html_token& t);
    void before_head(html_token& t);
    void in_head(html_token& t);
    void in_head_noscript(html_token& t);
    void after_head(html_token& t);
    void in_body(html_token& t);
    void in_body_start(html_token& t);
    void in_body_end(html_token& t);
    void in_body_end_of_page();
    void any_other_end_tag(const html_token& t);
    void text_mode(html_token& t);
    void in_table(html_token& t);
    void in_table_text(html_token& t);
    void in_caption(html_token& t);
    void in_column_group(html_token& t);
    void in_table_body(html_token& t);
    void in_row(html_token& t);
    void in_cell(html_token& t);
    void in_template(html_token& t);
    void after_body(html_token& t);
    void in_frameset(html_token& t);
    void after_frameset(html_token& t);
    void after_after(html_token& t);
    void foreign_content(html_token& t);

    // Stack and scope
    const open_element& current() const { return open_.back(); }
    // The element's name in lower case, as written (for comparing end tags).
    std::string_view name_of(const open_element& e) const {
        return e.element == tag::unknown ? std::string_view(unknown_names_[e.unknown_name])
                                         : tag_name(e.element);
    }
    std::uint32_t unknown_name_index(std::string_view name);
    bool current_is(tag t) const {
        return !open_.empty() && open_.back().space == name_space::html &&
               open_.back().element == t;
    }
    const open_element* adjusted_current() const;
    enum class scope : std::uint8_t { normal, list_item, button, table, select };
    bool in_scope(tag t, scope s = scope::normal) const;
    bool in_scope_id(node_id id) const;
    bool heading_in_scope() const;
    bool any_in_table_scope(std::initializer_list<tag> tags) const;
    bool has_open(tag t) const;
    int index_of(node_id id) const;
    // The stack's index of a formatting entry's element, or -1.
    int stack_index(formatting_entry& entry);
    // Every change of the stack goes through these, which keep open_count_.
    void stack_push(open_element e);
    open_element stack_take(int index);
    void stack_insert(int index, open_element e);

    // Making and ending elements
    node_id insert_element(const html_token& t, name_space space = name_space::html,
                           element_origin origin = element_origin::written);
    node_id insert_implied(tag t);
    void insert_void(const html_token& t);
    void push(node_id id, tag t, name_space space, std::string_view name, bool integration,
              element_origin origin, std::int64_t start);
    void pop(end_kind how);
    void end_element(const open_element& e, end_kind how);
    void pop_until(tag t);
    void pop_until_one_of(std::initializer_list<tag> tags);
    void generate_implied_end_tags(tag except = tag::unknown);
    void generate_all_implied_end_tags();
    void close_p();
    void clear_to_context(std::initializer_list<tag> context);
    place appropriate_place(const open_element* target = nullptr) const;
    void insert_text(std::string_view chars, byte_range range);
    // Inserts t's leading whitespace; whether characters remain in t.
    bool insert_leading_space(html_token& t);
    // Inserts only the whitespace of t (frames take no text).
    void insert_only_space(html_token& t);
    void insert_comment(const html_token& t, place where);
    void raw_text_element(html_token& t, tokenizer_state state);
    void reset_insertion_mode();

    // Formatting
    void push_formatting(node_id id, const html_token& t);
    void reconstruct_formatting();
    void clear_formatting_to_marker();
    int formatting_index(node_id id) const;
    bool adoption_agency(const html_token& t);
    node_id make_copy(const formatting_entry& entry, element_origin origin, place where);

    void error(tree_error e, node_id element = 0);
    void error_at(tree_error e, std::int64_t position, node_id element = 0);
    void stop();

    std::string_view page_;
    html_sink* sink_;
    reader_options options_;
    html_tokenizer tokenizer_;

    insertion_mode mode_ = insertion_mode::initial;
    insertion_mode original_mode_ = insertion_mode::initial;
    std::vector<insertion_mode> template_modes_;
    std::vector<open_element> open_;
    // Names of the unknown elements opened so far, each once (an open element stays small).
    std::vector<std::string> unknown_names_;
    std::unordered_map<std::string, std::uint32_t> unknown_index_;
    // How many HTML elements of each tag are open: most scope questions are about elements
    // that are not open at all, and get their answer without a walk down the stack.
    std::vector<std::uint32_t> open_count_ = std::vector<std::uint32_t>(std::size_t(tag::count));
    std::vector<formatting_entry> formatting_;
    open_element head_;  // the head element, once made (id 0 before)
    node_id form_ = 0;
    node_id next_id_ = 1;
    quirks_mode quirks_ = quirks_mode::no_quirks;
    bool frameset_ok_ = true;
    bool foster_parenting_ = false;
    bool skip_newline_ = false;  // after <pre>, <listing>, <textarea>: a first LF is not content
    bool stopped_ = false;
    bool fragment_ = false;
    open_element context_;  // the fragment's context element

    struct pending_text {
        std::string characters;
        byte_range range;
    };
    std::vector<pending_text> table_text_;
    bool table_text_has_non_space_ = false;

    // The token being processed, for the events it causes.
    const html_token* token_ = nullptr;
    tag token_tag_ = tag::unknown;
    bool acknowledged_ = false;  // the start tag's "/>" was expected (void and foreign elements)
};

}  // namespace html
