// A page's encoding and line end as found in its bytes, the UTF-8 steps the caret takes, the
// conversion of typed text for each encoding and the caret keystrokes after an insertion.

#include <QTest>

#include "editor/tag_engine.h"
#include "text/page_format.h"
#include "text/project.h"
#include "text/text_codec.h"

using page_format::encoding;
using page_format::line_end;

// QTest keeps each cell of a data table with its meta type, and QFETCH asks for the value by that
// type, so both enumerations are declared here before any table uses them as a column.
Q_DECLARE_METATYPE(page_format::encoding)
Q_DECLARE_METATYPE(page_format::line_end)

class test_page_format : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Slots come in pairs: QTest runs the slot ending in _data first, then calls the slot without
    // the suffix once for each row it added. The two names must stay in step, or the test runs
    // without its rows.
    void encoding_data();
    void encoding();
    void line_end_data();
    void line_end();
    void converted_line_ends_data();
    void converted_line_ends();
    void utf8_sequences_data();
    void utf8_sequences();
    void character_start_and_count();
    void typed_text_per_encoding_data();
    void typed_text_per_encoding();
    void eight_bit_text_handed_out_data();
    void eight_bit_text_handed_out();
    void left_keys_data();
    void left_keys();
};

void test_page_format::encoding_data() {
    QTest::addColumn<QByteArray>("text");
    // Inside the class the slot encoding() hides the type of the same name, so the type is spelled
    // in full here and in QFETCH. Writing encoding::utf8 still works, because a name before :: is
    // looked up among types and namespaces only.
    QTest::addColumn<page_format::encoding>("expected");
    const auto utf8 = encoding::utf8;
    const auto eight = encoding::eight_bit;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFplain") << utf8;
    QTest::newRow("byte-order mark over a latin-1 declaration")
        << QByteArray("\xEF\xBB\xBF<meta charset=\"iso-8859-1\">") << utf8;
    QTest::newRow("meta charset, ascii only")
        << QByteArray("<HEAD><META CHARSET=\"UTF-8\">") << utf8;
    QTest::newRow("meta charset unquoted") << QByteArray("<meta charset=utf8>x") << utf8;
    QTest::newRow("meta charset single-quoted, blanks")
        << QByteArray("<meta  charset = ' utf-8 ' />") << utf8;
    QTest::newRow("http-equiv before content")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
        << utf8;
    QTest::newRow("content before http-equiv")
        << QByteArray("<meta content='text/html;charset=UTF-8' http-equiv='content-type'>") << utf8;
    // The bytes C3 A9 are valid UTF-8, so the expected utf8 can only come from the bytes: had the
    // tag counted as a declaration, the row would give eight_bit.
    QTest::newRow("content without http-equiv is no declaration")
        << QByteArray("<meta content=\"text/html; charset=iso-8859-1\">\xc3\xa9") << utf8;
    QTest::newRow("declared utf-16 is read as utf-8, as browsers do")
        << QByteArray("<meta charset=\"utf-16\">") << utf8;
    // The reverse case: the bytes alone would say UTF-8, but a declaration that counts goes before
    // what the bytes look like.
    QTest::newRow("declared latin-1 though valid utf-8")
        << QByteArray("<meta charset=\"iso-8859-1\"><p>\xc3\xa9</p>") << eight;
    QTest::newRow("declared windows-1252")
        << QByteArray("<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">")
        << eight;
    QTest::newRow("the first declaration counts")
        << QByteArray("<meta charset=\"iso-8859-1\"><meta charset=\"utf-8\">") << eight;
    // The final E9 has no continuation bytes, so the text is not valid UTF-8. If the tag in the
    // comment counted, the result would be utf8; the next rows use the same trailing byte for the
    // same purpose.
    QTest::newRow("a declaration in a comment is none")
        << QByteArray("<!-- <meta charset=\"utf-8\"> -->\xe9") << eight;
    QTest::newRow("an attribute value is not a tag")
        << QByteArray("<p title=\"<meta charset=utf-8>\">\xe9") << eight;
    // The 1100 blanks push the whole tag past byte 1024, and the stray E9 keeps the bytes
    // themselves from suggesting UTF-8.
    QTest::newRow("a declaration beyond 1024 bytes is none")
        << QByteArray(1100, ' ') + "<meta charset=\"utf-8\">\xe9" << eight;
    QTest::newRow("undeclared valid utf-8")
        << QByteArray("<p>na\xc3\xafve \xe6\x97\xa5</p>") << utf8;
    QTest::newRow("undeclared four-byte sequence") << QByteArray("\xf0\x9f\x98\x80") << utf8;
    // ASCII is valid in both encodings and decides nothing, so without a mark or a declaration at
    // least one multibyte sequence is needed for utf8.
    QTest::newRow("ascii only is 8-bit") << QByteArray("<p>plain</p>\r\n") << eight;
    QTest::newRow("empty is 8-bit") << QByteArray() << eight;
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << eight;
    QTest::newRow("windows-1252 quotes") << QByteArray("\x93quoted\x94 \x80") << eight;
    // This row and the four after it start with a valid C3 A9, so a check that stopped at the
    // first good sequence would wrongly say utf8; one bad sequence anywhere makes the page 8-bit.
    QTest::newRow("invalid after valid") << QByteArray("\xc3\xa9 then \xe9") << eight;
    QTest::newRow("cut sequence at the end") << QByteArray("\xc3\xa9\xe6\x97") << eight;
    // C0 AF would decode to the slash, which has to be written as the single byte 2F; longer forms
    // of a character are invalid.
    QTest::newRow("overlong form") << QByteArray("\xc3\xa9\xc0\xaf") << eight;
    QTest::newRow("surrogate") << QByteArray("\xc3\xa9\xed\xa0\x80") << eight;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xc3\xa9\xf4\x90\x80\x80") << eight;
}

void test_page_format::encoding() {
    QFETCH(QByteArray, text);
    QFETCH(page_format::encoding, expected);
    QCOMPARE(page_format::detect_encoding(text), expected);
}

void test_page_format::line_end_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<page_format::line_end>("expected");
    // A text without line ends gives cr_lf, the default that converted_line_ends() also relies on.
    QTest::newRow("none") << QByteArray("<p>one line</p>") << line_end::cr_lf;
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << line_end::cr_lf;
    QTest::newRow("lf") << QByteArray("a\nb\n") << line_end::lf;
    QTest::newRow("cr") << QByteArray("a\rb\r") << line_end::cr;
    QTest::newRow("mostly lf, one crlf from an old Enter")
        << QByteArray("a\nb\nc\r\nd\n") << line_end::lf;
    QTest::newRow("mostly crlf") << QByteArray("a\r\nb\r\nc\n") << line_end::cr_lf;
    QTest::newRow("mostly cr") << QByteArray("a\rb\rc\n") << line_end::cr;
    // Ties fix the order of preference: here one pair against one lone LF gives cr_lf, and in the
    // next row one LF against one CR gives lf.
    QTest::newRow("tie of crlf and lf") << QByteArray("a\r\nb\n") << line_end::cr_lf;
    QTest::newRow("tie of lf and cr") << QByteArray("a\nb\r") << line_end::lf;
    // Read from the left: LF, CR, LF, CR, then the pair CR LF. That is two lone LF, two lone CR
    // and one pair, so lf wins the tie; LF followed by CR is never a pair.
    QTest::newRow("lf cr is two lone ends") << QByteArray("a\n\rb\n\r\r\n") << line_end::lf;
    // Two lone LF stand against one pair. A count that skipped the first byte, having nothing
    // before it to look at, would see a tie and answer cr_lf.
    QTest::newRow("a lone lf as the first byte") << QByteArray("\na\r\n\n") << line_end::lf;
    // The last CR has no byte after it to tell whether it starts a pair; it counts as lone, which
    // makes two CR against one pair.
    QTest::newRow("a lone cr as the last byte") << QByteArray("a\r\nb\r\r") << line_end::cr;
    // Long enough for every count to run over many bytes counted at once.
    QTest::newRow("crlf pairs over many blocks, tied with lone lfs")
        << QByteArray("\r\n").repeated(1000) + QByteArray(1000, '\n') << line_end::cr_lf;
    // With 1000 lone LF against 999 pairs, losing a single LF at a block border would make a tie
    // and turn the answer into cr_lf.
    QTest::newRow("lone lfs over many blocks, one more than pairs")
        << QByteArray(1000, '\n') + QByteArray("\r\n").repeated(999) << line_end::lf;
    // The last lone CR stands directly before the CR of the first pair, so only the byte that
    // follows decides whether a CR is lone.
    QTest::newRow("lone crs over many blocks, one more than pairs")
        << QByteArray(1000, '\r') + QByteArray("\r\n").repeated(999) << line_end::cr;
}

void test_page_format::line_end() {
    QFETCH(QByteArray, text);
    QFETCH(page_format::line_end, expected);
    QCOMPARE(page_format::detect_line_end(text), expected);
}

void test_page_format::converted_line_ends_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<page_format::line_end>("end");
    // Offsets are byte positions in the text before the conversion, and moved holds where each
    // must point afterwards. A position equal to the text's size is allowed and must land on the
    // new size.
    QTest::addColumn<QList<qsizetype>>("offsets");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QList<qsizetype>>("moved");
    QTest::addColumn<bool>("changed");
    // The first pair loses one byte, so every later offset drops by one: 3 becomes 2 and the end
    // goes from 8 to 7. The lone LF and CR are replaced one for one and shift nothing.
    QTest::newRow("mixed to lf") << QByteArray("a\r\nb\nc\rd") << line_end::lf
                                 << QList<qsizetype>{0, 3, 5, 7, 8} << QByteArray("a\nb\nc\nd")
                                 << QList<qsizetype>{0, 2, 4, 6, 7} << true;
    // Here the text grows: the pair stays, the LF and the CR each gain a byte, so 5 moves to 6, 7
    // to 9 and the end from 8 to 10.
    QTest::newRow("mixed to crlf")
        << QByteArray("a\r\nb\nc\rd") << line_end::cr_lf << QList<qsizetype>{3, 5, 7, 8}
        << QByteArray("a\r\nb\r\nc\r\nd") << QList<qsizetype>{3, 6, 9, 10} << true;
    QTest::newRow("crlf to cr, caret behind the last line end")
        << QByteArray("x\r\n\r\n") << line_end::cr << QList<qsizetype>{3, 5} << QByteArray("x\r\r")
        << QList<qsizetype>{2, 3} << true;
    // Offset 3 lies between CR and LF. No such place is left after the conversion, so it moves to
    // 2, in front of the new line end.
    QTest::newRow("inside a crlf pair goes to its start")
        << QByteArray("ab\r\ncd") << line_end::lf << QList<qsizetype>{3} << QByteArray("ab\ncd")
        << QList<qsizetype>{2} << true;
    QTest::newRow("cr then lf apart stay two line ends")
        << QByteArray("\n\r") << line_end::cr_lf << QList<qsizetype>{1, 2} << QByteArray("\r\n\r\n")
        << QList<qsizetype>{2, 4} << true;
    QTest::newRow("already all crlf")
        << QByteArray("a\r\nb\r\n") << line_end::cr_lf << QList<qsizetype>{4}
        << QByteArray("a\r\nb\r\n") << QList<qsizetype>{4} << false;
    QTest::newRow("no line end") << QByteArray("plain") << line_end::cr << QList<qsizetype>{5}
                                 << QByteArray("plain") << QList<qsizetype>{5} << false;
    QTest::newRow("empty") << QByteArray() << line_end::lf << QList<qsizetype>{0} << QByteArray()
                           << QList<qsizetype>{0} << false;
    // The explicit length 4 is needed because the text starts with a NUL, where a plain C string
    // would end.
    QTest::newRow("nul and high bytes kept")
        << QByteArray("\0\xe9\r\x80", 4) << line_end::lf << QList<qsizetype>{4}
        << QByteArray("\0\xe9\n\x80", 4) << QList<qsizetype>{4} << true;
}

void test_page_format::converted_line_ends() {
    QFETCH(QByteArray, text);
    QFETCH(page_format::line_end, end);
    QFETCH(QList<qsizetype>, offsets);
    QFETCH(QByteArray, expected);
    QFETCH(QList<qsizetype>, moved);
    QFETCH(bool, changed);
    // The offsets go in as a span and are rewritten in place, which is why the same list is
    // compared with moved after the call.
    const page_format::converted_text converted =
        page_format::convert_line_ends(text, end, std::span<qsizetype>(offsets));
    QCOMPARE(converted.text, expected);
    QCOMPARE(offsets, moved);
    QCOMPARE(converted.changed, changed);
    // A converted text must be recognised as having the line end asked for. Without any line end
    // detection falls back to cr_lf, whatever was asked: "plain" converted to cr is still reported
    // as cr_lf.
    QCOMPARE(page_format::detect_line_end(converted.text),
             expected.contains('\r') || expected.contains('\n') ? end : line_end::cr_lf);
}

void test_page_format::utf8_sequences_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The length counts the bytes of the character that starts at the position; 0 means that no
    // valid character starts there.
    QTest::addColumn<int>("length");
    QTest::newRow("ascii") << QByteArray("a") << 1;
    QTest::newRow("nul") << QByteArray("\0", 1) << 1;
    QTest::newRow("two bytes") << QByteArray("\xc3\xa9") << 2;
    QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << 3;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << 4;
    QTest::newRow("lone continuation") << QByteArray("\xa9") << 0;
    QTest::newRow("lead without continuation") << QByteArray("\xc3x") << 0;
    QTest::newRow("cut at the end") << QByteArray("\xe2\x82") << 0;
    QTest::newRow("overlong two bytes") << QByteArray("\xc1\xbf") << 0;
    // E0 9F BF would decode to U+07FF, which fits in two bytes; three-byte forms begin at U+0800.
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x9f\xbf") << 0;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << 0;
    // F4 8F BF BF is U+10FFFF, the last code point. The next row is one higher, U+110000, and must
    // be refused though its bytes have the right shape.
    QTest::newRow("largest") << QByteArray("\xf4\x8f\xbf\xbf") << 4;
    QTest::newRow("beyond the largest") << QByteArray("\xf4\x90\x80\x80") << 0;
    QTest::newRow("f5 is never a lead") << QByteArray("\xf5\x80\x80\x80") << 0;
}

void test_page_format::utf8_sequences() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QCOMPARE(page_format::utf8_sequence_length(bytes.constData(), bytes.size(), 0), length);
}

// The literal is split before b because b is a hex digit and would otherwise be read as part of
// the escape for A9.
void test_page_format::character_start_and_count() {
    // a, é (2), 日 (3), a stray E9, a stray continuation byte, b
    const QByteArray text(
        "a\xc3\xa9\xe6\x97\xa5\xe9\xa9"
        "b");
    // One entry for each byte position and one for the end. Positions 3, 4 and 5 lie in the
    // three-byte character and all go back to 3; the stray bytes at 6 and 7 each start a step of
    // their own.
    const qsizetype starts[] = {0, 1, 1, 3, 3, 3, 6, 7, 8, 9};
    for (qsizetype position = 0; position <= text.size(); ++position) {
        QCOMPARE(page_format::utf8_character_start(text.constData(), text.size(), position),
                 starts[position]);
    }
    QCOMPARE(page_format::utf8_character_count(text), qsizetype(6));

    // The widget steps over the noncharacters U+FFFF, U+FFFE and U+10FFFF byte by byte, though
    // they are valid UTF-8; a byte-order mark is one step.
    const QByteArray odd(
        "\xef\xbf\xbf"
        "\xef\xbf\xbe"
        "\xf4\x8f\xbf\xbf"
        "\xef\xbb\xbf");
    // The steps are 3 for U+FFFF, 3 for U+FFFE, 4 for U+10FFFF and 1 for the mark, 11 in all.
    QCOMPARE(page_format::utf8_character_count(odd), qsizetype(11));
    QCOMPARE(page_format::utf8_character_start(odd.constData(), odd.size(), 1), qsizetype(1));
    // The mark occupies bytes 10 to 12, so its last byte leads back to 10, while byte 1 above
    // stays where it is.
    QCOMPARE(page_format::utf8_character_start(odd.constData(), odd.size(), 12), qsizetype(10));
    // Validity and caret steps are separate questions: the text still counts as UTF-8 although the
    // caret takes most of it byte by byte.
    QVERIFY(page_format::is_multibyte_utf8(odd));
}

void test_page_format::typed_text_per_encoding_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("eight_bit");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("latin-1 letter")
        << QStringLiteral("\u00e9") << QByteArray("\xe9") << QByteArray("\xc3\xa9");
    QTest::newRow("euro sign") << QStringLiteral("\u20ac") << QByteArray("&#8364;")
                               << QByteArray("\xe2\x82\xac");
    QTest::newRow("cjk") << QStringLiteral("\u65e5") << QByteArray("&#26085;")
                         << QByteArray("\xe6\x97\xa5");
    // A QString holds this character as two surrogates; they must be joined into one reference,
    // 128512, and not written as two.
    QTest::newRow("outside the basic plane")
        << QStringLiteral("\U0001F600") << QByteArray("&#128512;")
        << QByteArray("\xf0\x9f\x98\x80");
    QTest::newRow("ascii") << QStringLiteral("<a>") << QByteArray("<a>") << QByteArray("<a>");
}

void test_page_format::typed_text_per_encoding() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, eight_bit);
    QFETCH(QByteArray, utf8);
    QCOMPARE(text_codec::from_qstring(typed, encoding::eight_bit), eight_bit);
    // References are not turned back into characters: the euro sign entered as &#8364; reads back
    // as those seven characters. Only the UTF-8 direction below returns the typed text.
    QCOMPARE(text_codec::to_qstring(eight_bit, encoding::eight_bit),
             QString::fromLatin1(eight_bit));
    QCOMPARE(text_codec::from_qstring(typed, encoding::utf8), utf8);
    QCOMPARE(text_codec::to_qstring(utf8, encoding::utf8), typed);
}

// Text leaves an 8-bit page read as browsers read it, with bytes 80..9F as Windows-1252; what
// Find compares is those bytes again, while typing the same text still enters references.
void test_page_format::eight_bit_text_handed_out_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("handed_out");
    QTest::addColumn<QByteArray>("typed_as");
    QTest::newRow("euro, dash and curly quotes")
        << QByteArray("5 \x80 \x97 \x93x\x94") << QStringLiteral("5 \u20ac \u2014 \u201cx\u201d")
        << QByteArray("5 &#8364; &#8212; &#8220;x&#8221;");
    QTest::newRow("first and last of the range")
        << QByteArray("\x80\x9f") << QStringLiteral("\u20ac\u0178") << QByteArray("&#8364;&#376;");
    // Windows-1252 assigns no character to these five bytes, so they become the code points of the
    // same number and survive both ways, even when typed.
    QTest::newRow("undefined bytes stay control characters")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QStringLiteral("\u0081\u008d\u008f\u0090\u009d")
        << QByteArray("\x81\x8d\x8f\x90\x9d");
    // 7F and A0 are the neighbours of the range 80 to 9F and show that the special reading does
    // not spill over its borders.
    QTest::newRow("latin-1 beside them")
        << QByteArray("\x7f\xa0\xe9\xff") << QStringLiteral("\u007f\u00a0\u00e9\u00ff")
        << QByteArray("\x7f\xa0\xe9\xff");
}

void test_page_format::eight_bit_text_handed_out() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, handed_out);
    QFETCH(QByteArray, typed_as);
    QCOMPARE(text_codec::to_qstring(bytes, encoding::eight_bit), handed_out);
    // Searching undoes the reading exactly: byte 80 is handed out as the euro sign and is searched
    // as byte 80, whereas from_qstring makes seven bytes of it.
    QCOMPARE(text_codec::search_bytes(handed_out, encoding::eight_bit), bytes);
    QCOMPARE(text_codec::from_qstring(handed_out, encoding::eight_bit), typed_as);
    // UTF-8 pages hand their characters out unchanged, and Find looks for their UTF-8 bytes.
    QCOMPARE(text_codec::search_bytes(handed_out, encoding::utf8), handed_out.toUtf8());
}

void test_page_format::left_keys_data() {
    QTest::addColumn<QByteArray>("close_tag");
    QTest::addColumn<page_format::encoding>("page_encoding");
    QTest::addColumn<QByteArray>("line_end");
    // The cells below are written as qsizetype(...) because QTest demands the exact column type; a
    // plain int would not match.
    QTest::addColumn<qsizetype>("keys");
    const auto eight = encoding::eight_bit;
    const auto utf8 = encoding::utf8;
    QTest::newRow("ascii") << QByteArray("</B>") << eight << QByteArray("\r\n") << qsizetype(4);
    QTest::newRow("crlf counts its two bytes")
        << QByteArray("</BODY>\r\n</HTML>") << eight << QByteArray("\r\n") << qsizetype(16);
    // The text has 7 + 1 + 7 = 15 bytes, but the page's own line end counts two even when it is a
    // single byte, which gives 16.
    QTest::newRow("lf in an lf page counts two")
        << QByteArray("</BODY>\n</HTML>") << eight << QByteArray("\n") << qsizetype(16);
    QTest::newRow("cr in a cr page counts two")
        << QByteArray("</BODY>\r</HTML>") << utf8 << QByteArray("\r") << qsizetype(16);
    QTest::newRow("lone lf in a crlf page stays one")
        << QByteArray("a\nb") << eight << QByteArray("\r\n") << qsizetype(3);
    // The LF here belongs to a pair, so it does not get the double count of the page's line end:
    // a, CR, LF and b make 4, not 5.
    QTest::newRow("crlf in an lf page is not an lf line end twice")
        << QByteArray("a\r\nb") << eight << QByteArray("\n") << qsizetype(4);
    QTest::newRow("utf-8 characters count one")
        << QByteArray("</\xc3\xa9\xe6\x97\xa5>") << utf8 << QByteArray("\r\n") << qsizetype(5);
    QTest::newRow("the same bytes in an 8-bit page count each")
        << QByteArray("</\xc3\xa9\xe6\x97\xa5>") << eight << QByteArray("\r\n") << qsizetype(8);
    // E9 would open a three-byte sequence, but x is no continuation byte, so each of the two bytes
    // is a step.
    QTest::newRow("a stray byte counts one")
        << QByteArray("\xe9x") << utf8 << QByteArray("\n") << qsizetype(2);
}

void test_page_format::left_keys() {
    QFETCH(QByteArray, close_tag);
    QFETCH(page_format::encoding, page_encoding);
    QFETCH(QByteArray, line_end);
    QFETCH(qsizetype, keys);
    QCOMPARE(tag_engine::left_keys_for(close_tag, page_encoding, line_end), keys);
}

QTEST_MAIN(test_page_format)
#include "test_page_format.moc"
