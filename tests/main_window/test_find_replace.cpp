// Find and replace: Find Next's search one character after each match start, the case
// options, Replace This Word, Replace All in one undoable step with its count and icon, and
// the refusal of runs that would never end.

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/find_replace.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/reference_find_replace.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

// The length runs from 0 to longest inclusive, because bounded() excludes its upper limit, so
// empty texts do occur. The alphabet holds a/A and the Latin-1 pair E9/C9 so that ignoring case
// matters, and it is small so that short texts match often. The 5 passed to bounded() must stay
// equal to the number of letters.
QByteArray random_text(QRandomGenerator& random, int longest) {
    static const char alphabet[] = {'a', 'A', 'b', '\xe9', '\xc9'};
    QByteArray text;
    const int length = random.bounded(longest + 1);
    for (int i = 0; i < length; ++i) text += alphabet[random.bounded(5)];
    return text;
}

}  // namespace

// Qt Test runs init and cleanup around each test and each data row, so every row gets a fresh
// window. A slot ending in _data fills the rows that the slot of the same name fetches. Some tests
// press the dialog's buttons through with_dialog and check the editor, the message boxes and the
// history; the others call the find_replace functions directly and compare them with a slower
// reference.
class test_find_replace : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void find_next_data();
    void find_next_reads_8_bit_pages_as_windows_1252_data();
    void find_next_reads_8_bit_pages_as_windows_1252();
    void find_next();
    void replace_all_data();
    void replace_all();
    void replace_this_word_replaces_the_selection();
    void endless_replace_all_is_refused_before_anything_changes();
    void ending_rule_data();
    void ending_rule();
    void replace_all_matches_the_reference_loop();
    void replace_all_on_a_large_page();
    void search_step_matches_a_lower_cased_search();

  private:
    // Opens find_dialog over the main window and runs steps on it.
    void with_dialog(const std::function<void(QWidget*)>& steps);
    static void fill(QWidget* dialog, const QByteArray& find, const QByteArray& replacement,
                     bool match_case);
    static void fill_case(QWidget* dialog, bool match_case);
    static void click(QWidget* dialog, const char* button);

    // Usable only between init and cleanup, while window_ holds a window.
    page_editor* editor() const { return window_->editor(); }
    std::unique_ptr<main_window> window_;
};

// The working directory becomes a temporary one, so files written under relative paths land there.
void test_find_replace::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

// The session starts before the window is built, and the splash flag is set before show(). The
// other tests here that open a main window keep the same order.
void test_find_replace::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
}

void test_find_replace::cleanup() {
    // The window is destroyed before the check, so a window still listed was left behind by the
    // test.
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// The callback is registered before the command is triggered and captures ran and steps by
// reference, so it has to run before this method returns. The check of ran right after trigger()
// relies on that: the steps run while the dialog is up, inside the trigger call.
void test_find_replace::with_dialog(const std::function<void(QWidget*)>& steps) {
    bool ran = false;
    test_support::when_shown(QStringLiteral("find_dialog"), [&](QWidget* dialog) {
        ran = true;
        steps(dialog);
        // A failed check inside steps returns from steps only, so this line is still reached and
        // the dialog does not stay open. Steps that already closed the dialog, as a finished
        // search does, skip the click.
        if (dialog->isVisible()) click(dialog, "Command4");
    });
    commands::action(QStringLiteral("find"))->trigger();
    // Most checks sit in the steps, so a dialog that never opened would otherwise let them be
    // skipped without a failure.
    QVERIFY(ran);
}

// Text1 takes the text to find and Text2 the replacement. fromLatin1 turns each byte into the
// character of the same number, so byte E9 arrives as the letter E9. Bytes 80 to 9F would arrive
// as control characters, so the Windows-1252 test types its text itself.
void test_find_replace::fill(QWidget* dialog, const QByteArray& find, const QByteArray& replacement,
                             bool match_case) {
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::fromLatin1(find));
    dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))
        ->setText(QString::fromLatin1(replacement));
    fill_case(dialog, match_case);
}

// Option4 matches case and Option3 ignores it.
void test_find_replace::fill_case(QWidget* dialog, bool match_case) {
    dialog->findChild<QRadioButton*>(QString::fromLatin1(match_case ? "Option4" : "Option3"))
        ->setChecked(true);
}

// Command1 is Find Next, Command2 is Replace This Word, Command3 is Replace All, and Command4 is
// what with_dialog presses to leave the dialog.
void test_find_replace::click(QWidget* dialog, const char* button) {
    dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

void test_find_replace::find_next_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<QList<int>>("starts");
    // Each search resumes one character after the last match's start, not after its end. After 0
    // come 1 and 2; from 3 only one "a" is left, so the search is over.
    QTest::newRow("overlapping matches")
        << QByteArray("aaaa") << QByteArray("aa") << false << QList<int>{0, 1, 2};
    QTest::newRow("lower case finds upper")
        << QByteArray("<HTML>") << QByteArray("html") << false << QList<int>{1};
    QTest::newRow("match case does not")
        << QByteArray("<HTML>") << QByteArray("html") << true << QList<int>{};
    // C9 and E9 are the two cases of one letter, so the capital at 0 matches as well as the small
    // letter at 2.
    QTest::newRow("latin-1 letters fold too")
        << QByteArray("\xc9t\xe9") << QByteArray("\xe9") << false << QList<int>{0, 2};
    // An empty find matches before each character but not at the end of the page: offsets 0 and 1
    // here, not 2.
    QTest::newRow("empty find at every character")
        << QByteArray("ab") << QByteArray() << false << QList<int>{0, 1};
    QTest::newRow("empty find on an empty page")
        << QByteArray() << QByteArray() << false << QList<int>{};
}

// Clicks Find Next once for each expected start, then once more. That last click must find
// nothing, close the dialog and show the only message. With no expected starts, the very first
// click has to do this.
void test_find_replace::find_next() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, find);
    QFETCH(bool, match_case);
    QFETCH(QList<int>, starts);
    editor()->set_text_bytes(text);
    // The stored caret is put in the middle and the live one at the end, 2 and 4 for "aaaa". The
    // first match is still expected at 0, so a new search begins at the top of the page wherever
    // the caret is.
    pages().page(1).page_caret = text.size() / 2;  // the caret as last stored
    editor()->set_selection_start(text.size());
    test_support::message_recorder messages;
    with_dialog([&](QWidget* dialog) {
        fill(dialog, find, {}, match_case);
        for (const int start : starts) {
            click(dialog, "Command1");
            QCOMPARE(editor()->selection_start(), qsizetype(start));
            QCOMPARE(editor()->selection_length(), find.size());
        }
        // No message may appear while matches are still being found.
        QVERIFY(messages.boxes.isEmpty());
        click(dialog, "Command1");
        QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("Finished searching the current page."));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Done"));
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    // After the last match the selection is dropped and the caret stands where the page's stored
    // caret says, not at the last match.
    QCOMPARE(editor()->selection_start(), pages().page(1).page_caret);
    QCOMPARE(editor()->selection_length(), qsizetype(0));
}

// What is typed into the find box is looked for as an 8-bit page's bytes read as browsers read
// them: a euro sign finds byte 80, not the reference typing it into the page would give.
void test_find_replace::find_next_reads_8_bit_pages_as_windows_1252_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<QList<int>>("starts");
    // Byte 80 stands at offsets 2 and 15. The reference between them starts at 7 and must be
    // passed over, although a browser shows the same sign for it.
    QTest::newRow("euro sign") << QByteArray("5 \x80 or &#8364; \x80") << QStringLiteral("\u20ac")
                               << true << QList<int>{2, 15};
    // The typed quotes become bytes 93 and 94, so the search is for 93 78 94, found at 0 and 6.
    // The dash at 4 is only passed over.
    QTest::newRow("curly quotes and dash")
        << QByteArray("\x93x\x94 \x97 \x93x\x94") << QStringLiteral("\u201cx\u201d") << false
        << QList<int>{0, 6};
    QTest::newRow("s with caron in either case")
        << QByteArray("\x8a \x9a") << QStringLiteral("\u0161") << false << QList<int>{0, 2};
    QTest::newRow("s with caron, match case")
        << QByteArray("\x8a \x9a") << QStringLiteral("\u0160") << true << QList<int>{0};
    // The two cases lie far apart here, FF for the small letter and 9F for the capital, so folding
    // cannot rest on a fixed distance between cases.
    QTest::newRow("y with diaeresis in either case")
        << QByteArray("\xff\x9f") << QStringLiteral("\u0178") << false << QList<int>{0, 1};
}

// Types the characters as a user would, because fill() goes through Latin-1, which has no euro
// sign or curly quotes. Only the case option is set besides.
void test_find_replace::find_next_reads_8_bit_pages_as_windows_1252() {
    QFETCH(QByteArray, text);
    QFETCH(QString, typed);
    QFETCH(bool, match_case);
    QFETCH(QList<int>, starts);
    editor()->set_text_bytes(text);
    test_support::message_recorder messages;
    with_dialog([&](QWidget* dialog) {
        test_support::type_text(dialog->findChild<QLineEdit*>(QStringLiteral("Text1")), typed);
        fill_case(dialog, match_case);
        for (const int start : starts) {
            click(dialog, "Command1");
            QCOMPARE(editor()->selection_start(), qsizetype(start));
        }
        QVERIFY(messages.boxes.isEmpty());
        click(dialog, "Command1");
    });
    QCOMPARE(messages.boxes.size(), 1);
}

void test_find_replace::replace_all_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("find_first");  // a Find Next before Replace All
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("no match") << QByteArray("abc") << false << QByteArray("x") << QByteArray("y")
                              << false << QByteArray("abc")
                              << "A total of 0 replacements were made.";
    // Ignoring case, "<B>" finds "<b>", and the replacement goes in exactly as typed. "</b>" stays
    // because of its slash.
    QTest::newRow("one match") << QByteArray("<b>x</b>") << false << QByteArray("<B>")
                               << QByteArray("<I>") << false << QByteArray("<I>x</b>")
                               << "A total of 1 replacements were made.";
    QTest::newRow("several, match case")
        << QByteArray("a A a a") << false << QByteArray("a") << QByteArray("bb") << true
        << QByteArray("bb A bb bb") << "A total of 3 replacements were made.";
    // Find Next selects the match at 0, and Replace All goes on one character after that start. It
    // searches from offset 1, so only the "ab" at 2 is replaced, giving "abx" and a count of 1.
    QTest::newRow("after a find next")
        << QByteArray("abab") << true << QByteArray("ab") << QByteArray("x") << false
        << QByteArray("abx") << "A total of 1 replacements were made.";
}

void test_find_replace::replace_all() {
    QFETCH(QByteArray, text);
    QFETCH(bool, find_first);
    QFETCH(QByteArray, find);
    QFETCH(QByteArray, replacement);
    QFETCH(bool, match_case);
    QFETCH(QByteArray, expected);
    QFETCH(QString, message);
    editor()->set_text_bytes(text);
    // The caret stands after the first character, yet the rows without a Find Next expect a match
    // at offset 0 to be replaced, so Replace All does not start at the caret.
    editor()->set_selection_start(1);
    test_support::message_recorder messages;
    with_dialog([&](QWidget* dialog) {
        fill(dialog, find, replacement, match_case);
        if (find_first) click(dialog, "Command1");
        click(dialog, "Command3");
        QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(editor()->text_bytes(), expected);
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, message);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Done"));
    QCOMPARE(messages.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The icon follows the case option, not the count: a warning when matching case, information
    // otherwise, even for 0 replacements.
    QCOMPARE(messages.boxes[0].icon, match_case ? QMessageBox::Warning : QMessageBox::Information);
    // Setting the page text accounts for one entry and the whole Replace All for one more, however
    // many matches it replaced. The row without a match expects 2 as well, so a run that replaces
    // nothing also adds its entry.
    QCOMPARE(pages().page(1).history.undo_depth(), 2);
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(editor()->text_bytes(), text);
    // One undo brings back the whole text, and the single entry left offers nothing further to
    // undo.
    QVERIFY(!commands::is_enabled(QStringLiteral("undo")));
}

void test_find_replace::replace_this_word_replaces_the_selection() {
    editor()->set_text_bytes("one two");
    // Selects "two". The find text "ignored" is not on the page, so only the selection can decide
    // what is replaced.
    editor()->select_range(4, 3);
    with_dialog([&](QWidget* dialog) {
        fill(dialog, "ignored", "2", false);
        click(dialog, "Command2");
        QCOMPARE(editor()->text_bytes(), QByteArray("one 2"));
        QCOMPARE(pages().page(1).history.undo_depth(), 2);
        click(dialog, "Command2");  // nothing selected now: nothing happens
        QCOMPARE(editor()->text_bytes(), QByteArray("one 2"));
        QCOMPARE(pages().page(1).history.undo_depth(), 2);
        QVERIFY(dialog->isVisible());
    });
    commands::action(QStringLiteral("undo"))->trigger();
    QCOMPARE(editor()->text_bytes(), QByteArray("one two"));
}

// Replacing "a" with "xa" while ignoring case leaves a new "a" one character after the match
// start, exactly where the next search begins. An empty find would likewise meet the characters it
// had just put in. Both runs must be refused with the dialog left open.
void test_find_replace::endless_replace_all_is_refused_before_anything_changes() {
    editor()->set_text_bytes("a b");
    // A selection is made so that the checks after the dialog can show that the refusal left it
    // alone, along with the text and the history.
    editor()->select_range(0, 1);
    test_support::message_recorder messages;
    with_dialog([&](QWidget* dialog) {
        fill(dialog, "A", "xa", false);
        click(dialog, "Command3");
        QVERIFY(dialog->isVisible());
        fill(dialog, "", "x", false);
        click(dialog, "Command3");
        QVERIFY(dialog->isVisible());
    });
    QCOMPARE(messages.boxes.size(), 2);
    for (const message_box::request& box : messages.boxes) {
        QVERIFY(box.text.contains(QStringLiteral("Nothing was replaced.")));
        QCOMPARE(box.icon, QMessageBox::Warning);
    }
    QCOMPARE(editor()->text_bytes(), QByteArray("a b"));
    QCOMPARE(editor()->selection_length(), qsizetype(1));
    QCOMPARE(pages().page(1).history.undo_depth(), 1);
}

void test_find_replace::ending_rule_data() {
    using find_replace::outcome;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<outcome>("result");
    // The empty find matches before "a", and every "x" put in gives it another character to match.
    QTest::newRow("empty find, replacement") << QByteArray("a") << QByteArray() << QByteArray("x")
                                             << true << outcome::endless_empty_find;
    // Without a character there is no match, so nothing is inserted and the run ends at once.
    QTest::newRow("empty find on an empty page ends")
        << QByteArray() << QByteArray() << QByteArray("x") << true << outcome::done;
    // The first step gives "aabc" with the match start at 1. The next search begins at 2, where
    // the "b" just inserted stands, and so on forever.
    QTest::newRow("find after the first character")
        << QByteArray("abc") << QByteArray("b") << QByteArray("ab") << true
        << outcome::endless_replacement;
    // The first step gives "abxc". The new "b" is at the match start itself, and the next search
    // begins one character later, so it is not found again.
    QTest::newRow("find only at the first character ends")
        << QByteArray("abc") << QByteArray("b") << QByteArray("bx") << true << outcome::done;
    // "aaaa" becomes "baaa", "bbaa", then "bbba". Each new match takes the replacement's last "a"
    // and the character after it, so the page runs out after three steps.
    QTest::newRow("find across the replacement's end ends")
        << QByteArray("aaaa") << QByteArray("aa") << QByteArray("ba") << true << outcome::done;
    QTest::newRow("find in another case, not matching case")
        << QByteArray("abc") << QByteArray("B") << QByteArray("aB") << false
        << outcome::endless_replacement;
    // The replacement would feed itself, but with no first match it is never inserted.
    QTest::newRow("no first match ends")
        << QByteArray("xyz") << QByteArray("b") << QByteArray("ab") << true << outcome::done;
}

void test_find_replace::ending_rule() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, find);
    QFETCH(QByteArray, replacement);
    QFETCH(bool, match_case);
    QFETCH(find_replace::outcome, result);
    // The start position counts from 1, so this searches from the first character.
    QCOMPARE(find_replace::replace_all(text, find, replacement, 1, match_case).result, result);
    bool capped = false;
    // The reference carries out the replacements one after another and stops at 100. Reaching that
    // cap stands for endless, since these texts have at most four characters.
    reference_find_replace::replace_all(text, find, replacement, 1, match_case, 100, &capped);
    QCOMPARE(capped, result != find_replace::outcome::done);
}

// Compares the outcome, text, count and caret with the reference on short random inputs, including
// empty finds, empty replacements and starts beyond the end.
void test_find_replace::replace_all_matches_the_reference_loop() {
    // The fixed seed gives the same trials on every run, so the share of endless ones checked at
    // the end is stable.
    QRandomGenerator random(1037);
    int endless = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const QByteArray text = random_text(random, 8);
        const QByteArray find = random_text(random, 3);
        const QByteArray replacement = random_text(random, 4);
        // Runs from 1 to the text's length plus 2, so some searches begin past the last character.
        const qsizetype from = 1 + random.bounded(int(text.size()) + 2);
        const bool match_case = random.bounded(2) == 1;
        bool capped = false;
        // A run that ends on its own makes at most one replacement per character.
        const find_replace::replace_all_result expected = reference_find_replace::replace_all(
            text, find, replacement, from, match_case, 60, &capped);
        const find_replace::replace_all_result run =
            find_replace::replace_all(text, find, replacement, from, match_case);
        const QByteArray what = "text '" + text + "' find '" + find + "' replacement '" +
                                replacement + "' from " + QByteArray::number(from) +
                                (match_case ? " matching case" : "");
        // A capped reference run was cut off midway, so its text, count and caret mean nothing.
        // Only the refusal is checked, not which kind it was.
        if (capped) {
            ++endless;
            QVERIFY2(run.result != find_replace::outcome::done, what.constData());
            continue;
        }
        QVERIFY2(run.result == find_replace::outcome::done, what.constData());
        QVERIFY2(run.text == expected.text, what.constData());
        QVERIFY2(run.count == expected.count, what.constData());
        QVERIFY2(run.caret == expected.caret, what.constData());
    }
    QVERIFY(endless > 100);  // the table held endless runs as well as ending ones
}

// Each step turns the first "a" of a match into "b" and leaves the second for the next match, so a
// million letters give 999999 replacements and one last "a".
void test_find_replace::replace_all_on_a_large_page() {
    const QByteArray page(1000000, 'a');
    const find_replace::replace_all_result run =
        find_replace::replace_all(page, "AA", "ba", 1, false);
    QCOMPARE(run.count, qsizetype(999999));
    QCOMPARE(run.text, QByteArray(999999, 'b') + "a");
    // Every "a" would become three characters, 3000000 in all, which is over the 2000000 passed as
    // the last argument.
    QCOMPARE(find_replace::replace_all(page, "a", "bbb", 1, true, 2000000).result,
             find_replace::outcome::too_large);
}

// Find Next reads the page in place: it finds exactly what a search of the lower-cased page
// for the lower-cased text finds. ELVARIN_FIND_SEED=<n> replays a run.
void test_find_replace::search_step_matches_a_lower_cased_search() {
    const quint32 seed = test_support::random_seed("ELVARIN_FIND_SEED");
    QRandomGenerator random(seed);
    // C0/E0 and DE/FE are the two cases of a letter. D7/F7 and DF/FF are also 20 hex apart but are
    // not such pairs, so folding that merely shifts by that distance would show up here.
    static const char letters[] = "aAbB\xc0\xe0\xd7\xf7\xdf\xff\xde\xfe";
    // Hides the function of the same name above. This one takes the exact size, not a longest
    // length.
    const auto random_text = [&](int size) {
        QByteArray text(size, '\0');
        // sizeof counts the string's closing zero byte, and the minus 1 keeps it from being drawn.
        for (char& c : text) c = letters[random.bounded(int(sizeof letters) - 1)];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const QByteArray text = random_text(random.bounded(60));
        // Half of the rounds cut the find text out of the page so that real matches are common; an
        // empty page has nothing to cut. The length drawn is 1 to 3, and a cut near the end may
        // come out shorter.
        QByteArray find = random.bounded(2) == 0 || text.isEmpty()
                              ? random_text(random.bounded(1, 4))
                              : text.mid(random.bounded(int(text.size())), random.bounded(1, 4));
        const qsizetype from = random.bounded(int(text.size() + 3));
        for (const bool match_case : {false, true}) {
            // Positions count from 1, and 0 is treated as 1.
            const qsizetype start = std::max<qsizetype>(from, 1) - 1;
            const qsizetype at =
                start + find.size() > text.size()
                    ? -1
                    : (match_case ? text : find_replace::lower_case(text))
                          .indexOf(match_case ? find : find_replace::lower_case(find), start);
            // search_step returns a position counted from 1, or 0 for no match. Adding 1 to the
            // offset covers both: -1 becomes 0, and offset 0 becomes 1.
            QVERIFY2(find_replace::search_step(text, find, from, match_case) == at + 1,
                     qPrintable(QStringLiteral("seed %1, round %2").arg(seed).arg(round)));
        }
    }
}

QTEST_MAIN(test_find_replace)
#include "test_find_replace.moc"
