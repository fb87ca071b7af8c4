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
    text_rope(const QByteArray& bytes);                             // NOLINT: a rope is a byte text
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

    // How many bytes at the start, and then at the end of what is left, two texts share
    // (prefix + suffix <= the shorter size). Stretches that both ropes hold as the same piece
    // are skipped without reading them, so a text and an earlier version of it are compared in
    // time proportional to their pieces and to the bytes that differ.
    struct common_ends {
        qsizetype prefix = 0;
        qsizetype suffix = 0;
    };
    static common_ends common(const text_rope& a, const text_rope& b);

    // Calls visit(data, length) for each piece of the length bytes at position, in order.
    template <typename Visit>
    void for_each_piece(qsizetype position, qsizetype length, Visit visit) const;

    // Whether both ropes are the same version (no bytes compared).
    bool same_version(const text_rope& other) const { return root_ == other.root_; }

    friend bool operator==(const text_rope& a, const QByteArray& b);
    friend bool operator==(const text_rope& a, const text_rope& b);

    struct node;

  private:
    struct piece_cursor;
    void visit_pieces(qsizetype position, qsizetype length,
                      void (*visit)(void* context, const char* data, qsizetype length),
                      void* context) const;
    using node_ptr = std::shared_ptr<const node>;
    explicit text_rope(node_ptr root) : root_(std::move(root)) {}
    node_ptr root_;
    QByteArray whole_;  // the whole text as one array, while the rope is as it was made
};

template <typename Visit>
void text_rope::for_each_piece(qsizetype position, qsizetype length, Visit visit) const {
    visit_pieces(
        position, length,
        [](void* context, const char* data, qsizetype size) {
            (*static_cast<Visit*>(context))(data, size);
        },
        &visit);
}
