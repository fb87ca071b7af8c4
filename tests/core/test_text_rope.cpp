// The rope that stores page texts and undo levels: every edit gives exactly what the same
// edit gives on a plain byte array, and older versions stay as they were.

#include <QRandomGenerator>
#include <QTest>

#include "core/text_rope.h"

class test_text_rope : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builds_and_reads_back_data();
    void builds_and_reads_back();
    void random_edits_match_a_plain_array();
    void old_versions_are_untouched();
    void typing_a_long_run_stays_exact();
    void keeps_its_text_when_borrowed_bytes_change();
};

void test_text_rope::builds_and_reads_back_data() {
    QTest::addColumn<int>("size");
    // The empty text must work too; reading its middle asks for 0 bytes at 0.
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one chunk exactly") << 4096;
    // 12305 bytes: the tail makes sure that a last piece shorter than the others is read back.
    QTest::newRow("several chunks and a tail") << 3 * 4096 + 17;
    QTest::newRow("one window of an array exactly") << 65536;
    QTest::newRow("several windows and a tail") << 3 * 65536 + 17;
}

void test_text_rope::builds_and_reads_back() {
    QFETCH(int, size);
    QByteArray bytes(size, '\0');
    // The values run through all 256 bytes in the longer rows, zero among them, so a zero must not
    // end the text.
    for (int i = 0; i < size; ++i) bytes[i] = char(i * 7 + 3);
    const text_rope rope(bytes);
    QCOMPARE(rope.size(), qsizetype(size));
    QCOMPARE(rope.bytes(), bytes);
    // Starts and ends inside pieces: for 12305 bytes it reads 6152 from 4101, across the border at
    // 8192.
    QCOMPARE(rope.mid(size / 3, size / 2), bytes.mid(size / 3, size / 2));
}

void test_text_rope::random_edits_match_a_plain_array() {
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    // Large enough for the rope to be made of several windows on the array.
    QByteArray reference(200000, 'a');
    for (int i = 0; i < reference.size(); ++i) reference[i] = char('a' + i % 26);
    text_rope rope(reference);
    for (int step = 0; step < 3000; ++step) {
        const qsizetype position = random.bounded(int(reference.size() + 1));
        const qsizetype length = random.bounded(int(std::min<qsizetype>(reference.size() - position, 300) + 1));
        QByteArray inserted(random.bounded(step % 50 == 0 ? 9000 : 4), '\0');
        for (char& c : inserted) c = char(random.bounded(256));
        reference.replace(position, length, inserted);
        rope = rope.replaced(position, length, inserted);
        if (step % 100 == 0 || step < 20) {
            QVERIFY2(rope == reference, qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
            const qsizetype from = random.bounded(int(reference.size() + 1));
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
    // Replacing a blank by a blank gives a rope that was built differently but holds the same
    // bytes: equality goes by the text.
    QVERIFY(first.replaced(5, 1, " ") == first);
}

void test_text_rope::typing_a_long_run_stays_exact() {
    QByteArray reference(100000, 'x');
    text_rope rope(reference);
    for (int i = 0; i < 10000; ++i) {
        const char c = char('a' + i % 26);
        // Each byte goes right behind the one before, so 10000 tiny edits gather at one place.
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
    // Edited before the bytes change, at an offset beyond the first 65536, so a later piece of the
    // array is tested too.
    const text_rope edited = rope.replaced(70000, 1, "b");
    QByteArray shared(100000, 'c');
    const text_rope from_shared(shared);
    // Nothing else holds a reference to this array, so fill writes over the very bytes that
    // fromRawData pointed to.
    storage.fill('z');
    shared.fill('y');  // detaches: the rope keeps the old bytes
    QCOMPARE(rope.bytes(), QByteArray(100000, 'a'));
    QCOMPARE(rope.mid(69999, 3), QByteArray("aaa"));
    QCOMPARE(edited.mid(69999, 3), QByteArray("aba"));
    QCOMPARE(from_shared.bytes(), QByteArray(100000, 'c'));
}

QTEST_MAIN(test_text_rope)
#include "test_text_rope.moc"
