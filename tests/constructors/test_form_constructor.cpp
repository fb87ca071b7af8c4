// The form dialogs: the texts of the form, its controls and the selection menu, and the
// dialogs' wiring (the constructor staying open, the "<<" hand-over, the default option).

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "constructors/form_dropdown_list.h"
#include "constructors/form_inputs.h"
#include "constructors/form_tag.h"
#include "editor/page_editor.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace form_constructor;

// Tests the form dialogs at two levels. The data-driven tests hand field values straight to
// build_input, form_start_tag and build_select and compare the exact bytes that come back. The
// others open the real dialogs on an editor, fill and press controls by object name, and compare
// the text the editor ends up with. Actions for a window are registered with when_shown before the
// call or click that opens it, and each action sets a flag the test checks afterwards, so a window
// that never appeared fails the test instead of skipping its checks.
Q_DECLARE_METATYPE(input_kind)
Q_DECLARE_METATYPE(input_fields)
Q_DECLARE_METATYPE(select_fields)

namespace {

// Fills text[0] to text[3] in order, so a row names only the boxes up to the last one it needs.
// What a box means depends on the kind: the third one is MAXLENGTH for a password, the label for a
// checkbox and COLS for a text area.
input_fields texts(QByteArray t1, QByteArray t2 = {}, QByteArray t3 = {}, QByteArray t4 = {},
                   bool checked = false) {
    input_fields fields;
    fields.text = {t1, t2, t3, t4};
    fields.checked = checked;
    return fields;
}

// Both the object name and the type must match, since findChild returns null otherwise and callers
// use the result at once. It also searches nested children, so a control inside a group box is
// found.
template <typename Control = QLineEdit>
Control* child(QWidget* dialog, const char* name) {
    return dialog->findChild<Control*>(QLatin1String(name));
}

// Looks the control up as QAbstractButton, so one helper serves every button type. The click is
// delivered synchronously: slots connected directly to the button have finished when this returns.
void click(QWidget* dialog, const char* name) {
    child<QAbstractButton>(dialog, name)->click();
}

// Runs action in the window called name once it shows, and records that it ran.
void when_shown(const char* name, std::function<void(QWidget*)> action, bool* ran) {
    // The lambda copies action and the pointer because it runs after this function has returned.
    // The bool behind ran belongs to the test and must outlive the dialog.
    test_support::when_shown(QLatin1String(name), [action, ran](QWidget* dialog) {
        // A failed QVERIFY or QCOMPARE in action returns from action only, so the flag can still
        // be set. It says that the window showed, while Qt Test records the failure itself.
        action(dialog);
        *ran = true;
    });
}

// Does not check that the item was accepted, so the refusal test can use it for entries the dialog
// turns down.
void add_item(QWidget* dialog, const char* description, const char* value) {
    child(dialog, "Text3")->setText(QLatin1String(description));
    child(dialog, "Text4")->setText(QLatin1String(value));
    click(dialog, "Command1");
}

}  // namespace

class test_form_constructor : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and around each data row, so no row
    // starts with state from the one before.
    void init() { test_support::start_fresh(); }
    // Checking here pins a window left open on the test that left it, not on a later one.
    void cleanup() { QCOMPARE(test_support::stray_windows(), QStringList()); }

    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two names must change together.
    void input_text_data();
    void input_text();
    void form_start_data();
    void form_start();
    void select_text_data();
    void select_text();
    void constructor_inserts_controls_in_a_row();
    void form_dialog_method_caret_and_address_button();
    void selection_menu_default_after_a_deletion();
    void selection_menu_refusals_keep_the_list();
};

void test_form_constructor::input_text_data() {
    // The column names and types must match the QFETCH lines in input_text exactly, because Qt
    // Test looks the values up by name and checks the type at run time.
    QTest::addColumn<input_kind>("kind");
    QTest::addColumn<input_fields>("fields");
    QTest::addColumn<QByteArray>("expected");

    // An empty box drops its whole attribute: the third text is "", so no MAXLENGTH appears
    // between SIZE and VALUE.
    QTest::newRow("text box: name, size, default")
        << input_kind::single_line << texts("user", "20", "", "abc")
        << QByteArray("<INPUT NAME=\"user\" SIZE=20 VALUE=\"abc\" TYPE=\"text\">");
    QTest::newRow("text box: name only")
        << input_kind::single_line << texts("n") << QByteArray("<INPUT NAME=\"n\" TYPE=\"text\">");
    // TYPE is written even when all boxes are empty.
    QTest::newRow("text box: nothing")
        << input_kind::single_line << texts("") << QByteArray("<INPUT TYPE=\"text\">");
    // Fixes the attribute order NAME, SIZE, MAXLENGTH, VALUE, TYPE, with the two numbers unquoted.
    QTest::newRow("password: every field")
        << input_kind::password << texts("p", "8", "12", "secret")
        << QByteArray("<INPUT NAME=\"p\" SIZE=8 MAXLENGTH=12 VALUE=\"secret\" TYPE=\"password\">");
    // For a checkbox the second text is VALUE, not SIZE, and the third follows the tag as plain
    // text. The checked flag adds a bare CHECKED after TYPE.
    QTest::newRow("checkbox: checked, label after the tag")
        << input_kind::checkbox << texts("news", "yes", "Send news", "", true)
        << QByteArray("<INPUT NAME=\"news\" VALUE=\"yes\" TYPE=\"checkbox\" CHECKED>Send news");
    QTest::newRow("option button: nothing but Selected")
        << input_kind::option_button << texts("", "", "", "", true)
        << QByteArray("<INPUT TYPE=\"radio\" CHECKED>");
    // A button has no NAME here: its first text becomes VALUE, the caption.
    QTest::newRow("submit") << input_kind::submit_button << texts("Go")
                            << QByteArray("<INPUT VALUE=\"Go\" TYPE=\"submit\">");
    QTest::newRow("reset, empty") << input_kind::reset_button << texts("")
                                  << QByteArray("<INPUT TYPE=\"reset\">");
    // The fourth text becomes the content between the tags, where the single line kinds write it
    // as VALUE.
    QTest::newRow("text area") << input_kind::text_area << texts("t", "4", "40", "hello")
                               << QByteArray(
                                      "<TEXTAREA NAME=\"t\" ROWS=4 COLS=40>hello</TEXTAREA>");
    QTest::newRow("quotes copied verbatim") << input_kind::single_line << texts("a\"b")
                                            << QByteArray("<INPUT NAME=\"a\"b\" TYPE=\"text\">");
}

void test_form_constructor::input_text() {
    QFETCH(input_kind, kind);
    QFETCH(input_fields, fields);
    QFETCH(QByteArray, expected);
    QCOMPARE(build_input(kind, fields), expected);
}

void test_form_constructor::form_start_data() {
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<bool>("post");
    QTest::addColumn<QByteArray>("enctype");
    QTest::addColumn<QByteArray>("expected");

    // An empty address leaves ACTION out, while METHOD is written in either case. The tag ends
    // with two line breaks, which give the dialog its empty middle line.
    QTest::newRow("untouched")
        << QByteArray() << false << QByteArray("application/x-www-form-urlencoded")
        << QByteArray("<FORM METHOD=GET ENCTYPE=\"application/x-www-form-urlencoded\">\r\n\r\n");
    QTest::newRow("address and POST")
        << QByteArray("/cgi-bin/x") << true << QByteArray("multipart/form-data")
        << QByteArray(
               "<FORM ACTION=\"/cgi-bin/x\" METHOD=POST ENCTYPE=\"multipart/form-data\">\r\n\r\n");
    // ENCTYPE differs from ACTION: an empty value keeps the attribute with empty quotes.
    QTest::newRow("empty enctype still written")
        << QByteArray() << false << QByteArray()
        << QByteArray("<FORM METHOD=GET ENCTYPE=\"\">\r\n\r\n");
}

void test_form_constructor::form_start() {
    QFETCH(QByteArray, action);
    QFETCH(bool, post);
    QFETCH(QByteArray, enctype);
    QFETCH(QByteArray, expected);
    QCOMPARE(form_start_tag(action, post, enctype, {}), expected);
}

void test_form_constructor::select_text_data() {
    QTest::addColumn<select_fields>("fields");
    QTest::addColumn<QByteArray>("expected");

    // The next two rows are copies of this example with little changed, so a difference in their
    // output comes from that change.
    select_fields example;
    example.name = "size";
    example.visible_rows = "1";
    example.items = {{"Small", "S"}, {"Large", "L"}};
    // Counts from zero, so 1 means "Large", the second of the two items.
    example.default_option = 1;
    example.item_highlighted = true;
    // SELECTED needs both a default option and a highlighted item; this row has both. NAME and
    // SIZE are written without quotes, the option values with them.
    QTest::newRow("default chosen and an item highlighted")
        << example
        << QByteArray(
               "<SELECT NAME=size SIZE=1>\r\n<OPTION VALUE=\"S\">Small\r\n"
               "<OPTION SELECTED VALUE=\"L\">Large\r\n</SELECT>");
    // default_option is still 1 here, yet SELECTED disappears because nothing is highlighted.
    select_fields nothing_highlighted = example;
    nothing_highlighted.item_highlighted = false;
    QTest::newRow("default chosen, nothing highlighted")
        << nothing_highlighted
        << QByteArray(
               "<SELECT NAME=size SIZE=1>\r\n<OPTION VALUE=\"S\">Small\r\n"
               "<OPTION VALUE=\"L\">Large\r\n</SELECT>");
    // The item stays highlighted in this copy, so it is the missing default alone that removes
    // SELECTED.
    select_fields no_default = example;
    no_default.default_option.reset();
    no_default.multiple = true;
    QTest::newRow("no default, multiple")
        << no_default
        << QByteArray(
               "<SELECT NAME=size SIZE=1 MULTIPLE>\r\n<OPTION VALUE=\"S\">Small\r\n"
               "<OPTION VALUE=\"L\">Large\r\n</SELECT>");
    // The line break after the opening tag stays even with no attributes and no options.
    QTest::newRow("empty list") << select_fields{} << QByteArray("<SELECT>\r\n</SELECT>");
}

void test_form_constructor::select_text() {
    QFETCH(select_fields, fields);
    QFETCH(QByteArray, expected);
    QCOMPARE(build_select(fields, {}), expected);
}

void test_form_constructor::constructor_inserts_controls_in_a_row() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("[]");
    // The caret sits between the brackets, so the final comparison shows that the controls went in
    // at the caret and left the text on both sides alone.
    editor->set_selection_start(1);
    QWidget owner;
    bool ran = false, single_ran = false, check_ran = false, area_ran = false;
    when_shown(
        "form_constructor",
        [&](QWidget* constructor) {
            // Registered from inside the constructor's own action, just before the click that
            // opens this dialog, so the nested window finds its action waiting.
            when_shown(
                "form_single_line",
                [](QWidget* dialog) {
                    child(dialog, "Text1")->setText(QStringLiteral("user"));
                    child(dialog, "Text2")->setText(QStringLiteral("20"));
                    click(dialog, "Command1");
                },
                &single_ran);
            click(constructor, "Command1");
            // Inserting a control must leave the constructor open, or the next clicks would have
            // no window to act on.
            QVERIFY(constructor->isVisible());
            when_shown(
                "form_checkbox",
                [](QWidget* dialog) {
                    child(dialog, "Text1")->setText(QStringLiteral("news"));
                    child(dialog, "Text3")->setText(QStringLiteral("Send news"));
                    child<QCheckBox>(dialog, "Check1")->setChecked(true);
                    click(dialog, "Command1");
                },
                &check_ran);
            click(constructor, "Command3");
            // The single line dialog opens empty again, and its Cancel inserts nothing.
            when_shown(
                "form_single_line",
                [](QWidget* dialog) {
                    QCOMPARE(child(dialog, "Text1")->text(), QString());
                    click(dialog, "Command2");
                },
                &area_ran);
            // Shows the single line dialog for the second time; area_ran is the flag for this
            // showing.
            click(constructor, "Command1");
            // Closes the constructor, which lets show_form_constructor return.
            click(constructor, "Command9");
        },
        &ran);
    show_form_constructor(&owner, *editor);
    QVERIFY(ran && single_ran && check_ran && area_ran);
    // Runs whatever the dialogs posted to the event queue, so text and caret are compared in their
    // final state.
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(),
             QByteArray("[<INPUT NAME=\"user\" SIZE=20 TYPE=\"text\">"
                        "<INPUT NAME=\"news\" TYPE=\"checkbox\" CHECKED>Send news]"));
    // One before the end is just in front of "]": each insertion moves the caret behind itself,
    // which is why the checkbox follows the text box instead of preceding it.
    QCOMPARE(editor->selection_start(), editor->text_length() - 1);
}

void test_form_constructor::form_dialog_method_caret_and_address_button() {
    auto editor = test_support::make_editor();
    QWidget owner;
    bool ran = false;
    when_shown(
        "form_tag",
        [](QWidget* dialog) {
            auto* address = child(dialog, "Text1");
            bool built = false, cancelled = false;
            when_shown(
                "url_tag",
                [](QWidget* builder) {
                    child(builder, "Text2")->setText(QStringLiteral("example.org"));
                    child(builder, "Text4")->setText(QStringLiteral("form"));
                    click(builder, "Command1");
                },
                &built);
            click(dialog, "Command1");
            // Can be checked right after the click because the click returns only once the builder
            // has closed.
            QVERIFY(built);
            QCOMPARE(address->text(), QStringLiteral("http://example.org/form"));
            // A copy-always caller: after Cancel the address box takes the empty result.
            when_shown(
                "url_tag", [](QWidget* builder) { click(builder, "Command2"); }, &cancelled);
            click(dialog, "Command1");
            QVERIFY(cancelled);
            QCOMPARE(address->text(), QString());
            address->setText(QStringLiteral("go.cgi"));
            // Index 1 is POST. The fresh dialog further down leaves the box alone and gets GET.
            child<QComboBox>(dialog, "Combo1")->setCurrentIndex(1);
            click(dialog, "Command2");
        },
        &ran);
    show_form_tag(&owner, *editor);
    QVERIFY(ran);
    test_support::run_queued_events();
    // Holds only the first of the two line breaks that end the start tag, so its size is the
    // offset of the empty line where the caret belongs.
    const QByteArray start =
        "<FORM ACTION=\"go.cgi\" METHOD=POST ENCTYPE=\"application/x-www-form-urlencoded\">\r\n";
    QCOMPARE(editor->text_bytes(), start + "\r\n</FORM>");
    QCOMPARE(editor->selection_start(), start.size());  // on the empty middle line

    // A fresh dialog: the method box is untouched again.
    editor->set_text_bytes("x");
    // With "x" selected, the form wraps it: the start tag goes before it and </FORM> directly
    // after it, with no line break between.
    editor->select_range(0, 1);
    // Without this reset the true left by the first dialog would satisfy the check even if the
    // second never showed.
    ran = false;
    when_shown(
        "form_tag",
        [](QWidget* dialog) {
            QCOMPARE(child(dialog, "Text1")->text(), QString());
            click(dialog, "Command2");
        },
        &ran);
    show_form_tag(&owner, *editor);
    QVERIFY(ran);
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(),
             QByteArray("<FORM METHOD=GET ENCTYPE=\"application/x-www-form-urlencoded\">\r\n\r\nx"
                        "</FORM>"));
}

void test_form_constructor::selection_menu_default_after_a_deletion() {
    auto editor = test_support::make_editor();
    QWidget owner;
    bool ran = false;
    when_shown(
        "form_dropdown_list",
        [](QWidget* dialog) {
            auto* list = child<QListWidget>(dialog, "List1");
            child(dialog, "Text1")->setText(QStringLiteral("size"));
            add_item(dialog, "Small", "S");
            add_item(dialog, "Medium", "M");
            add_item(dialog, "Large", "L");
            // Large is at position 2 and becomes the default. Deleting Small at position 0 then
            // moves it to position 1.
            list->item(2)->setSelected(true);
            QCOMPARE(child(dialog, "Text4")->text(),
                     QStringLiteral("L"));  // a click shows the value
            click(dialog, "Command3");      // Select As Default
            QCOMPARE(child(dialog, "Text5")->text(), QStringLiteral("Large"));
            list->item(0)->setSelected(true);
            click(dialog, "Command2");  // Delete Item
            // Deleting clears the highlight and the description box, but the default shown in
            // Text5 survives because another item was removed.
            QVERIFY(list->selectedItems().isEmpty());
            QCOMPARE(child(dialog, "Text3")->text(), QString());
            QCOMPARE(child(dialog, "Text5")->text(), QStringLiteral("Large"));
            // Accepts with nothing highlighted, so the text has no SELECTED although Text5 still
            // names Large.
            click(dialog, "Command4");
        },
        &ran);
    show_dropdown_list(&owner, *editor);
    QVERIFY(ran);
    QCOMPARE(editor->text_bytes(), QByteArray("<SELECT NAME=size>\r\n<OPTION VALUE=\"M\">Medium\r\n"
                                              "<OPTION VALUE=\"L\">Large\r\n</SELECT>"));

    // Highlighting again brings SELECTED back, on the default item, which moved up with the
    // deletion before it.
    editor->set_text_bytes({});
    ran = false;
    when_shown(
        "form_dropdown_list",
        [](QWidget* dialog) {
            auto* list = child<QListWidget>(dialog, "List1");
            QCOMPARE(list->count(), 0);  // every showing starts empty
            for (const char* item : {"A", "B", "C"}) add_item(dialog, item, item);
            list->item(1)->setSelected(true);
            click(dialog, "Command3");  // B, at position 1
            list->item(0)->setSelected(true);
            click(dialog, "Command2");
            QCOMPARE(child(dialog, "Text5")->text(), QStringLiteral("B"));
            // After A is gone the list is B, C, so this highlights C. SELECTED must still land on
            // B: the highlight only switches it on, and the default position has to drop from 1 to
            // 0. Left at 1, it would mark C.
            list->item(1)->setSelected(true);
            click(dialog, "Command4");
        },
        &ran);
    show_dropdown_list(&owner, *editor);
    QVERIFY(ran);
    QCOMPARE(editor->text_bytes(), QByteArray("<SELECT>\r\n<OPTION SELECTED VALUE=\"B\">B\r\n"
                                              "<OPTION VALUE=\"C\">C\r\n</SELECT>"));

    // Deleting the default item leaves no default, and the "Selected" box says so.
    editor->set_text_bytes({});
    ran = false;
    when_shown(
        "form_dropdown_list",
        [](QWidget* dialog) {
            auto* list = child<QListWidget>(dialog, "List1");
            for (const char* item : {"A", "B", "C"}) add_item(dialog, item, item);
            list->item(1)->setSelected(true);
            click(dialog, "Command3");
            list->item(1)->setSelected(true);
            click(dialog, "Command2");  // B, the default
            QCOMPARE(child(dialog, "Text5")->text(), QString());
            // Highlights A so that the missing SELECTED can only mean that there is no default. A
            // stale position 1 would now mark C.
            list->item(0)->setSelected(true);
            click(dialog, "Command4");
        },
        &ran);
    show_dropdown_list(&owner, *editor);
    QVERIFY(ran);
    QCOMPARE(editor->text_bytes(), QByteArray("<SELECT>\r\n<OPTION VALUE=\"A\">A\r\n"
                                              "<OPTION VALUE=\"C\">C\r\n</SELECT>"));
}

void test_form_constructor::selection_menu_refusals_keep_the_list() {
    auto editor = test_support::make_editor();
    // Collects the message boxes in the order they appear, so counts and contents can be checked
    // from inside the dialog's action.
    test_support::message_recorder messages;
    QWidget owner;
    bool ran = false;
    when_shown(
        "form_dropdown_list",
        [&messages](QWidget* dialog) {
            auto* list = child<QListWidget>(dialog, "List1");
            // An item needs both texts. The refusal adds nothing to the list and leaves the typed
            // description in its box.
            add_item(dialog, "only a description", "");
            QCOMPARE(messages.boxes.size(), 1);
            QCOMPARE(messages.boxes[0].text,
                     QStringLiteral("Please enter item name and its corresponding value"));
            QCOMPARE(messages.boxes[0].title, QStringLiteral("Incomplete Entry"));
            QCOMPARE(messages.boxes[0].icon, QMessageBox::NoIcon);
            QCOMPARE(child(dialog, "Text3")->text(), QStringLiteral("only a description"));
            QCOMPARE(list->count(), 0);

            // Fills the list exactly to its limit, with values counting from "0", so an item's
            // value equals its position.
            for (int i = 0; i < max_options; ++i) {
                add_item(dialog, "d", QByteArray::number(i).constData());
            }
            // Still the one box from before: none of the max_options entries was refused, only the
            // next one is.
            QCOMPARE(messages.boxes.size(), 1);
            add_item(dialog, "one too many", "x");
            QCOMPARE(messages.boxes.size(), 2);
            QCOMPARE(messages.boxes[1].title, QStringLiteral("List Full"));
            QCOMPARE(list->count(), max_options);
            QCOMPARE(child(dialog, "Text3")->text(), QStringLiteral("one too many"));
            // The last item must hold the last accepted value, not "x" from the refused entry. Its
            // value "100" at position max_options - 1 also fixes the limit at 101 items.
            list->item(max_options - 1)->setSelected(true);
            QCOMPARE(child(dialog, "Text4")->text(), QStringLiteral("100"));
            click(dialog, "Command5");  // Cancel
        },
        &ran);
    show_dropdown_list(&owner, *editor);
    QVERIFY(ran);
    QCOMPARE(editor->text_bytes(), QByteArray());
}

// Generates main with a QApplication and runs the slots. The .moc include after it is needed
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(test_form_constructor)
#include "test_form_constructor.moc"
