/*
 * Answers questions about the tags and elements at a position of a page by running the HTML reader
 * from a saved state instead of from the page's start. A query copies a kept state, points its
 * reader at the page and at itself as the sink, and follows the open elements through the reader's
 * start and end events; the questions hang callbacks on it and set stop once they have their
 * answer. While a query reads, it hands its progress back to the index, so later questions can
 * start nearer. A new version of the page has to go through follow before it is asked about, as
 * kept states are matched to a page by position alone.
 */
#include "html/element_reading.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "html/reader/html_reader.h"

namespace element_reading {

namespace {

// Shared by all indexes and changed by set_spacing. It is both the least distance between kept
// states and the step a query asks of the reader at a time.
qsizetype state_spacing = 64 * 1024;

// What the reader made of the bytes in front of a kept state may depend on a few bytes behind
// it (the name of a character reference, "</script" and the byte after it): a state stays
// when those too are unchanged.
constexpr qsizetype look_ahead = 64;

// An open element with the reader's number for it. The number, not the name, tells it from others
// of the same name when its end is reported.
struct tracked {
    html::node_id id = 0;
    open_element element;
};

// Where a browser takes an element to end, at the event that ends it.
qsizetype element_end(const html::element_end_event& e, const open_element& element,
                      qsizetype page_size) {
    // The cause is the token that made the element end. It belongs to the element when it is the
    // element's own end tag; an implied end stops in front of it. In "<p>a<p>b" the second tag
    // starts at 4, so the first P runs from 0 to 4.
    switch (e.how) {
        case html::end_kind::end_tag:
            return qsizetype(e.cause.end);
        case html::end_kind::adoption:
            return e.cause_name == element.name ? qsizetype(e.cause.end) : qsizetype(e.cause.start);
        case html::end_kind::empty:
            return element.start_tag.end;
        case html::end_kind::end_of_page:
            return page_size;
        case html::end_kind::implied:
        case html::end_kind::removed:
            break;
    }
    return qsizetype(e.cause.start);
}

}  // namespace

// A place to resume from. The reader and the list of open elements belong to the same position and
// are copied together. The page and sink the reader was last given may be gone, so it has to be
// rebound before it reads again.
struct element_index::state {
    html::html_reader reader;
    std::vector<tracked> open;  // the elements open here, the outermost first
    qsizetype position() const { return qsizetype(reader.position()); }
};

// One question: reads on from a kept state, following the open elements and telling what
// happens to them.
class element_index::query : public html::html_sink {
  public:
    // What the question wants to hear of.
    std::function<void(const html::element_start_event&, const tracked&)> started;
    std::function<void(const html::element_end_event&, const tracked&)> ended;
    std::function<void(html::byte_range, bool comment)> read_text;  // text or a comment
    // Looked at between steps of the reader, not inside one: events up to the end of the current
    // step still arrive after it is set. The callbacks therefore check for themselves whether the
    // answer is already there.
    bool stop = false;  // the question has its answer: read no farther

    query(element_index& index, QByteArrayView page, const state& from)
        : index_(index), page_(page.data(), size_t(page.size())), state_(from) {
        // state_ is a copy, so the kept state stays as it was while this query reads on. From here
        // the reader reports to this object.
        state_.reader.rebind(page_, *this);
    }

    qsizetype position() const { return state_.position(); }
    const std::vector<tracked>& open() const { return state_.open; }
    bool at_end() const { return at_end_; }
    qsizetype read_bytes() const { return read_; }

    // Reads until the first token boundary at or past position, or the budget's end; false when
    // the budget gave out first.
    bool read_until(qsizetype position, qsizetype budget) {
        // At the page's end the reader still has the end itself to read (what is left open).
        const bool to_end = position >= qsizetype(page_.size());
        while (!stop && !at_end_ && (to_end || state_.position() < position)) {
            // Steps of one spacing give keep the chance to store a state that often. On the way to
            // the page's end the last step has no limit, which lets the reader go beyond the last
            // byte and report the elements left open.
            qsizetype step = to_end ? std::numeric_limits<qsizetype>::max()
                                    : std::min(position, state_.position() + spacing());
            if (to_end && state_.position() + spacing() < qsizetype(page_.size()))
                step = state_.position() + spacing();
            // read_ counts over the query's whole life, so a budget covers all calls on it
            // together. With a budget of 100 and 30 bytes read, the step aims at most 70 bytes on.
            if (budget != unlimited) {
                if (read_ >= budget) return false;
                step = std::min(step, state_.position() + std::max<qsizetype>(1, budget - read_));
            }
            const qsizetype before = state_.position();
            at_end_ = state_.reader.read_until(step);
            read_ += state_.position() - before;
            index_.keep(state_, qsizetype(page_.size()));
            // With no limit on the step and no byte passed, another turn would bring the same;
            // without this the loop would not end.
            if (!at_end_ && state_.position() == before &&
                step == std::numeric_limits<qsizetype>::max())
                at_end_ = true;  // nothing more to read
        }
        return true;
    }

    // Goes on from a kept state farther on, instead of reading up to it.
    void jump_to(const state& later) {
        // Going back would report events a second time. read_ is left alone, so the bytes jumped
        // over cost no budget.
        if (later.position() <= state_.position()) return;
        state_.reader = later.reader;
        state_.open = later.open;
        state_.reader.rebind(page_, *this);
    }

    void element_start(const html::element_start_event& e) override {
        tracked element;
        element.id = e.id;
        element.element.name = std::string(e.name);
        element.element.written = e.origin == html::element_origin::written;
        // An element without a tag in the page gets an empty range at the start of the token that
        // made it.
        element.element.start_tag = element.element.written
                                        ? range{qsizetype(e.range.start), qsizetype(e.range.end)}
                                        : range{qsizetype(e.cause.start), qsizetype(e.cause.start)};
        state_.open.push_back(element);
        if (started) started(e, state_.open.back());
    }

    void element_end(const html::element_end_event& e) override {
        // Looked for by number from the innermost outwards, since the element that ends need not
        // be the last one opened.
        const auto found = std::find_if(state_.open.rbegin(), state_.open.rend(),
                                        [&](const tracked& t) { return t.id == e.id; });
        if (found == state_.open.rend()) return;
        // A copy, because the entry is erased before ended is called; inside that callback open()
        // no longer holds the element.
        const tracked element = *found;
        // next(found).base() is the forward iterator to the element itself; found.base() would
        // point one behind it.
        state_.open.erase(std::next(found).base());
        if (ended) ended(e, element);
    }

    void text(html::place, std::string_view, html::byte_range range, bool) override {
        if (read_text) read_text(range, false);
    }
    void comment(html::place, std::string_view, html::byte_range range) override {
        if (read_text) read_text(range, true);
    }

  private:
    element_index& index_;
    std::string_view page_;
    state state_;
    bool at_end_ = false;
    qsizetype read_ = 0;
};

element_index::element_index() {
    // The page's start: a reader that has read nothing, its page and sink given at each use.
    static html::html_sink nothing;
    // The state at 0 that follow and adopt leave in place: back() and state_before count on there
    // being one. Its empty page and sink serve until a query rebinds the reader.
    states_.push_back(
        std::make_unique<state>(state{html::html_reader(std::string_view(), nothing), {}}));
}

element_index::~element_index() = default;

void element_index::follow(const text_rope& text) {
    if (text.same_version(text_)) return;
    // Bytes alike further on do not help, as the reader's state depends on all that came before.
    // With the first 200000 bytes in common, a state at 199950 goes, since 199950 + 64 is past
    // them, and one at 199900 stays.
    const qsizetype kept = text_rope::common(text_, text).prefix;
    while (states_.size() > 1 && states_.back()->position() + look_ahead > kept) states_.pop_back();
    text_ = text;
}

qsizetype element_index::reach() const {
    return states_.back()->position();
}

void element_index::read_through(QByteArrayView page, const std::function<bool()>& stopped) {
    query reading(*this, page, *states_.back());
    while (!stopped()) {
        // The budget grows by 16 spacings each turn, 1 MB by default, so that is how often stopped
        // is asked. The states kept before a stop remain.
        if (reading.read_until(page.size(), reading.read_bytes() + 16 * spacing())) return;
    }
}

void element_index::adopt(element_index& read) {
    // Within one version no state has to go, which the largest number expresses; else the rule of
    // follow is applied to the other index's states.
    const qsizetype same = read.text_.same_version(text_)
                               ? std::numeric_limits<qsizetype>::max()
                               : text_rope::common(read.text_, text_).prefix;
    while (read.states_.size() > 1 && read.states_.back()->position() + look_ahead > same) {
        read.states_.pop_back();
    }
    // No gain in reach leaves this index as it is, though read may have lost its states past the
    // common bytes by now.
    if (read.states_.back()->position() <= reach()) return;
    // States of one reading only: the elements they follow are numbered alike.
    states_ = std::move(read.states_);
    // The move took the other index's states, so it gets a start state again and can still answer
    // questions.
    read.states_.clear();
    read.states_.push_back(std::make_unique<state>(*states_.front()));
}

const element_index::state& element_index::state_before(qsizetype position) const {
    // Finds the first state past position and takes the one before it. That one exists because the
    // first state is at 0 and the callers rule out negative positions. With states at 0, 70000 and
    // 140000, position 70000 gets the second and 69999 the first.
    auto after = std::upper_bound(
        states_.begin(), states_.end(), position,
        [](qsizetype at, const std::unique_ptr<state>& s) { return at < s->position(); });
    return **(after - 1);
}

void element_index::keep(const state& reached, qsizetype page_size) {
    // This also covers open_at, which reads a page cut off at its position: a state close to the
    // cut would rest on bytes whose continuation the reader did not see.
    if (reached.position() + look_ahead > page_size) return;  // the end may still grow
    // A query may reread a stretch that already has states. Taking those at least one spacing past
    // the last keeps states_ sorted and without doubles.
    if (reached.position() < states_.back()->position() + spacing()) return;
    states_.push_back(std::make_unique<state>(reached));
}

qsizetype element_index::spacing() {
    return state_spacing;
}

void element_index::set_spacing(qsizetype bytes) {
    // With 0 the steps of read_until would not move forward.
    state_spacing = std::max<qsizetype>(1, bytes);
}

// Works in two legs: it reads past position to find the tag there and, if that is a start tag,
// goes on until its element ends. An end tag is settled in the first leg, since the element it
// ends is already in the list of open ones, with its start tag.
element_index::pair_result element_index::tag_pair_at(QByteArrayView page, qsizetype position,
                                                      qsizetype budget) {
    pair_result answer;
    if (position < 0 || position >= page.size()) return answer;
    query reading(*this, page, state_before(position));
    html::node_id wanted = 0;  // the element whose end tag is the partner
    bool done = false;
    reading.started = [&](const html::element_start_event& e, const tracked& element) {
        if (wanted != 0 || done || !element.element.written) return;
        if (e.range.start <= position && position < e.range.end) {
            answer.tag = element.element.start_tag;
            wanted = e.id;
        }
    };
    reading.ended = [&](const html::element_end_event& e, const tracked& element) {
        if (done) return;
        // The end of the wanted element settles the question whatever caused it. Without an end
        // tag of its own, the answer has its tag filled in but the result stays none.
        if (wanted == e.id) {
            done = reading.stop = true;
            if (e.how == html::end_kind::end_tag ||
                (e.how == html::end_kind::adoption && e.cause_name == element.element.name)) {
                answer.result = outcome::found;
                answer.partner = {qsizetype(e.cause.start), qsizetype(e.cause.end)};
            }
            return;
        }
        // An end tag at position: the element it ends by name is its partner.
        if (wanted == 0 && e.cause_kind == html::token_kind::end_tag && e.cause.start <= position &&
            position < e.cause.end && e.cause_name == element.element.name &&
            (e.how == html::end_kind::end_tag || e.how == html::end_kind::adoption)) {
            done = reading.stop = true;
            answer.tag = {qsizetype(e.cause.start), qsizetype(e.cause.end)};
            // An element the reader made without a tag leaves the end tag with no partner to show.
            if (element.element.written) {
                answer.result = outcome::found;
                answer.partner = element.element.start_tag;
            }
        }
    };
    // The reader stops at a token boundary at or past the byte asked for; with position + 1 the
    // token that holds position has been read whole.
    if (!reading.read_until(position + 1, budget)) {
        answer.result = outcome::gave_up;
        return answer;
    }
    if (done || wanted == 0) return answer;
    // The start tag's element may end far on: from the farthest kept state where it is open.
    const auto holds = [&](const std::unique_ptr<state>& s) {
        return std::any_of(s->open.begin(), s->open.end(),
                           [&](const tracked& t) { return t.id == wanted; });
    };
    // An element still open in a later state has not ended before it, so the bytes up to there can
    // be passed over. If no later state holds it, its end lies before the next one and the reading
    // goes on from where it is.
    for (auto s = states_.rbegin(); s != states_.rend() && (*s)->position() > reading.position();
         ++s) {
        if (holds(*s)) {
            reading.jump_to(**s);
            break;
        }
    }
    // The bytes of the first leg still count towards the budget here.
    while (!done && !reading.at_end()) {
        if (!reading.read_until(page.size(), budget)) {
            answer.result = outcome::gave_up;
            return answer;
        }
    }
    return answer;
}

// Waits for elements to end: an inner element ends before those around it, so the first that fits
// is the smallest. Elements that began before the kept state are in its list with their start
// tags.
element_index::element_result element_index::element_around(QByteArrayView page, range selection,
                                                            qsizetype budget) {
    element_result answer;
    const qsizetype from = std::clamp<qsizetype>(selection.start, 0, page.size());
    const qsizetype to = std::clamp<qsizetype>(selection.end, from, page.size());
    query reading(*this, page, state_before(from));
    bool done = false;
    const auto consider = [&](qsizetype start, qsizetype end) {
        // The element has to cover the selection and be larger. In "<b>ab</b>" it runs from 0 to
        // 9: a selection of 3 to 5 gets it, while one of 0 to 9 waits for the element around it.
        if (done || start > from || end < to || (start == from && end == to)) return;
        done = reading.stop = true;
        answer.result = outcome::found;
        answer.element = {start, end};
    };
    reading.ended = [&](const html::element_end_event& e, const tracked& element) {
        if (!element.element.written) return;
        consider(element.element.start_tag.start, element_end(e, element.element, page.size()));
    };
    while (!done && !reading.at_end()) {
        if (!reading.read_until(page.size(), budget)) {
            if (!done) answer.result = outcome::gave_up;
            return answer;
        }
    }
    return answer;
}

element_index::token element_index::token_at(QByteArrayView page, qsizetype position,
                                             qsizetype budget) {
    token found;
    if (position < 0 || position >= page.size()) return found;
    query reading(*this, page, state_before(position));
    const auto holds = [position](html::byte_range bytes) {
        return bytes.start <= position && position < bytes.end;
    };
    reading.started = [&](const html::element_start_event& e, const tracked&) {
        // A start tag can also make elements the page did not write; the written one carries the
        // tag's own range and attributes. The check of found.what keeps events that come after the
        // answer from overwriting it.
        if (found.what != token::kind::none || e.origin != html::element_origin::written ||
            !holds(e.range))
            return;
        found.what = token::kind::start_tag;
        found.bytes = {qsizetype(e.range.start), qsizetype(e.range.end)};
        found.name = std::string(e.name);
        for (size_t i = 0; i < e.attribute_count; ++i) {
            const html::token_attribute& a = e.attributes[i];
            found.attributes.push_back(
                {a.name,
                 {qsizetype(a.name_range.start), qsizetype(a.name_range.end)},
                 {qsizetype(a.value_range.start), qsizetype(a.value_range.end)}});
        }
        reading.stop = true;
    };
    reading.ended = [&](const html::element_end_event& e, const tracked& element) {
        // One end tag can end several elements; the one it names stands for the tag. If it ends
        // none of that name, the kind stays none.
        if (found.what != token::kind::none || e.cause_kind != html::token_kind::end_tag ||
            !holds(e.cause) || e.cause_name != element.element.name)
            return;
        found.what = token::kind::end_tag;
        found.bytes = {qsizetype(e.cause.start), qsizetype(e.cause.end)};
        found.name = element.element.name;
        reading.stop = true;
    };
    reading.read_text = [&](html::byte_range bytes, bool comment) {
        if (found.what != token::kind::none || !holds(bytes)) return;
        found.what = comment ? token::kind::comment : token::kind::text;
        found.bytes = {qsizetype(bytes.start), qsizetype(bytes.end)};
        // The text is reported while the element around it is still open, so the last in the list
        // is the one it stands in.
        if (!comment && !reading.open().empty()) {
            static constexpr std::string_view raw[] = {
                "script", "style",   "title",    "textarea", "xmp",
                "iframe", "noembed", "noframes", "noscript", "plaintext"};
            const std::string& inner = reading.open().back().element.name;
            found.in_raw_text = std::find(std::begin(raw), std::end(raw), inner) != std::end(raw);
        }
        reading.stop = true;
    };
    if (!reading.read_until(position + 1, budget)) return {};
    return found;
}

std::vector<open_element> element_index::open_at(QByteArrayView page, qsizetype position,
                                                 qsizetype budget) {
    position = std::clamp<qsizetype>(position, 0, page.size());
    // The page as if it ended at position: what is left open at that end is what is open there
    // (a text running on past position would otherwise be read on with it).
    query reading(*this, page.first(position), state_before(position));
    std::vector<open_element> left_open;
    // The end of the cut page closes what is still open, and each close takes the element off the
    // query's list, so they are gathered here. They come from the innermost outwards and are
    // turned round when added to the answer.
    reading.ended = [&](const html::element_end_event& e, const tracked& element) {
        if (e.how == html::end_kind::end_of_page) left_open.push_back(element.element);
    };
    if (!reading.read_until(position, budget)) return {};
    std::vector<open_element> open;
    for (const tracked& element : reading.open()) open.push_back(element.element);
    open.insert(open.end(), left_open.rbegin(), left_open.rend());
    return open;
}

}  // namespace element_reading
