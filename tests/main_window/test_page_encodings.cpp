// Pages in each encoding and with each kind of line end, driven through the main window as a
// user would: loaded from a file, typed into, pasted into, given tags and dialog texts, searched
// and replaced in, with tags hidden and restored, and saved; the file on disk must hold exactly
// the expected bytes. Also: switching the encoding or the line end changes no byte, each page
// keeps its own, a project re-detects its pages, the clipboard and printing see characters.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

#include "editor/page_editor.h"
#include "files/file_io.h"
#include "files/page_files.h"
#include "files/print_dialog.h"
#include "files/project_file.h"
#include "kit/commands.h"
#include "main_window/find_replace.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "support/test_support.h"
#include "text/fixed_record.h"
#include "text/project.h"

using namespace main_module;
using page_format::encoding;
using page_format::line_end;

// Drives a real main window through its commands, key events and dialogs, then compares the page's
// bytes with bytes written out by hand. Before a test function or data row a new window is made,
// and load puts a page into it by way of a file on disk, so that encoding and line end are
// detected as on opening. Tests then read the result from three places that must agree: the
// editor, the page list behind it, and the checked state of the commands. Positions are byte
// offsets, also in UTF-8 pages. Handlers for dialogs are set up before the command that opens
// them. The two metatype declarations let the enums serve as columns of test data.
Q_DECLARE_METATYPE(page_format::encoding)
Q_DECLARE_METATYPE(page_format::line_end)

namespace {

// The page bytes of the few characters the test types, written out by hand for each encoding.
QByteArray typed_bytes(const char* what, page_format::encoding page) {
    struct form {
        const char* name;
        const char* eight_bit;
        const char* utf8;
    };
    // In the 8-bit column a character beyond Latin-1 is a decimal character reference: the euro,
    // U+20AC, is 8364 and the sun, U+65E5, is 26085. The UTF-8 column holds the plain sequences. A
    // new entry needs both forms.
    static const form forms[] = {
        {"e-acute euro sun", "\xe9&#8364;&#26085;", "\xc3\xa9\xe2\x82\xac\xe6\x97\xa5"},
        {"u-umlaut", "\xfc", "\xc3\xbc"},
        {"naive", "na\xefve", "na\xc3\xafve"},
        {"nihon", "&#26085;&#26412;", "\xe6\x97\xa5\xe6\x9c\xac"},
    };
    for (const form& f : forms) {
        // The name must match an entry exactly. An unknown one falls through to an empty array,
        // which then shows up as a difference in the compared bytes.
        if (qstrcmp(f.name, what) == 0) return page == encoding::utf8 ? f.utf8 : f.eight_bit;
    }
    return {};
}

// Every e-acute and capital E-acute of the page replaced by E, and how many there were.
QByteArray without_e_acute(QByteArray text, page_format::encoding page, int* count) {
    // Which bytes count as the letter depends on the encoding. In an 8-bit page C3 A9 is two other
    // characters and is left alone, and in a UTF-8 page a stray E9 is no letter either.
    const QList<QByteArray> letters = page == encoding::utf8
                                          ? QList<QByteArray>{"\xc3\xa9", "\xc3\x89"}
                                          : QList<QByteArray>{"\xe9", "\xc9"};
    *count = 0;
    // Counting comes before the replacing, since afterwards nothing is left to count. The total
    // must equal the number the Replace All message gives.
    for (const QByteArray& letter : letters) *count += int(text.count(letter));
    for (const QByteArray& letter : letters) text.replace(letter, "E");
    return text;
}

// The name is a widget's object name and must belong to a button in this dialog. Looking for
// QAbstractButton takes in push buttons and radio buttons alike.
void click(QWidget* dialog, const char* name) {
    dialog->findChild<QAbstractButton*>(QLatin1String(name))->click();
}

// Goes through the QAction, as a menu click does, so a disabled command does nothing and the byte
// comparison after it fails.
void trigger(const char* name) {
    commands::action(QLatin1String(name))->trigger();
}

using test_support::read_file;

}  // namespace

// Qt Test runs init and cleanup around each data row too, so no window, page or undo history
// passes from one row to the next. Only the temporary folder and the files in it last for the
// whole run.
class test_page_encodings : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void edit_and_save_data();
    void edit_and_save();
    void switching_changes_no_byte_and_takes_no_undo_level();
    void choosing_a_line_end_converts_the_page();
    void caret_inside_a_character_goes_to_its_start();
    void caret_steps_match_the_widget();
    void backspace_and_delete_take_whole_characters_data();
    void backspace_and_delete_take_whole_characters();
    void input_methods_see_characters();
    void each_page_keeps_its_format();
    void a_project_detects_each_page();
    void clipboard_holds_characters();
    void clipboard_reads_8_bit_pages_as_windows_1252();
    void find_compares_utf8_letters_data();
    void find_compares_utf8_letters();
    void find_again_looks_for_the_characters_on_every_page();
    void printing_a_utf8_page_prints_its_characters();

  private:
    // Asks the window anew at each call and so holds only between init and cleanup, while window_
    // is set.
    page_editor* editor() const { return window_->editor(); }
    void load(const QByteArray& bytes);
    std::unique_ptr<main_window> window_;
    QString directory_;
};

void test_page_encodings::initTestCase() {
    directory_ = test_support::make_temp_dir();
    // Makes the temporary folder the current one, so that a file named without a path also lands
    // there.
    QVERIFY(QDir::setCurrent(directory_));
}

void test_page_encodings::init() {
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
}

void test_page_encodings::cleanup() {
    // The window goes before the check, so what is listed afterwards has outlived it.
    window_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// A failing QVERIFY in here returns from load alone: the test is marked as failed, but its
// function runs on with whatever page the editor then holds.
void test_page_encodings::load(const QByteArray& bytes) {
    const QString path = directory_ + QStringLiteral("/page.htm");
    // Loads share one path, so the page of an earlier row is removed before the new bytes are
    // written.
    QFile::remove(path);
    QVERIFY(file_io::write_from_scratch(path, bytes));
    QVERIFY(page_files::open_into_current_page(path));
}

// Each row gives a file's bytes and the encoding and line end that opening it must detect. The
// rows pin down the order of the evidence: a declaration decides first, then whether bytes beyond
// ASCII form valid UTF-8, and a page without either is 8-bit.
void test_page_encodings::edit_and_save_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<page_format::encoding>("page_encoding");
    QTest::addColumn<page_format::line_end>("page_line_end");
    const auto utf8 = encoding::utf8;
    const auto eight = encoding::eight_bit;
    // The mark counts as part of the page: the expected text starts from the whole file, so its
    // three bytes must still be there after saving.
    QTest::newRow("byte-order mark, crlf")
        << QByteArray("\xEF\xBB\xBF<P>caf\xC3\xA9</P>\r\n<P>two</P>\r\n") << utf8
        << line_end::cr_lf;
    // Without the declaration these bytes would be 8-bit, as the plain ASCII row "mixed, mostly
    // lf" is.
    QTest::newRow("meta charset, ascii only, lf")
        << QByteArray("<HTML><HEAD><META CHARSET=\"utf-8\"></HEAD>\n<BODY>plain</BODY>\n") << utf8
        << line_end::lf;
    QTest::newRow("meta http-equiv, cr")
        << QByteArray(
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r"
               "<p>\xc3\x89t\xc3\xa9</p>\r")
        << utf8 << line_end::cr;
    QTest::newRow("undeclared valid utf-8, crlf")
        << QByteArray("<p>na\xc3\xafve \xe6\x97\xa5</p>\r\n") << utf8 << line_end::cr_lf;
    // One bad byte settles it for the whole page: C3 A9 alone would be valid, but the E9 before
    // "<" starts a sequence that never comes.
    QTest::newRow("invalid utf-8 is 8-bit, lf")
        << QByteArray("<p>caf\xc3\xa9 and \xe9</p>\n") << eight << line_end::lf;
    QTest::newRow("latin-1, crlf")
        << QByteArray("<p>caf\xe9 \xc9t\xe9</p>\r\n") << eight << line_end::cr_lf;
    QTest::newRow("windows-1252 bytes, cr")
        << QByteArray("<p>\x93quoted\x94 \x80 5 \x96</p>\r") << eight << line_end::cr;
    // The reverse of the undeclared row: C3 A9 is valid UTF-8, yet the declared charset wins.
    QTest::newRow("declared latin-1 though valid utf-8")
        << QByteArray("<meta charset=\"iso-8859-1\">\n<p>\xc3\xa9</p>\n") << eight << line_end::lf;
    // Three lone LFs against one CR LF. The majority only decides what new line ends look like;
    // the odd one stays in the file as it is.
    QTest::newRow("mixed, mostly lf") << QByteArray("a\nb\nc\r\nd\n") << eight << line_end::lf;
    QTest::newRow("mixed, mostly crlf, utf-8")
        << QByteArray("<p>\xc3\xa9</p>\r\n<p>x</p>\r\n<p>y</p>\n") << utf8 << line_end::cr_lf;
    // With nothing to count, the line end falls back to CR LF. The charset is also unquoted and
    // lacks the hyphen, and must be recognised all the same.
    QTest::newRow("no line ends yet")
        << QByteArray("<meta charset=utf8><p>\xe2\x82\xac</p>") << utf8 << line_end::cr_lf;
    // A declared UTF-8 page stays UTF-8 although E9, FF and the last 80 fit no sequence. Those
    // bytes have to come through editing and saving unchanged.
    QTest::newRow("invalid bytes in a utf-8 page are kept")
        << QByteArray("<meta charset=\"utf-8\">\n<p>\xe9t\xe9 \xff\xc3\xa9\x80</p>\n") << utf8
        << line_end::lf;
    // The length is given because a NUL would otherwise end the literal: 3 for the tag, 1 + 2 + 1
    // for the NULs and the letter, 4 for the end tag and 2 line ends make 13.
    QTest::newRow("nul bytes, lf")
        << QByteArray("<p>\0\xc3\xa9\0</p>\n\n", 13) << utf8 << line_end::lf;
}

// Runs one long editing session and keeps expected in step with it by hand. Later steps build on
// the positions and text of earlier ones, so a step that is added or moved must change expected at
// the same point.
void test_page_encodings::edit_and_save() {
    QFETCH(QByteArray, file);
    QFETCH(page_format::encoding, page_encoding);
    QFETCH(page_format::line_end, page_line_end);
    // Records message boxes from before the load on. The later check for exactly one box therefore
    // also proves that loading, typing, pasting and the list dialog showed none.
    test_support::message_recorder messages;
    load(file);
    QCOMPARE(main_module::pages().page(1).page_encoding, page_encoding);
    QCOMPARE(main_module::pages().page(1).page_line_end, page_line_end);
    QCOMPARE(editor()->encoding(), page_encoding);
    QVERIFY(commands::action(page_encoding == encoding::utf8 ? QStringLiteral("utf8")
                                                             : QStringLiteral("eightbit"))
                ->isChecked());
    const QByteArray le = page_format::line_end_bytes(page_line_end);
    QCOMPARE(current_text_format().line_end, le);
    const auto typed = [page_encoding](const char* what) {
        return typed_bytes(what, page_encoding);
    };
    QByteArray expected = file;

    // Enter, then characters typed through key events.
    editor()->set_selection_start(editor()->text_length());
    test_support::press_key(editor(), Qt::Key_Return);
    // Taken after Enter, so the range covers the typed characters without the line end. Both
    // numbers are in bytes: the three characters take 2 + 3 + 3 = 8 in UTF-8 and 1 + 7 + 8 = 16 in
    // an 8-bit page.
    const qsizetype typed_at = editor()->text_length();
    test_support::type_text(editor(), QStringLiteral("\u00e9\u20ac\u65e5"));
    expected += le + typed("e-acute euro sun");
    const qsizetype typed_length = editor()->text_length() - typed_at;

    // Paste, Enter, and Document > HTML: the caret lands on the empty line between the tags.
    QApplication::clipboard()->setText(QStringLiteral("\u00fc"));
    trigger("paste");
    test_support::press_key(editor(), Qt::Key_Return);
    trigger("html");
    // The command leaves its caret move in the event queue. Without this call the x would be typed
    // before the caret has reached the empty line.
    test_support::run_queued_events();
    test_support::type_text(editor(), QStringLiteral("x"));
    expected += typed("u-umlaut") + le + "<HTML>" + le + "x" + le + "</HTML>" + le;

    // A dialog's text at the end: the list constructor with two typed items.
    editor()->set_selection_start(editor()->text_length());
    // The handler has to be in place before the command runs, because the dialog is worked from
    // inside it. Command1 takes over the typed item, Command4 finishes the list, and as no kind is
    // chosen the result is an ordered one.
    test_support::when_shown(QStringLiteral("list_tag"), [](QWidget* dialog) {
        for (const QString& item : {QStringLiteral("na\u00efve"), QStringLiteral("\u65e5\u672c")}) {
            dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(item);
            click(dialog, "Command1");
        }
        click(dialog, "Command4");
    });
    trigger("listconstructor");
    expected += "<OL>" + le + "<LI>" + typed("naive") + le + "<LI>" + typed("nihon") + le + "</OL>";

    // Standard Template over the typed characters: the step left over after the closing text
    // puts the caret in front of their last character, whatever its length in bytes.
    editor()->select_range(typed_at, typed_length);
    trigger("template");
    test_support::run_queued_events();
    test_support::type_text(editor(), QStringLiteral("y"));
    const QByteArray characters = typed("e-acute euro sun");
    // In an 8-bit page the sun is the eight-character reference &#26085; and the caret steps back
    // over its ";" alone. The y thus lands inside the reference: 15 of the 16 bytes, then y, then
    // ";".
    const qsizetype last = page_encoding == encoding::utf8 ? 3 : 1;  // the sun, or ";"
    const QByteArray wrapped = "<HTML>" + le + "<HEAD>" + le + "<TITLE></TITLE>" + le + "</HEAD>" +
                               le + "<BODY>" + le + le + characters.left(characters.size() - last) +
                               "y" + characters.right(last) + "</BODY>" + le + "</HTML>";
    expected.replace(typed_at, typed_length, wrapped);
    QCOMPARE(editor()->text_bytes(), expected);

    // Replace All of the capital E-acute without matching case takes both forms of the letter.
    int replaced = 0;
    // The count differs by row: the latin-1 page has three such letters of its own and the typed
    // one makes four, while the page declared as latin-1 has only the typed one.
    expected = without_e_acute(expected, page_encoding, &replaced);
    test_support::when_shown(QStringLiteral("find_dialog"), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("\u00c9"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("E"));
        click(dialog, "Command3");
    });
    trigger("find");
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("A total of %1 replacements were made.").arg(replaced));
    QCOMPARE(editor()->text_bytes(), expected);

    // Hide Tags keeps every position; Restore Tags brings back every byte.
    const qsizetype caret = expected.indexOf("<BODY>");
    editor()->set_selection_start(caret);
    trigger("hidetags");
    // Equal length means the hidden tags are covered in place, not taken out, which is what lets
    // the caret and the later restore keep their positions.
    QCOMPARE(editor()->text_length(), expected.size());
    QVERIFY(!editor()->text_bytes().contains("<OL>"));
    QCOMPARE(editor()->selection_start(), caret);
    trigger("restoretags");
    QCOMPARE(editor()->text_bytes(), expected);
    QCOMPARE(editor()->selection_start(), caret);

    const QString saved = directory_ + QStringLiteral("/saved.htm");
    // Saves under a second name, so the bytes read back cannot be those that load wrote.
    QVERIFY(page_files::save_current_page_as(saved, QStringLiteral("saved.htm")));
    QCOMPARE(read_file(saved), expected);
    QCOMPARE(main_module::pages().page(1).page_encoding, page_encoding);
}

void test_page_encodings::switching_changes_no_byte_and_takes_no_undo_level() {
    const QByteArray file("<p>caf\xc3\xa9</p>\n");
    load(file);
    QCOMPARE(editor()->encoding(), encoding::utf8);
    // Both are noted after the load, since the test is about what switching adds, not about what
    // loading leaves behind.
    const int depth = pages().page(1).history.undo_depth();
    const bool undo_enabled = commands::is_enabled(QStringLiteral("undo"));

    trigger("eightbit");
    QCOMPARE(editor()->text_bytes(), file);
    QCOMPARE(pages().page(1).history.undo_depth(), depth);
    QCOMPARE(commands::is_enabled(QStringLiteral("undo")), undo_enabled);
    QVERIFY(commands::action(QStringLiteral("eightbit"))->isChecked());
    QVERIFY(!commands::action(QStringLiteral("utf8"))->isChecked());
    // The same key gives E9 while the page is 8-bit and C3 A9 after the switch. The page then
    // holds both forms, which shows that switching governs only what is typed from then on.
    editor()->set_selection_start(3);
    test_support::type_text(editor(), QStringLiteral("\u00e9"));
    trigger("utf8");
    test_support::type_text(editor(), QStringLiteral("\u00e9"));
    QCOMPARE(editor()->text_bytes(), QByteArray("<p>\xe9\xc3\xa9"
                                                "caf\xc3\xa9</p>\n"));
}

// Choosing a line end converts every line end of the page to it, as one change: Undo takes
// it back, the page is unsaved, the caret stays on its text, and Enter goes on in the same way.
void test_page_encodings::choosing_a_line_end_converts_the_page() {
    // Holds all three kinds of line end and a lone E9, which must come through the conversion
    // untouched.
    const QByteArray file("<p>one</p>\r\n<p>two</p>\n<p>three</p>\r<p>\xe9</p>");
    load(file);
    QVERIFY(!main_module::pages().page_unsaved(1));
    // Ten bytes of the first line, two of its CR LF and the four of "<p>t" make 16. The conversion
    // shortens the one line end before the caret by a byte, hence 15 below.
    editor()->set_selection_start(16);  // "<p>t|wo" after a CR LF
    trigger("lfends");
    const QByteArray converted("<p>one</p>\n<p>two</p>\n<p>three</p>\n<p>\xe9</p>");
    QCOMPARE(editor()->text_bytes(), converted);
    QCOMPARE(editor()->selection_start(), qsizetype(15));
    QVERIFY(main_module::pages().page_unsaved(1));
    trigger("undo");
    QCOMPARE(editor()->text_bytes(), file);
    trigger("redo");
    QCOMPARE(editor()->text_bytes(), converted);
    // Sets the caret afresh, so that the Enter below does not depend on where Redo left it.
    editor()->set_selection_start(15);
    QVERIFY(commands::action(QStringLiteral("lfends"))->isChecked());
    QCOMPARE(current_text_format().line_end, QByteArray("\n"));
    test_support::press_key(editor(), Qt::Key_Return);
    QCOMPARE(editor()->text_bytes(), QByteArray("<p>t\nwo</p>\n").prepend("<p>one</p>\n") +
                                         QByteArray("<p>three</p>\n<p>\xe9</p>"));

    trigger("crlfends");
    QCOMPARE(editor()->text_bytes(),
             QByteArray("<p>one</p>\r\n<p>t\r\nwo</p>\r\n<p>three</p>\r\n<p>\xe9</p>"));
    // The caret stood at 16, behind the new line end. Two line ends lie before it and each grows
    // by a byte, so it moves to 18.
    QCOMPARE(editor()->selection_start(), qsizetype(18));
    trigger("undo");
    QCOMPARE(editor()->text_bytes(),
             QByteArray("<p>one</p>\n<p>t\nwo</p>\n<p>three</p>\n<p>\xe9</p>"));
    // A choice that changes nothing is no change: what Undo stepped back from stays.
    QVERIFY(commands::is_enabled(QStringLiteral("redo")));
    // The Undo above brought the page back to LF throughout, so this choice finds nothing to
    // convert. Recording it as a change would throw the redo step away.
    trigger("lfends");
    QVERIFY(commands::is_enabled(QStringLiteral("redo")));
}

void test_page_encodings::caret_inside_a_character_goes_to_its_start() {
    // The two tags take 22 + 3 = 25 bytes, so the sun's bytes are at 25, 26 and 27. In UTF-8 a
    // caret may stand at 25 or 28 but at neither place between.
    load("<meta charset=\"utf-8\"><p>\xe6\x97\xa5</p>");
    // As an 8-bit page each byte is a character, which is the only way to get the caret to 26
    // here. Switching back must then move it to a character's start.
    trigger("eightbit");
    editor()->select_range(26, 0);  // between the second and third byte of the sun
    trigger("utf8");
    QCOMPARE(editor()->selection_start(), qsizetype(25));
    // Setting a position directly is held to the same rule as switching.
    editor()->set_selection_start(27);
    QCOMPARE(editor()->selection_start(), qsizetype(25));
    test_support::type_text(editor(), QStringLiteral("a"));
    QCOMPARE(editor()->text_bytes(), QByteArray("<meta charset=\"utf-8\"><p>a\xe6\x97\xa5</p>"));
    // After the a the sun begins at 26, and one step to the right crosses its three bytes to 29.
    test_support::press_key(editor(), Qt::Key_Right);
    QCOMPARE(editor()->selection_start(), qsizetype(29));
}

// The editor's own count of characters against the widget's right-arrow steps, on random mixes
// of valid sequences, stray bytes and noncharacters. ELVARIN_UTF8_SEED=<n> replays a run.
void test_page_encodings::caret_steps_match_the_widget() {
    // Besides whole characters there are cut-off sequences, overlong forms, a surrogate and a lead
    // byte beyond the Unicode range. Neighbours can also join: C3 followed by 80 becomes one valid
    // letter. The draw below uses the number of pieces, 18, as a literal, so a change to the list
    // must change it too.
    static const char* const pieces[] = {
        "a",        "<",        "\xc3\xa9",     "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xe9",
        "\x80",     "\xbf",     "\xef\xbf\xbf", "\xef\xbf\xbe", "\xf4\x8f\xbf\xbf", "\xed\xa0\x80",
        "\xe0\x80", "\xf5\x80", "\xc0\xaf",     "\xef\xbb\xbf", "\xf0\x90\x80",     "\xc3",
    };
    const quint32 seed = test_support::random_seed("ELVARIN_UTF8_SEED");
    QRandomGenerator random(seed);
    trigger("utf8");
    for (int round = 0; round < 40; ++round) {
        QByteArray text;
        // The upper bound of bounded is exclusive, so a text has 1 to 29 pieces and is never
        // empty.
        for (int i = random.bounded(1, 30); i > 0; --i) text += pieces[random.bounded(18)];
        editor()->set_text_bytes(text);
        editor()->set_selection_start(0);
        qsizetype steps = 0;
        // Each step is checked three ways. With E2 82 AC at 0 the step length gives 3, the Right
        // key must put the caret at 3, and looking up the start from byte 2 must lead back to 0.
        // After the loop the number of steps must be the character count.
        for (qsizetype at = 0; at < text.size(); ++steps) {
            const qsizetype step_start = at;
            at += page_format::utf8_step_length(text.constData(), text.size(), at);
            test_support::press_key(editor(), Qt::Key_Right);
            // The message carries the seed and the text in hex, so a random failure can be run
            // again.
            QVERIFY2(editor()->selection_start() == at,
                     qPrintable(QStringLiteral("seed %1: %2 at step %3")
                                    .arg(seed)
                                    .arg(QString::fromLatin1(text.toHex()))
                                    .arg(steps)));
            QCOMPARE(page_format::utf8_character_start(text.constData(), text.size(), at - 1),
                     step_start);
        }
        QCOMPARE(page_format::utf8_character_count(text), steps);
    }
}

void test_page_encodings::backspace_and_delete_take_whole_characters_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    // The key is stored as an int because that is the type of the column, and the rows must match
    // it exactly.
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");
    const auto backspace = int(Qt::Key_Backspace);
    const auto del = int(Qt::Key_Delete);
    // The caret stands at 4, behind the a and three bytes. The literal is split because a
    // following "b" would be read as another digit of the hex escape.
    QTest::newRow("backspace over a three-byte character") << QByteArray(
                                                                  "a\xe6\x97\xa5"
                                                                  "b")
                                                           << 4 << backspace << QByteArray("ab");
    QTest::newRow("delete before a four-byte character") << QByteArray(
                                                                "a\xf0\x9f\x98\x80"
                                                                "b")
                                                         << 1 << del << QByteArray("ab");
    // A byte that belongs to no sequence counts as a character of its own: only E9 goes, and the
    // valid letter before it stays.
    QTest::newRow("backspace over a stray byte")
        << QByteArray("\xc3\xa9\xe9") << 3 << backspace << QByteArray("\xc3\xa9");
    QTest::newRow("delete a stray continuation byte")
        << QByteArray("\xa9\xc3\xa9") << 0 << del << QByteArray("\xc3\xa9");
    // CR LF goes as one unit. Taking only the LF would leave a lone CR, which is itself a line end
    // in these pages.
    QTest::newRow("backspace over crlf") << QByteArray("\xc3\xa9\r\nb") << 4 << backspace
                                         << QByteArray(
                                                "\xc3\xa9"
                                                "b");
    QTest::newRow("delete before crlf") << QByteArray("\xc3\xa9\r\nb") << 2 << del
                                        << QByteArray(
                                               "\xc3\xa9"
                                               "b");
}

void test_page_encodings::backspace_and_delete_take_whole_characters() {
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QByteArray, expected);
    trigger("utf8");
    editor()->set_text_bytes(text);
    editor()->set_selection_start(caret);
    test_support::press_key(editor(), key);
    QCOMPARE(editor()->text_bytes(), expected);
    // The text is read through the editor's second accessor as well, and both must give the same
    // bytes after the key.
    QCOMPARE(editor()->text().bytes(), expected);
}

void test_page_encodings::input_methods_see_characters() {
    load("<p>\xc3\xa9\xe6\x97\xa5</p>\r\n<p>x</p>");
    // Three bytes of tag, two for the e-acute and three for the sun.
    editor()->set_selection_start(8);  // behind the sun
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u20ac"));
    QApplication::sendEvent(editor(), &commit);
    QCOMPARE(editor()->text_bytes(),
             QByteArray("<p>\xc3\xa9\xe6\x97\xa5\xe2\x82\xac</p>\r\n<p>x</p>"));
    // The caret's line, counted in the characters handed to the input method.
    QCOMPARE(static_cast<QWidget*>(editor())->inputMethodQuery(Qt::ImSurroundingText).toString(),
             QStringLiteral("<p>\u00e9\u65e5\u20ac</p>"));
    // Six characters stand before the caret though it is at byte 11: the input method counts
    // characters within the line, never bytes of the page.
    QCOMPARE(static_cast<QWidget*>(editor())->inputMethodQuery(Qt::ImCursorPosition).toInt(), 6);
    QCOMPARE(static_cast<QWidget*>(editor())->inputMethodQuery(Qt::ImTextBeforeCursor).toString(),
             QStringLiteral("<p>\u00e9\u65e5\u20ac"));
}

void test_page_encodings::each_page_keeps_its_format() {
    load("<p>\xc3\xa9</p>\n");
    // New Page asks for a name first. Command2 answers the dialog, and the page is made without
    // one being typed.
    test_support::when_shown(QStringLiteral("new_page_name"),
                             [](QWidget* dialog) { click(dialog, "Command2"); });
    trigger("newpage");
    QCOMPARE(pages().current_page(), 2);
    // The new page starts as 8-bit with CR LF, although the page it was made from is UTF-8 with
    // LF.
    QCOMPARE(editor()->encoding(), encoding::eight_bit);
    QCOMPARE(current_text_format().line_end, QByteArray("\r\n"));
    test_support::type_text(editor(), QStringLiteral("\u00e9"));
    test_support::press_key(editor(), Qt::Key_Return);
    QCOMPARE(editor()->text_bytes(), QByteArray("\xe9\r\n"));

    window_->back_button()->click();
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(editor()->encoding(), encoding::utf8);
    // Going back must also bring back the checked commands, not only the editor's state.
    QVERIFY(commands::action(QStringLiteral("lfends"))->isChecked());
    editor()->set_selection_start(0);
    test_support::type_text(editor(), QStringLiteral("\u00e9"));
    test_support::press_key(editor(), Qt::Key_Return);
    QCOMPARE(editor()->text_bytes(), QByteArray("\xc3\xa9\n<p>\xc3\xa9</p>\n"));

    // Deleting page 1 moves page 2, with its format, into its place.
    test_support::message_recorder messages;
    trigger("deletepage");
    QCOMPARE(pages().page_count(), 1);
    // Both the editor and the page list are asked, since the format has to move along with the
    // page's text.
    QCOMPARE(editor()->encoding(), encoding::eight_bit);
    QCOMPARE(pages().page(1).page_encoding, encoding::eight_bit);

    // New gives the page a new page's format.
    load("<p>\xc3\xa9</p>\r");
    QCOMPARE(editor()->encoding(), encoding::utf8);
    trigger("new");
    QCOMPARE(editor()->encoding(), encoding::eight_bit);
    QCOMPARE(current_text_format().line_end, QByteArray("\r\n"));
    QVERIFY(commands::action(QStringLiteral("eightbit"))->isChecked());
}

void test_page_encodings::a_project_detects_each_page() {
    const QString first = directory_ + QStringLiteral("/first.htm");
    const QString second = directory_ + QStringLiteral("/second.htm");
    QFile::remove(first);
    QFile::remove(second);
    QVERIFY(file_io::write_from_scratch(first, "caf\xe9\r\n"));
    QVERIFY(file_io::write_from_scratch(second, "caf\xc3\xa9\n"));
    // Paths from the project's folder.
    const QByteArray project =
        fixed_record::field("first.htm", 50) + fixed_record::field("first.htm", 50) +
        fixed_record::field("second.htm", 50) + fixed_record::field("second.htm", 50);
    const QString project_path = directory_ + QStringLiteral("/site.zkj");
    QFile::remove(project_path);
    QVERIFY(file_io::write_from_scratch(project_path, project));
    // A page slot that held a UTF-8 page before the project came.
    load("\xc3\xa9\n");
    QVERIFY(project_file::load_project(project_path));
    // Page 2 is checked before it is ever shown, so its detection cannot depend on moving to it.
    QCOMPARE(pages().page(2).page_text.bytes(), QByteArray("caf\xc3\xa9\n"));
    QCOMPARE(pages().page(1).page_encoding, encoding::eight_bit);
    QCOMPARE(pages().page(1).page_line_end, line_end::cr_lf);
    QCOMPARE(pages().page(2).page_encoding, encoding::utf8);
    QCOMPARE(pages().page(2).page_line_end, line_end::lf);
    QCOMPARE(editor()->encoding(), encoding::eight_bit);
    window_->next_button()->click();
    QCOMPARE(editor()->encoding(), encoding::utf8);
    QCOMPARE(current_text_format().line_end, QByteArray("\n"));
}

void test_page_encodings::clipboard_holds_characters() {
    load("<p>\xc3\xa9\xe6\x97\xa5!</p>");
    // Five bytes are two characters, 2 for the e-acute and 3 for the sun; the cut below takes a
    // sixth byte for the "!".
    editor()->select_range(3, 5);
    trigger("copy");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u00e9\u65e5"));
    editor()->select_range(3, 6);
    trigger("cut");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u00e9\u65e5!"));
    QCOMPARE(editor()->text_bytes(), QByteArray("<p></p>"));
    trigger("paste");
    QCOMPARE(editor()->text_bytes(), QByteArray("<p>\xc3\xa9\xe6\x97\xa5!</p>"));
    // The same text in an 8-bit page.
    trigger("eightbit");
    // The same two bytes that were one letter above are now two characters, C3 and A9 read one by
    // one.
    editor()->select_range(3, 2);
    trigger("copy");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u00c3\u00a9"));
}

// Bytes 80..9F of an 8-bit page leave it as the Windows-1252 characters a browser shows, and
// text cut from such a page comes back into one as the same bytes.
void test_page_encodings::clipboard_reads_8_bit_pages_as_windows_1252() {
    // Byte 81 has no character in Windows-1252 and goes out as U+0081, so that it too can come
    // back as the same byte. The stretch between the tags is 11 bytes long.
    const QByteArray page("<p>5 \x80 \x97 \x93x\x94 \x81</p>");
    load(page);
    QCOMPARE(editor()->encoding(), encoding::eight_bit);
    editor()->select_range(3, 11);
    trigger("copy");
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("5 \u20ac \u2014 \u201cx\u201d \u0081"));
    trigger("cut");
    QCOMPARE(editor()->text_bytes(), QByteArray("<p></p>"));
    trigger("paste");
    QCOMPARE(editor()->text_bytes(), page);
    // Into a UTF-8 page the characters go as UTF-8; text from elsewhere is typed text.
    trigger("utf8");
    editor()->set_selection_start(3);
    trigger("paste");
    // The pasted text takes 20 bytes in UTF-8: three each for the euro, the dash and the two
    // quotes, two for U+0081 and one each for the six others.
    QCOMPARE(editor()->text_bytes().mid(3, 20),
             QStringLiteral("5 \u20ac \u2014 \u201cx\u201d \u0081").toUtf8());
    trigger("eightbit");
    // Text set from outside follows the rule for typing, so this euro becomes a character
    // reference, while the one cut from the page above came back as byte 80.
    QApplication::clipboard()->setText(QStringLiteral("\u20ac"));
    editor()->set_selection_start(0);
    trigger("paste");
    QVERIFY(editor()->text_bytes().startsWith("&#8364;<p>"));
}

void test_page_encodings::find_compares_utf8_letters_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<QList<int>>("found");  // 1-based positions, in order
    QTest::newRow("capital finds small")
        << QByteArray("\xc3\xa9t\xc3\x89") << QByteArray("\xc3\x89") << false << QList<int>{1, 4};
    QTest::newRow("match case does not")
        << QByteArray("\xc3\xa9t\xc3\x89") << QByteArray("\xc3\x89") << true << QList<int>{4};
    // The range runs from C3 80 to C3 9E, whose small letters lie 20 hex higher in the second
    // byte: A0 and BE. The row tests both ends of it.
    QTest::newRow("every latin-1 capital has its small letter")
        << QByteArray("\xc3\x80\xc3\x9e\xc3\x97") << QByteArray("\xc3\xa0\xc3\xbe") << false
        << QList<int>{1};
    // The multiplication and division signs, C3 97 and C3 B7, are the same 20 hex apart as a
    // letter pair, so folding by distance alone would wrongly match them.
    QTest::newRow("the multiplication sign is no letter")
        << QByteArray("\xc3\x97") << QByteArray("\xc3\xb7") << false << QList<int>{};
    // Folding byte by byte would take E3 for the small form of C3 and find E3 A9 at position 1.
    // The real match is behind three bytes and a space, at 5.
    QTest::newRow("no match inside another character")
        << QByteArray("\xe3\xa9\x81 \xc3\x89") << QByteArray("\xc3\xa9") << false << QList<int>{5};
    QTest::newRow("ascii letters fold")
        << QByteArray("<HTML>") << QByteArray("html") << false << QList<int>{2};
    // The empty text is found before each character, the stray byte included, but not inside one
    // and not at the end of the page.
    QTest::newRow("empty find at every character")
        << QByteArray("a\xc3\xa9\xe6\x97\xa5\xe9") << QByteArray() << false
        << QList<int>{1, 2, 4, 7};
}

void test_page_encodings::find_compares_utf8_letters() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, find);
    QFETCH(bool, match_case);
    QFETCH(QList<int>, found);
    QList<int> positions;
    // Positions start at 1 and 0 means nothing more was found. The next search begins one byte
    // after the match, which may lie within a character; the search itself must pass over such
    // places, as from 3 to 4 in the empty-find row.
    for (qsizetype from = 1;;) {
        const qsizetype at =
            find_replace::search_step(text, find, from, match_case, encoding::utf8);
        if (at == 0) break;
        positions << int(at);
        from = at + 1;
    }
    QCOMPARE(positions, found);
    // Replace All must count the same matches as the step-by-step search. That holds because no
    // two matches in these rows overlap. An empty search text is paired with an empty replacement.
    const find_replace::replace_all_result run =
        find_replace::replace_all(text, find, find.isEmpty() ? QByteArray() : QByteArray("#"), 1,
                                  match_case, find_replace::largest_page, encoding::utf8);
    QCOMPARE(run.count, qsizetype(found.size()));
}

void test_page_encodings::find_again_looks_for_the_characters_on_every_page() {
    test_support::message_recorder messages;
    load("x\xc3\xa9y");
    test_support::when_shown(QStringLiteral("find_dialog"), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("\u00e9"));
        click(dialog, "Command1");
        click(dialog, "Command4");
    });
    trigger("find");
    // The caret offset and the length are bytes: one letter of two bytes behind the x.
    QCOMPARE(editor()->selection_start(), qsizetype(1));
    QCOMPARE(editor()->selection_length(), qsizetype(2));
    // F3 on an 8-bit page looks for the same letter in its 8-bit form.
    test_support::when_shown(QStringLiteral("new_page_name"),
                             [](QWidget* dialog) { click(dialog, "Command2"); });
    trigger("newpage");
    // Here the letter is the single byte E9. It is found only if Find Next keeps the characters
    // looked for and encodes them for the current page, not the bytes C3 A9 from the first one.
    editor()->set_text_bytes("ab\xe9");
    trigger("findnext");
    QCOMPARE(editor()->selection_start(), qsizetype(2));
    QCOMPARE(editor()->selection_length(), qsizetype(1));
    QVERIFY(messages.boxes.isEmpty());
}

void test_page_encodings::printing_a_utf8_page_prints_its_characters() {
    const QString pdf = directory_ + QStringLiteral("/page.pdf");
    // Prints the text to a PDF and reads it back with pdftotext, which must be installed. No
    // encoding is passed, so the printing has to take it from the current page. A failure to print
    // or to start the tool gives an empty string, which matches neither expected text.
    const auto printed = [&pdf](const QByteArray& text) {
        QFile::remove(pdf);
        {
            // The inner block destroys the writer, which finishes the file, before pdftotext opens
            // it.
            QPdfWriter writer(pdf);
            if (!print_output::print_plain_text(writer, text)) return QString();
        }
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        process.waitForFinished(-1);  // the test's own time limit ends a hang
        // Trimming drops the line end and form feed that pdftotext puts after the page's text.
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    // Characters beyond Latin-1 in a font the test machine has (DejaVu covers Greek).
    load("<p>caf\xc3\xa9 \xe2\x82\xac \xce\xbb</p>");
    QCOMPARE(printed(editor()->text_bytes()), QStringLiteral("<p>caf\u00e9 \u20ac \u03bb</p>"));
    // The same bytes read as an 8-bit page.
    editor()->set_text_bytes("<p>caf\xc3\xa9</p>");
    trigger("eightbit");
    QCOMPARE(printed(editor()->text_bytes()), QStringLiteral("<p>caf\u00c3\u00a9</p>"));
}

// The tests show widgets and use the clipboard, so they need the full application object this
// macro creates.
QTEST_MAIN(test_page_encodings)
#include "test_page_encodings.moc"
