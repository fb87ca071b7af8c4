// The rope that stores page texts and undo levels: every edit gives exactly what the same
// edit gives on a plain byte array, and older versions stay as they were.

#include <QRandomGenerator>
#include <QTest>

#include "support/test_support.h"
#include "text/text_rope.h"

// An edit returns a new rope and leaves the one it was called on alone, so the tests assign the
// result back, and most make the same edit on a QByteArray to compare with.
class test_text_rope : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void builds_and_reads_back_data();
    void builds_and_reads_back();
    void random_edits_match_a_plain_array();
    void old_versions_are_untouched();
    void typing_a_long_run_stays_exact();
    void keeps_its_text_when_borrowed_bytes_change();
    void common_ends_match_a_plain_comparison();
    void pieces_read_back_the_text();
};

// The sizes sit on and just beyond the borders of 4096 and 65536 bytes, where a piece is exactly
// full or a short tail of 17 bytes follows.
void test_text_rope::builds_and_reads_back_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one chunk exactly") << 4096;
    QTest::newRow("several chunks and a tail") << 3 * 4096 + 17;
    QTest::newRow("one window of an array exactly") << 65536;
    QTest::newRow("several windows and a tail") << 3 * 65536 + 17;
}

void test_text_rope::builds_and_reads_back() {
    QFETCH(int, size);
    QByteArray bytes(size, '\0');
    // Steps of 7 make neighbouring bytes differ, so a byte lost or doubled at a border shows up.
    for (int i = 0; i < size; ++i) bytes[i] = char(i * 7 + 3);
    const text_rope rope(bytes);
    QCOMPARE(rope.size(), qsizetype(size));
    QCOMPARE(rope.bytes(), bytes);
    // For the largest size, 196625, this range starts at 65541 and takes 98312 bytes, so it
    // crosses the border at 131072. For size 0 it is an empty range of an empty text.
    QCOMPARE(rope.mid(size / 3, size / 2), bytes.mid(size / 3, size / 2));
}

void test_text_rope::random_edits_match_a_plain_array() {
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    // Large enough for the rope to be made of several windows on the array.
    QByteArray reference(200000, 'a');
    for (int i = 0; i < reference.size(); ++i) reference[i] = char('a' + i % 26);
    text_rope rope(reference);
    for (int step = 0; step < 3000; ++step) {
        // bounded() excludes its upper limit; the + 1 lets the position reach the very end, where
        // an edit appends.
        const qsizetype position = random.bounded(int(reference.size() + 1));
        // The length is held to what is left after the position, so no edit reaches past the end.
        const qsizetype length =
            random.bounded(int(std::min<qsizetype>(reference.size() - position, 300) + 1));
        // Usually 0 to 3 bytes go in, as in typing; every fiftieth step may insert up to 8999,
        // more than two chunks of 4096.
        QByteArray inserted(random.bounded(step % 50 == 0 ? 9000 : 4), '\0');
        for (char& c : inserted) c = char(random.bounded(256));
        reference.replace(position, length, inserted);
        rope = rope.replaced(position, length, inserted);
        // Comparing the whole text is the costly part, so it is done for the first twenty steps
        // and then at every hundredth.
        if (step % 100 == 0 || step < 20) {
            QVERIFY2(rope == reference,
                     qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
            const qsizetype from = random.bounded(int(reference.size() + 1));
            // The count may run past the end of the text; the rope must cut it there just as
            // QByteArray::mid does.
            const qsizetype count = random.bounded(70000);
            QVERIFY2(rope.mid(from, count) == reference.mid(from, count),
                     qPrintable(QStringLiteral("mid, seed %1 step %2").arg(seed).arg(step)));
        }
    }
    QVERIFY2(rope.bytes() == reference, qPrintable(QStringLiteral("seed %1").arg(seed)));
}

void test_text_rope::old_versions_are_untouched() {
    const text_rope first(QByteArray("hello world"));
    const text_rope second = first.replaced(5, 1, "_");
    const text_rope third = second.replaced(0, 5, QByteArray());
    QCOMPARE(first.bytes(), QByteArray("hello world"));
    QCOMPARE(second.bytes(), QByteArray("hello_world"));
    QCOMPARE(third.bytes(), QByteArray("_world"));
    QVERIFY(!(first == second));
    // Equality goes by the bytes and not by how a rope came about: replacing the blank with a
    // blank gives a rope equal to the first.
    QVERIFY(first.replaced(5, 1, " ") == first);
}

void test_text_rope::typing_a_long_run_stays_exact() {
    QByteArray reference(100000, 'x');
    text_rope rope(reference);
    // Each byte goes in right behind the one before, as with a caret moving along, so 10000 tiny
    // edits meet at one place in the middle of the text.
    for (int i = 0; i < 10000; ++i) {
        const char c = char('a' + i % 26);
        reference.insert(50000 + i, c);
        rope = rope.replaced(50000 + i, 0, QByteArray(1, c));
    }
    QCOMPARE(rope.bytes(), reference);
}

// A rope shares the array it is made from; an array that only borrows its bytes
// (fromRawData) is copied, so that the rope stays as it was when those bytes change.
void test_text_rope::keeps_its_text_when_borrowed_bytes_change() {
    QByteArray storage(100000, 'a');
    const text_rope rope(QByteArray::fromRawData(storage.constData(), storage.size()));
    // Position 70000 lies beyond the first 65536 bytes. The edit is made before the storage
    // changes, so the edited version is held to the old bytes as well.
    const text_rope edited = rope.replaced(70000, 1, "b");
    QByteArray shared(100000, 'c');
    const text_rope from_shared(shared);
    // Nothing else shares this array as far as QByteArray knows, so fill writes over the very
    // bytes the rope was given.
    storage.fill('z');
    shared.fill('y');  // detaches: the rope keeps the old bytes
    QCOMPARE(rope.bytes(), QByteArray(100000, 'a'));
    QCOMPARE(rope.mid(69999, 3), QByteArray("aaa"));
    QCOMPARE(edited.mid(69999, 3), QByteArray("aba"));
    QCOMPARE(from_shared.bytes(), QByteArray(100000, 'c'));
}

namespace {

text_rope::common_ends plain_common_ends(const QByteArray& a, const QByteArray& b) {
    const qsizetype shorter = std::min(a.size(), b.size());
    text_rope::common_ends ends;
    while (ends.prefix < shorter && a[ends.prefix] == b[ends.prefix]) ++ends.prefix;
    // The suffix may not overlap the prefix within the shorter text: for "aa" and "aaa" the prefix
    // takes 2 and the suffix stays 0, though the last two bytes agree as well.
    while (ends.prefix + ends.suffix < shorter &&
           a[a.size() - 1 - ends.suffix] == b[b.size() - 1 - ends.suffix]) {
        ++ends.suffix;
    }
    return ends;
}

}  // namespace

// Versions of one text (sharing pieces), texts made afresh from equal bytes (sharing none),
// and unrelated texts: the shared ends are exactly those a byte-by-byte comparison finds.
// ELVARIN_ROPE_SEED=<n> replays a run.
void test_text_rope::common_ends_match_a_plain_comparison() {
    const quint32 seed = test_support::random_seed("ELVARIN_ROPE_SEED");
    QRandomGenerator random(seed);
    QByteArray base(300000, '\0');
    // Only three letters are used, so bytes next to an edit often agree by chance and the shared
    // ends reach a little beyond the edited range.
    for (char& c : base) c = char('a' + random.bounded(3));
    std::vector<std::pair<text_rope, QByteArray>> versions{{text_rope(base), base}};
    for (int step = 0; step < 400; ++step) {
        // Any earlier version may be the start of the next, so the versions branch like a tree.
        // Both names refer into the vector and must not be used after the first emplace_back
        // below, which may move its elements.
        const auto& [rope, bytes] = versions[random.bounded(int(versions.size()))];
        const qsizetype position = random.bounded(int(bytes.size() + 1));
        const qsizetype length =
            random.bounded(int(std::min<qsizetype>(bytes.size() - position, 5000) + 1));
        QByteArray inserted(random.bounded(3) == 0 ? random.bounded(70000) : random.bounded(3),
                            'a');
        for (char& c : inserted) c = char('a' + random.bounded(3));
        QByteArray edited = bytes;
        edited.replace(position, length, inserted);
        versions.emplace_back(rope.replaced(position, length, inserted), edited);
        // The bytes are copied into a new array, so this rope equals the version just added but
        // shares nothing with it.
        if (step % 40 == 0)
            versions.emplace_back(text_rope(QByteArray(edited.constData(), edited.size())), edited);
    }
    versions.emplace_back(text_rope(), QByteArray());
    versions.emplace_back(text_rope(QByteArray("b")), QByteArray("b"));
    // Both picks may hit the same version; then the prefix is the whole text and the suffix is 0.
    for (int check = 0; check < 600; ++check) {
        const auto& a = versions[random.bounded(int(versions.size()))];
        const auto& b = versions[random.bounded(int(versions.size()))];
        const text_rope::common_ends found = text_rope::common(a.first, b.first);
        const text_rope::common_ends plain = plain_common_ends(a.second, b.second);
        const QString where = QStringLiteral("seed %1, check %2").arg(seed).arg(check);
        QVERIFY2(found.prefix == plain.prefix, qPrintable(where));
        QVERIFY2(found.suffix == plain.suffix, qPrintable(where));
    }
}

void test_text_rope::pieces_read_back_the_text() {
    QByteArray reference(250000, '\0');
    for (int i = 0; i < reference.size(); ++i) reference[i] = char(i * 13 + 1);
    text_rope rope(reference);
    for (int i = 0; i < 50; ++i) {
        // Three bytes become five, so the text grows by 2 each time and ends at 250100 bytes, cut
        // into many pieces by the edits.
        rope = rope.replaced(i * 4999, 3, "xyz12");
        reference.replace(i * 4999, 3, "xyz12");
    }
    // The ranges cover the whole text, nothing at all, two bytes around position 65536, a long
    // stretch, and a length that runs 9 bytes past the end and must be cut.
    for (const auto& [from, length] :
         std::vector<std::pair<qsizetype, qsizetype>>{{0, reference.size()},
                                                      {0, 0},
                                                      {65535, 2},
                                                      {100, 150000},
                                                      {reference.size() - 1, 10}}) {
        QByteArray joined;
        rope.for_each_piece(from, length, [&joined](const char* data, qsizetype size) {
            // Pieces are never empty, so the range {0, 0} has to produce no call at all.
            QVERIFY(size > 0);
            joined.append(data, size);
        });
        QCOMPARE(joined, reference.mid(from, length));
    }
}

QTEST_MAIN(test_text_rope)
#include "test_text_rope.moc"
