// The insertion modes other than "in body": before and in the head, tables and their parts,
// template, frames, after the body, and foreign content (svg, math).

#include "html/reader/html_reader.h"
#include "html/reader/html_reader_text.h"

namespace html {

using m = insertion_mode;
using k = token_kind;

namespace {

// Each handler looks at one token and either consumes it or changes mode_ and hands the same token
// to process, so one token can pass through several modes before it is used up. The handlers share
// the stack of open elements, the formatting list with its markers, template_modes_ and
// token_tag_, which has to match the token in hand. Table, template and frame handlers borrow
// in_head, in_body or in_table for tokens they have no rule of their own for. Text runs are the
// exception to the one-token flow: in_table_text holds them back until a token of another kind
// arrives.
bool start_of(const html_token& t) {
    return t.kind == k::start_tag;
}
bool end_of(const html_token& t) {
    return t.kind == k::end_tag;
}

// Folds the comparisons with ||, so it stops at the first match and yields false for an empty
// list.
template <typename... T>
bool one_of(tag t, T... tags) {
    return ((t == tags) || ...);
}

}  // namespace

// Whatever is not a space, comment or doctype falls to the bottom, end of input included. Empty
// input therefore sets quirks here, then gains an implied html, head and body on its way through
// the next modes to in_body.
void html_reader::initial(html_token& t) {
    if (t.kind == k::characters && !skip_leading_space(t)) return;
    // No element is open yet, so the place is given outright with id 0 instead of being asked from
    // appropriate_place.
    if (t.kind == k::comment) return insert_comment(t, {place_kind::append, 0});
    if (t.kind == k::doctype) {
        // This only reports; the doctype is still passed on. A system id of "about:legacy-compat"
        // with the name html and no public id raises no error, while the mere presence of a public
        // id does.
        if (t.name != "html" || t.has_public ||
            (t.has_system && t.system_id != "about:legacy-compat"))
            error(tree_error::legacy_doctype);
        quirks_ = doctype_quirks(t.force_quirks, t.name, t.has_public, t.public_id, t.has_system,
                                 t.system_id);
        sink_->doctype(t, quirks_);
        mode_ = m::before_html;
        return;
    }
    error(tree_error::missing_doctype);
    // Must be set before the token is processed again, because later modes build the tree from
    // here on and no doctype will come to set it.
    quirks_ = quirks_mode::quirks;
    mode_ = m::before_html;
    process(t);
}

void html_reader::before_html(html_token& t) {
    if (t.kind == k::doctype) return error(tree_error::unexpected_doctype);
    if (t.kind == k::comment) return insert_comment(t, {place_kind::append, 0});
    if (t.kind == k::characters && !skip_leading_space(t)) return;
    if (start_of(t) && token_tag_ == tag::html) {
        insert_element(t);
        mode_ = m::before_head;
        return;
    }
    // These four end tags fall through and force an html element into being; others are dropped.
    // So a leading </p> leaves no trace, while </br> goes on to open html, head and body.
    if (end_of(t) && !one_of(token_tag_, tag::head, tag::body, tag::html, tag::br))
        return error(tree_error::end_tag_without_element);
    insert_implied(tag::html);
    mode_ = m::before_head;
    process(t);
}

void html_reader::before_head(html_token& t) {
    if (t.kind == k::characters && !skip_leading_space(t)) return;
    if (t.kind == k::comment) return insert_comment(t, appropriate_place());
    if (t.kind == k::doctype) return error(tree_error::unexpected_doctype);
    // Handled by in_body without a change of mode, so the reader still waits for the head
    // afterwards.
    if (start_of(t) && token_tag_ == tag::html) return in_body(t);
    if (start_of(t) && token_tag_ == tag::head) {
        insert_element(t);
        // Remembered because after_head must put this same element back on the stack when head
        // content turns up late. The implied head below is recorded for the same reason.
        head_ = current();
        mode_ = m::in_head;
        return;
    }
    if (end_of(t) && !one_of(token_tag_, tag::head, tag::body, tag::html, tag::br))
        return error(tree_error::end_tag_without_element);
    insert_implied(tag::head);
    head_ = current();
    mode_ = m::in_head;
    process(t);
}

void html_reader::in_head(html_token& t) {
    const tag name = token_tag_;
    if (t.kind == k::characters) {
        // Spaces are kept in the tree from here on, whereas the earlier modes skip them. Text that
        // remains after the spaces falls through and ends the head.
        if (!insert_leading_space(t)) return;
    } else if (t.kind == k::comment) {
        return insert_comment(t, appropriate_place());
    } else if (t.kind == k::doctype) {
        return error(tree_error::unexpected_doctype);
    } else if (start_of(t)) {
        switch (name) {
            case tag::html:
                return in_body(t);
            case tag::base:
            case tag::basefont:
            case tag::bgsound:
            case tag::link:
            case tag::meta:
                return insert_void(t);
            case tag::title:
                return raw_text_element(t, tokenizer_state::rcdata);
            // With scripting on, the content is read as raw text by the case below. With it off,
            // the content is parsed as elements under a mode of its own.
            case tag::noscript:
                if (!options_.scripting) {
                    insert_element(t);
                    mode_ = m::in_head_noscript;
                    return;
                }
                [[fallthrough]];
            case tag::noframes:
            case tag::style:
                return raw_text_element(t, tokenizer_state::rawtext);
            case tag::script:
                return raw_text_element(t, tokenizer_state::script_data);
            case tag::template_:
                insert_element(t);
                // The marker stops formatting elements opened outside the template from being
                // reopened inside it. Each path that closes a template clears the list back to
                // this marker.
                formatting_.push_back(formatting_entry{true, 0, tag::unknown, {}});
                frameset_ok_ = false;
                mode_ = m::in_template;
                // Pushed once per open template and popped when it closes. in_template overwrites
                // the top entry, so the stack must not be empty while a template is open.
                template_modes_.push_back(m::in_template);
                return;
            case tag::head:
                return error(tree_error::start_tag_ignored);
            default:
                break;
        }
    } else if (end_of(t)) {
        if (name == tag::head) {
            pop(end_kind::end_tag);
            mode_ = m::after_head;
            return;
        }
        if (name == tag::template_) {
            // Guards all that follows: without an open template, pop_until would have no target
            // and template_modes_ no matching entry to drop.
            if (!has_open(tag::template_)) return error(tree_error::end_tag_without_element);
            generate_all_implied_end_tags();
            if (!current_is(tag::template_))
                error(tree_error::end_tag_closes_open_elements, current().id);
            pop_until(tag::template_);
            clear_formatting_to_marker();
            // Has to come before reset_insertion_mode, which works out the mode from what is still
            // open and would otherwise see the entry of the template just closed.
            template_modes_.pop_back();
            reset_insertion_mode();
            return;
        }
        if (!one_of(name, tag::body, tag::html, tag::br))
            return error(tree_error::end_tag_without_element);
    }
    // Expects the head to be the current element. The other handlers here that borrow in_head pass
    // tokens that return earlier; one that got this far from another mode would pop whatever is
    // current and force after_head.
    pop(end_kind::implied);
    mode_ = m::after_head;
    process(t);
}

void html_reader::in_head_noscript(html_token& t) {
    const tag name = token_tag_;
    if (t.kind == k::doctype) return error(tree_error::unexpected_doctype);
    if (start_of(t) && name == tag::html) return in_body(t);
    if (end_of(t) && name == tag::noscript) {
        pop(end_kind::end_tag);
        mode_ = m::in_head;
        return;
    }
    if (t.kind == k::characters) {
        const std::size_t space = leading_space(t.text);
        // The spaces are cut off as a token of their own for in_head, and t keeps the rest. For "
        // x" the two spaces stay in the noscript and "x" goes on to break out of it.
        if (space > 0) {
            html_token part = split_off(t, space);
            in_head(part);
        }
        if (t.text.empty()) return;
    }
    if (t.kind == k::comment || (start_of(t) && one_of(name, tag::basefont, tag::bgsound, tag::link,
                                                       tag::meta, tag::noframes, tag::style)))
        return in_head(t);
    // </noscript> was dealt with above, so </br> is the one end tag that gets past this line.
    if ((start_of(t) && one_of(name, tag::head, tag::noscript)) || (end_of(t) && name != tag::br))
        return error(start_of(t) ? tree_error::start_tag_ignored
                                 : tree_error::end_tag_without_element);
    error(t.kind == k::characters ? tree_error::text_ignored : tree_error::start_tag_misplaced);
    // Leaving noscript does not yet leave the head. A <p> here closes noscript, then in_head
    // closes the head, then after_head supplies the body that takes it.
    pop(end_kind::implied);
    mode_ = m::in_head;
    process(t);
}

void html_reader::after_head(html_token& t) {
    const tag name = token_tag_;
    if (t.kind == k::characters) {
        if (!insert_leading_space(t)) return;
    } else if (t.kind == k::comment) {
        return insert_comment(t, appropriate_place());
    } else if (t.kind == k::doctype) {
        return error(tree_error::unexpected_doctype);
    } else if (start_of(t)) {
        switch (name) {
            case tag::html:
                return in_body(t);
            case tag::body:
                insert_element(t);
                // An explicit body tag rules out a later frameset taking the body's place. The
                // implied body at the end of this method leaves the flag as it was.
                frameset_ok_ = false;
                mode_ = m::in_body;
                return;
            case tag::frameset:
                insert_element(t);
                mode_ = m::in_frameset;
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
            case tag::title: {
                error(tree_error::start_tag_misplaced);
                // The head was popped when its mode ended, so it goes back on the stack for the
                // length of this call to make in_head insert into it.
                stack_push(head_);
                in_head(t);
                // The head is removed by its id, not by popping, because in_head may have left a
                // new element above it. After a late <script> the stack is html, head, script;
                // taking index 1 leaves html, script, and the script stays open for its text.
                const int at = index_of(head_.id);
                if (at >= 0) stack_take(at);
                return;
            }
            case tag::head:
                return error(tree_error::start_tag_ignored);
            default:
                break;
        }
    } else if (end_of(t)) {
        if (name == tag::template_) return in_head(t);
        if (!one_of(name, tag::body, tag::html, tag::br))
            return error(tree_error::end_tag_without_element);
    }
    insert_implied(tag::body);
    mode_ = m::in_body;
    process(t);
}

void html_reader::text_mode(html_token& t) {
    if (t.kind == k::characters) return insert_text(t.text, t.range);
    if (t.kind == k::eof) {
        error(tree_error::end_of_page_in_text, current().id);
        // The element is closed and the earlier mode restored before end of input is processed
        // again, so that mode still does its own closing work.
        pop(end_kind::end_of_page);
        mode_ = original_mode_;
        return process(t);
    }
    // The name is not compared with the open element: whichever end tag arrives here closes it.
    if (end_of(t)) {
        pop(end_kind::end_tag);
        mode_ = original_mode_;
    }
}

// Tables ---------------------------------------------------------------------------------

void html_reader::in_table(html_token& t) {
    const tag name = token_tag_;
    const bool start = start_of(t), end = end_of(t);
    // Text is held back only when a table part is the current element. With another element
    // current, it takes the fostering path at the bottom.
    if (t.kind == k::characters && open_.back().space == name_space::html &&
        one_of(current().element, tag::table, tag::tbody, tag::template_, tag::tfoot, tag::thead,
               tag::tr)) {
        table_text_.clear();
        table_text_has_non_space_ = false;
        // This need not be in_table: in_table_body and in_row call this method with their own mode
        // still set, and in_table_text must return to that one.
        original_mode_ = mode_;
        mode_ = m::in_table_text;
        return process(t);
    }
    if (t.kind == k::comment) return insert_comment(t, appropriate_place());
    if (t.kind == k::doctype) return error(tree_error::unexpected_doctype);
    if (start) {
        switch (name) {
            case tag::caption:
                // Pops down to the table so the caption becomes its direct child. Template and
                // html are listed as stops because the table parts may sit in a template or
                // fragment that has no table element.
                clear_to_context({tag::table, tag::template_, tag::html});
                formatting_.push_back(formatting_entry{true, 0, tag::unknown, {}});
                insert_element(t);
                mode_ = m::in_caption;
                return;
            case tag::colgroup:
                clear_to_context({tag::table, tag::template_, tag::html});
                insert_element(t);
                mode_ = m::in_column_group;
                return;
            case tag::col:
                clear_to_context({tag::table, tag::template_, tag::html});
                // The missing colgroup is supplied and the same token is processed again, so it is
                // in_column_group that inserts the col.
                insert_implied(tag::colgroup);
                mode_ = m::in_column_group;
                return process(t);
            case tag::tbody:
            case tag::tfoot:
            case tag::thead:
                clear_to_context({tag::table, tag::template_, tag::html});
                insert_element(t);
                mode_ = m::in_table_body;
                return;
            case tag::td:
            case tag::th:
            case tag::tr:
                clear_to_context({tag::table, tag::template_, tag::html});
                // Missing levels are filled in one per mode. For <table><td>, tbody is implied
                // here, in_table_body implies the tr, and in_row inserts the td.
                insert_implied(tag::tbody);
                mode_ = m::in_table_body;
                return process(t);
            case tag::table:
                error(tree_error::start_tag_misplaced);
                // A table start tag directly inside a table closes the open one, and the new one
                // is then processed as if it came after it. With no table in scope the tag is
                // dropped, since there is nothing to close.
                if (!in_scope(tag::table, scope::table)) return;
                pop_until(tag::table);
                reset_insertion_mode();
                return process(t);
            case tag::style:
            case tag::script:
            case tag::template_:
                return in_head(t);
            case tag::input: {
                const token_attribute* type = t.attribute("type");
                // Only a hidden input stays inside the table. A missing type or another value
                // breaks out of the switch and is fostered like other stray elements.
                if (!type || !equal_lower_ascii(type->value, "hidden")) break;
                error(tree_error::element_moved_out_of_table);
                return insert_void(t);
            }
            case tag::form:
                error(tree_error::start_tag_misplaced);
                if (has_open(tag::template_) || form_ != 0) return;
                // The form is popped at once and so gets no children from the table, but form_
                // keeps its id. That non-zero id makes a second form tag here return without
                // effect.
                form_ = insert_element(t);
                pop(end_kind::empty);
                return;
            default:
                break;
        }
    } else if (end) {
        if (name == tag::table) {
            if (!in_scope(tag::table, scope::table))
                return error(tree_error::end_tag_without_element);
            pop_until(tag::table);
            reset_insertion_mode();
            return;
        }
        if (one_of(name, tag::body, tag::caption, tag::col, tag::colgroup, tag::html, tag::tbody,
                   tag::td, tag::tfoot, tag::th, tag::thead, tag::tr))
            return error(tree_error::end_tag_without_element);
        if (name == tag::template_) return in_head(t);
    } else if (t.kind == k::eof) {
        return in_body(t);
    }
    error(t.kind == k::characters ? tree_error::text_moved_out_of_table
                                  : tree_error::element_moved_out_of_table);
    // While this is set, in_body places what it inserts outside the table rather than in it: the b
    // of <table><b> lands before the table. It must be cleared straight after, or content of
    // proper cells would be moved too.
    foster_parenting_ = true;
    in_body(t);
    foster_parenting_ = false;
}

void html_reader::in_table_text(html_token& t) {
    if (t.kind == k::characters) {
        // The length is given because a view built from "\0" alone would stop at the null and be
        // empty. The null is dropped here, unlike in foreign_content, which replaces it.
        if (t.text == std::string_view("\0", 1)) return error(tree_error::null_character);
        // Each piece is stored as its own string, since it is not used until a later token ends
        // the run.
        table_text_.push_back({std::string(t.text), t.range});
        // One piece with other characters decides for the whole run: after " " and "a", the space
        // is fostered along with the letter.
        if (!table_text_has_non_space_) table_text_has_non_space_ = !all_space(t.text);
        return;
    }
    std::vector<pending_text> pending;
    // The swap empties the member and leaves the loop a local list, so nothing called from the
    // loop can change what is being walked.
    pending.swap(table_text_);
    // Code called from the loop may consult token_ and token_tag_ instead of its argument, so both
    // are pointed at each piece in turn and put back before the real token is processed.
    const html_token* real = token_;
    const tag real_tag = token_tag_;
    for (const pending_text& piece : pending) {
        html_token chars;
        chars.kind = k::characters;
        chars.text = piece.characters;
        chars.range = piece.range;
        token_ = &chars;
        token_tag_ = tag::unknown;
        if (table_text_has_non_space_) {
            error(tree_error::text_moved_out_of_table);
            foster_parenting_ = true;
            in_body(chars);
            foster_parenting_ = false;
        } else {
            insert_text(chars.text, chars.range);
        }
    }
    token_ = real;
    token_tag_ = real_tag;
    // Restored before process, otherwise the token that ended the run would come straight back to
    // this method.
    mode_ = original_mode_;
    process(t);
}

void html_reader::in_caption(html_token& t) {
    const tag name = token_tag_;
    const bool start = start_of(t), end = end_of(t);
    // Besides its own end tag, a caption ends at </table> and at the start of another table part,
    // because those cannot be inside it.
    const bool ends_caption =
        (end && (name == tag::caption || name == tag::table)) ||
        (start && one_of(name, tag::caption, tag::col, tag::colgroup, tag::tbody, tag::td,
                         tag::tfoot, tag::th, tag::thead, tag::tr));
    if (ends_caption) {
        if (!in_scope(tag::caption, scope::table))
            return error(tree_error::end_tag_without_element);
        // Closes elements whose end tag may be left out, such as p, so that only others left open,
        // such as b, are reported below.
        generate_implied_end_tags();
        if (!current_is(tag::caption))
            error(tree_error::end_tag_closes_open_elements, current().id);
        pop_until(tag::caption);
        clear_formatting_to_marker();
        mode_ = m::in_table;
        // </caption> is used up, while the rest still have work to do. A <tr> goes to in_table,
        // which implies a tbody for it, and </table> goes there to close the table.
        if (!(end && name == tag::caption)) process(t);
        return;
    }
    if (end && one_of(name, tag::body, tag::col, tag::colgroup, tag::html, tag::tbody, tag::td,
                      tag::tfoot, tag::th, tag::thead, tag::tr))
        return error(tree_error::end_tag_without_element);
    in_body(t);
}

void html_reader::in_column_group(html_token& t) {
    const tag name = token_tag_;
    if (t.kind == k::characters) {
        if (!insert_leading_space(t)) return;
    } else if (t.kind == k::comment) {
        return insert_comment(t, appropriate_place());
    } else if (t.kind == k::doctype) {
        return error(tree_error::unexpected_doctype);
    } else if (start_of(t) && name == tag::html) {
        return in_body(t);
    } else if (start_of(t) && name == tag::col) {
        return insert_void(t);
    } else if (end_of(t) && name == tag::colgroup) {
        // The mode can be active with no colgroup open: in_template selects it for a col, and then
        // the template is the current element and must not be popped.
        if (!current_is(tag::colgroup)) return error(tree_error::end_tag_without_element);
        pop(end_kind::end_tag);
        mode_ = m::in_table;
        return;
    } else if (end_of(t) && name == tag::col) {
        return error(tree_error::end_tag_without_element);
    } else if (name == tag::template_ && (start_of(t) || end_of(t))) {
        return in_head(t);
    } else if (t.kind == k::eof) {
        return in_body(t);
    }
    // The same check for every token that would end the group. When the current element is not a
    // colgroup, the token is dropped, whatever its kind.
    if (!current_is(tag::colgroup)) return error(tree_error::start_tag_ignored);
    pop(end_kind::implied);
    mode_ = m::in_table;
    process(t);
}

void html_reader::in_table_body(html_token& t) {
    const tag name = token_tag_;
    const bool start = start_of(t), end = end_of(t);
    // Template and html are stops as well, so rows in a template or fragment without a section
    // element do not pop their container.
    const auto clear = [this] {
        clear_to_context({tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html});
    };
    if (start && name == tag::tr) {
        clear();
        insert_element(t);
        mode_ = m::in_row;
        return;
    }
    if (start && (name == tag::th || name == tag::td)) {
        error(tree_error::start_tag_misplaced);
        clear();
        insert_implied(tag::tr);
        mode_ = m::in_row;
        return process(t);
    }
    if (end && one_of(name, tag::tbody, tag::tfoot, tag::thead)) {
        // The named section itself must be open: </tfoot> inside a tbody is ignored.
        if (!in_scope(name, scope::table)) return error(tree_error::end_tag_without_element);
        clear();
        pop(end_kind::end_tag);
        mode_ = m::in_table;
        return;
    }
    if ((start &&
         one_of(name, tag::caption, tag::col, tag::colgroup, tag::tbody, tag::tfoot, tag::thead)) ||
        (end && name == tag::table)) {
        // A new section or </table> first closes the open one. For <tbody> inside thead, the thead
        // is popped here and in_table then inserts the tbody. With no section in scope the token
        // is dropped.
        if (!any_in_table_scope({tag::tbody, tag::thead, tag::tfoot}))
            return error(tree_error::end_tag_without_element);
        clear();
        pop(end_kind::implied);
        mode_ = m::in_table;
        return process(t);
    }
    if (end && one_of(name, tag::body, tag::caption, tag::col, tag::colgroup, tag::html, tag::td,
                      tag::th, tag::tr))
        return error(tree_error::end_tag_without_element);
    // mode_ stays in_table_body during this call, so in_table saves it as the mode to return to
    // after held-back text.
    in_table(t);
}

void html_reader::in_row(html_token& t) {
    const tag name = token_tag_;
    const bool start = start_of(t), end = end_of(t);
    const auto clear = [this] { clear_to_context({tag::tr, tag::template_, tag::html}); };
    if (start && (name == tag::th || name == tag::td)) {
        clear();
        insert_element(t);
        mode_ = m::in_cell;
        // Keeps formatting from outside the cell from being reopened in it, and formatting left
        // open inside from leaking into the next one. in_cell clears back to this marker when the
        // cell closes.
        formatting_.push_back(formatting_entry{true, 0, tag::unknown, {}});
        return;
    }
    if (end && name == tag::tr) {
        if (!in_scope(tag::tr, scope::table)) return error(tree_error::end_tag_without_element);
        clear();
        pop(end_kind::end_tag);
        mode_ = m::in_table_body;
        return;
    }
    const bool ends_row = (start && one_of(name, tag::caption, tag::col, tag::colgroup, tag::tbody,
                                           tag::tfoot, tag::thead, tag::tr)) ||
                          (end && name == tag::table);
    // A section end tag must first find its own section in scope; the tokens in ends_row need just
    // an open tr. When the section is open but no tr is, the tag is dropped without an error.
    if (ends_row || (end && one_of(name, tag::tbody, tag::tfoot, tag::thead))) {
        if (!ends_row && !in_scope(name, scope::table))
            return error(tree_error::end_tag_without_element);
        if (!in_scope(tag::tr, scope::table)) {
            if (ends_row) error(tree_error::end_tag_without_element);
            return;
        }
        clear();
        pop(end_kind::implied);
        mode_ = m::in_table_body;
        // Each mode closes one level and passes the token outward. </table> closes the tr here,
        // the section in in_table_body and the table in in_table.
        return process(t);
    }
    if (end &&
        one_of(name, tag::body, tag::caption, tag::col, tag::colgroup, tag::html, tag::td, tag::th))
        return error(tree_error::end_tag_without_element);
    in_table(t);
}

void html_reader::in_cell(html_token& t) {
    const tag name = token_tag_;
    const bool start = start_of(t), end = end_of(t);
    // For tokens that end the cell without naming it, so it accepts td or th, whichever is open.
    // It leaves the mode at in_row, where the caller's process call picks the token up.
    const auto close_cell = [this] {
        generate_implied_end_tags();
        if (!current_is(tag::td) && !current_is(tag::th))
            error(tree_error::end_tag_closes_open_elements, current().id);
        pop_until_one_of({tag::td, tag::th});
        clear_formatting_to_marker();
        mode_ = m::in_row;
    };
    if (end && (name == tag::td || name == tag::th)) {
        // The name must match the kind of cell: </th> in a td finds no th in table scope and is
        // ignored.
        if (!in_scope(name, scope::table)) return error(tree_error::end_tag_without_element);
        generate_implied_end_tags();
        if (!current_is(name)) error(tree_error::end_tag_closes_open_elements, current().id);
        pop_until(name);
        clear_formatting_to_marker();
        mode_ = m::in_row;
        return;
    }
    if (start && one_of(name, tag::caption, tag::col, tag::colgroup, tag::tbody, tag::td,
                        tag::tfoot, tag::th, tag::thead, tag::tr)) {
        if (!any_in_table_scope({tag::td, tag::th})) return error(tree_error::start_tag_ignored);
        close_cell();
        return process(t);
    }
    if (end && one_of(name, tag::body, tag::caption, tag::col, tag::colgroup, tag::html))
        return error(tree_error::end_tag_without_element);
    if (end && one_of(name, tag::table, tag::tbody, tag::tfoot, tag::thead, tag::tr)) {
        // Checked before the cell is closed, so a stray end tag does no harm to it: </tbody> in a
        // cell of a thead is dropped and the cell stays open.
        if (!in_scope(name, scope::table)) return error(tree_error::end_tag_without_element);
        close_cell();
        return process(t);
    }
    in_body(t);
}

// Template, frames, after the body ------------------------------------------------------

void html_reader::in_template(html_token& t) {
    const tag name = token_tag_;
    if (t.kind == k::characters || t.kind == k::comment || t.kind == k::doctype) return in_body(t);
    if ((start_of(t) &&
         one_of(name, tag::base, tag::basefont, tag::bgsound, tag::link, tag::meta, tag::noframes,
                tag::script, tag::style, tag::template_, tag::title)) ||
        (end_of(t) && name == tag::template_))
        return in_head(t);
    if (start_of(t)) {
        // The start tag tells what the template holds. A <tr> selects in_table_body, which inserts
        // the row straight into the template with no implied tbody or table.
        m next = m::in_body;
        if (one_of(name, tag::caption, tag::colgroup, tag::tbody, tag::tfoot, tag::thead))
            next = m::in_table;
        else if (name == tag::col)
            next = m::in_column_group;
        else if (name == tag::tr)
            next = m::in_table_body;
        else if (name == tag::td || name == tag::th)
            next = m::in_row;
        // Both are changed together: mode_ serves the token in hand, and the stack entry is what a
        // later reset_insertion_mode goes back to while this template is open.
        template_modes_.back() = next;
        mode_ = next;
        return process(t);
    }
    if (end_of(t)) return error(tree_error::end_tag_without_element);
    // What is left here is end of input. Each pass closes the innermost template and processes the
    // token again, so with templates nested the work repeats until none is open.
    if (!has_open(tag::template_)) return stop();
    error(tree_error::open_elements_at_end, current().id);
    pop_until(tag::template_);
    clear_formatting_to_marker();
    template_modes_.pop_back();
    reset_insertion_mode();
    process(t);
}

void html_reader::after_body(html_token& t) {
    if (t.kind == k::characters) {
        const std::size_t space = leading_space(t.text);
        if (space > 0) {
            // The spaces go through in_body without leaving this mode, so a newline after </body>
            // does not count as stray content.
            html_token part = split_off(t, space);
            in_body(part);
        }
        if (t.text.empty()) return;
    } else if (t.kind == k::comment) {
        // The comment becomes a child of the bottom element of the stack, the root, and not of the
        // body.
        return insert_comment(t, {place_kind::append, open_.front().id});
    } else if (t.kind == k::doctype) {
        return error(tree_error::unexpected_doctype);
    } else if (start_of(t) && token_tag_ == tag::html) {
        return in_body(t);
    } else if (end_of(t) && token_tag_ == tag::html) {
        if (fragment_) return error(tree_error::end_tag_without_element);
        mode_ = m::after_after_body;
        return;
    } else if (t.kind == k::eof) {
        return stop();
    }
    error(t.kind == k::characters ? tree_error::text_ignored : tree_error::start_tag_misplaced);
    // Late content goes back into the body. No new body is inserted here, so this relies on the
    // old one still being on the stack.
    mode_ = m::in_body;
    process(t);
}

void html_reader::in_frameset(html_token& t) {
    const tag name = token_tag_;
    if (t.kind == k::characters) return insert_only_space(t);
    if (t.kind == k::comment) return insert_comment(t, appropriate_place());
    if (t.kind == k::doctype) return error(tree_error::unexpected_doctype);
    if (start_of(t)) {
        if (name == tag::html) return in_body(t);
        if (name == tag::frameset) {
            insert_element(t);
            return;
        }
        if (name == tag::frame) return insert_void(t);
        if (name == tag::noframes) return in_head(t);
        return error(tree_error::start_tag_ignored);
    }
    if (end_of(t) && name == tag::frameset) {
        // With just the root open there is no frameset to close, and popping would leave the stack
        // empty.
        if (open_.size() == 1 && current_is(tag::html))
            return error(tree_error::end_tag_without_element);
        pop(end_kind::end_tag);
        // Framesets nest, so the mode ends only when the parent is not itself a frameset. A
        // fragment stays in this mode regardless.
        if (!fragment_ && !current_is(tag::frameset)) mode_ = m::after_frameset;
        return;
    }
    if (t.kind == k::eof) {
        if (!current_is(tag::html)) error(tree_error::open_elements_at_end, current().id);
        return stop();
    }
    error(tree_error::end_tag_without_element);
}

void html_reader::after_frameset(html_token& t) {
    const tag name = token_tag_;
    if (t.kind == k::characters) return insert_only_space(t);
    if (t.kind == k::comment) return insert_comment(t, appropriate_place());
    if (t.kind == k::doctype) return error(tree_error::unexpected_doctype);
    if (start_of(t) && name == tag::html) return in_body(t);
    if (end_of(t) && name == tag::html) {
        mode_ = m::after_after_frameset;
        return;
    }
    if (start_of(t) && name == tag::noframes) return in_head(t);
    if (t.kind == k::eof) return stop();
    // Unlike after_body, there is no way back to in_body for stray content: the token is dropped
    // and the mode stays.
    error(start_of(t) ? tree_error::start_tag_ignored : tree_error::end_tag_without_element);
}

void html_reader::after_after(html_token& t) {
    // One method serves two modes. The frameset one drops stray content, while the other goes back
    // to in_body with it.
    const bool frameset = mode_ == m::after_after_frameset;
    // Id 0 puts the comment outside the root element, where after_body would still put it inside.
    if (t.kind == k::comment) return insert_comment(t, {place_kind::append, 0});
    if (t.kind == k::doctype || (start_of(t) && token_tag_ == tag::html)) return in_body(t);
    if (t.kind == k::characters) {
        const std::size_t space = leading_space(t.text);
        if (space > 0) {
            html_token part = split_off(t, space);
            in_body(part);
        }
        if (t.text.empty()) return;
        if (frameset) {
            error(tree_error::text_ignored);
            // In the other mode this text is processed again: for " x" the space goes to in_body
            // first, then "x" switches the mode and follows it.
            return insert_only_space(t);
        }
    }
    if (t.kind == k::eof) return stop();
    if (frameset) {
        if (start_of(t) && token_tag_ == tag::noframes) return in_head(t);
        return error(tree_error::start_tag_ignored);
    }
    error(t.kind == k::characters ? tree_error::text_ignored : tree_error::start_tag_misplaced);
    mode_ = m::in_body;
    process(t);
}

// Foreign content -------------------------------------------------------------------------

void html_reader::foreign_content(html_token& t) {
    if (t.kind == k::characters) {
        if (t.text == std::string_view("\0", 1)) {
            error(tree_error::null_character);
            // The three bytes are U+FFFD in UTF-8. Returning here also means a null does not clear
            // frameset_ok_, as other non-space text does below.
            return insert_text("\xEF\xBF\xBD", t.range);
        }
        if (frameset_ok_ && !all_space(t.text)) frameset_ok_ = false;
        return insert_text(t.text, t.range);
    }
    if (t.kind == k::comment) return insert_comment(t, appropriate_place());
    if (t.kind == k::doctype) return error(tree_error::unexpected_doctype);
    const tag name = token_tag_;
    // A font tag breaks out only with a color, face or size attribute; without one it becomes a
    // foreign element.
    const bool breaks_out =
        (start_of(t) && (has_flag(name, breaks_foreign) ||
                         (name == tag::font &&
                          (t.attribute("color") || t.attribute("face") || t.attribute("size"))))) ||
        (end_of(t) && (name == tag::br || name == tag::p));
    if (breaks_out) {
        error(tree_error::foreign_content_broken);
        while (!open_.empty()) {
            // Taken afresh on each turn, because the pop below removes the element it refers to.
            const open_element& c = current();
            const bool text_point =
                c.space == name_space::mathml &&
                one_of(c.element, tag::mi, tag::mo, tag::mn, tag::ms, tag::mtext);
            // Stops at the first place where HTML content is allowed. For <svg><g><p>, g and svg
            // are popped and the p goes to the element that holds the svg.
            if (text_point || c.html_integration_point || c.space == name_space::html) break;
            pop(end_kind::implied);
        }
        // Names the handler of mode_ directly, so the choice between foreign and HTML rules is not
        // made a second time for this token.
        return process_in(mode_, t);
    }
    if (start_of(t)) {
        const name_space space = adjusted_current()->space;
        for (std::size_t i = 0; i < t.attribute_count; ++i) {
            std::string& attribute = t.attributes[i].name;
            const std::string_view proper = space == name_space::svg
                                                ? svg_attribute_name(attribute)
                                                : mathml_attribute_name(attribute);
            // The lookups return a view of the same characters when nothing needs correcting, so
            // comparing addresses is enough to skip the copy. A name such as viewbox becomes
            // viewBox, and this must happen before insert_element uses it.
            if (proper.data() != attribute.data()) attribute = std::string(proper);
        }
        insert_element(t, space);
        if (t.self_closing) {
            // Here a trailing slash really closes the element: <circle/> is popped at once and
            // takes no children.
            acknowledged_ = true;
            pop(end_kind::empty);
        }
        return;
    }
    // An end tag: the innermost foreign element of its name, if no HTML element comes first.
    int i = int(open_.size()) - 1;
    if (name_of(open_[i]) != t.name) error(tree_error::foreign_end_tag_mismatch, open_[i].id);
    for (;;) {
        // Reaching the bottom of the stack without a match drops the end tag, so the root is not
        // closed by it.
        if (i == 0) return;
        // With html, body, svg, g, path open, </svg> is reported as a mismatch at path, then
        // matches at index 2. Path and g are popped as implied and the svg as properly ended.
        if (name_of(open_[i]) == t.name) {
            while (int(open_.size()) > i + 1) pop(end_kind::implied);
            pop(end_kind::end_tag);
            return;
        }
        --i;
        // An HTML element comes before any match, so the tag belongs to HTML content and the
        // handler of mode_ decides what it closes.
        if (open_[i].space == name_space::html) return process_in(mode_, t);
    }
}

}  // namespace html
