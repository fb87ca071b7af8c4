#include "core/text_rope.h"

#include <random>
#include <utility>
#include <vector>

struct text_rope::node {
    node_ptr left;
    node_ptr right;
    QByteArray chunk;  // never empty
    qsizetype size;    // bytes in the whole subtree
    quint32 priority;  // heap order: a parent's priority is at least its children's
};

namespace {

using node = text_rope::node;
using node_ptr = std::shared_ptr<const node>;

// Chunks of the text a rope is built from; small inserts are merged up to the same size.
constexpr qsizetype chunk_size = 4096;

quint32 next_priority() {
    static std::mt19937 generator(0x5eed);
    return generator();
}

qsizetype size_of(const node_ptr& n) { return n ? n->size : 0; }

node_ptr make(node_ptr left, QByteArray chunk, node_ptr right, quint32 priority) {
    const qsizetype size = size_of(left) + chunk.size() + size_of(right);
    return std::make_shared<const node>(
        node{std::move(left), std::move(right), std::move(chunk), size, priority});
}

node_ptr merge(const node_ptr& a, const node_ptr& b) {
    if (!a) return b;
    if (!b) return a;
    if (a->priority >= b->priority) return make(a->left, a->chunk, merge(a->right, b), a->priority);
    return make(merge(a, b->left), b->chunk, b->right, b->priority);
}

// The bytes before position and the bytes from position on.
std::pair<node_ptr, node_ptr> split(const node_ptr& n, qsizetype position) {
    if (!n) return {};
    const qsizetype left_size = size_of(n->left);
    const qsizetype chunk_end = left_size + n->chunk.size();
    if (position <= left_size) {
        auto [before, after] = split(n->left, position);
        return {before, make(after, n->chunk, n->right, n->priority)};
    }
    if (position >= chunk_end) {
        auto [before, after] = split(n->right, position - chunk_end);
        return {make(n->left, n->chunk, before, n->priority), after};
    }
    const qsizetype inside = position - left_size;
    return {make(n->left, n->chunk.left(inside), nullptr, n->priority),
            make(nullptr, n->chunk.mid(inside), n->right, n->priority)};
}

// A rope of chunks in order, built as a treap in one pass.
node_ptr build(const QByteArray& bytes) {
    struct pending {
        QByteArray chunk;
        quint32 priority;
        node_ptr left;
    };
    // The right spine of the tree built so far, as mutable records turned into nodes at the end.
    std::vector<pending> spine;
    const auto fold = [](std::vector<pending>& stack, size_t down_to, node_ptr right) {
        while (stack.size() > down_to) {
            pending top = std::move(stack.back());
            stack.pop_back();
            right = make(std::move(top.left), std::move(top.chunk), std::move(right), top.priority);
        }
        return right;
    };
    for (qsizetype start = 0; start < bytes.size(); start += chunk_size) {
        pending item{bytes.mid(start, chunk_size), next_priority(), nullptr};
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
        out += current->chunk;
        current = current->right.get();
    }
}

// The last chunk of a rope, split off: (the rest, the chunk).
std::pair<node_ptr, QByteArray> pop_last(const node_ptr& n) {
    if (!n) return {};
    if (!n->right) return {n->left, n->chunk};
    auto [rest, chunk] = pop_last(n->right);
    return {make(n->left, n->chunk, rest, n->priority), chunk};
}

}  // namespace

text_rope::text_rope(const QByteArray& bytes) : root_(build(bytes)) {}

qsizetype text_rope::size() const { return size_of(root_); }

text_rope text_rope::replaced(qsizetype position, qsizetype length,
                              const QByteArray& inserted) const {
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    auto [before, rest] = split(root_, position);
    node_ptr after = split(rest, length).second;
    if (inserted.isEmpty()) return text_rope(merge(before, after));
    QByteArray middle = inserted;
    // Typing adds one byte at a time: fold small pieces into the chunk in front of them.
    if (inserted.size() < chunk_size) {
        auto [rest_before, last] = pop_last(before);
        if (!last.isEmpty() && last.size() + inserted.size() <= chunk_size) {
            before = rest_before;
            middle = last + inserted;
        }
    }
    if (middle.size() > chunk_size) return text_rope(merge(merge(before, build(middle)), after));
    return text_rope(merge(merge(before, make(nullptr, middle, nullptr, next_priority())), after));
}

QByteArray text_rope::mid(qsizetype position, qsizetype length) const {
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    const node_ptr middle = split(split(root_, position).second, length).first;
    QByteArray out;
    out.reserve(length);
    append_to(middle, out);
    return out;
}

QByteArray text_rope::bytes() const {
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
