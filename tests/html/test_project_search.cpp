// Find in Project's searching and replacing over page bytes: plain texts and patterns, case,
// whole words, the scopes, both encodings, every kind of line end, empty matches, patterns that
// do not compile or run away, and replacements that change no byte outside their matches.

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include "html/project_search.h"
#include "support/test_support.h"

using namespace project_search;
using page_format::encoding;

// Lets scope travel through QVariant, which is how Qt Test stores the where column of find_data()
// and replace_data() and how QFETCH takes it out again. The macro has to stand at global scope,
// outside the anonymous namespace below.
Q_DECLARE_METATYPE(project_search::scope)

namespace {

// "start+length@line:column" for each match, apart by blanks.
QString listed(const page_result& found) {
    // Puts the whole result into one string, so that a single QCOMPARE checks the number of
    // matches, their order and every position. Start and length count bytes from 0. Line and
    // column count from 1, and the column counts characters, so in a UTF-8 page the two drift
    // apart: "6+4@1:6" is byte 6 but column 6, behind a two-byte letter.
    QStringList rows;
    for (const match& m : found.matches) {
        rows << QStringLiteral("%1+%2@%3:%4").arg(m.start).arg(m.length).arg(m.line).arg(m.column);
    }
    return rows.join(QLatin1Char(' '));
}

// Takes the pattern flag before the case flag, while the members of options come in another order
// (see the braces in replace()). Both are bool, so swapped arguments compile without a word. The
// defaults give a search in any case, of parts of words too, over the whole page.
options with(const QString& find, bool regular_expression, bool match_case = false,
             bool whole_word = false, scope where = scope::anywhere) {
    options o;
    o.find = find;
    o.regular_expression = regular_expression;
    o.match_case = match_case;
    o.whole_word = whole_word;
    o.where = where;
    return o;
}

// A string of all the bytes 00..FF (and some twice), for pages that hold every byte value.
QByteArray every_byte() {
    // The counter is an int because a char could not reach 256 and the loop would not end. The
    // result holds a zero byte, so it must be handled by its size and not as a C string.
    QByteArray bytes;
    for (int c = 0; c < 256; ++c) bytes += char(c);
    return bytes;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot with a partner of the
// same name plus "_data" runs once for each row that the partner adds, and the partner itself is
// not counted as a test. Renaming one of a pair without the other leaves the test with no rows to
// fetch.
class test_project_search : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void find_data();
    void find();
    void patterns_that_cannot_run_data();
    void patterns_that_cannot_run();
    void replace_data();
    void replace();
    void replacement_errors_data();
    void replacement_errors();
    void replacing_changes_no_byte_outside_the_matches_data();
    void replacing_changes_no_byte_outside_the_matches();
    void replacing_moves_offsets_with_the_text();
    void eight_bit_patterns_data();
    void eight_bit_patterns();
    void scope_bounds_follow_the_reader();
    void lines_as_the_list_shows_them_data();
    void lines_as_the_list_shows_them();
    void a_cancelled_search_stops_between_matches();
    void many_matches_cost_one_pass();
    void matches_map_back_to_the_bytes_of_any_page_data();
    void matches_map_back_to_the_bytes_of_any_page();
};

// Each row must give its values in the order and of the types of these columns. The page is raw
// bytes, but a literal given to a QString column is decoded as UTF-8: "\xc3\xa9" in the find
// column is the one typed letter é, even in rows whose page is 8-bit.
void test_project_search::find_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<bool>("whole_word");
    QTest::addColumn<scope>("where");
    QTest::addColumn<QString>("expected");

    const scope any = scope::anywhere;
    QTest::newRow("plain, any case") << QByteArray("<B>b</b>") << false << "b" << false << false
                                     << false << any << "1+1@1:2 3+1@1:4 6+1@1:7";
    QTest::newRow("plain, match case") << QByteArray("<B>b</b>") << false << "b" << false << true
                                       << false << any << "3+1@1:4 6+1@1:7";
    QTest::newRow("plain text is no pattern") << QByteArray("a.c abc (x)") << false << "a.c"
                                              << false << false << false << any << "0+3@1:1";
    QTest::newRow("plain parentheses")
        << QByteArray("f(x) fx") << false << "(x)" << false << false << false << any << "1+3@1:2";
    // The apostrophe is no word character, so the cat in "cat's" at 11 counts as a whole word. The
    // one in "concat" fails on the letter before it, the one in "cats" on the letter behind it.
    QTest::newRow("whole word") << QByteArray("cat concat cat's cats") << false << "cat" << false
                                << false << true << any << "0+3@1:1 11+3@1:12";
    // The letter a right before the first "<img" does not stop the match, since "<" is not a word
    // character itself. The second "<img", at 6, fails at its other end, where the s goes on with
    // the word.
    QTest::newRow("whole word that starts with a tag")
        << QByteArray("a<img><imgs>") << false << "<img" << false << false << true << any
        << "1+4@1:2";
    QTest::newRow("whole word, Latin-1 letters are word letters")
        << QByteArray("caf\xe9 cafe") << false << "cafe" << false << false << true << any
        << "5+4@1:6";
    // The é fills bytes 3 and 4 but only one column, so the match starts at byte 6 and column 6.
    // In the 8-bit row before, the same text puts it at byte 5.
    QTest::newRow("whole word, UTF-8 letters are word letters")
        << QByteArray("caf\xc3\xa9 cafe") << true << "cafe" << false << false << true << any
        << "6+4@1:6";
    QTest::newRow("pattern") << QByteArray("<td>1</td><td>22</td>") << false << "<td>\\d+" << true
                             << false << false << any << "0+5@1:1 10+6@1:11";
    QTest::newRow("pattern, match case") << QByteArray("Href HREF href") << false << "h\\w+" << true
                                         << true << false << any << "10+4@1:11";
    QTest::newRow("pattern, whole word")
        << QByteArray("a1 a12 ba1") << false << "a\\d" << true << false << true << any << "0+2@1:1";
    QTest::newRow("outside tags") << QByteArray("<a title=x>x</a>") << false << "x" << false
                                  << false << false << scope::outside_tags << "11+1@1:12";
    QTest::newRow("inside tags") << QByteArray("<a title=x>x</a>") << false << "x" << false << false
                                 << false << scope::inside_tags << "9+1@1:10";
    // The range "x<b>y" starts and ends in text, but the tag lies between. Testing only the two
    // ends of a match against the scope would let it through: the whole match has to lie within
    // one range of the scope.
    QTest::newRow("a match across a tag is in neither scope")
        << QByteArray("x<b>y") << false << "x<b>y" << false << false << false << scope::outside_tags
        << "";
    QTest::newRow("a match across a tag's end is not inside")
        << QByteArray("<b>y") << false << ">y" << false << false << false << scope::inside_tags
        << "";
    // There are three "<b" in the page. The one at 5 is in a comment and the one at 21 is script
    // text, so only the one at 32 opens a tag.
    QTest::newRow("comments and scripts hold no tags")
        << QByteArray("<!-- <b> --><script>a<b</script><b>") << false << "<b" << false << false
        << false << scope::inside_tags << "32+2@1:33";
    // The second a, at byte 11, sits in a tag that never closes. This row and the next search the
    // same page in both scopes and show that such bytes belong to neither, so the two scopes
    // together need not cover a page.
    QTest::newRow("a tag cut off by the page's end is dropped, as a browser drops it")
        << QByteArray("a <b title=a") << false << "a" << false << false << false
        << scope::outside_tags << "0+1@1:1";
    QTest::newRow("nor is it a tag") << QByteArray("a <b title=a") << false << "a" << false << false
                                     << false << scope::inside_tags << "";
    // The reference does not cut the text in two: "a&amp;b" matches as 7 bytes from 3, over its
    // source bytes and not the decoded "&". The "<b" in the script is text as well, which gives
    // the match at 22.
    QTest::newRow("text runs on over references and scripts")
        << QByteArray("<p>a&amp;b<script>if (a<b) c()</script>") << false << "a&amp;b|a<b" << true
        << false << false << scope::outside_tags << "3+7@1:4 22+3@1:23";
    QTest::newRow("comments are no text")
        << QByteArray("<!-- old -->old") << false << "old" << false << false << false
        << scope::outside_tags << "12+3@1:13";
    // Position 3 is both the end of the tag and the start of the text. An empty match there counts
    // as text, so a range has to accept an empty match at its own start.
    QTest::newRow("an empty match just behind a tag is outside")
        << QByteArray("<b>x") << false << "(?=x)" << true << false << false << scope::outside_tags
        << "3+0@1:4";
    QTest::newRow("UTF-8: bytes and characters")
        << QByteArray("\xc3\xa9<b>\xc3\xa9</b>") << true << "\xc3\xa9" << false << false << false
        << any << "0+2@1:1 5+2@1:5";
    QTest::newRow("UTF-8: case of letters beyond ASCII")
        << QByteArray("\xc3\x89t\xc3\xa9") << true << "\xc3\xa9" << false << false << false << any
        << "0+2@1:1 3+2@1:3";
    // The literals are cut in pieces because a hex escape takes every hex digit that follows:
    // "\xa9b" would be read as one escape. In the page the stray byte ff takes one column of its
    // own, so é at byte 2 is at column 3.
    QTest::newRow("UTF-8: bytes that are no character stay bytes")
        << QByteArray(
               "a\xff\xc3\xa9"
               "b\xc3")
        << true
        << "\xc3\xa9"
           "b"
        << false << true << false << any << "2+3@1:3";
    // A character beyond U+FFFF takes 4 bytes in the page and two units in a QString, yet one
    // column. The second x is at byte 4 + 1 + 4 = 9 and at column 4, not 6.
    QTest::newRow("UTF-8: characters beyond U+FFFF")
        << QByteArray("\xf0\x9f\x98\x80x\xf0\x9f\x98\x80x") << true << "x" << false << false
        << false << any << "4+1@1:2 9+1@1:4";
    // Mixes two-byte and four-byte characters over a longer stretch: the x is at byte 200 + 4 +
    // 200 = 404 and at column 100 + 1 + 100 + 1 = 202. An error in turning positions into bytes
    // would add up on the way.
    QTest::newRow("UTF-8: far into a page of characters")
        << QByteArray("\xc3\xa9").repeated(100) + "\xf0\x9f\x98\x80" +
               QByteArray("\xc3\xa9").repeated(100) + "x"
        << true << "x" << false << false << false << any << "404+1@1:202";
    QTest::newRow("UTF-8: a pattern over characters")
        << QByteArray(
               "\xe2\x82\xac"
               "12 \xe2\x82\xac"
               "3")
        << true << "\xe2\x82\xac\\d+" << true << false << false << any << "0+5@1:1 6+4@1:5";
    QTest::newRow("8-bit: Latin-1 letters, any case")
        << QByteArray("\xc9t\xe9") << false << "\xc3\xa9" << false << false << false << any
        << "0+1@1:1 2+1@1:3";
    // In an 8-bit page the typed euro sign stands for the byte 80 alone. The reference &#8364;
    // further on in the page is not listed, though it shows the same character in a browser.
    QTest::newRow("8-bit: a typed euro sign finds byte 80")
        << QByteArray("5 \x80 &#8364;") << false << "\xe2\x82\xac" << false << true << false << any
        << "2+1@1:3";
    QTest::newRow("8-bit: a euro sign in a class")
        << QByteArray("5 \x80 $") << false << "[\xe2\x82\xac$]" << true << true << false << any
        << "2+1@1:3 4+1@1:5";
    QTest::newRow("8-bit: \\x80 is byte 80") << QByteArray("a\x80\xff") << false << "[\\x80-\\xff]+"
                                             << true << true << false << any << "1+2@1:2";
    // The arrow has no byte in Windows-1252, so the search looks for how such a page has to write
    // it, the 7 bytes of "&#8594;". The match has the length of the reference, not of one
    // character.
    QTest::newRow("8-bit: a character with no 8-bit form finds its reference")
        << QByteArray("a&#8594;b") << false << "\xe2\x86\x92" << false << true << false << any
        << "1+7@1:2";
    QTest::newRow("8-bit: the same in a pattern, repeated")
        << QByteArray("a&#8594;&#8594;b") << false << "\xe2\x86\x92+" << true << true << false
        << any << "1+14@1:2";
    QTest::newRow("lines and columns over CR LF, LF and CR")
        << QByteArray("a\r\nb\nc\rd") << false << "^." << true << false << false << any
        << "0+1@1:1 3+1@2:1 5+1@3:1 7+1@4:1";
    QTest::newRow("across CR LF") << QByteArray("a\r\nb") << false << "a\\r\\nb" << true << false
                                  << false << any << "0+4@1:1";
    QTest::newRow("across LF") << QByteArray("x\na\nb") << false << "a\\nb" << true << false
                               << false << any << "2+3@2:1";
    QTest::newRow("across a lone CR")
        << QByteArray("x\ra\rb") << false << "a\\rb" << true << false << false << any << "2+3@2:1";
    QTest::newRow("any line end") << QByteArray("a\r\nb\nc\rd") << false << "\\w\\R" << true
                                  << false << false << any << "0+3@1:1 3+2@2:1 5+2@3:1";
    // The end of the first line is at 1, before the CR. Position 2, between CR and LF, must not be
    // listed, or a replacement of "$" would push its text into the middle of a line end.
    QTest::newRow("line ends of every kind, never between CR and LF")
        << QByteArray("a\r\nb\nc\rd") << false << "$" << true << false << false << any
        << "1+0@1:2 4+0@2:2 6+0@3:2 8+0@4:2";
    // The first match takes the CR alone and ends between CR and LF. The next attempt starts
    // there, where "$" could match before the LF, and must pass over it: only the end of the page
    // at 4 is left.
    QTest::newRow("no empty match between CR and LF")
        << QByteArray("a\r\nb") << false << "\\r|$" << true << false << false << any
        << "1+1@1:2 4+0@2:2";
    QTest::newRow("a dot stops at every kind of line end")
        << QByteArray("a\rb\nc\r\nd") << false << "a.*" << true << false << false << any
        << "0+1@1:1";
    QTest::newRow("a match at the last byte")
        << QByteArray("abc") << false << "c" << false << false << false << any << "2+1@1:3";
    QTest::newRow("a pattern at the last byte")
        << QByteArray("ab\r\nbc") << false << "c$" << true << false << false << any << "5+1@2:2";
    QTest::newRow("empty matches") << QByteArray("ab") << false << "x*" << true << false << false
                                   << any << "0+0@1:1 1+0@1:2 2+0@1:3";
    // The empty match at 3 sits right behind the match 1+2 and is still listed. After an empty
    // match the search has to move on by itself, or it would find the same place again without
    // end.
    QTest::newRow("an empty match, then a longer one")
        << QByteArray("abb") << false << "b*" << true << false << false << any
        << "0+0@1:1 1+2@1:2 3+0@1:4";
    // The empty pattern matches before and behind the character, at bytes 0 and 4. A step of one
    // byte, or of one unit of a QString, would stop inside it, and a replacement there would break
    // the character.
    QTest::newRow("an empty match never splits a character")
        << QByteArray("\xf0\x9f\x98\x80") << true << "" << true << false << false << any
        << "0+0@1:1 4+0@1:2";
    QTest::newRow("an empty page")
        << QByteArray() << false << "a" << false << false << false << any << "";
}

void test_project_search::find() {
    QFETCH(QByteArray, page);
    QFETCH(bool, utf8);
    QFETCH(QString, find);
    QFETCH(bool, pattern);
    QFETCH(bool, match_case);
    QFETCH(bool, whole_word);
    QFETCH(scope, where);
    QFETCH(QString, expected);
    const search wanted(with(find, pattern, match_case, whole_word, where));
    // Checked first, because a search that does not compile finds nothing, and the rows that
    // expect no match would then not show what they are there for.
    QVERIFY2(wanted.valid(), qPrintable(wanted.error()));
    const page_result found =
        find_in_page(wanted, page, utf8 ? encoding::utf8 : encoding::eight_bit);
    QCOMPARE(found.result, outcome::done);
    // The strings are equal only if the matches come in the order of the page, so the order is
    // part of what each row checks.
    QCOMPARE(listed(found), expected);
}

void test_project_search::patterns_that_cannot_run_data() {
    QTest::addColumn<QString>("find");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("error");  // empty: it compiles, and runs away
    // Only a lower bound, compared with >=, for how far the search got. The rows with an error
    // text never reach that check, and their -1 is just a filler.
    QTest::addColumn<qsizetype>("stopped_at");
    // The position in the message counts from 1 and may lie one past the end: "(abc" has 4
    // characters, and the parenthesis is missed at 5.
    QTest::newRow("missing parenthesis")
        << "(abc" << QByteArray("abc")
        << "The pattern does not compile: missing closing parenthesis (at character 5)."
        << qsizetype(-1);
    QTest::newRow("nothing to repeat") << "a{2}+*" << QByteArray("aa")
                                       << "The pattern does not compile: quantifier does not "
                                          "follow a repeatable item (at character 6)."
                                       << qsizetype(-1);
    // The 30 letters can be shared out among the rounds of the outer repeat in 2^29 ways, and the
    // "!" makes "$" fail for each of them. The search has to give up by a limit instead of trying
    // them all.
    QTest::newRow("nested repeats")
        << "^(\\w+\\s?)*$" << QByteArray(30, 'a') + "!" << QString() << qsizetype(0);
    QTest::newRow("nested repeats further on")
        << "(\\w+\\s?)*$" << QByteArray("!!! ") + QByteArray(30, 'a') + "!" << QString()
        << qsizetype(0);
    // Not exponential like the rows above, but quadratic: with no digit in the page, the two ".*"
    // can split 20000 letters in about 200 million ways from the first position alone.
    QTest::newRow("backtracking over a long line")
        << "(.*)(.*)(\\d)" << QByteArray(20000, 'a') << QString() << qsizetype(0);
}

void test_project_search::patterns_that_cannot_run() {
    QFETCH(QString, find);
    QFETCH(QByteArray, page);
    QFETCH(QString, error);
    QFETCH(qsizetype, stopped_at);
    const search wanted(with(find, true));
    QCOMPARE(wanted.error(), error);
    // A pattern that does not compile may still be handed to find_in_page(), which then gives no
    // matches. The row ends here, as the checks below are for patterns that compile and are
    // stopped while running.
    if (!error.isEmpty()) {
        QCOMPARE(find_in_page(wanted, page, encoding::eight_bit).matches.size(), size_t(0));
        return;
    }
    for (const encoding e : {encoding::eight_bit, encoding::utf8}) {
        const page_result found = find_in_page(wanted, page, e);
        QCOMPARE(found.result, outcome::too_long);
        QVERIFY(found.matches.empty());
        QVERIFY(found.stopped_at >= stopped_at);
        // A search that is stopped must replace nothing: the page comes back byte for byte with a
        // count of 0, so that a caller never gets a page that is changed only in part.
        const replaced_page replaced =
            replace_in_page(wanted, replacement(QStringLiteral("x"), true), page, e);
        QCOMPARE(replaced.result, outcome::too_long);
        QCOMPARE(replaced.text, page);
        QCOMPARE(replaced.count, qsizetype(0));
    }
}

void test_project_search::replace_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<scope>("where");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<qsizetype>("count");
    const scope any = scope::anywhere;
    // The search ignores case, but the replacement is written as it was typed. That is why "<IMG
    // SRC=" in the second line comes out in small letters, while the group keeps "b.png" from the
    // page.
    QTest::newRow("groups with \\1")
        << QByteArray("<img src=\"old/a.png\">\r\n<IMG SRC=\"old/b.png\">") << false
        << "<img src=\"old/(.*?)\""
        << "<img src=\"new/\\1\"" << true << false << any
        << QByteArray("<img src=\"new/a.png\">\r\n<img src=\"new/b.png\">") << qsizetype(2);
    QTest::newRow("groups with $1, ${2}, $& and $0")
        << QByteArray("ab") << false << "(a)(b)"
        << "$2${1}[$&$0]" << true << true << any << QByteArray("ba[abab]") << qsizetype(1);
    // "$11" is read as group 11 because the pattern has eleven groups, giving k, and then "$1"
    // gives a. Reading one digit only would give "a1a".
    QTest::newRow("two digits after $")
        << QByteArray("abcdefghijk") << false << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)"
        << "$11$1" << true << true << any << QByteArray("ka") << qsizetype(1);
    // The typed text is \\$$\t\n\r\x. A doubled backslash and a doubled dollar each give one, \t,
    // \n and \r give their control characters, and \x, which has no meaning here, gives the letter
    // x without its backslash.
    QTest::newRow("escapes in the replacement")
        << QByteArray("a") << false << "a"
        << "\\\\$$\\t\\n\\r\\x" << true << true << any << QByteArray("\\$\t\n\rx") << qsizetype(1);
    QTest::newRow("a group that took no part")
        << QByteArray("ac") << false << "a(b)?c"
        << "[\\1]" << true << true << any << QByteArray("[]") << qsizetype(1);
    QTest::newRow("plain replacements take no groups")
        << QByteArray("a.b") << false << "."
        << "\\1$1" << false << true << any << QByteArray("a\\1$1b") << qsizetype(1);
    // The typed é has a byte in Latin-1 and is stored as e9, but the euro sign is stored as the
    // reference &#8364;, not as byte 80. The byte 80 already in the page stays. Searching differs:
    // there a typed euro sign finds byte 80.
    QTest::newRow("8-bit: typed characters as typing stores them")
        << QByteArray("x\x80x") << false << "x"
        << "\xc3\xa9\xe2\x82\xac" << false << true << any
        << QByteArray("\xe9&#8364;\x80\xe9&#8364;") << qsizetype(2);
    QTest::newRow("8-bit: groups copy the page's bytes")
        << QByteArray("<b>\x80\xff\x81</b>") << false << "<b>(.*)</b>"
        << "<i>\\1</i>" << true << true << any << QByteArray("<i>\x80\xff\x81</i>") << qsizetype(1);
    QTest::newRow("UTF-8: typed characters as UTF-8")
        << QByteArray("x") << true << "x"
        << "\xe2\x82\xac" << false << true << any << QByteArray("\xe2\x82\xac") << qsizetype(1);
    // The group must be copied from the bytes of the page and not from decoded text. ff and the
    // last c3 form no character, and a way through QString and back would turn them into
    // replacement characters.
    QTest::newRow("UTF-8: groups keep bytes that are no character")
        << QByteArray("[\xff\xc3\xa9\xf0\x9f\x98\x80\xc3]") << true << "\\[(.*)\\]"
        << "<\\1>" << true << true << any << QByteArray("<\xff\xc3\xa9\xf0\x9f\x98\x80\xc3>")
        << qsizetype(1);
    QTest::newRow("line ends stay as they are")
        << QByteArray("a\r\nb\nc\rd") << false << "$"
        << ";" << true << true << any << QByteArray("a;\r\nb;\nc;\rd;") << qsizetype(4);
    QTest::newRow("empty matches")
        << QByteArray("ab") << false << "x*"
        << "-" << true << true << any << QByteArray("-a-b-") << qsizetype(3);
    QTest::newRow("outside tags only") << QByteArray("<a title=x>x</a>x") << false << "x"
                                       << "y" << false << true << scope::outside_tags
                                       << QByteArray("<a title=x>y</a>y") << qsizetype(2);
    QTest::newRow("inside tags only") << QByteArray("<a title=x>x</a>x") << false << "x"
                                      << "y" << false << true << scope::inside_tags
                                      << QByteArray("<a title=y>x</a>x") << qsizetype(1);
    QTest::newRow("the last byte")
        << QByteArray("abc") << false << "c"
        << "CC" << false << true << any << QByteArray("abCC") << qsizetype(2 - 1);
    QTest::newRow("no match leaves the page")
        << QByteArray("abc") << false << "z"
        << "y" << false << true << any << QByteArray("abc") << qsizetype(0);
}

void test_project_search::replace() {
    QFETCH(QByteArray, page);
    QFETCH(bool, utf8);
    QFETCH(QString, find);
    QFETCH(QString, typed);
    QFETCH(bool, pattern);
    QFETCH(bool, match_case);
    QFETCH(scope, where);
    QFETCH(QByteArray, expected);
    QFETCH(qsizetype, count);
    // Filled by position: find, match_case, whole_word, regular_expression, where. The false is
    // whole_word, which these rows do not vary. The three flags in the middle are all bool, so a
    // change to the order of the members in options would go unnoticed by the compiler.
    const search wanted(project_search::options{find, match_case, false, pattern, where});
    QVERIFY2(wanted.valid(), qPrintable(wanted.error()));
    const replacement by(typed, pattern);
    // An empty text means that the replacement fits the pattern. It needs the group count of the
    // search because only the two together show whether a group such as "$3" exists.
    QCOMPARE(by.error(wanted.group_count()), QString());
    const replaced_page out =
        replace_in_page(wanted, by, page, utf8 ? encoding::utf8 : encoding::eight_bit);
    QCOMPARE(out.result, outcome::done);
    QCOMPARE(out.text, expected);
    QCOMPARE(out.count, count);
}

void test_project_search::replacement_errors_data() {
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("no groups") << "ab"
                               << "\\1"
                               << "The replacement uses group 1, but the pattern has no groups.";
    QTest::newRow("too few groups") << "(a)(b)"
                                    << "$3"
                                    << "The replacement uses group 3, but the pattern has only 2.";
    // $0, $& and \0 all mean the whole match, so they are fine even for a pattern with no groups.
    // Group 0 is not part of the count.
    QTest::newRow("the whole match is always there") << "ab"
                                                     << "$0$&\\0" << QString();
    QTest::newRow("a dollar with no number") << "ab"
                                             << "$x${y}$" << QString();
}

void test_project_search::replacement_errors() {
    QFETCH(QString, find);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    const search wanted(with(find, true, true));
    QCOMPARE(replacement(typed, true).error(wanted.group_count()), error);
    if (error.isEmpty()) return;
    // The replacement is used in spite of its error. The pattern does match "ab" twice, so the
    // unchanged text and the count of 0 show that replace_in_page() itself refuses a replacement
    // with a missing group.
    const replaced_page out =
        replace_in_page(wanted, replacement(typed, true), "ab ab", encoding::eight_bit);
    QCOMPARE(out.text, QByteArray("ab ab"));
    QCOMPARE(out.count, qsizetype(0));
}

// Pages of random bytes, every value among them: a replacement of a plain ASCII text gives
// exactly what a byte-wise replacement does, in 8-bit and in UTF-8 pages (an ASCII byte is
// never part of a longer UTF-8 sequence). ELVARIN_SEED=<n> replays a run.
void test_project_search::replacing_changes_no_byte_outside_the_matches_data() {
    QTest::addColumn<bool>("utf8");
    QTest::newRow("8-bit") << false;
    QTest::newRow("UTF-8") << true;
}

void test_project_search::replacing_changes_no_byte_outside_the_matches() {
    QFETCH(bool, utf8);
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    // Single bytes are drawn from this list, so its tail only makes those bytes more frequent, and
    // whole UTF-8 sequences come up by chance. Most of what a UTF-8 page gets from it is therefore
    // broken, which is the case to test.
    const QByteArray bytes = every_byte() + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\r\n\r<>ab";
    // Case must match, since QByteArray::replace(), which makes the expected page, tells "ab" from
    // "AB".
    const search wanted(with(QStringLiteral("ab"), false, true));
    const replacement by(QStringLiteral("[\u00e9]"), false);
    const QByteArray typed = utf8 ? QByteArray("[\xc3\xa9]") : QByteArray("[\xe9]");
    for (int round = 0; round < 300; ++round) {
        QByteArray page;
        const int size = random.bounded(2000);
        for (int i = 0; i < size; ++i) page += bytes[random.bounded(int(bytes.size()))];
        // A random page seldom holds "ab": with a and b each twice among 272 bytes, the chance at
        // one place is about 1 in 18,500. This page has it for certain, three times, because
        // every_byte() itself has a and b side by side.
        if (round == 0) page = every_byte() + "ab" + every_byte();
        QByteArray expected = page;
        expected.replace("ab", typed);
        const replaced_page out =
            replace_in_page(wanted, by, page, utf8 ? encoding::utf8 : encoding::eight_bit);
        QVERIFY2(out.text == expected,
                 qPrintable(QStringLiteral("seed %1, round %2").arg(seed).arg(round)));
        // "ab" cannot overlap itself, so counting it in the page gives the same number as
        // replacing from left to right.
        QCOMPARE(out.count, qsizetype(page.count("ab")));
    }
}

void test_project_search::replacing_moves_offsets_with_the_text() {
    const search wanted(with(QStringLiteral("bc"), false, true));
    qsizetype offsets[] = {0, 1, 2, 3, 5, 7};
    // The offsets are passed in to be rewritten in place. The matches are at 1-3 and 4-6, and each
    // adds one byte: offset 3, behind the first, becomes 4, offset 5 falls back to the start of
    // the second replacement, 4 + 1 = 5, and the end goes from 7 to 9.
    const replaced_page out = replace_in_page(wanted, replacement(QStringLiteral("XYZ"), false),
                                              "abcabc!", encoding::eight_bit, offsets);
    QCOMPARE(out.text, QByteArray("aXYZaXYZ!"));
    // Before a match, inside one (to its replacement's start), behind one, at the end.
    const qsizetype expected[] = {0, 1, 1, 4, 5, 9};
    for (int i = 0; i < 6; ++i) QCOMPARE(offsets[i], expected[i]);
}

void test_project_search::eight_bit_patterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ASCII and Latin-1 stay") << QStringLiteral("a\u00e9[x-z]") << "a\u00e9[x-z]";
    QTest::newRow("Windows-1252 characters become their bytes")
        << QStringLiteral("\u20ac\u201c") << QStringLiteral("\u0080\u0093");
    QTest::newRow("in a class too") << QStringLiteral("[\u20ac]") << QStringLiteral("[\u0080]");
    QTest::newRow("escaped") << QStringLiteral("\\\u20ac") << QStringLiteral("\\\u0080");
    // The reference is put in a group so that the "+" repeats all of it and not just its last
    // character, and its punctuation is escaped so that no setting of the pattern gives it a
    // meaning.
    QTest::newRow("no 8-bit form: the reference")
        << QStringLiteral("\u2192+") << QStringLiteral("(?:\\&\\#8594\\;)+");
    // The backslash typed before the arrow is dropped. If it stayed, it would escape the
    // parenthesis that opens the group.
    QTest::newRow("escaped, no 8-bit form")
        << QStringLiteral("\\\u2192") << QStringLiteral("(?:\\&\\#8594\\;)");
    QTest::newRow("beyond U+FFFF")
        << QStringLiteral("\U0001F600") << QStringLiteral("(?:\\&\\#128512\\;)");
    // A class stands for one character, and a reference of 7 cannot be a member of it. The arrow
    // stays as it is, and as no byte of an 8-bit page reads as that character, it adds nothing to
    // what the class finds.
    QTest::newRow("no 8-bit form in a class finds nothing")
        << QStringLiteral("[\u2192]") << QStringLiteral("[\u2192]");
    // A "]" right behind the opening bracket is a member of the class and does not close it. So
    // the first arrow is still inside and stays, and only the second becomes a reference.
    QTest::newRow("a class that starts with ]")
        << QStringLiteral("[]\u2192]\u2192") << QStringLiteral("[]\u2192](?:\\&\\#8594\\;)");
    // Between \Q and \E everything is literal, so the reference goes in without escapes or a
    // group, which would be searched for as text. The "[" there opens no class, so the arrow
    // behind \E is treated as outside one.
    QTest::newRow("quoted") << QStringLiteral("\\Q\u2192[\\E\u2192")
                            << QStringLiteral("\\Q&#8594;[\\E(?:\\&\\#8594\\;)");
}

void test_project_search::eight_bit_patterns() {
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(eight_bit_pattern(pattern), expected);
}

// As a browser reads "a<b>c<!-- <i> --></b><p title='>'>x&amp;y<q": three tags, the text
// around them (the reference joined to its text), no comment, and no tag cut off by the end.
void test_project_search::scope_bounds_follow_the_reader() {
    // The ranges count bytes and leave out their end. The comment fills 5-17 and is in neither
    // list, the ">" in quotes at 31 does not end the p tag, which runs to 34, and the cut-off "<q"
    // at 41 appears nowhere.
    const QByteArray page = "a<b>c<!-- <i> --></b><p title='>'>x&amp;y<q";
    const auto listed = [](const std::vector<range>& bounds) {
        QStringList out;
        for (const range& r : bounds) out << QStringLiteral("%1-%2").arg(r.start).arg(r.end);
        return out.join(QLatin1Char(' '));
    };
    QCOMPARE(listed(scope_bounds(page, scope::inside_tags, encoding::eight_bit)),
             QStringLiteral("1-4 17-21 21-34"));
    QCOMPARE(listed(scope_bounds(page, scope::outside_tags, encoding::utf8)),
             QStringLiteral("0-1 4-5 34-41"));
    // An empty list for scope::anywhere means that there are no bounds to keep to, not that no
    // place is allowed. Code that uses the bounds has to tell the two apart by the scope, as a
    // page without tags can also have none inside.
    QVERIFY(scope_bounds(page, scope::anywhere, encoding::utf8).empty());
}

void test_project_search::lines_as_the_list_shows_them_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown_match");
    // Start and length are bytes of the page, while the text is what the list displays: the line
    // without its line end, and the tab before "two" as a blank.
    QTest::newRow("a line of its own") << QByteArray("one\r\n\ttwo x\r\nthree") << false
                                       << qsizetype(6) << qsizetype(3) << " two x"
                                       << "two";
    QTest::newRow("a match over the line's end shows its first line")
        << QByteArray("ab\ncd") << false << qsizetype(1) << qsizetype(3) << "ab"
        << "b";
    // Bytes are shown as Windows-1252, so 80 gives the euro sign. A control byte becomes its
    // visible symbol, 01 as U+2401, which keeps one character for each byte and so leaves the
    // place of the match right.
    QTest::newRow("8-bit bytes as Windows-1252")
        << QByteArray("\x80\xe9\x01") << false << qsizetype(1) << qsizetype(1)
        << QStringLiteral("\u20ac\u00e9\u2401") << QStringLiteral("\u00e9");
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9x\xc3\xa9") << true << qsizetype(2)
                           << qsizetype(1) << QStringLiteral("\u00e9x\u00e9") << "x";
    // 60 characters are kept before the match, and 160 in all from there up to the second cut: 60
    // + 1 + 99. Each side that lost text gets an ellipsis.
    QTest::newRow("a long line is cut around the match")
        << QByteArray(100, 'a') + "X" + QByteArray(300, 'b') << false << qsizetype(100)
        << qsizetype(1)
        << QStringLiteral("\u2026") + QString(60, QLatin1Char('a')) + "X" +
               QString(99, QLatin1Char('b')) + QStringLiteral("\u2026")
        << "X";
    // The room before the match counts bytes: 60 of the 80 bytes are kept, which is 30 letters of
    // two bytes each. Nothing is cut behind the X, so there is no second ellipsis.
    QTest::newRow("a cut never halves a UTF-8 character")
        << QByteArray("\xc3\xa9").repeated(40) + "X" << true << qsizetype(80) << qsizetype(1)
        << QStringLiteral("\u2026") + QString(30, QChar(0xe9)) + "X"
        << "X";
}

void test_project_search::lines_as_the_list_shows_them() {
    QFETCH(QByteArray, page);
    QFETCH(bool, utf8);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    QFETCH(QString, text);
    QFETCH(QString, shown_match);
    const shown_line line =
        line_of_match(page, utf8 ? encoding::utf8 : encoding::eight_bit, start, length);
    QCOMPARE(line.text, text);
    // match_start and match_length index the shown text, not the page. In the UTF-8 row the match
    // is at byte 2 but at index 1, and a leading ellipsis moves it by one more.
    QCOMPARE(line.text.mid(line.match_start, line.match_length), shown_match);
}

void test_project_search::a_cancelled_search_stops_between_matches() {
    const search wanted(with(QStringLiteral("a"), false));
    control progress;
    // Set before the search starts, so it must be seen before the first of the 1000 matches is
    // listed. A cancelled search reports its own outcome, which a caller can tell from one that
    // found nothing.
    progress.cancel = true;
    const page_result found =
        find_in_page(wanted, QByteArray(1000, 'a'), encoding::utf8, &progress);
    QCOMPARE(found.result, outcome::cancelled);
    QVERIFY(found.matches.empty());
    control counting;
    counting.base = 5000;
    // The last argument limits how many matches are listed. The base of 5000 in the control does
    // not count against it: ten of the thousand still come back, and the next check shows that
    // cut_short tells of the rest.
    QCOMPARE(
        find_in_page(wanted, QByteArray(1000, 'a'), encoding::utf8, &counting, 10).matches.size(),
        size_t(10));
    QVERIFY(find_in_page(wanted, QByteArray(1000, 'a'), encoding::utf8, &counting, 10).cut_short);
}

// Each match attempt reads on from where the last one ended: a check of the rest of the page at
// every attempt made 100,000 matches in 2 MB take minutes instead of milliseconds.
void test_project_search::many_matches_cost_one_pass() {
    // 19 bytes repeated 100,000 times, 1.9 MB. The run of high bytes is no valid UTF-8, so a check
    // of the text would have real work to do, and repeating it for each match would show in the
    // time.
    const QByteArray page =
        QByteArray("<b>x</b>\r\n\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9").repeated(100000);
    QElapsedTimer timer;
    timer.start();
    for (const bool pattern : {false, true}) {
        const search wanted(
            with(pattern ? QStringLiteral("<b>(x)") : QStringLiteral("<b>"), pattern));
        QCOMPARE(find_in_page(wanted, page, encoding::eight_bit).matches.size(), size_t(100000));
        QCOMPARE(replace_in_page(wanted, replacement(QStringLiteral("<i>"), false), page,
                                 encoding::eight_bit)
                     .count,
                 qsizetype(100000));
    }
    // The limit covers four passes, a find and a replace for the plain text and for the pattern.
    // It is far above what they need, so a slow machine passes, while work that grows with the
    // square of the page does not.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
}

// Random pages of valid and broken UTF-8, every kind of line end and high bytes, searched by
// patterns of every shape: each match put back in brackets gives exactly the page with
// brackets at the listed places, and each match replaced by itself the page as it was.
// ELVARIN_SEED=<n> replays a run.
void test_project_search::matches_map_back_to_the_bytes_of_any_page_data() {
    QTest::addColumn<bool>("utf8");
    QTest::newRow("8-bit") << false;
    QTest::newRow("UTF-8") << true;
}

void test_project_search::matches_map_back_to_the_bytes_of_any_page() {
    QFETCH(bool, utf8);
    const encoding e = utf8 ? encoding::utf8 : encoding::eight_bit;
    const quint32 seed = test_support::random_seed();
    QRandomGenerator random(seed);
    // Pieces also join into new ones: CR and then LF make one line end, and c3 and then 80 make a
    // valid letter. ed a0 80 encodes a surrogate, which UTF-8 forbids. The zero byte is built by
    // length, as a literal would end at it and give an empty piece.
    const QList<QByteArray> pieces = {"a",
                                      "B",
                                      " ",
                                      "\r\n",
                                      "\n",
                                      "\r",
                                      "<b>",
                                      "</b>",
                                      "\xc3\xa9",
                                      "\xc3",
                                      "\xe2\x82\xac",
                                      "\x80",
                                      "\xff",
                                      "\xf0\x9f\x98\x80",
                                      "\xed\xa0\x80",
                                      QByteArray(1, '\0')};
    // Several of these can match nothing at all ("$", "^", "x*", "\b"), and the last one looks
    // back at a character before the match, which an earlier match may have taken. They are the
    // shapes where moving from one match to the next goes wrong most easily.
    const QStringList patterns = {
        QStringLiteral("."),      QStringLiteral("\\w+"), QStringLiteral("$"),
        QStringLiteral("^"),      QStringLiteral("x*"),   QStringLiteral("(.)\\1"),
        QStringLiteral("[^<>]+"), QStringLiteral("\\R"),  QStringLiteral("\u00e9+"),
        QStringLiteral("\\b"),    QStringLiteral("\\W"),  QStringLiteral("(?<=a).")};
    for (int round = 0; round < 400; ++round) {
        QByteArray page;
        const int count = random.bounded(120);
        for (int i = 0; i < count; ++i) page += pieces[random.bounded(int(pieces.size()))];
        const QString pattern = patterns[random.bounded(int(patterns.size()))];
        // Drawn anew in each round: case matters in half of them, whole words in a third, and the
        // scope is any of the three. The cast takes for granted that the values of scope are
        // numbered 0 to 2.
        const search wanted(with(pattern, true, random.bounded(2) == 0, random.bounded(3) == 0,
                                 static_cast<scope>(random.bounded(3))));
        QVERIFY2(wanted.valid(), qPrintable(pattern));
        // Holds all that is needed to repeat a failed round by hand. The page is given in hex
        // because it may contain zero bytes and broken UTF-8, which a plain message would cut
        // short or garble.
        const QByteArray what = "seed " + QByteArray::number(seed) + ", round " +
                                QByteArray::number(round) + ", pattern " + pattern.toUtf8() +
                                ", page " + page.toHex();
        const page_result found = find_in_page(wanted, page, e);
        QVERIFY2(found.result == outcome::done, what.constData());
        QByteArray expected;
        qsizetype copied = 0;
        for (const match& m : found.matches) {
            // Matches must come in order, must not overlap and must stay inside the page. A match
            // may start right where the last one ended, as an empty match behind a longer one
            // does. The copying below relies on this.
            QVERIFY2(m.start >= copied && m.start + m.length <= page.size(), what.constData());
            expected +=
                page.mid(copied, m.start - copied) + "[" + page.mid(m.start, m.length) + "]";
            copied = m.start + m.length;
        }
        expected += page.mid(copied);
        // Searching and replacing must agree on every match: "x*" over "ab" is listed at 0, 1 and
        // 2 and has to give "[]a[]b[]". The expected page is built from the listed positions
        // alone, so a wrong offset on either side shows.
        const replaced_page bracketed =
            replace_in_page(wanted, replacement(QStringLiteral("[$0]"), true), page, e);
        QVERIFY2(bracketed.text == expected, what.constData());
        QVERIFY2(bracketed.count == qsizetype(found.matches.size()), what.constData());
        // Putting each match back in its own place must change nothing, whatever the bytes. This
        // catches a replacement that passes the page's text through a decoder, which would alter
        // broken UTF-8.
        const replaced_page same =
            replace_in_page(wanted, replacement(QStringLiteral("\\0"), true), page, e);
        QVERIFY2(same.text == page, what.constData());
    }
}

// Supplies main(), which makes the test object and runs its slots. The .moc file has to be
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(test_project_search)
#include "test_project_search.moc"
