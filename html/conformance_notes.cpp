/*
 * Reads an HTML page once, collects notes on markup that departs from the vocabulary, and words a
 * note for display. conformance_notes drives the reader in steps; the reader calls notes_sink,
 * which adds notes and remembers the doctype and the ids met so far. Notes on obsolete markup
 * depend on that doctype, so the events have to arrive in page order. finish hands the notes over
 * sorted by position, and note_text words them one at a time.
 */
#include "html/conformance_notes.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "html/html_vocabulary.h"
#include "html/reader/html_reader.h"

namespace conformance {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

class notes_sink : public html::html_sink {
  public:
    // The sink keeps a view of the page and not a copy, so the bytes must outlive it.
    notes_sink(std::string_view page, bool utf8) : page_(page), utf8_(utf8) {}

    void doctype(const html::html_token& t, html::quirks_mode) override {
        // Only the first doctype counts, and only ahead of every element; after an element html5_
        // stays false and nothing is noted as obsolete.
        if (seen_doctype_ || seen_element_) return;
        seen_doctype_ = true;
        // <!DOCTYPE html>, or the form an XML writer may put: no public id, no other system id.
        html5_ = t.name == "html" && !t.has_public &&
                 (!t.has_system || t.system_id == "about:legacy-compat");
    }

    void element_start(const html::element_start_event& e) override {
        // Set before the origin is checked, so an element that the page does not write also ends
        // the wait for a doctype.
        seen_element_ = true;
        if (e.origin != html::element_origin::written) return;
        const qsizetype at = qsizetype(e.range.start);
        const std::string element(e.name);
        for (std::size_t i = 0; i < e.attribute_count; ++i) {
            const html::token_attribute& a = e.attributes[i];
            if (a.name != "id" || a.value.empty()) continue;
            // try_emplace leaves an existing entry alone, so the first position stays: an id at
            // 10, 50 and 90 gives notes at 50 and 90, both pointing to 10. This runs before the
            // name space check, so ids inside SVG and MathML count too.
            const auto [first, fresh] = ids_.try_emplace(a.value, qsizetype(a.name_range.start));
            if (!fresh)
                notes_.push_back({note_kind::duplicate_id, qsizetype(a.name_range.start), element,
                                  a.value, first->second});
        }
        // SVG and MathML have words of their own.
        if (e.space != html::name_space::html) return;
        const bool known = html_vocabulary::is_element(e.name);
        if (!known) {
            if (!html_vocabulary::is_custom_element(e.name))
                notes_.push_back({note_kind::unknown_element, at, element, {}});
            return;  // a custom element takes any attribute
        }
        const bool obsolete = html_vocabulary::is_obsolete_element(e.name);
        // An obsolete element gets this one note, and its obsolete attributes get none of their
        // own; attributes it does not take at all are still noted.
        if (obsolete && html5_) notes_.push_back({note_kind::obsolete_element, at, element, {}});
        bool alt = false;
        for (std::size_t i = 0; i < e.attribute_count; ++i) {
            const html::token_attribute& a = e.attributes[i];
            const qsizetype name_at = qsizetype(a.name_range.start);
            if (a.name == "alt") alt = true;
            if (!html_vocabulary::takes_attribute(e.name, a.name))
                notes_.push_back({note_kind::unknown_attribute, name_at, element, a.name});
            else if (html5_ && !obsolete && html_vocabulary::is_obsolete_attribute(e.name, a.name))
                notes_.push_back({note_kind::obsolete_attribute, name_at, element, a.name});
        }
        if (e.element == html::tag::img && !alt)
            notes_.push_back({note_kind::image_without_alt, at, element, {}});
    }

    void parse_error(const html::parse_error_event& e) override {
        if (!e.from_tokenizer || e.tokenizer_error != html::tokenizer_error::duplicate_attribute)
            return;
        notes_.push_back(
            {note_kind::duplicate_attribute, qsizetype(e.position), {}, name_at(e.position)});
    }

    std::vector<note> finish() {
        // Notes are not added in page order: that of an image without alt stands at the start of
        // its tag but is added after those of its attributes. The stable sort keeps notes at one
        // position in the order they were added.
        std::stable_sort(notes_.begin(), notes_.end(),
                         [](const note& a, const note& b) { return a.position < b.position; });
        // The notes are moved out, so finish is to be called once, after the reading.
        return std::move(notes_);
    }

  private:
    // The attribute name written at position, in lower case and in UTF-8 (the tokenizer drops
    // an attribute given again, so its name is read here).
    std::string name_at(std::int64_t position) const {
        std::string name;
        for (std::size_t at = std::size_t(position); at < page_.size(); ++at) {
            const char c = page_[at];
            // The first byte is taken whatever it is, since HTML lets an attribute name begin with
            // an equals sign.
            if (at > std::size_t(position) && (is_space(c) || c == '/' || c == '>' || c == '='))
                break;
            const auto byte = static_cast<unsigned char>(c);
            if (c >= 'A' && c <= 'Z') {
                name += char(c - 'A' + 'a');
            } else if (byte >= 0x80 && !utf8_) {
                name += char(0xC0 | (byte >> 6));
                name += char(0x80 | (byte & 0x3F));
            } else {
                name += c;
            }
        }
        return name;
    }

    std::string_view page_;
    bool utf8_;
    bool seen_doctype_ = false;
    bool seen_element_ = false;
    bool html5_ = false;
    std::unordered_map<std::string, qsizetype> ids_;
    std::vector<note> notes_;
};

// A name in upper case as a row shows it, cut after forty bytes (never inside a UTF-8
// character): a name of megabytes would hold the list up.
std::string shown(const std::string& name) {
    constexpr std::size_t most = 40;
    // A cut that would fall on a continuation byte moves back to the character's first byte: with
    // a two-byte character at offsets 39 and 40, the length goes from 40 to 39 and the whole
    // character is left out.
    std::size_t length = std::min(name.size(), most);
    while (length < name.size() && length > 0 &&
           (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    std::string out = name.substr(0, length);
    for (char& c : out) {
        // Only ASCII letters change, so the bytes of longer UTF-8 characters stay whole.
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return length < name.size() ? out + "..." : out;
}

// An id's value as written (case kept), cut the same way.
std::string shown_value(const std::string& value) {
    constexpr std::size_t most = 40;
    std::size_t length = std::min(value.size(), most);
    while (length < value.size() && length > 0 &&
           (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80)
        --length;
    return value.substr(0, length) + (length < value.size() ? "..." : "");
}

}  // namespace

std::vector<note> conformance_notes(QByteArrayView page, tag_structure::check_progress* progress,
                                    bool utf8) {
    const std::string_view bytes(page.data(), std::size_t(page.size()));
    notes_sink sink(bytes, utf8);
    html::reader_options options;
    options.encoding = utf8 ? html::page_encoding::utf8 : html::page_encoding::windows_1252;
    html::html_reader reader(bytes, sink, options);
    constexpr std::int64_t step = 1 << 20;  // about a millisecond of reading
    // Reading in steps gives a chance to cancel and to report progress about once a megabyte. A
    // cancelled check returns an empty list, just as a page without notes does, so the caller has
    // to look at the cancel flag to tell them apart.
    for (std::int64_t until = step;; until += step) {
        if (progress && progress->cancel.load(std::memory_order_relaxed)) return {};
        if (reader.read_until(until)) break;
        if (progress) progress->done.store(qsizetype(reader.position()), std::memory_order_relaxed);
    }
    // The loop breaks before its own store on the last step, so the full size is reported here.
    if (progress) progress->done.store(page.size(), std::memory_order_relaxed);
    return sink.finish();
}

// other_at is the first id's place, already put into words by the caller; only duplicate_id uses
// it.
std::string note_text(const note& n, const std::string& other_at) {
    const std::string element = "<" + shown(n.element) + ">";
    switch (n.kind) {
        case note_kind::unknown_element:
            return "Unknown element " + element;
        case note_kind::unknown_attribute:
            return "Unknown attribute " + shown(n.attribute) + " on " + element;
        case note_kind::duplicate_attribute:
            return "Attribute " + shown(n.attribute) + " given twice";
        case note_kind::duplicate_id:
            return "The id \"" + shown_value(n.attribute) + "\" is given again (first at " +
                   other_at + ")";
        case note_kind::image_without_alt:
            return element + " without ALT";
        case note_kind::obsolete_element:
            return "Obsolete element " + element;
        case note_kind::obsolete_attribute:
            return "Obsolete attribute " + shown(n.attribute) + " on " + element;
    }
    // With no default in the switch a compiler can warn about a kind that was left out; such a
    // kind gives an empty text.
    return {};
}

}  // namespace conformance
