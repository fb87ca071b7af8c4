// The content hash: the same value for the same bytes however they come in pieces (a rope's,
// a file's chunks, an edit that splits them), and another value for other bytes.

#include <QTest>

#include "text/content_hash.h"
#include "text/text_rope.h"

class test_content_hash : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void pieces_hash_as_the_whole_data();
    void pieces_hash_as_the_whole();
    void a_rope_hashes_as_its_bytes();
    void other_bytes_hash_otherwise();
};

namespace {

QByteArray sample(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i * 7 + i / 4096);
    return bytes;
}

}  // namespace

void test_content_hash::pieces_hash_as_the_whole_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("piece");
    QTest::newRow("empty") << qsizetype(0) << qsizetype(1);
    QTest::newRow("one byte at a time") << qsizetype(100) << qsizetype(1);
    QTest::newRow("pieces of 3") << qsizetype(1000) << qsizetype(3);
    QTest::newRow("pieces of 7 across 64-byte blocks") << qsizetype(4099) << qsizetype(7);
    QTest::newRow("1 MB chunks of 3 MB and a bit")
        << qsizetype(3 * 1024 * 1024 + 17) << qsizetype(1024 * 1024);
    QTest::newRow("one piece") << qsizetype(5000) << qsizetype(5000);
}

void test_content_hash::pieces_hash_as_the_whole() {
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, piece);
    const QByteArray bytes = sample(size);
    content_hash::hasher pieces;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        pieces.add(bytes.constData() + at, std::min(piece, bytes.size() - at));
        pieces.add(bytes.constData() + at, 0);  // an empty piece changes nothing
    }
    QCOMPARE(pieces.value(), content_hash::of(bytes));
}

// A saved page is hashed from its rope's pieces, a file on disk from its bytes: pieces that
// end inside and across the 1 MB chunks a file is read in, and edits that split them.
void test_content_hash::a_rope_hashes_as_its_bytes() {
    QByteArray bytes = sample(3 * 1024 * 1024 + 17);
    text_rope rope(bytes);
    QCOMPARE(content_hash::of(rope), content_hash::of(bytes));
    for (const qsizetype at :
         {qsizetype(5), qsizetype(1024 * 1024 - 1), qsizetype(2 * 1024 * 1024 + 3)}) {
        rope = rope.replaced(at, 2, "xyz");
        bytes.replace(at, 2, "xyz");
        QCOMPARE(rope.bytes(), bytes);
        QCOMPARE(content_hash::of(rope), content_hash::of(bytes));
    }
    QCOMPARE(content_hash::of(text_rope()), content_hash::of(QByteArray()));
}

void test_content_hash::other_bytes_hash_otherwise() {
    const QByteArray bytes = sample(10000);
    QVERIFY(content_hash::of(bytes) != content_hash::of(bytes.left(bytes.size() - 1)));
    QVERIFY(content_hash::of(bytes) != content_hash::of(QByteArray(bytes).replace(5000, 1, "#")));
    // The same bytes in other pieces are the same text; the same pieces in another order not.
    content_hash::hasher swapped;
    swapped.add(bytes.constData() + 5000, 5000);
    swapped.add(bytes.constData(), 5000);
    QVERIFY(swapped.value() != content_hash::of(bytes));
}

QTEST_MAIN(test_content_hash)
#include "test_content_hash.moc"
