#include "html/tag_check.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

#include "html/tag_scanner.h"

namespace tag_structure {
namespace {

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether a start tag of name new_start ends the open element open without its end tag, as
// HTML allows.
bool ends_open_element(std::string_view open, std::string_view new_start) {
    if (open == "p") {
        return one_of(
            new_start,
            {"address", "article", "aside", "blockquote", "details",    "dialog", "div",
             "dl",      "dd",      "dt",    "fieldset",   "figcaption", "figure", "footer",
             "form",    "h1",      "h2",    "h3",         "h4",         "h5",     "h6",
             "header",  "hgroup",  "hr",    "li",         "main",       "menu",   "nav",
             "ol",      "p",       "pre",   "section",    "table",      "ul"});
    }
    if (open == "li") return new_start == "li";
    if (open == "dt" || open == "dd") return one_of(new_start, {"dt", "dd"});
    if (open == "option") return one_of(new_start, {"option", "optgroup"});
    if (open == "optgroup") return new_start == "optgroup";
    if (open == "rt" || open == "rp") return one_of(new_start, {"rt", "rp"});
    if (open == "tr") return one_of(new_start, {"tr", "tbody", "thead", "tfoot"});
    if (open == "td" || open == "th") {
        return one_of(new_start, {"td", "th", "tr", "tbody", "thead", "tfoot"});
    }
    if (open == "thead" || open == "tbody" || open == "tfoot") {
        return one_of(new_start, {"tbody", "thead", "tfoot"});
    }
    if (open == "colgroup") {
        return one_of(new_start, {"colgroup", "caption", "thead", "tbody", "tfoot", "tr"});
    }
    if (open == "head") return new_start == "body";
    return false;
}

struct open_element {
    int name;  // an interned name
    qsizetype position;
};

// A name's element left open inside another one that an end tag has closed: a later end tag
// of its name makes a crossing; at the page's end it is an element never closed.
struct left_open {
    qsizetype position;
    qsizetype crossed_at;  // the end tag that closed the element around it
    int crossed_name;
};

class checker {
  public:
    void take(const tag& t) {
        const int name = intern(t.name);
        if (t.kind == tag_kind::end) {
            end_tag(t, name);
            return;
        }
        while (!stack_.empty() && ends_open_element(names_[stack_.back().name], t.name)) pop();
        if (t.kind != tag_kind::start) return;
        stack_.push_back({name, t.start});
        ++on_stack_[name];
    }

    std::vector<finding> finish() {
        while (!stack_.empty()) {
            const open_element e = stack_.back();
            if (!closes_by_itself(names_[e.name])) add(problem::never_closed, e.position, e.name);
            pop();
        }
        for (size_t name = 0; name < pending_.size(); ++name) {
            for (const left_open& l : pending_[name]) {
                add(problem::never_closed, l.position, int(name));
            }
        }
        std::stable_sort(found_.begin(), found_.end(), [](const finding& a, const finding& b) {
            return a.position < b.position;
        });
        return std::move(found_);
    }

    void unterminated(const tag& t) { add(problem::unterminated, t.start, intern(t.name)); }

  private:
    int intern(const std::string& name) {
        const auto [at, added] = ids_.try_emplace(name, int(names_.size()));
        if (added) {
            names_.push_back(name);
            on_stack_.push_back(0);
            pending_.emplace_back();
        }
        return at->second;
    }

    void pop() {
        --on_stack_[stack_.back().name];
        stack_.pop_back();
    }

    void end_tag(const tag& t, int name) {
        if (on_stack_[name] == 0) {
            std::vector<left_open>& crossed = pending_[name];
            if (crossed.empty()) {
                add(problem::end_without_start, t.start, name);
                return;
            }
            const left_open l = crossed.back();
            crossed.pop_back();
            found_.push_back({problem::crossing, l.crossed_at, names_[l.crossed_name], t.name});
            return;
        }
        while (stack_.back().name != name) {
            const open_element inner = stack_.back();
            if (!closes_by_itself(names_[inner.name])) {
                pending_[inner.name].push_back({inner.position, t.start, name});
            }
            pop();
        }
        pop();
    }

    void add(problem kind, qsizetype position, int name) {
        found_.push_back({kind, position, names_[name], {}});
    }

    std::unordered_map<std::string, int> ids_;
    std::vector<std::string> names_;
    std::vector<int> on_stack_;
    std::vector<std::vector<left_open>> pending_;
    std::vector<open_element> stack_;
    std::vector<finding> found_;
};

}  // namespace

bool closes_by_itself(std::string_view name) {
    return one_of(name, {"p", "li", "dt", "dd", "option", "optgroup", "rt", "rp", "tr", "td", "th",
                         "thead", "tbody", "tfoot", "colgroup", "html", "head", "body"});
}

std::vector<finding> check_tags(QByteArrayView page, check_progress* progress) {
    checker check;
    tag_scanner scanner(page, {}, true);
    tag t;
    for (qsizetype count = 1;; ++count) {
        const tag_scanner::step step = scanner.next(t);
        if (step == tag_scanner::step::window_end) break;
        if (step == tag_scanner::step::unterminated) {
            check.unterminated(t);
            break;
        }
        check.take(t);
        if (progress && count % 4096 == 0) {
            progress->done.store(t.end, std::memory_order_relaxed);
            if (progress->cancel.load(std::memory_order_relaxed)) return {};
        }
    }
    if (progress) progress->done.store(page.size(), std::memory_order_relaxed);
    return check.finish();
}

std::vector<line_column> lines_and_columns(QByteArrayView page,
                                           const std::vector<qsizetype>& positions, bool utf8) {
    std::vector<line_column> out;
    out.reserve(positions.size());
    line_column here;
    qsizetype at = 0;
    const char* data = page.data();
    for (const qsizetype target : positions) {
        const qsizetype end = std::clamp<qsizetype>(target, at, page.size());
        for (; at < end; ++at) {
            const char c = data[at];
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
