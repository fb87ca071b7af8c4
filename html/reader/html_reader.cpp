// The tree builder's machinery: tokens in, the stack of open elements and the list of active
// formatting elements, the places nodes go, the adoption agency, and the events for the sink.
// The insertion modes are in html_reader_modes.cpp and html_reader_body.cpp.

#include "html/reader/html_reader.h"

#include <algorithm>

#include "html/reader/html_reader_text.h"

namespace html {

namespace {

// error_name indexes this table by the enumerator's value, so its entries must stand in the order
// of the tree_error enumerators.
constexpr std::string_view tree_error_names[] = {
#define HTML_TREE_ERROR_NAME(id, text) text,
    HTML_TREE_ERRORS(HTML_TREE_ERROR_NAME)
#undef HTML_TREE_ERROR_NAME
};

// Folds ASCII letters only: 'T' (84) becomes 't' (116) by adding 32, and bytes outside A to Z must
// match exactly. The loop may index b by a's length because unequal sizes have already returned
// false.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The order of the attributes does not matter: class=x id=y equals id=y class=x. Looking up a's
// attributes in b is enough, without the reverse, because the counts are equal and a tag's
// attribute names are expected to be distinct.
bool same_attributes(const std::vector<token_attribute>& a, const token_attribute* b,
                     std::size_t count) {
    if (a.size() != count) return false;
    for (const token_attribute& x : a) {
        bool found = false;
        for (std::size_t i = 0; i < count && !found; ++i)
            found = b[i].name == x.name && b[i].value == x.value;
        if (!found) return false;
    }
    return true;
}

}  // namespace

// There is no range check, so e must be one of the listed errors.
std::string_view error_name(tree_error e) {
    return tree_error_names[std::size_t(e)];
}

html_reader::html_reader(std::string_view page, html_sink& sink, reader_options options)
    : page_(page), sink_(&sink), options_(options), tokenizer_(page, options.encoding, *this) {}

// Only the reader's own page and sink change here; the tokenizer learns of the new page at the
// next read_until.
void html_reader::rebind(std::string_view page, html_sink& sink) {
    page_ = page;
    sink_ = &sink;
}

// The tokenizer is given the page and this reader again before each run, so that it works on what
// the last rebind set and not on what it was constructed with.
bool html_reader::read_until(std::int64_t position) {
    tokenizer_.rebind(page_, *this);
    return tokenizer_.run(position);
}

// Prepares the reader to read a page as the contents of a context element. The context itself
// never goes on the stack: an implied html element is pushed as the root, and adjusted_current and
// reset_insertion_mode put context_ in its place. It has to run before the first token, since it
// sets the tokenizer's starting state.
void html_reader::set_fragment_context(std::string_view context, name_space context_space) {
    fragment_ = true;
    std::string lower(context);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    context_.element = tag_for(lower);
    context_.unknown_name = unknown_name_index(lower);
    context_.space = context_space;
    context_.id = -1;
    // Only a name and a namespace are known of the context, not its attributes, so just the three
    // SVG elements can be integration points here. A MathML annotation-xml, which insert_element
    // judges by its encoding attribute, counts as none.
    context_.html_integration_point =
        context_space == name_space::svg &&
        (context_.element == tag::foreignobject || context_.element == tag::desc ||
         context_.element == tag::title);
    html_token root;
    root.kind = token_kind::start_tag;
    root.name = "html";
    // insert_element takes the tag from token_tag_ when it is given the current token, so both
    // members are set for the made-up root. token_ points to a local and must be null again before
    // this method returns.
    token_ = &root;
    token_tag_ = tag::html;
    insert_element(root, name_space::html, element_origin::implied);
    // In a whole page the start tag of such an element switches the tokenizer; here no start tag
    // is read, so the switch is made by hand. With a textarea as context, for example, a b tag in
    // the input is read as text.
    if (context_space == name_space::html) {
        switch (context_.element) {
            case tag::title:
            case tag::textarea:
                tokenizer_.set_state(tokenizer_state::rcdata);
                break;
            case tag::style:
            case tag::xmp:
            case tag::iframe:
            case tag::noembed:
            case tag::noframes:
                tokenizer_.set_state(tokenizer_state::rawtext);
                break;
            case tag::noscript:
                if (options_.scripting) tokenizer_.set_state(tokenizer_state::rawtext);
                break;
            case tag::script:
                tokenizer_.set_state(tokenizer_state::script_data);
                break;
            case tag::plaintext:
                tokenizer_.set_state(tokenizer_state::plaintext);
                break;
            default:
                break;
        }
        // Must come before reset_insertion_mode, which reads the back of template_modes_ when it
        // meets a template.
        if (context_.element == tag::template_)
            template_modes_.push_back(insertion_mode::in_template);
        if (context_.element == tag::form) form_ = -1;
    }
    reset_insertion_mode();
    // token() renews this only after a token has been processed, so the first token depends on the
    // value set here.
    tokenizer_.set_cdata_allowed(context_space != name_space::html);
    token_ = nullptr;
}

// Tokens -----------------------------------------------------------------------------------

void html_reader::tokenizer_error(html::tokenizer_error e, std::int64_t position) {
    parse_error_event event;
    event.position = position;
    // Tells the sink that tokenizer_error holds the reason; for errors of the tree builder,
    // error_at fills tree_error instead.
    event.from_tokenizer = true;
    event.tokenizer_error = e;
    sink_->parse_error(event);
}

// The tokenizer calls this for each token. It notes the token and its tag for the methods below,
// drops a newline that is to be skipped, has the token processed, and then tells the tokenizer
// whether CDATA sections may follow. After stop() tokens are ignored.
void html_reader::token(html_token& t) {
    if (stopped_) return;
    token_ = &t;
    token_tag_ = t.kind == token_kind::start_tag || t.kind == token_kind::end_tag ? tag_for(t.name)
                                                                                  : tag::unknown;
    // The flag holds for one token only and is cleared whatever that token is, so a newline that
    // comes after another tag or a comment is kept.
    if (skip_newline_) {
        skip_newline_ = false;
        if (t.kind == token_kind::characters && !t.text.empty() && t.text[0] == '\n') {
            if (t.text.size() == 1) return;
            t.text.remove_prefix(1);
            // The text has a plain newline where the page may have CR LF, so the range must move
            // by the bytes in the page: from 10 to 12 for CR LF, from 10 to 11 for a lone CR or
            // LF. The minimum keeps the start from passing the end.
            t.range.start = std::min(
                t.range.end, t.range.start + (page_.substr(t.range.start, 1) == "\r" &&
                                                      page_.substr(t.range.start + 1, 1) == "\n"
                                                  ? 2
                                                  : 1));
        }
    }
    acknowledged_ = false;
    const node_id first_made = next_id_;
    process(t);
    // insert_void sets acknowledged_ for elements on which the slash is allowed. If processing
    // made a node, the error names the last one made; if it made none, it gets 0, which error_at
    // takes as no element.
    if (t.kind == token_kind::start_tag && t.self_closing && !acknowledged_)
        error(tree_error::self_closing_non_void, next_id_ > first_made ? next_id_ - 1 : 0);
    // Asked after processing, because the token may have opened or closed a foreign element and
    // the tokenizer needs the answer before it reads on.
    const open_element* adjusted = adjusted_current();
    tokenizer_.set_cdata_allowed(adjusted && adjusted->space != name_space::html);
}

// Decides by the adjusted current node whether a token follows the rules for SVG and MathML or
// those of the insertion mode. At integration points only start tags and characters go to the
// insertion mode: inside an SVG foreignObject a div start tag is read as HTML, while an end tag or
// a comment still takes the foreign rules.
bool html_reader::use_foreign_rules(const html_token& t) const {
    const open_element* n = adjusted_current();
    if (!n || n->space == name_space::html || t.kind == token_kind::eof) return false;
    const bool text_point =
        n->space == name_space::mathml &&
        (n->element == tag::mi || n->element == tag::mo || n->element == tag::mn ||
         n->element == tag::ms || n->element == tag::mtext);
    const bool start = t.kind == token_kind::start_tag;
    const bool chars = t.kind == token_kind::characters;
    // mglyph and malignmark are the two start tags that stay MathML inside a MathML text element.
    if (text_point && start && t.name != "mglyph" && t.name != "malignmark") return false;
    if (text_point && chars) return false;
    if (n->space == name_space::mathml && n->element == tag::annotation_xml && start &&
        t.name == "svg")
        return false;
    if (n->html_integration_point && (start || chars)) return false;
    return true;
}

void html_reader::process(html_token& t) {
    if (use_foreign_rules(t))
        foreign_content(t);
    else
        process_in(mode_, t);
}

// The mode is a parameter and need not be mode_, so a token can be read by the rules of another
// mode without leaving the present one.
void html_reader::process_in(insertion_mode mode, html_token& t) {
    using m = insertion_mode;
    switch (mode) {
        case m::initial:
            return initial(t);
        case m::before_html:
            return before_html(t);
        case m::before_head:
            return before_head(t);
        case m::in_head:
            return in_head(t);
        case m::in_head_noscript:
            return in_head_noscript(t);
        case m::after_head:
            return after_head(t);
        case m::in_body:
            return in_body(t);
        case m::text:
            return text_mode(t);
        case m::in_table:
            return in_table(t);
        case m::in_table_text:
            return in_table_text(t);
        case m::in_caption:
            return in_caption(t);
        case m::in_column_group:
            return in_column_group(t);
        case m::in_table_body:
            return in_table_body(t);
        case m::in_row:
            return in_row(t);
        case m::in_cell:
            return in_cell(t);
        case m::in_template:
            return in_template(t);
        case m::after_body:
            return after_body(t);
        case m::in_frameset:
            return in_frameset(t);
        case m::after_frameset:
            return after_frameset(t);
        case m::after_after_body:
        case m::after_after_frameset:
            return after_after(t);
    }
}

void html_reader::error(tree_error e, node_id element) {
    error_at(e, token_ ? token_->range.start : 0, element);
}

// The tag, name and start of the element come from the stack, so an error about an element has to
// be reported before that element is popped. For an id that is no longer open, the sink gets the
// id alone.
void html_reader::error_at(tree_error e, std::int64_t position, node_id element) {
    parse_error_event event;
    event.position = position;
    event.tree_error = e;
    event.element = element;
    if (element != 0) {
        const int at = index_of(element);
        if (at >= 0) {
            const open_element& about = open_[std::size_t(at)];
            event.element_tag = about.element;
            event.element_name = name_of(about);
            event.element_start = about.start;
        }
    }
    sink_->parse_error(event);
}

// Closes from the top down, so the sink hears the end of the innermost element first and of the
// root last. Setting stopped_ makes token() ignore whatever the tokenizer still delivers.
void html_reader::stop() {
    while (!open_.empty()) pop(end_kind::end_of_page);
    stopped_ = true;
}

// The stack of open elements -------------------------------------------------------------

const html_reader::open_element* html_reader::adjusted_current() const {
    if (open_.empty()) return nullptr;
    // With only the root open in a fragment, the context decides in its place, so the contents of
    // an svg context follow the foreign rules although the root is an html element.
    if (fragment_ && open_.size() == 1) return &context_;
    return &open_.back();
}

namespace {

// The elements that end a search for an open element in scope. A p opened outside a table cell,
// for instance, is not in scope inside the cell, because the walk down the stack stops at the td.
bool scope_boundary(name_space space, tag t) {
    switch (space) {
        case name_space::html:
            return t == tag::applet || t == tag::caption || t == tag::html || t == tag::table ||
                   t == tag::td || t == tag::th || t == tag::marquee || t == tag::object ||
                   t == tag::select || t == tag::template_;
        case name_space::mathml:
            return t == tag::mi || t == tag::mo || t == tag::mn || t == tag::ms ||
                   t == tag::mtext || t == tag::annotation_xml;
        case name_space::svg:
            return t == tag::foreignobject || t == tag::desc || t == tag::title;
    }
    return false;
}

}  // namespace

bool html_reader::in_scope(tag t, scope s) const {
    // The count answers at once when no such HTML element is open. Foreign elements are not
    // counted, so an SVG title does not make the HTML title seem open.
    if (open_count_[std::size_t(t)] == 0) return false;
    for (auto e = open_.rbegin(); e != open_.rend(); ++e) {
        const bool html = e->space == name_space::html;
        // The match is tested before the boundaries, so a table is found in table scope although a
        // table also ends that scope. With ul, li, ol open, li is in normal scope, but in
        // list_item scope the ol ends the search.
        if (html && e->element == t) return true;
        switch (s) {
            case scope::normal:
                if (scope_boundary(e->space, e->element)) return false;
                break;
            case scope::list_item:
                if (scope_boundary(e->space, e->element) ||
                    (html && (e->element == tag::ol || e->element == tag::ul)))
                    return false;
                break;
            case scope::button:
                if (scope_boundary(e->space, e->element) || (html && e->element == tag::button))
                    return false;
                break;
            case scope::table:
                if (html && (e->element == tag::html || e->element == tag::table ||
                             e->element == tag::template_))
                    return false;
                break;
            // This scope works the other way round: every element except optgroup and option ends
            // the search.
            case scope::select:
                if (!(html && (e->element == tag::optgroup || e->element == tag::option)))
                    return false;
                break;
        }
    }
    return false;
}

// Looks for one particular element, where in_scope takes any with the same tag. The adoption
// agency needs this, since several elements of one tag, such as nested b elements, can be open at
// once.
bool html_reader::in_scope_id(node_id id) const {
    for (auto e = open_.rbegin(); e != open_.rend(); ++e) {
        if (e->id == id) return true;
        if (scope_boundary(e->space, e->element)) return false;
    }
    return false;
}

bool html_reader::heading_in_scope() const {
    for (auto e = open_.rbegin(); e != open_.rend(); ++e) {
        // Relies on h1 to h6 being consecutive in the tag enumeration; a tag placed among them
        // would count as a heading.
        if (e->space == name_space::html && e->element >= tag::h1 && e->element <= tag::h6)
            return true;
        if (scope_boundary(e->space, e->element)) return false;
    }
    return false;
}

bool html_reader::any_in_table_scope(std::initializer_list<tag> tags) const {
    for (const tag t : tags)
        if (in_scope(t, scope::table)) return true;
    return false;
}

bool html_reader::has_open(tag t) const {
    return open_count_[std::size_t(t)] != 0;
}

int html_reader::index_of(node_id id) const {
    for (int i = int(open_.size()) - 1; i >= 0; --i)
        if (open_[i].id == id) return i;
    return -1;
}

// An element with a known tag stores 0 for its unknown name, so that index means something only
// when the tag is unknown.
void html_reader::push(node_id id, tag t, name_space space, std::string_view name, bool integration,
                       element_origin origin, std::int64_t start) {
    stack_push(open_element{id, t, space, integration, origin,
                            t == tag::unknown ? unknown_name_index(name) : 0, start});
}

// Equal names share one index, and the name is copied, so an open element can keep its name after
// the token is gone. The size is taken before the name is appended, which makes it the place where
// the new name lands.
std::uint32_t html_reader::unknown_name_index(std::string_view name) {
    const auto [at, added] =
        unknown_index_.try_emplace(std::string(name), std::uint32_t(unknown_names_.size()));
    if (added) unknown_names_.emplace_back(name);
    return at->second;
}

// Elements must enter and leave open_ through stack_push, stack_take and stack_insert, because
// these keep open_count_ in step; in_scope and has_open trust the count without looking at the
// stack.
void html_reader::stack_push(open_element e) {
    if (e.space == name_space::html) ++open_count_[std::size_t(e.element)];
    open_.push_back(std::move(e));
}

// Takes an element from any place on the stack and reports nothing to the sink; the caller does
// that with end_element. If the element is in the formatting list, its entry is marked as closed,
// which is how reconstruct_formatting finds out what to reopen.
html_reader::open_element html_reader::stack_take(int index) {
    open_element e = std::move(open_[std::size_t(index)]);
    open_.erase(open_.begin() + index);
    if (e.space == name_space::html) {
        --open_count_[std::size_t(e.element)];
        if (has_flag(e.element, formatting)) {
            // The search does not stop at markers, since the element's entry may lie before one.
            for (auto f = formatting_.rbegin(); f != formatting_.rend(); ++f) {
                if (!f->marker && f->id == e.id) {
                    f->on_stack = false;
                    break;
                }
            }
        }
    }
    return e;
}

// Does not touch the formatting list: a caller that inserts a formatting element must set on_stack
// in its entry itself.
void html_reader::stack_insert(int index, open_element e) {
    if (e.space == name_space::html) ++open_count_[std::size_t(e.element)];
    open_.insert(open_.begin() + index, std::move(e));
}

// The hint is only a guess, since elements below may have gone, so it counts only if the id at
// that place fits. With hint 5 and one lower element removed, place 5 no longer fits, index_of
// finds 4, and 4 becomes the new hint. A closed element gives -1 without a search.
int html_reader::stack_index(formatting_entry& entry) {
    if (!entry.on_stack) return -1;
    const int hint = entry.stack_hint;
    if (hint >= 0 && hint < int(open_.size()) && open_[std::size_t(hint)].id == entry.id)
        return hint;
    entry.stack_hint = index_of(entry.id);
    return entry.stack_hint;
}

void html_reader::end_element(const open_element& e, end_kind how) {
    element_end_event event;
    event.id = e.id;
    event.element = e.element;
    event.space = e.space;
    event.name = name_of(e);
    event.origin = e.origin;
    event.start = e.start;
    // What the end of the page closes is reported as such and not as implied; the other kinds stay
    // as the caller gave them.
    event.how = how == end_kind::implied && token_ && token_->kind == token_kind::eof
                    ? end_kind::end_of_page
                    : how;
    if (token_) {
        event.cause = token_->range;
        event.cause_kind = token_->kind;
        event.cause_tag = token_tag_;
        if (token_->kind == token_kind::start_tag || token_->kind == token_kind::end_tag)
            event.cause_name = token_->name;
    }
    sink_->element_end(event);
}

// The stack must not be empty. The element is already off it when the sink hears of its end.
void html_reader::pop(end_kind how) {
    const open_element e = stack_take(int(open_.size()) - 1);
    end_element(e, how);
}

// Pops the element too, not just what lies above it. If none is open the whole stack is emptied,
// so callers must know that it is there. With div, p, span open, the end tag of div ends span and
// p as implied and only the div by its own end tag.
void html_reader::pop_until(tag t) {
    while (!open_.empty()) {
        const bool last = current().space == name_space::html && current().element == t;
        const bool own = last && token_->kind == token_kind::end_tag && token_tag_ == t;
        pop(own ? end_kind::end_tag : end_kind::implied);
        if (last) return;
    }
}

void html_reader::pop_until_one_of(std::initializer_list<tag> tags) {
    while (!open_.empty()) {
        const bool last = current().space == name_space::html &&
                          std::find(tags.begin(), tags.end(), current().element) != tags.end();
        // The end tag must name the very element it closes: if the tags are h1 to h6 and an h2 end
        // tag closes an h1, that h1 is reported as implied.
        const bool own =
            last && token_->kind == token_kind::end_tag && token_tag_ == current().element;
        pop(own ? end_kind::end_tag : end_kind::implied);
        if (last) return;
    }
}

// Stops at the first current node that is foreign, is the exception or needs an end tag of its
// own. With dl, dd, p open and dd as the exception, the p is closed and the dd stays.
void html_reader::generate_implied_end_tags(tag except) {
    while (!open_.empty() && current().space == name_space::html) {
        const tag t = current().element;
        if (t == except) return;
        if (t != tag::dd && t != tag::dt && t != tag::li && t != tag::optgroup &&
            t != tag::option && t != tag::p && t != tag::rb && t != tag::rp && t != tag::rt &&
            t != tag::rtc)
            return;
        pop(end_kind::implied);
    }
}

// Besides the elements that generate_implied_end_tags closes, this also closes the parts of a
// table, and it has no exception.
void html_reader::generate_all_implied_end_tags() {
    while (!open_.empty() && current().space == name_space::html) {
        switch (current().element) {
            case tag::caption:
            case tag::colgroup:
            case tag::dd:
            case tag::dt:
            case tag::li:
            case tag::optgroup:
            case tag::option:
            case tag::p:
            case tag::rb:
            case tag::rp:
            case tag::rt:
            case tag::rtc:
            case tag::tbody:
            case tag::td:
            case tag::tfoot:
            case tag::th:
            case tag::thead:
            case tag::tr:
                pop(end_kind::implied);
                break;
            default:
                return;
        }
    }
}

// A p must be open, or pop_until would empty the stack. With p, b open, b has no implied end, so
// the error names b, and it is reported first, while b can still be looked up; then both are
// popped.
void html_reader::close_p() {
    generate_implied_end_tags(tag::p);
    if (!current_is(tag::p)) error(tree_error::end_tag_closes_open_elements, current().id);
    pop_until(tag::p);
}

// The context element itself stays open. The list should hold a tag that is sure to be open, such
// as html, since without a match everything is popped.
void html_reader::clear_to_context(std::initializer_list<tag> context) {
    while (!open_.empty()) {
        const open_element& e = current();
        if (e.space == name_space::html &&
            std::find(context.begin(), context.end(), e.element) != context.end())
            return;
        pop(end_kind::implied);
    }
}

// Making nodes ------------------------------------------------------------------------------

place html_reader::appropriate_place(const open_element* target) const {
    const open_element& t = target ? *target : current();
    // Foster parenting: what does not belong directly in a table or its rows goes in front of the
    // table. It applies only if the parent would be one of these five elements; inside a cell
    // nodes are appended as usual.
    if (foster_parenting_ && t.space == name_space::html &&
        (t.element == tag::table || t.element == tag::tbody || t.element == tag::tfoot ||
         t.element == tag::thead || t.element == tag::tr)) {
        int last_template = -1, last_table = -1;
        for (int i = int(open_.size()) - 1; i >= 0 && (last_template < 0 || last_table < 0); --i) {
            if (open_[i].space != name_space::html) continue;
            if (open_[i].element == tag::template_ && last_template < 0) last_template = i;
            if (open_[i].element == tag::table && last_table < 0) last_table = i;
        }
        // A template opened inside the table takes the node itself. With table at 2, template at 3
        // and tr at 4, the node goes into the template; with template at 2 and table at 3, it goes
        // before the table.
        if (last_template >= 0 && (last_table < 0 || last_template > last_table))
            return {place_kind::append, open_[last_template].id};
        // Without an open table, as can happen in a fragment, the node goes into the root.
        if (last_table < 0) return {place_kind::append, open_[0].id};
        return {place_kind::before, open_[last_table].id};
    }
    return {place_kind::append, t.id};
}

// Reports the new element and then pushes it. The place must be worked out before the push, while
// the parent is still the current node. The event points into the token, which for implied
// elements is a local of the caller, so the sink has to copy what it wants to keep.
node_id html_reader::insert_element(const html_token& t, name_space space, element_origin origin) {
    element_start_event e;
    e.id = next_id_++;
    e.element = &t == token_ ? token_tag_ : tag_for(t.name);
    e.space = space;
    e.name = space == name_space::svg ? svg_element_name(t.name) : std::string_view(t.name);
    e.origin = origin;
    e.cause = token_ ? token_->range : byte_range{};
    // An element the page does not contain gets an empty range where its cause begins: a body
    // implied by text at 40 to 45 has the range 40 to 40 and the cause 40 to 45.
    e.range =
        origin == element_origin::written ? t.range : byte_range{e.cause.start, e.cause.start};
    e.where = open_.empty() ? place{place_kind::append, 0} : appropriate_place();
    e.attributes = t.attributes.data();
    e.attribute_count = origin == element_origin::written ? t.attribute_count : 0;
    e.self_closing = t.self_closing;
    sink_->element_start(e);
    // Settled now and kept on the stack, because the attributes are not stored with an open
    // element.
    bool integration = false;
    if (space == name_space::svg)
        integration =
            e.element == tag::foreignobject || e.element == tag::desc || e.element == tag::title;
    if (space == name_space::mathml && e.element == tag::annotation_xml) {
        const token_attribute* encoding = t.attribute("encoding");
        integration = encoding && (equal_ignoring_case(encoding->value, "text/html") ||
                                   equal_ignoring_case(encoding->value, "application/xhtml+xml"));
    }
    push(e.id, e.element, space, t.name, integration, origin, e.range.start);
    return e.id;
}

node_id html_reader::insert_implied(tag t) {
    html_token implied;
    implied.kind = token_kind::start_tag;
    implied.name = tag_name(t);
    return insert_element(implied, name_space::html, element_origin::implied);
}

// Pushing and popping at once gives the sink a start and an end as for any other element, and
// leaves the stack as it was.
void html_reader::insert_void(const html_token& t) {
    insert_element(t);
    pop(end_kind::empty);
    acknowledged_ = true;
}

void html_reader::insert_text(std::string_view chars, byte_range range) {
    if (open_.empty()) return;
    const place where = appropriate_place();
    // The last argument tells the sink that foster parenting moved the text out of a table.
    sink_->text(where, chars, range, where.kind == place_kind::before);
}

// Inserts the white space at the front of the token and leaves the rest in it. The result tells
// whether anything is left for the caller: true for a blank followed by "a", false for blanks
// alone.
bool html_reader::insert_leading_space(html_token& t) {
    const std::size_t n = leading_space(t.text);
    if (n > 0) {
        const html_token space = split_off(t, n);
        insert_text(space.text, space.range);
    }
    return !t.text.empty();
}

// Drops everything but white space, with one error per token however much is dropped. The range
// stays that of the whole token: "a b c" inserts two blanks with a range of five bytes, so text
// and range need not have the same length.
void html_reader::insert_only_space(html_token& t) {
    std::string space;
    for (const char c : t.text)
        if (is_html_space(c)) space.push_back(c);
    if (space.size() != t.text.size()) error(tree_error::text_ignored);
    if (!space.empty()) insert_text(space, t.range);
}

void html_reader::insert_comment(const html_token& t, place where) {
    sink_->comment(where, t.text, t.range);
}

// The state has to change before the tokenizer reads on, or the element's contents would be read
// as markup. original_mode_ keeps the mode to return to once the text is over.
void html_reader::raw_text_element(html_token& t, tokenizer_state state) {
    insert_element(t);
    tokenizer_.set_state(state);
    original_mode_ = mode_;
    mode_ = insertion_mode::text;
}

// Finds the mode from the stack alone, going down from the current node to the first element that
// settles it. With table, tbody, tr on top, the tr gives in_row. In a fragment, context_ is judged
// in place of the root.
void html_reader::reset_insertion_mode() {
    using m = insertion_mode;
    for (int i = int(open_.size()) - 1; i >= 0; --i) {
        const bool last = i == 0;
        const open_element& node = last && fragment_ ? context_ : open_[i];
        if (node.space != name_space::html) {
            if (last) break;
            continue;
        }
        switch (node.element) {
            case tag::td:
            case tag::th:
                // A td or th at the bottom can only be a fragment's context: no cell is open that
                // could be closed, so the walk ends in in_body. The same holds for head below.
                if (!last) {
                    mode_ = m::in_cell;
                    return;
                }
                break;
            case tag::tr:
                mode_ = m::in_row;
                return;
            case tag::tbody:
            case tag::thead:
            case tag::tfoot:
                mode_ = m::in_table_body;
                return;
            case tag::caption:
                mode_ = m::in_caption;
                return;
            case tag::colgroup:
                mode_ = m::in_column_group;
                return;
            case tag::table:
                mode_ = m::in_table;
                return;
            case tag::template_:
                // An open template, or one as context, must have its entry in template_modes_,
                // which must not be empty here.
                mode_ = template_modes_.back();
                return;
            case tag::head:
                if (!last) {
                    mode_ = m::in_head;
                    return;
                }
                break;
            case tag::body:
                mode_ = m::in_body;
                return;
            case tag::frameset:
                mode_ = m::in_frameset;
                return;
            case tag::html:
                // An id of 0 means that no head has been made yet.
                mode_ = head_.id == 0 ? m::before_head : m::after_head;
                return;
            default:
                break;
        }
        if (last) break;
    }
    mode_ = m::in_body;
}

// Active formatting elements -----------------------------------------------------------------

int html_reader::formatting_index(node_id id) const {
    for (int i = int(formatting_.size()) - 1; i >= 0; --i)
        if (!formatting_[i].marker && formatting_[i].id == id) return i;
    return -1;
}

// Must follow directly on the element's insertion, as the entry takes the top of the stack for its
// place. The tag is copied into the entry, since copies of the element may be made long after the
// token is gone.
void html_reader::push_formatting(node_id id, const html_token& t) {
    const tag element = &t == token_ ? token_tag_ : tag_for(t.name);
    // At most three equal elements stay in the list (no more than three come back after a
    // block): the third found is the earliest.
    int same = 0, i = int(formatting_.size()) - 1;
    // Afterwards i is the index of the last marker, -1 if there is none, or -2 if an equal entry
    // was removed. In that last case the list is no longer than before, and the limit below need
    // not be checked.
    for (; i >= 0 && !formatting_[i].marker; --i) {
        const formatting_entry& f = formatting_[i];
        if (f.element == element &&
            same_attributes(f.start.attributes, t.attributes.data(), t.attribute_count) &&
            ++same == 3) {
            formatting_.erase(formatting_.begin() + i);
            i = -2;
            break;
        }
    }
    // A page has never this many formatting elements active at once; one of unclosed <b>s or
    // <font>s may, and then the oldest are let go (they stay open, but no block reopens them),
    // so that every search of the list stays short and the page is read in linear time.
    constexpr int most_active = 64;
    // Counts the entries behind the last marker only. At 128 the oldest 65 go and 63 stay, and the
    // new one makes 64, so trimming happens once in many additions and not at each one.
    if (i != -2 && int(formatting_.size()) - 1 - i >= 2 * most_active)
        formatting_.erase(formatting_.begin() + (i + 1), formatting_.end() - (most_active - 1));
    formatting_entry entry;
    entry.id = id;
    entry.element = element;
    entry.start.name = t.name;
    entry.start.attributes.assign(t.attributes.begin(), t.attributes.begin() + t.attribute_count);
    entry.start.range = t.range;
    entry.stack_hint = int(open_.size()) - 1;  // just made: the current node
    entry.on_stack = true;
    formatting_.push_back(std::move(entry));
}

// Only reports the copy; the caller must put it on the stack and give its id to the list entry.
// The range is that of the tag first written, the cause is the current token. As entries take over
// the ids of their copies, copy_of may itself name a copy.
node_id html_reader::make_copy(const formatting_entry& entry, element_origin origin, place where) {
    element_start_event e;
    e.id = next_id_++;
    e.element = entry.element;
    e.name = entry.start.name;
    e.origin = origin;
    e.copy_of = entry.id;
    e.range = entry.start.range;
    e.cause = token_ ? token_->range : byte_range{};
    e.where = where;
    e.attributes = entry.start.attributes.data();
    e.attribute_count = entry.start.attributes.size();
    sink_->element_start(e);
    return e.id;
}

// Reopens formatting elements that were closed along with a block around them. If the last entry
// is a marker or still open, there is nothing to do.
void html_reader::reconstruct_formatting() {
    if (formatting_.empty()) return;
    formatting_entry& last = formatting_.back();
    if (last.marker || stack_index(last) >= 0) return;
    // Goes back to the earliest entry behind a marker or an open element, then reopens forward,
    // which keeps the nesting. If b and i were closed with their p, b is reopened first and i
    // inside it.
    std::size_t i = formatting_.size() - 1;
    while (i > 0 && !formatting_[i - 1].marker && stack_index(formatting_[i - 1]) < 0) --i;
    for (; i < formatting_.size(); ++i) {
        formatting_entry& f = formatting_[i];
        // The place is worked out anew each time, because the copy just pushed is the parent of
        // the next.
        const node_id copy = make_copy(f, element_origin::reopened, appropriate_place());
        push(copy, f.element, name_space::html, f.start.name, false, element_origin::reopened,
             f.start.range.start);
        // The entry now stands for the copy, so that a later end tag closes the copy.
        f.id = copy;
        f.stack_hint = int(open_.size()) - 1;
        f.on_stack = true;
    }
}

// Removes the marker as well; without one the whole list is emptied.
void html_reader::clear_formatting_to_marker() {
    while (!formatting_.empty()) {
        const bool marker = formatting_.back().marker;
        formatting_.pop_back();
        if (marker) return;
    }
}

// The adoption agency: an end tag of a formatting element that is not the current node. Returns
// false when the end tag is to be read as any other end tag.
bool html_reader::adoption_agency(const html_token& t) {
    const tag subject = token_tag_;
    // A start tag can bring this about too; the elements then end by adoption and not by an end
    // tag of their own.
    const end_kind own = t.kind == token_kind::end_tag ? end_kind::end_tag : end_kind::adoption;
    if (current().space == name_space::html && current().element == subject &&
        formatting_index(current().id) < 0) {
        pop(own);
        return true;
    }
    // Each pass moves the formatting element past one block; the HTML standard limits them to
    // eight.
    for (int outer = 0; outer < 8; ++outer) {
        int fi = -1;
        for (int i = int(formatting_.size()) - 1; i >= 0 && !formatting_[i].marker; --i) {
            if (formatting_[i].element == subject && formatting_[i].start.name == t.name) {
                fi = i;
                break;
            }
        }
        if (fi < 0) return false;
        const node_id formatting_id = formatting_[fi].id;
        const int si = stack_index(formatting_[fi]);
        // The entry is in the list but its element is closed, so the entry is dropped, or
        // reconstruct_formatting would reopen it.
        if (si < 0) {
            error(tree_error::end_tag_without_element, formatting_id);
            formatting_.erase(formatting_.begin() + fi);
            return true;
        }
        // The element is open but lies beyond a scope boundary such as a table cell. The end tag
        // is used up, and neither the stack nor the list changes.
        if (!in_scope_id(formatting_id)) {
            error(tree_error::end_tag_without_element, formatting_id);
            return true;
        }
        if (si != int(open_.size()) - 1)
            error(tree_error::misnested_formatting, open_[std::size_t(si) + 1].id);
        int fb = -1;
        // Finds the furthest block: the special element nearest above the formatting element, and
        // so the outermost one inside it.
        for (int j = si + 1; j < int(open_.size()); ++j) {
            if (is_special(open_[j].space, open_[j].element)) {
                fb = j;
                break;
            }
        }
        // With no block inside, popping is enough. With b, i open and an end tag of b, both close,
        // but the entry of i stays in the list, so i is reopened for the text that follows.
        if (fb < 0) {
            while (int(open_.size()) > si + 1) pop(end_kind::adoption);
            pop(own);
            formatting_.erase(formatting_.begin() + fi);
            return true;
        }
        // A copy, since the stack changes before it is used. It needs an element below the
        // formatting element, which the root provides.
        const open_element common = open_[si - 1];
        const node_id furthest = open_[fb].id;
        // The place in the list where the entry of the new copy will go. It must be moved whenever
        // an entry before it is erased.
        std::size_t bookmark = std::size_t(fi);
        node_id last_node = furthest;
        int node_i = fb;
        // Walks down from the block to the formatting element. Nodes still in the list are
        // replaced by copies, the others leave the stack. Removing at node_i shifts only what lies
        // above, so the next step down is still right.
        for (int inner = 1;; ++inner) {
            --node_i;
            const node_id node = open_[node_i].id;
            if (node == formatting_id) break;
            int ni = formatting_index(node);
            // From the fourth node on, entries are dropped from the list, which limits the copies
            // made in a pass.
            if (inner > 3 && ni >= 0) {
                formatting_.erase(formatting_.begin() + ni);
                if (std::size_t(ni) < bookmark) --bookmark;
                ni = -1;
            }
            if (ni < 0) {
                const open_element removed = stack_take(node_i);
                end_element(removed, end_kind::adoption);
                continue;
            }
            const node_id copy = make_copy(formatting_[ni], element_origin::adoption_copy,
                                           {place_kind::detached, 0});
            const open_element replaced = open_[node_i];
            // Stack and list both get the new id in place. The tag stays the same, so open_count_
            // needs no change.
            formatting_[ni].id = copy;
            open_[node_i].id = copy;
            open_[node_i].origin = element_origin::adoption_copy;
            end_element(replaced, end_kind::adoption);
            // After the first copy the bookmark goes just behind its entry, since the new
            // formatting element will be nested inside that copy.
            if (last_node == furthest) bookmark = std::size_t(ni) + 1;
            sink_->moved(last_node, {place_kind::append, copy});
            last_node = copy;
        }
        // The chain built so far goes into the common ancestor, or in front of the table if foster
        // parenting applies there.
        sink_->moved(last_node, appropriate_place(&common));
        // Looked up again, because erased entries may have shifted it.
        fi = formatting_index(formatting_id);
        formatting_entry entry = formatting_[fi];
        const node_id copy =
            make_copy(entry, element_origin::adoption_copy, {place_kind::adopt_children, furthest});
        // The entry gets the new id before the old element is taken from the stack; otherwise
        // stack_take would find it and mark it as closed.
        entry.id = copy;
        entry.on_stack = true;
        formatting_.erase(formatting_.begin() + fi);
        // With the list b, i and i copied, the bookmark is 2; erasing b makes it 1, and the list
        // becomes i, b.
        if (std::size_t(fi) < bookmark) --bookmark;
        formatting_.insert(formatting_.begin() + std::min(bookmark, formatting_.size()),
                           std::move(entry));
        // Elements above it may have left the stack; none below it did.
        const open_element old = stack_take(si);
        end_element(old, end_kind::adoption);
        // The block has moved down with the removals, so its index is looked up again. From body,
        // b, i, p the stack becomes body, i, p, b with copies of i and b. The next pass finds the
        // copy of b on top with no block inside, and closes it.
        const int fbs = index_of(furthest);
        stack_insert(fbs + 1,
                     open_element{copy, old.element, name_space::html, false,
                                  element_origin::adoption_copy, old.unknown_name, old.start});
    }
    return true;
}

}  // namespace html
