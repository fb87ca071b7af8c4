/*
 * Turns the HTML reader's events into a list of tag mistakes and words each for the user.
 * check_tags runs the reader in steps over a check_sink, which gathers the events of one cause in
 * now_. When an event with another cause arrives, flush judges the gathered group by its kind of
 * token and starts afresh, so finish has to follow the last event. explained_ and closed_by_block_
 * outlive the groups and keep later tokens from reporting a known mistake again. The other
 * functions word findings and turn byte positions into lines, columns and excerpts.
 */
#include "html/tag_check.h"

#include <algorithm>
#include <unordered_set>

#include "html/reader/html_reader.h"

namespace tag_structure {
namespace {

using html::end_kind;
using html::tree_error;

// What the reader did for one token (a tag, a run of text, the page's end): the parse errors
// it found there and the elements it ended there. Check Tags weighs them together, so that
// one cause gives one finding.
struct cause_events {
    qsizetype position = -1;
    struct error {
        tree_error kind;
        html::node_id element;
        std::string element_name;
        qsizetype element_start;
    };
    std::vector<error> errors;
    struct ended {
        html::node_id id;
        html::tag element;
        html::name_space space;
        std::string name;
        qsizetype start;
        end_kind how;
        html::element_origin origin;
    };
    std::vector<ended> ends;
    html::token_kind kind = html::token_kind::eof;
    std::string name;  // the causing tag's name
};

class check_sink : public html::html_sink {
  public:
    explicit check_sink(QByteArrayView page)
        : page_(page), closed_by_(std::size_t(html::tag::count)) {}

    void element_start(const html::element_start_event& e) override {
        // Comes first because it flushes the previous token, which may add to closed_by_block_ the
        // very element this one copies.
        at_cause(qsizetype(e.cause.start));
        last_text_moved_ = false;
        if (e.copy_of != 0 && closed_by_block_.count(e.copy_of)) closed_by_block_.insert(e.id);
        // A fresh element of this name voids an older closer, so a later stray end tag does not
        // blame a tag from before it.
        if (e.space == html::name_space::html && e.element != html::tag::unknown &&
            e.origin == html::element_origin::written)
            closed_by_[std::size_t(e.element)].position = -1;
        // Being placed before a node instead of inside one marks an element the reader moved out
        // of a table. It is reported at once, apart from whatever else the token caused.
        if (e.where.kind == html::place_kind::before && e.origin == html::element_origin::written)
            found_.push_back({problem::element_out_of_table, qsizetype(e.range.start),
                              std::string(e.name), "table", -1, false});
    }

    void element_end(const html::element_end_event& e) override {
        last_text_moved_ = false;
        at_cause(qsizetype(e.cause.start));
        now_.ends.push_back(
            {e.id, e.element, e.space, std::string(e.name), qsizetype(e.start), e.how, e.origin});
    }

    void text(html::place, std::string_view, html::byte_range range, bool moved) override {
        // A run of moved text gives one finding; element_start and element_end reset the flag, so
        // moved text after the next tag counts anew.
        if (moved && !last_text_moved_)
            found_.push_back(
                {problem::text_out_of_table, qsizetype(range.start), "table", {}, -1, false});
        last_text_moved_ = moved;
    }

    void parse_error(const html::parse_error_event& e) override {
        // Tokenizer errors are reported straight away and never join now_; those other than the
        // two handled here are passed over. e.position is read as the tag's opening bracket, since
        // name_at starts one byte after it, or two for an end tag.
        if (e.from_tokenizer) {
            if (e.tokenizer_error == html::tokenizer_error::eof_in_tag)
                found_.push_back({problem::unterminated_tag,
                                  qsizetype(e.position),
                                  name_at(qsizetype(e.position)),
                                  {},
                                  -1,
                                  is_end_tag_at(qsizetype(e.position))});
            if (e.tokenizer_error == html::tokenizer_error::eof_in_comment)
                found_.push_back(
                    {problem::unterminated_comment, qsizetype(e.position), {}, {}, -1, false});
            return;
        }
        at_cause(qsizetype(e.position));
        now_.errors.push_back(
            {e.tree_error, e.element, std::string(e.element_name), qsizetype(e.element_start)});
    }

    std::vector<finding> finish() {
        // The last cause has no successor to flush it. Sorting is needed because elements open at
        // the page's end are found last but reported at their start; a stable sort keeps findings
        // at one position in the order they were found.
        flush();
        std::stable_sort(found_.begin(), found_.end(), [](const finding& a, const finding& b) {
            return a.position < b.position;
        });
        return std::move(found_);
    }

  private:
    bool is_end_tag_at(qsizetype at) const {
        return at + 1 < page_.size() && page_[at] == '<' && page_[at + 1] == '/';
    }

    // The name of the tag at at, in lower case.
    std::string name_at(qsizetype at) const {
        std::string name;
        qsizetype i = at + (is_end_tag_at(at) ? 2 : 1);
        // The limit of 64 bounds the work on a huge name, and as it is above the 40 bytes tag_text
        // shows, a name cut here still ends in dots.
        for (; i < page_.size() && name.size() < 64; ++i) {
            char c = page_[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' ||
                c == '>')
                break;
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            name.push_back(c);
        }
        return name;
    }

    void at_cause(qsizetype position) {
        // Events of one token share its start, so an equal position means more of the same group.
        if (position == now_.position) return;
        flush();
        now_.position = position;
        // The kind is read from the page's bytes: a position at or past the end is the end of the
        // page, and one not at a bracket is text, from which flush draws no finding.
        if (position < page_.size() && page_[position] == '<') {
            now_.kind =
                is_end_tag_at(position) ? html::token_kind::end_tag : html::token_kind::start_tag;
            now_.name = name_at(position);
        } else {
            now_.kind =
                position >= page_.size() ? html::token_kind::eof : html::token_kind::characters;
            now_.name.clear();
        }
    }

    static bool optional(const cause_events::ended& e) {
        return e.space == html::name_space::html && html::has_flag(e.element, html::optional_end);
    }

    const cause_events::error* error_of(tree_error kind) const {
        for (const cause_events::error& e : now_.errors)
            if (e.kind == kind) return &e;
        return nullptr;
    }

    void add(problem kind, std::string other = {}, qsizetype other_position = -1) {
        found_.push_back({kind, now_.position, now_.name, std::move(other), other_position,
                          now_.kind == html::token_kind::end_tag});
    }

    // The element a tag closed while it was open with an error: the outermost of those that
    // needed an end tag (formatting elements come back by themselves after a start tag).
    const cause_events::ended* closed_element(bool start_tag) const {
        const cause_events::ended* outermost = nullptr;
        // Relies on now_.ends listing inner elements first, so that the last match is the
        // outermost: if an end tag forces span and then section shut, section is named.
        for (const cause_events::ended& e : now_.ends) {
            if (e.how != end_kind::implied || optional(e) || explained_.count(e.id)) continue;
            // Elements the page did not write here (implied, or copies a browser made) are
            // no one's omission.
            if (e.origin != html::element_origin::written) continue;
            if (start_tag && e.space == html::name_space::html &&
                html::has_flag(e.element, html::formatting))
                continue;
            outermost = &e;
        }
        return outermost;
    }

    void flush() {
        if (now_.position < 0) return;
        remember_closers();
        if (now_.kind == html::token_kind::eof)
            at_end();
        else if (now_.kind == html::token_kind::start_tag)
            start_tag_findings();
        else if (now_.kind == html::token_kind::end_tag)
            end_tag_findings();
        now_.errors.clear();
        now_.ends.clear();
        now_.position = -1;
    }

    // Which tag last closed an element of each name before its end tag came: a stray end tag
    // says so.
    void remember_closers() {
        if (now_.kind != html::token_kind::start_tag && now_.kind != html::token_kind::end_tag)
            return;
        // Optional end tags are not left out here: in p, div, /div, /p the div closes the p
        // without an error, yet the message about /p has to name it. A leading slash in the stored
        // name marks a closer that was itself an end tag.
        for (const cause_events::ended& e : now_.ends) {
            if (e.how != end_kind::implied || e.space != html::name_space::html ||
                e.element == html::tag::unknown)
                continue;
            closer& c = closed_by_[std::size_t(e.element)];
            c.position = now_.position;
            c.name = now_.kind == html::token_kind::end_tag ? "/" + now_.name : now_.name;
        }
    }

    void start_tag_findings() {
        // The order of the checks is their precedence: each hit returns, so one start tag yields
        // at most one finding here however many errors it raised.
        if (const cause_events::error* e = error_of(tree_error::formatting_reopened_in_itself);
            e && !explained_.count(e->element))
            return add(problem::inside_itself, e->element_name, e->element_start);
        if (error_of(tree_error::end_tag_closes_open_elements) ||
            error_of(tree_error::start_tag_misplaced) ||
            error_of(tree_error::foreign_content_broken)) {
            // Formatting elements a block closed come back inside it; their end tags later
            // are part of this cause, not causes of their own.
            for (const cause_events::ended& e : now_.ends)
                if (e.how == end_kind::implied && e.space == html::name_space::html &&
                    html::has_flag(e.element, html::formatting))
                    closed_by_block_.insert(e.id);
            if (const cause_events::ended* closed = closed_element(true))
                return add(problem::closes_open, closed->name, closed->start);
        }
        if (error_of(tree_error::start_tag_ignored)) return add(problem::ignored_start_tag);
        if (const cause_events::error* e = error_of(tree_error::self_closing_non_void)) {
            // The slash leaves the element open, so without this entry at_end would also report it
            // as not closed.
            explained_.insert(e->element);
            return add(problem::self_closing);
        }
    }

    void end_tag_findings() {
        if (const cause_events::error* e = error_of(tree_error::misnested_formatting)) {
            // Must be worked out before the loop, which may put this same element into explained_
            // and so hide the finding.
            const bool new_cause = !explained_.count(e->element);
            // What the crossing closes is told here; its own end tags later are not again.
            for (const cause_events::ended& ended : now_.ends)
                if (ended.how == end_kind::adoption) explained_.insert(ended.id);
            if (new_cause) return add(problem::crossing, e->element_name, e->element_start);
        }
        if (error_of(tree_error::end_tag_makes_element)) {
            // In HTML only /br and /p make an element when none is open, so what remains after
            // this line is /p.
            if (now_.name == "br") return add(problem::line_break);
            return add_stray(problem::empty_paragraph);
        }
        // /body and /html do not take open elements off the stack; whatever is still open is left
        // to at_end, which reports it at its own start tag.
        if (error_of(tree_error::end_tag_closes_open_elements) && now_.name != "body" &&
            now_.name != "html") {
            if (const cause_events::ended* closed = closed_element(false))
                return add(problem::closes_open, closed->name, closed->start);
        }
        // An end tag whose element had its finding earlier, or was closed by a block, is a
        // consequence of that cause and stays silent.
        if (const cause_events::error* e = error_of(tree_error::end_tag_without_element);
            e && !explained_.count(e->element) && !closed_by_block_.count(e->element))
            return add_stray(problem::stray_end_tag);
    }

    void add_stray(problem kind) {
        const html::tag t = html::tag_for(now_.name);
        const closer* c = t == html::tag::unknown ? nullptr : &closed_by_[std::size_t(t)];
        // The closer must lie before this tag, because remember_closers has already run for the
        // current token and may have stored the token itself. With p, div, /div and /p at bytes 0,
        // 3, 8 and 14, the finding at 14 names the div at 3.
        if (c && c->position >= 0 && c->position < now_.position)
            add(kind, c->name, c->position);
        else
            add(kind);
    }

    void at_end() {
        for (const cause_events::ended& e : now_.ends) {
            if (e.how != end_kind::end_of_page || optional(e) || explained_.count(e.id) ||
                e.origin == html::element_origin::implied ||
                (e.space == html::name_space::html &&
                 (html::has_flag(e.element, html::void_element) ||
                  e.element == html::tag::plaintext)))  // nothing can end it
                continue;
            // Copies share their original's start, so a b element repeated in several blocks gives
            // one finding.
            if (!reported_open_.insert(e.start).second) continue;  // a copy of one reported
            found_.push_back({problem::open_at_end, e.start, e.name, e.name, e.start, false});
        }
    }

    QByteArrayView page_;
    cause_events now_;
    struct closer {
        qsizetype position = -1;
        std::string name;
    };
    std::vector<closer> closed_by_;
    std::unordered_set<html::node_id> explained_;        // elements whose finding is given already
    std::unordered_set<html::node_id> closed_by_block_;  // and their copies
    std::unordered_set<qsizetype> reported_open_;
    bool last_text_moved_ = false;
    std::vector<finding> found_;
};

// A tag's name as far as its first 40 bytes (not cutting a UTF-8 character in two), and "..."
// when it goes on: a page may be one tag whose name runs for megabytes, and a list that shows
// it lays all of it out.
std::string tag_text(const std::string& name, bool end) {
    constexpr std::size_t shown = 40;
    std::size_t length = std::min(name.size(), shown);
    // name[length] is the first byte left out; if it continues a character, the cut moves back to
    // where that character starts. A two-byte letter at bytes 39 and 40 gives length 39.
    while (length < name.size() && length > 0 &&
           (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return (end ? "</" : "<") + name.substr(0, length) + (length < name.size() ? "...>" : ">");
}

}  // namespace

std::vector<finding> check_tags(QByteArrayView page, check_progress* progress, bool utf8) {
    check_sink sink(page);
    html::reader_options options;
    options.encoding = utf8 ? html::page_encoding::utf8 : html::page_encoding::windows_1252;
    const std::string_view bytes(page.data(), std::size_t(page.size()));
    html::html_reader reader(bytes, sink, options);
    constexpr std::int64_t step = 1 << 20;  // about a millisecond of reading
    for (std::int64_t until = step;; until += step) {
        // A cancelled run returns an empty list, just as a page without findings does, so the
        // caller has to consult its own cancel flag. Relaxed order is enough because no other data
        // is handed over through these values.
        if (progress && progress->cancel.load(std::memory_order_relaxed)) return {};
        if (reader.read_until(until)) break;
        if (progress) progress->done.store(qsizetype(reader.position()), std::memory_order_relaxed);
    }
    if (progress) progress->done.store(page.size(), std::memory_order_relaxed);
    return sink.finish();
}

std::string finding_text(const finding& f, const std::string& other_at) {
    const std::string tag = tag_text(f.name, f.end_tag);
    const std::string start = tag_text(f.name, false);
    const std::string other = tag_text(f.other, false);
    const auto closed_by = [&] {
        // A leading slash in other comes from remember_closers: "/td" is shown as an end tag,
        // "div" as a start tag.
        if (f.other_position < 0) return std::string();
        return " (" + tag_text(f.other.substr(f.other[0] == '/' ? 1 : 0), f.other[0] == '/') +
               " at " + other_at + " closed it)";
    };
    switch (f.kind) {
        case problem::stray_end_tag:
            return tag + " has no open " + start + ": a browser ignores it" + closed_by();
        case problem::empty_paragraph:
            return tag + " has no open " + start + ": a browser makes an empty paragraph here" +
                   closed_by();
        case problem::line_break:
            return tag + " has no open " + start + ": a browser makes a line break here";
        case problem::closes_open:
            return tag + " closes the " + other + " opened at " + other_at;
        case problem::crossing: {
            // What happens depends on the element crossed. Under /b, a crossed i is closed and
            // reopened, a crossed div stays while b is split around its start, and a crossed span
            // is simply closed.
            const html::tag crossed = html::tag_for(f.other);
            const std::string what =
                html::has_flag(crossed, html::formatting) ? "closes and reopens it"
                : html::is_special(html::name_space::html, crossed)
                    ? "ends " + start + " before it and repeats " + start + " inside it"
                    : "closes it";
            return tag + " crosses " + other + " (opened at " + other_at + "): a browser " + what;
        }
        case problem::inside_itself:
            return tag + " inside the " + other + " opened at " + other_at +
                   ": a browser closes that one first";
        case problem::ignored_start_tag:
            return tag + " is out of place: a browser ignores it";
        case problem::self_closing:
            return start.substr(0, start.size() - 1) + "/> is read as " + start +
                   ": a browser ignores the slash and the element stays open";
        case problem::text_out_of_table:
            return "text inside <table> is moved before the table";
        case problem::element_out_of_table:
            return start + " inside <table> is moved before the table";
        case problem::open_at_end:
            return "end of page: " + start + " opened at " + other_at + " is not closed";
        case problem::unterminated_tag:
            return tag + " has no closing \">\": a browser drops it and the rest of the page";
        case problem::unterminated_comment:
            return "<!-- is never closed: the rest of the page is a comment";
    }
    return {};
}

std::vector<line_column> lines_and_columns(QByteArrayView page,
                                           const std::vector<qsizetype>& positions, bool utf8) {
    std::vector<line_column> out;
    out.reserve(positions.size());
    line_column here;
    qsizetype at = 0;
    const char* data = page.data();
    for (const qsizetype target : positions) {
        // positions must ascend, since the scan never goes back: a smaller one gets the place of
        // its predecessor, and one past the end gets the page's end.
        const qsizetype end = std::clamp<qsizetype>(target, at, page.size());
        for (; at < end; ++at) {
            const char c = data[at];
            // A CR LF pair counts once: the CR adds neither line nor column and the LF breaks the
            // line. A lone CR breaks it too. On UTF-8 pages only a character's first byte moves
            // the column, so é adds 1, not 2.
            if (c == '\n' || (c == '\r' && (at + 1 == page.size() || data[at + 1] != '\n'))) {
                ++here.line;
                here.column = 1;
            } else if (c != '\r' && !(utf8 && (static_cast<unsigned char>(c) & 0xC0) == 0x80)) {
                ++here.column;
            }
        }
        out.push_back(here);
    }
    return out;
}

QByteArray words_at(QByteArrayView page, qsizetype position, bool utf8) {
    constexpr qsizetype most = 40;
    // position must lie within page, its end included, or the sliced call below is out of range.
    // The excerpt is at most 40 bytes and stops at a line break.
    qsizetype end = position;
    while (end < page.size() && end - position < most && page[end] != '\r' && page[end] != '\n') {
        ++end;
    }
    if (utf8) {
        while (end > position && end < page.size() &&
               (static_cast<unsigned char>(page[end]) & 0xC0) == 0x80) {
            --end;
        }
    }
    QByteArray words = page.sliced(position, end - position).toByteArray();
    words.replace('\t', ' ');
    return words;
}

}  // namespace tag_structure
