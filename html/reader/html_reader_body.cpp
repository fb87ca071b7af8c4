// The "in body" insertion mode: where most of a page is read.

#include "html/reader/html_reader.h"
#include "html/reader/html_reader_text.h"

namespace html {

using m = insertion_mode;
using k = token_kind;

namespace {

// True when t equals at least one of the tags given. The fold expands to a chain of comparisons
// joined by ||, and with an empty list it yields false.
template <typename... T>
bool one_of(tag t, T... tags) {
    return ((t == tags) || ...);
}

// The range test relies on h1 to h6 standing together and in this order in the tag enum. A tag
// inserted between them would count as a heading too.
bool is_heading(tag t) {
    return t >= tag::h1 && t <= tag::h6;
}

// Elements that may be open when the body ends without a parse error.
bool may_stay_open(tag t) {
    // The test sees the tag alone, so callers check the name space first. Both walks that use it
    // treat a foreign element as one that may not stay open.
    return one_of(t, tag::dd, tag::dt, tag::li, tag::optgroup, tag::option, tag::p, tag::rb,
                  tag::rp, tag::rt, tag::rtc, tag::tbody, tag::td, tag::tfoot, tag::th, tag::thead,
                  tag::tr, tag::body, tag::html);
}

}  // namespace

void html_reader::in_body(html_token& t) {
    switch (t.kind) {
        case k::characters:
            // Matches a run that is exactly one NUL byte. The length is given because a view built
            // from the bare literal would stop at the NUL and be empty. Returning here reopens no
            // formatting element and leaves frameset_ok_ as it was.
            if (t.text == std::string_view("\0", 1)) return error(tree_error::null_character);
            // Must come before the text goes in, so that the text lands inside the reopened
            // elements. In <p><b>one</p>two, </p> takes b off the stack but leaves it in the
            // formatting list, so "two" gets a new b.
            reconstruct_formatting();
            insert_text(t.text, t.range);
            // Whitespace does not count as content. Once other text has cleared the flag, a later
            // <frameset> can no longer replace the body.
            if (frameset_ok_ && !all_space(t.text)) frameset_ok_ = false;
            return;
        case k::comment:
            // Comments reopen no formatting elements and leave frameset_ok_ alone.
            return insert_comment(t, appropriate_place());
        case k::doctype:
            return error(tree_error::unexpected_doctype);
        case k::start_tag:
            return in_body_start(t);
        case k::end_tag:
            return in_body_end(t);
        case k::eof:
            return in_body_end_of_page();
    }
}

// Inside a template the template rules decide how the page ends. Otherwise reading stops here,
// after at most one error.
void html_reader::in_body_end_of_page() {
    if (!template_modes_.empty()) return in_template(const_cast<html_token&>(*token_));
    // Walks from the innermost element outwards and reports the first that may not stay open. A
    // page ending in <div><span> gives one error, about the span.
    for (auto e = open_.rbegin(); e != open_.rend(); ++e) {
        if (e->space != name_space::html || !may_stay_open(e->element)) {
            error(tree_error::open_elements_at_end, e->id);
            break;
        }
    }
    stop();
}

// Dispatches on token_tag_, which has to agree with t.name. A case that returns has dealt with the
// tag fully; one that breaks, such as noscript with scripting off, falls to the general insertion
// at the end.
void html_reader::in_body_start(html_token& t) {
    const tag name = token_tag_;
    // Button scope ends at a button, so a p outside one is not closed from within it: in
    // <p><button><div> the p stays open and the div goes into the button.
    const auto close_p_in_button_scope = [this] {
        if (in_scope(tag::p, scope::button)) close_p();
    };
    switch (name) {
        case tag::html:
            error(tree_error::start_tag_ignored);
            // The root element is the first on the stack. Within a template the tag's attributes
            // are dropped, and the error has been reported either way.
            if (!has_open(tag::template_))
                sink_->attributes_added(open_.front().id, t.attributes.data(), t.attribute_count);
            return;
        case tag::base:
        case tag::basefont:
        case tag::bgsound:
        case tag::link:
        case tag::meta:
        case tag::noframes:
        case tag::script:
        case tag::style:
        case tag::template_:
        case tag::title:
            return in_head(t);
        case tag::body:
            error(tree_error::start_tag_ignored);
            // The body, when there is one, stands just above html at index 1. A stack without it
            // there, as in a fragment, gives the attributes nowhere to go.
            if (open_.size() < 2 || open_[1].element != tag::body || has_open(tag::template_))
                return;
            // A second body tag counts as content, so no frameset may replace the body after it.
            frameset_ok_ = false;
            sink_->attributes_added(open_[1].id, t.attributes.data(), t.attribute_count);
            return;
        case tag::frameset:
            error(tree_error::start_tag_misplaced);
            // The tag is ignored when there is no body to replace or when the body already holds
            // something that cleared frameset_ok_.
            if (open_.size() < 2 || open_[1].element != tag::body || !frameset_ok_) return;
            // The sink hears of the removal first, then of each end, innermost first. With html,
            // body, div, p open, p and div end as implied, body ends as removed, and the frameset
            // goes in under html.
            sink_->removed(open_[1].id);
            while (open_.size() > 2) pop(end_kind::implied);
            pop(end_kind::removed);
            insert_element(t);
            mode_ = m::in_frameset;
            return;
        case tag::address:
        case tag::article:
        case tag::aside:
        case tag::blockquote:
        case tag::center:
        case tag::details:
        case tag::dialog:
        case tag::dir:
        case tag::div:
        case tag::dl:
        case tag::fieldset:
        case tag::figcaption:
        case tag::figure:
        case tag::footer:
        case tag::header:
        case tag::hgroup:
        case tag::main:
        case tag::menu:
        case tag::nav:
        case tag::ol:
        case tag::p:
        case tag::search:
        case tag::section:
        case tag::summary:
        case tag::ul:
            // The case includes p itself, so <p>a<p>b gives two paragraphs side by side.
            close_p_in_button_scope();
            insert_element(t);
            return;
        case tag::h1:
        case tag::h2:
        case tag::h3:
        case tag::h4:
        case tag::h5:
        case tag::h6:
            close_p_in_button_scope();
            // Looks at the current element alone: <h1><h2> closes the h1, but in <h1><b><h2> the
            // current element is b, so the h2 nests inside it.
            if (open_.back().space == name_space::html && is_heading(current().element)) {
                error(tree_error::start_tag_misplaced, current().id);
                pop(end_kind::implied);
            }
            insert_element(t);
            return;
        case tag::pre:
        case tag::listing:
            close_p_in_button_scope();
            insert_element(t);
            // A line feed directly after the start tag is not content; the flag carries that to
            // the next token.
            skip_newline_ = true;
            frameset_ok_ = false;
            return;
        case tag::form: {
            const bool in_template = has_open(tag::template_);
            // form_ stays set until a form end tag clears it, so a second form outside templates
            // is dropped and its content goes on in the place where the tag stood. Inside a
            // template form_ is neither consulted nor set.
            if (form_ != 0 && !in_template) return error(tree_error::start_tag_ignored);
            close_p_in_button_scope();
            const node_id form = insert_element(t);
            if (!in_template) form_ = form;
            return;
        }
        case tag::li:
        case tag::dd:
        case tag::dt: {
            frameset_ok_ = false;
            // Looks outwards for an open item to close. In <ul><li>a<li>b the first li ends; in
            // <ul><li><ul><li> the inner ul stops the walk and the new item nests.
            for (int i = int(open_.size()) - 1; i >= 0; --i) {
                const open_element& node = open_[i];
                const bool html = node.space == name_space::html;
                const bool match =
                    html && (name == tag::li ? node.element == tag::li
                                             : one_of(node.element, tag::dd, tag::dt));
                if (match) {
                    // Copied out because node refers into open_, and the pops below remove that
                    // entry.
                    const tag closing = node.element;
                    // The item itself is exempt, so that pop_until ends it and the check between
                    // can tell whether something else was still open inside it.
                    generate_implied_end_tags(closing);
                    if (!current_is(closing))
                        error(tree_error::end_tag_closes_open_elements, current().id);
                    pop_until(closing);
                    break;
                }
                // Special elements end the search, except address, div and p: in <li><div><li> the
                // walk passes the div and closes the first li, with an error naming the div.
                if (is_special(node.space, node.element) &&
                    !(html && one_of(node.element, tag::address, tag::div, tag::p)))
                    break;
            }
            close_p_in_button_scope();
            insert_element(t);
            return;
        }
        case tag::plaintext:
            close_p_in_button_scope();
            insert_element(t);
            // The tokenizer does not leave this state again, so the rest of the page is text, end
            // tags included.
            tokenizer_.set_state(tokenizer_state::plaintext);
            return;
        case tag::button:
            // Buttons do not nest: the open one ends, with everything in it, before the new one is
            // made.
            if (in_scope(tag::button)) {
                error(tree_error::start_tag_misplaced, current().id);
                generate_implied_end_tags();
                pop_until(tag::button);
            }
            reconstruct_formatting();
            insert_element(t);
            frameset_ok_ = false;
            return;
        case tag::a: {
            // Looks back no further than the last marker, so a link opened outside an object, for
            // example, is not closed by one inside it.
            for (int i = int(formatting_.size()) - 1; i >= 0 && !formatting_[i].marker; --i) {
                if (formatting_[i].element != tag::a) continue;
                // The id is kept because adoption_agency may change formatting_, after which index
                // i can mean another entry. The entry is looked up again by id.
                const node_id open_a = formatting_[i].id;
                error(tree_error::formatting_reopened_in_itself, open_a);
                adoption_agency(t);
                // Where the adoption agency left it in place (not in scope), it goes now.
                const int fi = formatting_index(open_a);
                if (fi >= 0) {
                    // The stack index is read before the erase, since it comes from the entry
                    // being erased. stack_take removes just this element, so those above it stay
                    // open.
                    const int si = stack_index(formatting_[fi]);
                    formatting_.erase(formatting_.begin() + fi);
                    if (si >= 0) end_element(stack_take(si), end_kind::adoption);
                }
                break;
            }
            reconstruct_formatting();
            // The element goes on the stack first and its id then goes into the formatting list,
            // from which later copies are made.
            push_formatting(insert_element(t), t);
            return;
        }
        case tag::b:
        case tag::big:
        case tag::code:
        case tag::em:
        case tag::font:
        case tag::i:
        case tag::s:
        case tag::small:
        case tag::strike:
        case tag::strong:
        case tag::tt:
        case tag::u:
            // Earlier formatting elements reopen first, so that the new one nests inside them and
            // the list keeps the order of nesting.
            reconstruct_formatting();
            push_formatting(insert_element(t), t);
            return;
        case tag::nobr:
            reconstruct_formatting();
            // Checked after reconstructing, because that step may itself have reopened a nobr. The
            // start tag then acts as an end tag for the open one, and the second reconstruction
            // reopens other formatting elements closed along with it.
            if (in_scope(tag::nobr)) {
                error(tree_error::formatting_reopened_in_itself, current().id);
                if (!adoption_agency(t)) any_other_end_tag(t);
                reconstruct_formatting();
            }
            push_formatting(insert_element(t), t);
            return;
        case tag::applet:
        case tag::marquee:
        case tag::object:
            reconstruct_formatting();
            insert_element(t);
            // The marker keeps formatting from outside from being reopened in here. The matching
            // end tag clears the list back to it.
            formatting_.push_back(formatting_entry{true, 0, tag::unknown, {}});
            frameset_ok_ = false;
            return;
        case tag::table:
            // In full quirks mode a table stays inside an open p; in other modes it closes the p.
            if (quirks_ != quirks_mode::quirks) close_p_in_button_scope();
            insert_element(t);
            frameset_ok_ = false;
            mode_ = m::in_table;
            return;
        case tag::area:
        case tag::br:
        case tag::embed:
        case tag::img:
        case tag::keygen:
        case tag::wbr:
            reconstruct_formatting();
            insert_void(t);
            frameset_ok_ = false;
            return;
        case tag::input: {
            // A fragment's context element is not on the stack, so the scope test below would not
            // find this select.
            if (fragment_ && context_.space == name_space::html && context_.element == tag::select)
                return error(tree_error::start_tag_ignored);
            if (in_scope(tag::select)) {
                error(tree_error::start_tag_misplaced, current().id);
                // The select is closed, not the input dropped: the input then goes in after it.
                pop_until(tag::select);
            }
            reconstruct_formatting();
            insert_void(t);
            const token_attribute* type = t.attribute("type");
            // A hidden input shows nothing and leaves frameset_ok_ alone. A missing type, or one
            // other than "hidden" in whatever case, clears it.
            if (!type || !equal_lower_ascii(type->value, "hidden")) frameset_ok_ = false;
            return;
        }
        case tag::param:
        case tag::source:
        case tag::track:
            // Unlike img or br, these neither reopen formatting elements nor clear frameset_ok_.
            return insert_void(t);
        case tag::hr:
            close_p_in_button_scope();
            if (in_scope(tag::select)) {
                generate_implied_end_tags();
                // An option still in scope here is held open by something inside it. In
                // <select><option><b><hr> the b stops the implied end tags, so the error names b
                // and the hr goes into it.
                if (in_scope(tag::option) || in_scope(tag::optgroup))
                    error(tree_error::start_tag_misplaced, current().id);
            }
            insert_void(t);
            frameset_ok_ = false;
            return;
        case tag::image:
            error(tree_error::start_tag_misplaced);
            // Both the name and token_tag_ change, since handlers dispatch on the tag and the new
            // element takes the name. The token then goes through process again as an img.
            t.name = "img";
            token_tag_ = tag::img;
            return process(t);
        case tag::textarea:
            insert_element(t);
            skip_newline_ = true;
            tokenizer_.set_state(tokenizer_state::rcdata);
            // Saved before mode_ is overwritten, as it is the mode to return to once the
            // textarea's text ends.
            original_mode_ = mode_;
            frameset_ok_ = false;
            mode_ = m::text;
            return;
        case tag::xmp:
            close_p_in_button_scope();
            reconstruct_formatting();
            frameset_ok_ = false;
            return raw_text_element(t, tokenizer_state::rawtext);
        case tag::iframe:
            frameset_ok_ = false;
            return raw_text_element(t, tokenizer_state::rawtext);
        case tag::noembed:
            return raw_text_element(t, tokenizer_state::rawtext);
        case tag::noscript:
            // With scripting off the content is read as ordinary markup, through the general
            // insertion at the end.
            if (options_.scripting) return raw_text_element(t, tokenizer_state::rawtext);
            break;
        case tag::select:
            if (fragment_ && context_.space == name_space::html && context_.element == tag::select)
                return error(tree_error::start_tag_ignored);
            // A select start tag inside a select works as its end tag: <select><select> leaves
            // none open, and no new element is made.
            if (in_scope(tag::select)) {
                error(tree_error::start_tag_misplaced, current().id);
                pop_until(tag::select);
                return;
            }
            reconstruct_formatting();
            insert_element(t);
            frameset_ok_ = false;
            return;
        case tag::option:
        case tag::optgroup:
            if (in_scope(tag::select)) {
                // An option leaves its optgroup open, so in <optgroup><option>a<option>b both
                // options share the group. An optgroup start tag exempts nothing and so can end
                // both the open option and its group.
                generate_implied_end_tags(name == tag::option ? tag::optgroup : tag::unknown);
                if (in_scope(tag::option) || (name == tag::optgroup && in_scope(tag::optgroup)))
                    error(tree_error::start_tag_misplaced, current().id);
            } else if (current_is(tag::option)) {
                // Outside a select, an option closes only when it is the current element.
                pop(end_kind::implied);
            }
            reconstruct_formatting();
            insert_element(t);
            return;
        case tag::rb:
        case tag::rtc:
            if (in_scope(tag::ruby)) {
                // Ends an open rb, rt, rp or rtc, so that the new element becomes a child of the
                // ruby.
                generate_implied_end_tags();
                if (!current_is(tag::ruby)) error(tree_error::start_tag_misplaced, current().id);
            }
            insert_element(t);
            return;
        case tag::rp:
        case tag::rt:
            if (in_scope(tag::ruby)) {
                // rtc is exempt because rt and rp may stand inside it: in <ruby><rtc><rt> the rt
                // nests in the rtc.
                generate_implied_end_tags(tag::rtc);
                if (!current_is(tag::rtc) && !current_is(tag::ruby))
                    error(tree_error::start_tag_misplaced, current().id);
            }
            insert_element(t);
            return;
        case tag::math:
        case tag::svg: {
            reconstruct_formatting();
            const name_space space = name == tag::math ? name_space::mathml : name_space::svg;
            // Names are adjusted before insertion, because the sink receives the attributes with
            // the element's start. For svg, viewbox becomes viewBox.
            for (std::size_t i = 0; i < t.attribute_count; ++i) {
                std::string& attribute = t.attributes[i].name;
                const std::string_view proper = space == name_space::svg
                                                    ? svg_attribute_name(attribute)
                                                    : mathml_attribute_name(attribute);
                // Equal pointers mean the lookup gave back the attribute's own characters, so
                // there is nothing to copy.
                if (proper.data() != attribute.data()) attribute = std::string(proper);
            }
            insert_element(t, space);
            // For foreign elements "/>" really does end the element. acknowledged_ records that it
            // was expected here.
            if (t.self_closing) {
                acknowledged_ = true;
                pop(end_kind::empty);
            }
            return;
        }
        case tag::caption:
        case tag::col:
        case tag::colgroup:
        case tag::frame:
        case tag::head:
        case tag::tbody:
        case tag::td:
        case tag::tfoot:
        case tag::th:
        case tag::thead:
        case tag::tr:
            // These tags mean something only in other modes. In <div><td>x the tag is dropped and
            // x goes into the div.
            return error(tree_error::start_tag_ignored);
        default:
            break;
    }
    // Reached by tags without a case of their own, unknown names included. They behave as inline
    // elements: formatting reopens around them and an open p stays open.
    reconstruct_formatting();
    insert_element(t);
}

// Most cases share one order: check the scope, end what may end by implication, report an error if
// something else is still open, then pop. Cases that break are settled by any_other_end_tag.
void html_reader::in_body_end(html_token& t) {
    const tag name = token_tag_;
    switch (name) {
        case tag::template_:
            return in_head(t);
        case tag::body:
        case tag::html: {
            if (!in_scope(tag::body)) return error(tree_error::end_tag_without_element);
            for (auto e = open_.rbegin(); e != open_.rend(); ++e) {
                if (e->space != name_space::html || !may_stay_open(e->element)) {
                    error(tree_error::end_tag_closes_open_elements, e->id);
                    break;
                }
            }
            // Nothing is popped: body and html stay on the stack and only the mode changes. An
            // </html> is then processed a second time, under the after_body rules.
            mode_ = m::after_body;
            if (name == tag::html) process(t);
            return;
        }
        case tag::address:
        case tag::article:
        case tag::aside:
        case tag::blockquote:
        case tag::button:
        case tag::center:
        case tag::details:
        case tag::dialog:
        case tag::dir:
        case tag::div:
        case tag::dl:
        case tag::fieldset:
        case tag::figcaption:
        case tag::figure:
        case tag::footer:
        case tag::header:
        case tag::hgroup:
        case tag::listing:
        case tag::main:
        case tag::menu:
        case tag::nav:
        case tag::ol:
        case tag::pre:
        case tag::search:
        case tag::section:
        case tag::select:
        case tag::summary:
        case tag::ul:
            // In <div><p></div> the p ends by implication without an error. In <div><span></div>
            // the span is still current, so the error names it and pop_until then ends both.
            if (!in_scope(name)) return error(tree_error::end_tag_without_element);
            generate_implied_end_tags();
            if (!current_is(name)) error(tree_error::end_tag_closes_open_elements, current().id);
            pop_until(name);
            return;
        case tag::form: {
            if (!has_open(tag::template_)) {
                // form_ is cleared even when the end tag is then ignored, so the next form start
                // tag is accepted.
                const node_id form = form_;
                form_ = 0;
                if (form == 0 || !in_scope_id(form))
                    return error(tree_error::end_tag_without_element);
                generate_implied_end_tags();
                if (current().id != form)
                    error(tree_error::end_tag_closes_open_elements, current().id);
                // Removes the form alone, from wherever it is on the stack. In <form><div></form>x
                // the div stays open and x goes into it.
                end_element(stack_take(index_of(form)), end_kind::end_tag);
                return;
            }
            if (!in_scope(tag::form)) return error(tree_error::end_tag_without_element);
            generate_implied_end_tags();
            if (!current_is(tag::form))
                error(tree_error::end_tag_closes_open_elements, current().id);
            pop_until(tag::form);
            return;
        }
        case tag::p:
            // A stray </p> makes an empty p, which close_p ends at once. The new p is in scope, so
            // close_p has an element to close in both cases.
            if (!in_scope(tag::p, scope::button)) {
                error(tree_error::end_tag_makes_element);
                insert_implied(tag::p);
            }
            close_p();
            return;
        case tag::li:
            // List scope also ends at ul and ol, so in <li><ul></li> the end tag is ignored and
            // the outer li stays open.
            if (!in_scope(tag::li, scope::list_item))
                return error(tree_error::end_tag_without_element);
            generate_implied_end_tags(tag::li);
            if (!current_is(tag::li)) error(tree_error::end_tag_closes_open_elements, current().id);
            pop_until(tag::li);
            return;
        case tag::dd:
        case tag::dt:
            // Matches the exact name, where the start tags treat dd and dt alike: </dt> does not
            // close a dd.
            if (!in_scope(name)) return error(tree_error::end_tag_without_element);
            generate_implied_end_tags(name);
            if (!current_is(name)) error(tree_error::end_tag_closes_open_elements, current().id);
            pop_until(name);
            return;
        case tag::h1:
        case tag::h2:
        case tag::h3:
        case tag::h4:
        case tag::h5:
        case tag::h6:
            // Any open heading will do, whatever its level: <h1>x</h2> ends the h1, with an error.
            if (!heading_in_scope()) return error(tree_error::end_tag_without_element);
            generate_implied_end_tags();
            if (!current_is(name)) error(tree_error::end_tag_closes_open_elements, current().id);
            pop_until_one_of({tag::h1, tag::h2, tag::h3, tag::h4, tag::h5, tag::h6});
            return;
        case tag::a:
        case tag::b:
        case tag::big:
        case tag::code:
        case tag::em:
        case tag::font:
        case tag::i:
        case tag::nobr:
        case tag::s:
        case tag::small:
        case tag::strike:
        case tag::strong:
        case tag::tt:
        case tag::u:
            // False means the adoption agency left the tag to the ordinary rule below.
            if (adoption_agency(t)) return;
            break;
        case tag::applet:
        case tag::marquee:
        case tag::object:
            if (!in_scope(name)) return error(tree_error::end_tag_without_element);
            generate_implied_end_tags();
            if (!current_is(name)) error(tree_error::end_tag_closes_open_elements, current().id);
            pop_until(name);
            // Drops the entries added since the element's start tag along with its marker, so
            // formatting opened inside is not reopened after it.
            clear_formatting_to_marker();
            return;
        // </br> gives a br element, without the tag's attributes. It is popped at once, as it has
        // no content.
        case tag::br: {
            error(tree_error::end_tag_makes_element);
            reconstruct_formatting();
            insert_implied(tag::br);
            pop(end_kind::empty);
            frameset_ok_ = false;
            return;
        }
        default:
            break;
    }
    any_other_end_tag(t);
}

// The innermost element of the tag's name ends, unless a special element comes first.
void html_reader::any_other_end_tag(const html_token& t) {
    // None of its name open: the walk would end at a special element; answer at once (an end
    // tag of a name not open, under thousands of open inline elements, stays cheap).
    if (token_tag_ != tag::unknown && open_count_[std::size_t(token_tag_)] == 0)
        return error(tree_error::end_tag_without_element);
    for (int i = int(open_.size()) - 1; i >= 0; --i) {
        const open_element& node = open_[i];
        // The name is tested before the special check, and in the HTML name space alone, so a
        // foreign element of the same name is passed over.
        if (node.space == name_space::html && name_of(node) == t.name) {
            // Copied because node refers into open_, which the pops below shorten.
            const node_id target = node.id;
            generate_implied_end_tags(node.element == tag::unknown ? tag::count : node.element);
            // In <span><b></span> the b is still current, so it is reported and ended as implied,
            // and the span gets the end tag. The b keeps its formatting entry and can reopen after
            // it.
            if (current().id != target)
                error(tree_error::end_tag_closes_open_elements, current().id);
            while (current().id != target) pop(end_kind::implied);
            pop(end_kind::end_tag);
            return;
        }
        // A special element shields what is outside it: in <span><div></span> the walk meets the
        // div first, and the end tag is ignored.
        if (is_special(node.space, node.element)) return error(tree_error::end_tag_without_element);
    }
}

}  // namespace html
