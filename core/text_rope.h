#pragma once

// An immutable 8-bit text that shares its pieces with the texts it was made from. Copying a
// rope costs one reference; an edit makes a new rope in time and memory logarithmic in the
// text's length (a persistent treap of chunks), so a page and twenty undo levels of it cost
// little more than the page itself. A rope made from a byte array copies no byte: its chunks
// are windows on that array, and until the first edit bytes() hands the array itself back.

#include <QByteArray>
#include <memory>

class text_rope {
public:
    text_rope() = default;
    text_rope(const QByteArray& bytes);  // NOLINT: a rope is a byte text
    text_rope(const char* bytes) : text_rope(QByteArray(bytes)) {}  // NOLINT

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    void clear() {
        root_.reset();
        whole_.clear();
    }

    // The text with length bytes at position replaced by inserted.
    text_rope replaced(qsizetype position, qsizetype length, const QByteArray& inserted) const;
    // length bytes at position, as one array.
    QByteArray mid(qsizetype position, qsizetype length) const;

    QByteArray bytes() const;
    operator QByteArray() const { return bytes(); }  // NOLINT

    // Whether both ropes are the same version (no bytes compared).
    bool same_version(const text_rope& other) const { return root_ == other.root_; }

    friend bool operator==(const text_rope& a, const QByteArray& b);
    friend bool operator==(const text_rope& a, const text_rope& b);

    struct node;

private:
    using node_ptr = std::shared_ptr<const node>;
    explicit text_rope(node_ptr root) : root_(std::move(root)) {}
    node_ptr root_;
    QByteArray whole_;  // the whole text as one array, while the rope is as it was made
};
