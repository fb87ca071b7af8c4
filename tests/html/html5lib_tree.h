/*
 * Keeps the tree as one flat vector of nodes that refer to each other by index, plus a table from
 * the reader's element ids to those indexes. Each start, text or comment event adds a node or
 * extends an existing one, and locate turns the event's place into a parent and a position among
 * its children. Moves and removals only relink nodes that already exist. The dump walks the
 * finished links from the root, so it is called once the reader has delivered its events.
 */
#pragma once

// A sink that builds the tree a browser builds from the reader's events, and prints it in the
// html5lib tests' format ("| <html>", two spaces a level, attributes sorted, "content" for a
// template's contents). It knows nothing of HTML's rules: it only follows the places the
// reader gives, so a wrong tree is the reader's fault.

#include <algorithm>
#include <string>
#include <vector>

#include "html/reader/html_reader.h"

namespace html5lib {

class tree_sink : public html::html_sink {
  public:
    // The document takes index 0, which is what a place with node 0 and a full-document dump refer
    // to.
    tree_sink() { nodes_.push_back(node(node::document_node)); }

    void doctype(const html::html_token& t, html::quirks_mode) override {
        node d(node::doctype_node);
        d.name = t.name;
        // Both identifiers are written as soon as either is present, and neither when both are
        // missing.
        if (t.has_public || t.has_system) {
            d.text = " \"" + t.public_id + "\" \"" + t.system_id + "\"";
        }
        append(0, add(std::move(d)));
    }

    void element_start(const html::element_start_event& e) override {
        node n(node::element_node);
        n.space = e.space;
        n.name = std::string(e.name);
        for (std::size_t i = 0; i < e.attribute_count; ++i) add_attribute(n, e.attributes[i]);
        const bool is_template =
            e.space == html::name_space::html && e.element == html::tag::template_;
        const int index = add(std::move(n));
        // The right side of an assignment is evaluated first (C++17), so nodes_[index] is looked
        // up after add may have reallocated nodes_.
        if (is_template) nodes_[index].content = add(node(node::fragment_node));
        // Ids skipped by the resize keep -1: id 5 in a table of 2 grows it to 6 and leaves 2 to 4
        // at -1.
        if (std::size_t(e.id) >= elements_.size()) elements_.resize(std::size_t(e.id) + 1, -1);
        elements_[std::size_t(e.id)] = index;
        // The new element slips between a node and its children: P[a, b] becomes P[new[a, b]]. P's
        // list must be emptied before the append, or the new element would end up beside the
        // children it took.
        if (e.where.kind == html::place_kind::adopt_children) {
            const int from = element(e.where.node);
            for (const int child : nodes_[from].children) nodes_[child].parent = index;
            nodes_[index].children = std::move(nodes_[from].children);
            nodes_[from].children.clear();
            append(from, index);
        } else {
            put(index, e.where);
        }
    }

    void attributes_added(html::node_id id, const html::token_attribute* attributes,
                          std::size_t count) override {
        node& n = nodes_[element(id)];
        // An attribute the element already has keeps its first value; only new names are added.
        for (std::size_t i = 0; i < count; ++i) {
            const bool present =
                std::any_of(n.attributes.begin(), n.attributes.end(),
                            [&](const auto& a) { return a.first == attributes[i].name; });
            if (!present) add_attribute(n, attributes[i]);
        }
    }

    void text(html::place where, std::string_view characters, html::byte_range, bool) override {
        int parent = -1;
        std::size_t at = 0;
        locate(where, &parent, &at);
        if (parent < 0) return;
        std::vector<int>& children = nodes_[parent].children;
        // Text joins a text node directly before its place, so "ab" followed by "c" is one node
        // "abc". A text node after the place is not merged.
        if (at > 0 && nodes_[children[at - 1]].kind == node::text_node) {
            nodes_[children[at - 1]].text.append(characters);
            return;
        }
        node t(node::text_node);
        t.text = std::string(characters);
        // add may reallocate nodes_, so the children reference taken above is not used past this
        // point; insert_at looks the list up again.
        const int index = add(std::move(t));
        insert_at(parent, at, index);
    }

    void comment(html::place where, std::string_view data, html::byte_range) override {
        node c(node::comment_node);
        c.text = std::string(data);
        put(add(std::move(c)), where);
    }

    // Detaching comes first because it shifts the later siblings: moving child 1 before child 3 of
    // the same parent has to insert at 2.
    void moved(html::node_id id, html::place where) override {
        const int index = element(id);
        detach(index);
        put(index, where);
    }

    // Only the link to the parent goes. The node, its subtree and its id stay, so a later move can
    // attach it again.
    void removed(html::node_id id) override { detach(element(id)); }

    void parse_error(const html::parse_error_event&) override { ++errors; }

    // The document's children (or, for a fragment, the children of the root element made for
    // it), one line each.
    std::string dump(bool fragment) const {
        std::string out;
        const int root = fragment ? element(1) : 0;
        for (const int child : nodes_[root].children) print(child, 0, out);
        if (!out.empty()) out.pop_back();
        return out;
    }

    int errors = 0;

  private:
    struct node {
        enum kind_t {
            document_node,
            doctype_node,
            element_node,
            text_node,
            comment_node,
            fragment_node
        } kind;
        explicit node(kind_t k) : kind(k) {}
        html::name_space space = html::name_space::html;
        std::string name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> attributes;
        // -1 for the document, a detached node and a template's fragment node; children in a
        // template's contents have the fragment as parent, not the template.
        int parent = -1;
        int content = -1;  // a template's contents
        std::vector<int> children;
    };

    void add_attribute(node& n, const html::token_attribute& a) {
        std::string name = a.name;
        // Outside HTML elements, a recognised attribute is printed with its namespace and a space,
        // as in "xlink href". The array is indexed by the enum's value, so its order must match.
        if (n.space != html::name_space::html) {
            if (const html::foreign_attribute* f = html::foreign_attribute_for(a.name)) {
                static const char* spaces[] = {"", "xlink ", "xml ", "xmlns "};
                name = std::string(spaces[int(f->space)]) + std::string(f->local);
            }
        }
        n.attributes.emplace_back(std::move(name), a.value);
    }

    int add(node n) {
        nodes_.push_back(std::move(n));
        return int(nodes_.size()) - 1;
    }

    // Gives -1 for an id that never started; most callers index nodes_ with the result unchecked,
    // so they need a started element.
    int element(html::node_id id) const {
        return std::size_t(id) < elements_.size() ? elements_[std::size_t(id)] : -1;
    }

    // Where a child goes: its parent (a template's contents for a template) and the index.
    void locate(html::place where, int* parent, std::size_t* at) const {
        using html::place_kind;
        // The outputs stay untouched, so the caller's initial -1 means there is nowhere to insert.
        if (where.kind == place_kind::detached) return;
        if (where.kind == place_kind::before) {
            const int sibling = element(where.node);
            *parent = nodes_[sibling].parent;
            if (*parent < 0) return;
            const std::vector<int>& c = nodes_[*parent].children;
            *at = std::size_t(std::find(c.begin(), c.end(), sibling) - c.begin());
            return;
        }
        *parent = where.node == 0 ? 0 : element(where.node);
        if (nodes_[*parent].content >= 0) *parent = nodes_[*parent].content;
        *at = nodes_[*parent].children.size();
    }

    void put(int index, html::place where) {
        int parent = -1;
        std::size_t at = 0;
        locate(where, &parent, &at);
        if (parent >= 0) insert_at(parent, at, index);
    }

    void append(int parent, int index) {
        if (nodes_[parent].content >= 0) parent = nodes_[parent].content;
        insert_at(parent, nodes_[parent].children.size(), index);
    }

    // Does not unlink the node from an earlier parent: it must be new or already detached.
    void insert_at(int parent, std::size_t at, int index) {
        nodes_[index].parent = parent;
        std::vector<int>& c = nodes_[parent].children;
        c.insert(c.begin() + std::ptrdiff_t(at), index);
    }

    void detach(int index) {
        const int parent = nodes_[index].parent;
        if (parent < 0) return;
        std::vector<int>& c = nodes_[parent].children;
        // Relies on parent and children always agreeing, since erasing at end() is undefined.
        c.erase(std::find(c.begin(), c.end(), index));
        nodes_[index].parent = -1;
    }

    void print(int index, int depth, std::string& out) const {
        const node& n = nodes_[index];
        const std::string indent = "| " + std::string(std::size_t(depth) * 2, ' ');
        switch (n.kind) {
            case node::doctype_node:
                out += indent + "<!DOCTYPE " + n.name + n.text + ">\n";
                break;
            case node::text_node:
                out += indent + "\"" + n.text + "\"\n";
                break;
            case node::comment_node:
                out += indent + "<!-- " + n.text + " -->\n";
                break;
            case node::element_node: {
                const char* prefix = n.space == html::name_space::svg      ? "svg "
                                     : n.space == html::name_space::mathml ? "math "
                                                                           : "";
                out += indent + "<" + prefix + n.name + ">\n";
                // Sorts a copy, as the node is const here; pairs compare by name, then value.
                auto attributes = n.attributes;
                std::sort(attributes.begin(), attributes.end());
                const std::string inner = "| " + std::string(std::size_t(depth + 1) * 2, ' ');
                for (const auto& [name, value] : attributes)
                    out += inner + name + "=\"" + value + "\"\n";
                // For a template at depth 1, "content" is indented by 4 spaces and the contents'
                // children by 6.
                if (n.content >= 0) {
                    out += inner + "content\n";
                    for (const int child : nodes_[n.content].children) print(child, depth + 2, out);
                }
                for (const int child : n.children) print(child, depth + 1, out);
                break;
            }
            default:
                break;
        }
    }

    // Nodes are never erased, which keeps every stored index valid; references into the vector do
    // not survive an add.
    std::vector<node> nodes_;
    std::vector<int> elements_;  // node index per element id
};

}  // namespace html5lib
