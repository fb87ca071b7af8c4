#include "text/text_rope.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

// A chunk is a window on an implicitly shared byte array: splitting a chunk or building a
// rope from an array copies no byte.
struct text_rope::node {
    node_ptr left;
    node_ptr right;
    QByteArray base;   // the array the chunk lies in
    qsizetype offset;  // where the chunk starts in base
    qsizetype length;  // bytes in the chunk; never 0
    qsizetype size;    // bytes in the whole subtree
    quint32 priority;  // heap order: a parent's priority is at least its children's

    const char* chunk() const { return base.constData() + offset; }
};

namespace {

using node = text_rope::node;
using node_ptr = std::shared_ptr<const node>;

// Typed text is merged into the chunk in front of it while that stays this small, so that a
// keystroke copies little.
constexpr qsizetype chunk_size = 4096;
// A rope made from an array is cut into windows this large: they copy nothing, and fewer of
// them make a shallower tree that is quicker to build and to free.
constexpr qsizetype window_size = 64 * 1024;

quint32 next_priority() {
    static std::mt19937 generator(0x5eed);
    return generator();
}

qsizetype size_of(const node_ptr& n) {
    return n ? n->size : 0;
}

node_ptr make(node_ptr left, const QByteArray& base, qsizetype offset, qsizetype length,
              node_ptr right, quint32 priority) {
    const qsizetype size = size_of(left) + length + size_of(right);
    return std::make_shared<const node>(
        node{std::move(left), std::move(right), base, offset, length, size, priority});
}

node_ptr with_children(const node_ptr& n, node_ptr left, node_ptr right) {
    return make(std::move(left), n->base, n->offset, n->length, std::move(right), n->priority);
}

node_ptr merge(const node_ptr& a, const node_ptr& b) {
    if (!a) return b;
    if (!b) return a;
    if (a->priority >= b->priority) return with_children(a, a->left, merge(a->right, b));
    return with_children(b, merge(a, b->left), b->right);
}

// The bytes before position and the bytes from position on.
std::pair<node_ptr, node_ptr> split(const node_ptr& n, qsizetype position) {
    if (!n) return {};
    const qsizetype left_size = size_of(n->left);
    const qsizetype chunk_end = left_size + n->length;
    if (position <= left_size) {
        auto [before, after] = split(n->left, position);
        return {before, with_children(n, after, n->right)};
    }
    if (position >= chunk_end) {
        auto [before, after] = split(n->right, position - chunk_end);
        return {with_children(n, n->left, before), after};
    }
    const qsizetype inside = position - left_size;
    return {make(n->left, n->base, n->offset, inside, nullptr, n->priority),
            make(nullptr, n->base, n->offset + inside, n->length - inside, n->right, n->priority)};
}

// A rope of windows on bytes in order, built as a treap in one pass.
node_ptr build(const QByteArray& bytes) {
    struct pending {
        qsizetype offset;
        qsizetype length;
        quint32 priority;
        node_ptr left;
    };
    // The right spine of the tree built so far, as mutable records turned into nodes at the end.
    std::vector<pending> spine;
    const auto fold = [&bytes](std::vector<pending>& stack, size_t down_to, node_ptr right) {
        while (stack.size() > down_to) {
            pending top = std::move(stack.back());
            stack.pop_back();
            right = make(std::move(top.left), bytes, top.offset, top.length, std::move(right),
                         top.priority);
        }
        return right;
    };
    for (qsizetype start = 0; start < bytes.size(); start += window_size) {
        pending item{start, std::min(window_size, bytes.size() - start), next_priority(), nullptr};
        size_t keep = spine.size();
        while (keep > 0 && spine[keep - 1].priority < item.priority) --keep;
        item.left = fold(spine, keep, nullptr);
        spine.push_back(std::move(item));
    }
    return fold(spine, 0, nullptr);
}

void append_to(const node_ptr& n, QByteArray& out) {
    // In-order walk without recursion on the (possibly long) right spine.
    std::vector<const node*> stack;
    const node* current = n.get();
    while (current || !stack.empty()) {
        while (current) {
            stack.push_back(current);
            current = current->left.get();
        }
        current = stack.back();
        stack.pop_back();
        out.append(current->chunk(), current->length);
        current = current->right.get();
    }
}

// The last chunk of a rope, split off: (the rest, the chunk's node).
std::pair<node_ptr, node_ptr> pop_last(const node_ptr& n) {
    if (!n) return {};
    if (!n->right) return {n->left, n};
    auto [rest, last] = pop_last(n->right);
    return {with_children(n, n->left, rest), last};
}

// A byte array the rope may keep a reference to: one that owns its bytes.
QByteArray owned(const QByteArray& bytes) {
    QByteArray shared = bytes;
    if (shared.isEmpty() || shared.data_ptr().isMutable()) return shared;
    return QByteArray(bytes.constData(), bytes.size());  // fromRawData: bytes it does not own
}

}  // namespace

text_rope::text_rope(const QByteArray& bytes) : whole_(owned(bytes)) {
    root_ = build(whole_);
}

qsizetype text_rope::size() const {
    return size_of(root_);
}

text_rope text_rope::replaced(qsizetype position, qsizetype length,
                              const QByteArray& inserted) const {
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    auto [before, rest] = split(root_, position);
    node_ptr after = split(rest, length).second;
    if (inserted.isEmpty()) return text_rope(merge(before, after));
    QByteArray middle = owned(inserted);
    // Typing adds one byte at a time: fold small pieces into the chunk in front of them.
    if (inserted.size() < chunk_size) {
        auto [rest_before, last] = pop_last(before);
        if (last && last->length + inserted.size() <= chunk_size) {
            before = rest_before;
            middle = QByteArray(last->chunk(), last->length) + inserted;
        }
    }
    if (middle.size() > window_size) return text_rope(merge(merge(before, build(middle)), after));
    return text_rope(merge(
        merge(before, make(nullptr, middle, 0, middle.size(), nullptr, next_priority())), after));
}

QByteArray text_rope::mid(qsizetype position, qsizetype length) const {
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    if (!whole_.isNull()) return whole_.mid(position, length);
    const node_ptr middle = split(split(root_, position).second, length).first;
    QByteArray out;
    out.reserve(length);
    append_to(middle, out);
    return out;
}

QByteArray text_rope::bytes() const {
    if (!whole_.isNull()) return whole_;
    QByteArray out;
    out.reserve(size());
    append_to(root_, out);
    return out;
}

bool operator==(const text_rope& a, const QByteArray& b) {
    return a.size() == b.size() && a.bytes() == b;
}

bool operator==(const text_rope& a, const text_rope& b) {
    return a.same_version(b) || (a.size() == b.size() && a.bytes() == b.bytes());
}

// The pieces of a rope one after another, from the first or from the last, as spans of bytes.
struct text_rope::piece_cursor {
    piece_cursor(const node_ptr& root, bool forward) : forward_(forward) { descend(root.get()); }

    // The bytes left of the current piece: [data, data + left) forward, [data - left, data)
    // backward. Steps to the next piece when the current one is used up; false at the end.
    bool fill() {
        while (left == 0) {
            if (stack_.empty()) return false;
            const node* n = stack_.back();
            stack_.pop_back();
            data = forward_ ? n->chunk() : n->chunk() + n->length;
            left = n->length;
            descend(forward_ ? n->right.get() : n->left.get());
        }
        return true;
    }
    void skip(qsizetype count) {
        data += forward_ ? count : -count;
        left -= count;
    }

    const char* data = nullptr;
    qsizetype left = 0;

  private:
    void descend(const node* n) {
        for (; n; n = forward_ ? n->left.get() : n->right.get()) stack_.push_back(n);
    }

    bool forward_;
    std::vector<const node*> stack_;
};

text_rope::common_ends text_rope::common(const text_rope& a, const text_rope& b) {
    common_ends ends;
    const qsizetype shorter = std::min(a.size(), b.size());
    if (a.same_version(b)) {
        ends.prefix = shorter;
        return ends;
    }
    // Walks both ropes from one end while they agree: a stretch at the same address in both
    // is the same piece and is taken whole; elsewhere the bytes are compared.
    const auto walk = [](piece_cursor&& x, piece_cursor&& y, qsizetype limit, bool forward) {
        qsizetype same = 0;
        while (same < limit && x.fill() && y.fill()) {
            const qsizetype span = std::min({x.left, y.left, limit - same});
            qsizetype equal = span;
            if (x.data != y.data) {
                const char* p = forward ? x.data : x.data - span;
                const char* q = forward ? y.data : y.data - span;
                if (forward) {
                    equal = std::mismatch(p, p + span, q).first - p;
                } else {
                    const auto back =
                        std::mismatch(std::reverse_iterator(p + span), std::reverse_iterator(p),
                                      std::reverse_iterator(q + span));
                    equal = back.first - std::reverse_iterator(p + span);
                }
            }
            same += equal;
            if (equal < span) break;
            x.skip(span);
            y.skip(span);
        }
        return same;
    };
    ends.prefix = walk(piece_cursor(a.root_, true), piece_cursor(b.root_, true), shorter, true);
    ends.suffix = walk(piece_cursor(a.root_, false), piece_cursor(b.root_, false),
                       shorter - ends.prefix, false);
    return ends;
}

void text_rope::visit_pieces(qsizetype position, qsizetype length,
                             void (*visit)(void* context, const char* data, qsizetype length),
                             void* context) const {
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    if (length == 0) return;
    const node_ptr middle = split(split(root_, position).second, length).first;
    piece_cursor cursor(middle, true);
    while (cursor.fill()) {
        visit(context, cursor.data, cursor.left);
        cursor.skip(cursor.left);
    }
}
