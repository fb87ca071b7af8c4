#include "editor/widget_colouring.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

namespace {

using sci = QsciScintillaBase;
using stretches = std::vector<std::pair<qsizetype, qsizetype>>;

// A stretch this far beyond the last known state, while the kept states are still being
// found, is styled from a guess instead of by a pass up to it.
constexpr qsizetype guessed_beyond = 256 * 1024;
// A request for styles outside a paint is answered in full up to this many bytes (a few
// milliseconds).
constexpr qsizetype largest_request = 1024 * 1024;

}  // namespace

widget_colouring::widget_colouring(QsciScintillaBase* widget)
    : QObject(widget), widget_(widget), colouring_([this](qsizetype position, qsizetype length) {
          return reinterpret_cast<const char*>(
              widget_->SendScintilla(sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(position),
                                     static_cast<long>(length)));
      }) {}

widget_colouring::~widget_colouring() {
    stop_worker();
}

void widget_colouring::set_on(bool on) {
    if (on == on_) return;
    on_ = on;
    styled_.clear();
    guessed_.clear();
}

void widget_colouring::stop_worker() {
    if (stop_) stop_->store(true);
    if (worker_.joinable()) worker_.join();
    stop_.reset();
}

void widget_colouring::text_replaced(const text_rope& text) {
    stop_worker();
    ++generation_;
    document_ = reinterpret_cast<void*>(widget_->SendScintilla(sci::SCI_GETDOCPOINTER));
    colouring_.clear();
    styled_.clear();
    guessed_.clear();
    changes_since_copy_.clear();
    found_ = false;
    if (text.size() < threaded_from) return;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    worker_ = std::thread([this, text, stop = stop_, generation = generation_] {
        QByteArray buffer;
        html_colouring finder([&](qsizetype position, qsizetype length) {
            buffer = text.mid(position, length);
            return buffer.constData();
        });
        std::vector<html_colouring::checkpoint> found =
            finder.find_checkpoints(text.size(), [&] { return stop->load(); });
        if (stop->load()) return;
        // The widget's thread takes them over; it has moved on to another text when the
        // generation differs.
        QMetaObject::invokeMethod(
            this,
            [this, generation, found = std::move(found)]() mutable {
                take_found(generation, std::move(found));
            },
            Qt::QueuedConnection);
    });
}

void widget_colouring::take_found(unsigned generation,
                                  std::vector<html_colouring::checkpoint> found) {
    if (generation != generation_) return;
    if (worker_.joinable()) worker_.join();
    colouring_.adopt(std::move(found));
    for (const change& c : changes_since_copy_)
        colouring_.changed(c.position, c.removed, c.inserted);
    changes_since_copy_.clear();
    found_ = true;
    // What was styled from a guess is styled again, from the states now known, when shown.
    for (const auto& [from, to] : guessed_) {
        auto kept = stretches();
        for (const auto& s : styled_) {
            if (s.second <= from || s.first >= to) {
                kept.push_back(s);
                continue;
            }
            if (s.first < from) kept.emplace_back(s.first, from);
            if (s.second > to) kept.emplace_back(to, s.second);
        }
        styled_ = std::move(kept);
    }
    const bool restyle = !guessed_.empty();
    guessed_.clear();
    if (restyle) widget_->viewport()->update();
}

void widget_colouring::text_changed(qsizetype position, qsizetype removed, qsizetype inserted) {
    colouring_.changed(position, removed, inserted);
    if (worker_.joinable() && !found_) changes_since_copy_.push_back({position, removed, inserted});
    // A byte's colour looks a few bytes ahead, and a change can change the colours after it
    // up to where the states agree again: those are styled again when shown.
    const qsizetype from = std::max<qsizetype>(0, position - html_colouring::look_ahead);
    forget_from(from, styled_);
    forget_from(from, guessed_);
}

void widget_colouring::forget_from(qsizetype position, stretches& set) {
    while (!set.empty() && set.back().first >= position) set.pop_back();
    if (!set.empty() && set.back().second > position) set.back().second = position;
}

void widget_colouring::mark_styled(qsizetype from, qsizetype to, stretches& set) {
    auto it = std::lower_bound(set.begin(), set.end(), std::make_pair(from, qsizetype(0)));
    if (it != set.begin() && std::prev(it)->second >= from) --it;
    qsizetype start = from, end = to;
    auto last = it;
    while (last != set.end() && last->first <= end) {
        start = std::min(start, last->first);
        end = std::max(end, last->second);
        ++last;
    }
    it = set.erase(it, last);
    set.insert(it, {start, end});
}

std::pair<qsizetype, qsizetype> widget_colouring::shown_range() const {
    const long first_row = widget_->SendScintilla(sci::SCI_GETFIRSTVISIBLELINE);
    const long rows = widget_->SendScintilla(sci::SCI_LINESONSCREEN) + 2;
    const long first =
        widget_->SendScintilla(sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(first_row));
    const long last = widget_->SendScintilla(sci::SCI_DOCLINEFROMVISIBLE,
                                             static_cast<unsigned long>(first_row + rows));
    const qsizetype from =
        widget_->SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
    const qsizetype to =
        widget_->SendScintilla(sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
    const qsizetype length = widget_->SendScintilla(sci::SCI_GETLENGTH);
    // The line end too.
    return {from, std::min(length, to + 2)};
}

void widget_colouring::before_paint() {
    if (!on_) return;
    if (reinterpret_cast<void*>(widget_->SendScintilla(sci::SCI_GETDOCPOINTER)) != document_) {
        // Not told: a document of its own (the widget's first) is shown.
        stop_worker();
        document_ = reinterpret_cast<void*>(widget_->SendScintilla(sci::SCI_GETDOCPOINTER));
        colouring_.clear();
        styled_.clear();
        guessed_.clear();
    }
    painting_ = true;
    // The widget asks for styles only past its end-styled position: set that back to the
    // first byte shown that is not styled yet.
    const auto [from, to] = shown_range();
    qsizetype at = from;
    for (const auto& [start, end] : styled_) {
        if (end <= at) continue;
        if (start > at) break;
        at = end;
    }
    if (at < to && at < widget_->SendScintilla(sci::SCI_GETENDSTYLED)) {
        widget_->SendScintilla(sci::SCI_STARTSTYLING, static_cast<unsigned long>(at), 0xffL);
    }
}

void widget_colouring::style_needed(qsizetype end) {
    const qsizetype styled_until = widget_->SendScintilla(sci::SCI_GETENDSTYLED);
    const long line =
        widget_->SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(styled_until));
    qsizetype from =
        widget_->SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    qsizetype to = end;
    if (on_) {
        // While the widget paints, and when it asks for much more (a caret key that goes to the
        // end of a large page asks for every byte up to the caret), only what is shown: the
        // rest is styled when it comes into view.
        if (painting_ || to - from > largest_request) {
            const auto shown = shown_range();
            from = std::max(from, shown.first);
            to = std::min(to, shown.second);
        }
        if (from < to) style(from, to);
    }
    widget_->SendScintilla(sci::SCI_STARTSTYLING, static_cast<unsigned long>(end), 0xffL);
}

void widget_colouring::style(qsizetype from, qsizetype to) {
    // Only the stretches not styled yet.
    qsizetype at = from;
    const stretches before = styled_;
    for (const auto& [start, end] : before) {
        if (end <= at) continue;
        if (start >= to) break;
        if (start > at) style_range(at, start);
        at = std::max(at, end);
    }
    if (at < to) style_range(at, to);
}

void widget_colouring::style_range(qsizetype from, qsizetype to) {
    const qsizetype length = widget_->SendScintilla(sci::SCI_GETLENGTH);
    to = std::min(to, length);
    if (from >= to) return;
    styles_.resize(size_t(to - from));
    const bool guess =
        worker_.joinable() && !found_ && from > colouring_.known_until() + guessed_beyond;
    if (guess) {
        // A line start, most likely in the text between tags.
        const html_colouring::state start;
        colouring_.colour_range(from, to, length, styles_.data(), &start);
        mark_styled(from, to, guessed_);
    } else {
        colouring_.colour_range(from, to, length, styles_.data());
    }
    widget_->SendScintilla(sci::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0xffL);
    widget_->SendScintilla(sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(to - from),
                           reinterpret_cast<const char*>(styles_.data()));
    mark_styled(from, to, styled_);
}
