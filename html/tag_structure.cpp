#include "html/tag_structure.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace tag_structure {
namespace {

qsizetype point_spacing = 64 * 1024;

// Reads tags forward from the index's points, window by window, within a budget of bytes, and
// leaves the points it passes in the index.
class walker {
  public:
    walker(tag_index& index, qsizetype budget) : index_(index), budget_(budget) {}

    enum class end { stopped, page_end, budget };

    // Visits the tags that start at or after from, in order, until visit returns false or,
    // when limit >= 0, every tag that starts before limit has been read.
    end forward(qsizetype from, const std::function<bool(const tag&)>& visit,
                qsizetype limit = -1) {
        return scan(
            index_.point_before(from), [&](const tag& t) { return t.start < from || visit(t); },
            limit);
    }

    // Visits the tags that start before before, last first, until visit returns false.
    end backward(qsizetype before, const std::function<bool(const tag&)>& visit) {
        // The points first reach as far as before.
        if (index_.reach() < before) {
            const end reached = scan(
                index_.point_before(before), [&](const tag& t) { return t.start < before; },
                before);
            if (reached == end::budget) return end::budget;
        }
        const std::vector<scan_point>& points = index_.points();
        auto k =
            std::upper_bound(points.begin(), points.end(), before - 1,
                             [](qsizetype at, const scan_point& p) { return at < p.position; }) -
            points.begin() - 1;
        qsizetype high = before;
        std::vector<tag> chunk;
        for (; k >= 0; --k) {
            chunk.clear();
            const scan_point from = index_.points()[size_t(k)];
            const end read = scan(
                from,
                [&](const tag& t) {
                    if (t.start >= high) return false;
                    chunk.push_back(t);
                    return true;
                },
                high);
            if (read == end::budget) return end::budget;
            for (auto t = chunk.rbegin(); t != chunk.rend(); ++t) {
                if (!visit(*t)) return end::stopped;
            }
            high = from.position;
        }
        return end::page_end;
    }

  private:
    // Reads from point on until visit returns false, the page ends or, when limit >= 0, a
    // window ends at or behind limit.
    template <typename Visit>
    end scan(scan_point point, Visit visit, qsizetype limit = -1) {
        const text_rope& text = index_.text();
        const qsizetype size = text.size();
        qsizetype window = point_spacing;
        tag t;
        for (;;) {
            qsizetype length = std::min(window, size - point.position);
            // Up to a limit, a little more than the bytes in front of it.
            if (limit >= 0)
                length = std::min(length, std::max<qsizetype>(limit - point.position, 0) + 4096);
            if (budget_ != unlimited) {
                if (budget_ <= 0 && length > 0) return end::budget;
                length = std::min(length, budget_);
                budget_ -= length;
            }
            const QByteArray bytes = text.mid(point.position, length);
            const bool reaches_end = point.position + length == size;
            tag_scanner scanner(bytes, point, reaches_end);
            for (;;) {
                const tag_scanner::step step = scanner.next(t);
                if (step == tag_scanner::step::window_end) break;
                if (step == tag_scanner::step::unterminated) return end::page_end;
                if (!visit(t)) return end::stopped;
            }
            if (reaches_end) return end::page_end;
            const scan_point reached = scanner.point();
            if (reached.position == point.position) {
                window *= 2;  // a token larger than the window
                continue;
            }
            window = point_spacing;
            index_.note(reached);
            point = reached;
            if (limit >= 0 && point.position >= limit) return end::stopped;
        }
    }

    tag_index& index_;
    qsizetype budget_;
};

}  // namespace

tag_index::tag_index(const text_rope& text) : text_(text), points_{scan_point{}} {}

void tag_index::follow(const text_rope& text) {
    if (text.same_version(text_)) return;
    // What the scan made of the bytes in front of a point may depend on a few bytes behind it
    // (whether a "<" begins a tag, whether "</scrip" ends a script: at most nine bytes); a
    // point stays when those too are unchanged.
    constexpr qsizetype lookahead = 16;
    const qsizetype kept = text_rope::common(text_, text).prefix;
    while (points_.size() > 1 && points_.back().position + lookahead > kept) points_.pop_back();
    text_ = text;
}

scan_point tag_index::point_before(qsizetype position) const {
    auto after =
        std::upper_bound(points_.begin(), points_.end(), position,
                         [](qsizetype at, const scan_point& p) { return at < p.position; });
    return *(after - 1);
}

void tag_index::note(const scan_point& point) {
    if (point.position >= points_.back().position + point_spacing / 2) points_.push_back(point);
}

qsizetype tag_index::spacing() {
    return point_spacing;
}

void tag_index::set_spacing(qsizetype bytes) {
    point_spacing = std::max<qsizetype>(bytes, 8);
}

pair_result tag_pair_at(tag_index& index, qsizetype position, qsizetype budget) {
    pair_result gave_up;
    gave_up.result = outcome::gave_up;
    walker walk(index, budget);
    pair_result result;
    tag here;
    bool in_tag = false;
    const walker::end found =
        walk.forward(index.point_before(position).position, [&](const tag& t) {
            if (t.start > position) return false;
            if (position < t.end) {
                here = t;
                in_tag = true;
                return false;
            }
            return true;
        });
    if (found == walker::end::budget) return gave_up;
    if (!in_tag) return {};
    result.tag = {here.start, here.end};
    if (!here.pairs()) return result;
    // Tags of the same name nested inside are counted, on the way out from here.
    int depth = 0;
    const auto partner = [&](const tag& t) {
        if (!t.pairs() || t.name != here.name) return true;
        if (t.kind == here.kind) {
            ++depth;
            return true;
        }
        if (depth > 0) {
            --depth;
            return true;
        }
        result.partner = {t.start, t.end};
        result.result = outcome::found;
        return false;
    };
    const walker::end end = here.kind == tag_kind::start ? walk.forward(here.end, partner)
                                                         : walk.backward(here.start, partner);
    if (end == walker::end::budget) return gave_up;
    return result;
}

pair_result tag_pair_at(const QByteArray& page, qsizetype position) {
    tag_index index{text_rope(page)};
    return tag_pair_at(index, position);
}

element_result element_around(tag_index& index, range selection, qsizetype budget) {
    element_result gave_up;
    gave_up.result = outcome::gave_up;
    walker walk(index, budget);
    // The tags that start before split lie on the left of the selection, the others on its
    // right; an end tag that holds the selection's start is on the right.
    qsizetype split = selection.start + 1;
    const walker::end first = walk.forward(
        index.point_before(selection.start).position,
        [&](const tag& t) {
            if (t.start > selection.start) return false;
            if (selection.start < t.end && t.kind == tag_kind::end) split = t.start;
            return true;
        },
        selection.start + 1);
    if (first == walker::end::budget) return gave_up;

    // On the right, the end tags that close nothing on the right, by name, in order: the
    // n-th of a name closes the n-th start tag of that name on the left that nothing on the
    // left closes, counted outward.
    std::unordered_map<std::string, int> open_right;
    std::unordered_map<std::string, std::vector<range>> closing;
    bool right_done = false;
    qsizetype right_from = split;
    const auto closer = [&](const std::string& name, size_t n, range& out) -> outcome {
        for (;;) {
            const std::vector<range>& ends = closing[name];
            if (ends.size() > n) {
                out = ends[n];
                return outcome::found;
            }
            if (right_done) return outcome::none;
            // Read on until the next end tag that closes nothing on the right, and a stretch
            // of bytes more, so that the reads do not start again from a point each time.
            bool added = false;
            const qsizetype read_from = right_from;
            const walker::end read = walk.forward(right_from, [&](const tag& t) {
                right_from = t.end;
                if (!t.pairs()) return true;
                int& open = open_right[t.name];
                if (t.kind == tag_kind::start) {
                    ++open;
                } else if (open > 0) {
                    --open;
                } else {
                    closing[t.name].push_back({t.start, t.end});
                    added = true;
                }
                return !added || t.end - read_from < point_spacing;
            });
            if (read == walker::end::budget) return outcome::gave_up;
            if (read == walker::end::page_end) right_done = true;
        }
    };

    std::unordered_map<std::string, int> closed_left;  // end tags on the left not yet paired
    std::unordered_map<std::string, size_t> outward;   // start tags met that nothing closes
    element_result result;
    const walker::end left = walk.backward(split, [&](const tag& t) {
        if (!t.pairs()) return true;
        if (t.kind == tag_kind::end) {
            ++closed_left[t.name];
            return true;
        }
        int& closed = closed_left[t.name];
        if (closed > 0) {
            --closed;
            return true;
        }
        range end_tag;
        const outcome paired = closer(t.name, outward[t.name]++, end_tag);
        if (paired == outcome::gave_up) {
            result = gave_up;
            return false;
        }
        if (paired == outcome::none || end_tag.end < selection.end) return true;
        const range element{t.start, end_tag.end};
        if (element == selection) return true;
        result = {outcome::found, element};
        return false;
    });
    if (left == walker::end::budget) return gave_up;
    return result;
}

element_result element_around(const QByteArray& page, range selection) {
    tag_index index{text_rope(page)};
    return element_around(index, selection);
}

}  // namespace tag_structure
