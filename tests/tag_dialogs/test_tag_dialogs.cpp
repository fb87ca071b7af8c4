// The tag dialogs as the menu commands open them: what lands in the editor, where the caret
// ends, what a dialog shows at its next opening, and the "<<" buttons' hand-over.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "dialog_driver.h"
#include "editor/page_editor.h"
#include "kit/commands.h"
#include "support/test_support.h"
#include "tag_dialogs/tag_dialog_commands.h"
#include "text/project.h"

using namespace main_module;
using namespace dialog_driver;

namespace {

// Runs menu commands against an editor and answers the dialogs they open from handlers registered
// beforehand. A typical test sets text and a selection, registers a handler with when_shown, runs
// the command, drains the queued events and then compares the bytes and the caret. The handler has
// to be waiting before the command runs, because the checks after run() rely on the dialog having
// been answered. Where one dialog opens another, the inner handler is registered before the click
// that needs it. Several tests open a dialog again to see which fields survived OK, Cancel or the
// close box.
void run(const char* command) {
    commands::run(QLatin1String(command));
}

// The sliders are found by object name; in the picker HScroll1 to HScroll3 stand for red, green
// and blue. The number has to name an existing slider, since findChild returns null for an unknown
// name.
QScrollBar* slider(QWidget* dialog, int n) {
    return dialog->findChild<QScrollBar*>(QStringLiteral("HScroll%1").arg(n));
}

// An unfilled frame gives an invalid QColor, so a swatch without a colour can be told from one
// painted black. The fill flag is tested first because the palette has a Window colour even when
// the frame does not paint it.
QColor swatch_color(QWidget* dialog, const char* name) {
    auto* swatch = dialog->findChild<QFrame*>(QLatin1String(name));
    return swatch->autoFillBackground() ? swatch->palette().color(QPalette::Window) : QColor();
}

// Answers the colour picker: sliders to the colour, then OK (or Cancel).
void answer_picker(QColor color, const char* button = "Command1") {
    // The captures are copies because the handler runs later, after this function has returned.
    // For the button only the pointer is copied, which is enough for the string literals passed
    // here.
    when_shown(QStringLiteral("color_picker"), [color, button](QWidget* picker) {
        slider(picker, 1)->setValue(color.red());
        slider(picker, 2)->setValue(color.green());
        slider(picker, 3)->setValue(color.blue());
        click(picker, button);
    });
}

void answer_builder(const QString& domain, const char* button) {
    when_shown(QStringLiteral("url_tag"), [domain, button](QWidget* builder) {
        set_text(builder, "Text2", domain);
        click(builder, button);
    });
}

}  // namespace

// QObject has to stay the first base because moc requires it; editor_ comes from the fixture.
// QTest runs the private slots in the order of declaration and takes a slot ending in _data as the
// row source of its namesake.
class test_tag_dialogs : public QObject, dialog_driver::fixture {
    Q_OBJECT

  private Q_SLOTS:
    // QTest calls init and cleanup around each test and each data row. The tests depend on that
    // reset: the picker test leaves the body dialog by Cancel, which keeps its fields, yet
    // body_keeps_its_fields expects only its own values in the tag.
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    void single_value_dialogs_data();
    void single_value_dialogs();
    void fontsize_wraps_and_keeps_its_check_box();
    void cancel_and_close_box_change_nothing_data();
    void cancel_and_close_box_change_nothing();
    void body_caret_inside_the_selection();
    void picker_fills_body_field_and_keeps_its_sliders();
    void body_keeps_its_fields();
    void picker_close_box_counts_as_cancel();
    void url_handshake_through_the_callers();
    void image_target_controls_follow_the_check_box();
    void image_and_marquee_insert_their_text();

  private:
    // The text is set first so that the range refers to the new content.
    void select(const QByteArray& text, qsizetype start, qsizetype length) {
        editor_->set_text_bytes(text);
        editor_->select_range(start, length);
    }
};

// The leading blank is part of the expected text and differs from dialog to dialog: " COLS=7" has
// one, "BORDER=7" has none.
void test_tag_dialogs::single_value_dialogs_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("inserted");

    QTest::newRow("table columns") << QByteArray("tablecolumns") << "tablecols_tag"
                                   << "Table Columns"
                                   << "Number Of Columns" << QByteArray(" COLS=7");
    QTest::newRow("border size") << QByteArray("bordersize") << "bordersize_tag"
                                 << "Border Size"
                                 << "Border Size" << QByteArray("BORDER=7");
    QTest::newRow("table width") << QByteArray("twidth") << "tablewidth_tag"
                                 << "Table Width"
                                 << "Table Width" << QByteArray(" WIDTH=7");
    QTest::newRow("cell padding") << QByteArray("cellpadding") << "cellpadding_tag"
                                  << "Cell Padding"
                                  << "Cell Padding" << QByteArray("CELLPADDING=7");
    QTest::newRow("cell spacing") << QByteArray("cellspacing") << "cellspacing_tag"
                                  << "Cell Spacing"
                                  << "Cell Spacing" << QByteArray("CELLSPACING=7");
    QTest::newRow("hspace") << QByteArray("hspace") << "hspace_tag"
                            << "HSPACE"
                            << "Horizontal Spacing From Surrounding Text"
                            << QByteArray(" HSPACE=7");
    QTest::newRow("vspace") << QByteArray("vspace") << "vspace_tag"
                            << "VSPACE"
                            << "Vertical Space From Surrounding Text" << QByteArray(" VSPACE=7");
    QTest::newRow("row span") << QByteArray("rowspan") << "rowspan_tag"
                              << "Row Span"
                              << "Row Span" << QByteArray(" ROWSPAN=7");
    QTest::newRow("column span") << QByteArray("colspan") << "colspan_tag"
                                 << "Column Span"
                                 << "Column Span" << QByteArray(" COLSPAN=7");
}

void test_tag_dialogs::single_value_dialogs() {
    QFETCH(QByteArray, command);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(QByteArray, inserted);

    // The seven characters of "<TABLE " come first, so start 7 and length 3 select "old", which
    // the inserted text has to replace.
    select("<TABLE old>", 7, 3);
    // Capturing by reference works because the handler has finished by the time run() returns,
    // while the fetched values are still in scope.
    when_shown(name, [&](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), caption);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text(), label);
        QCOMPARE(dialog->focusWidget(), box(dialog, "Text1"));
        set_text(dialog, "Text1", QStringLiteral("7"));
        click(dialog, "Command1");
    });
    run(command);
    // Lets work still waiting in the event queue finish before the editor is read.
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), "<TABLE " + inserted + ">");
    // The caret ends right behind the inserted text with nothing selected. "BORDER=7" has 8
    // characters, so its row expects 7 + 8 = 15.
    QCOMPARE(editor_->selection_start(), 7 + inserted.size());
    QCOMPARE(editor_->selection_length(), 0);

    // The next opening, after OK and again after Cancel, starts with an empty value box.
    for (int opening = 0; opening < 2; ++opening) {
        // Starts as false so that a dialog that never appears fails the check. The result is
        // carried out of the handler and tested after the command, which lets the handler reach
        // its Cancel click either way.
        bool empty = false;
        when_shown(name, [&](QWidget* dialog) {
            empty = box(dialog, "Text1")->text().isEmpty();
            // Leaves something in the box before Cancel, so that the second pass can tell whether
            // it was cleared.
            set_text(dialog, "Text1", QStringLiteral("typed"));
            click(dialog, "Command2");
        });
        run(command);
        QVERIFY(empty);
    }
}

// Opens the dialog three times: an OK that wraps, an OK that replaces, and a last look. The value
// box is cleared after an OK while the check box keeps its state.
void test_tag_dialogs::fontsize_wraps_and_keeps_its_check_box() {
    select("a word b", 2, 4);
    when_shown(QStringLiteral("fontsize_tag"), [](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Font Size"));
        QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
        set_text(dialog, "Text1", QStringLiteral("+1"));
        click(dialog, "Command1");
    });
    run("fontsize");
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), QByteArray("a <FONT SIZE=+1>word</FONT> b"));
    // The caret stands behind the wrapped word and before the closing tag: 2 for "a ", 14 for the
    // opening tag and 4 for "word" make 20.
    QCOMPARE(editor_->selection_start(), 20);

    select("a word b", 2, 4);
    when_shown(QStringLiteral("fontsize_tag"), [](QWidget* dialog) {
        QVERIFY(box(dialog, "Text1")->text().isEmpty());
        dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
        set_text(dialog, "Text1", QStringLiteral("3"));
        click(dialog, "Command1");
    });
    run("fontsize");
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), QByteArray("a <BASEFONT SIZE=3> b"));
    // The base font tag takes the place of "word", so the caret follows 2 + 17 = 19 characters.
    QCOMPARE(editor_->selection_start(), 19);

    bool still_checked = false;
    when_shown(QStringLiteral("fontsize_tag"), [&](QWidget* dialog) {
        still_checked = dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked();
        click(dialog, "Command2");
    });
    run("fontsize");
    QVERIFY(still_checked);
}

void test_tag_dialogs::cancel_and_close_box_change_nothing_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("cancel");
    QTest::addColumn<bool>("close_box");
    QTest::addColumn<QString>("reopened");  // Text1 at the next opening

    // after_cancel is what Text1 shows once the Cancel button was used, fresh what it shows once
    // the close box was used. Only body and base differ between the two, keeping the typed "x"
    // after Cancel; the color dialog shows "0" both times.
    const struct {
        const char* command;
        const char* name;
        const char* cancel;
        const char* after_cancel;
        const char* fresh;
    } dialogs[] = {{"bordersize", "bordersize_tag", "Command2", "", ""},
                   {"fontsize", "fontsize_tag", "Command2", "", ""},
                   {"color", "color_tag", "Command2", "0", "0"},
                   {"body", "body_tag", "Command2", "x", ""},
                   {"base", "baseurl_tag", "Command2", "x", ""},
                   {"meta", "meta_tag", "Command2", "", ""},
                   {"link", "link_tag", "Command3", "", ""},
                   {"hyperlink", "hyperlink_tag", "Command3", "", ""},
                   {"image", "image_tag", "Command2", "", ""},
                   {"marquee", "scrolling_text", "Command3", "", ""}};
    // Each dialog yields two rows, named from its command, such as "body cancel" and "body close
    // box".
    for (const auto& d : dialogs) {
        QTest::addRow("%s cancel", d.command)
            << QByteArray(d.command) << QString(d.name) << QByteArray(d.cancel) << false
            << QString(d.after_cancel);
        QTest::addRow("%s close box", d.command)
            << QByteArray(d.command) << QString(d.name) << QByteArray(d.cancel) << true
            << QString(d.fresh);
    }
}

void test_tag_dialogs::cancel_and_close_box_change_nothing() {
    QFETCH(QByteArray, command);
    QFETCH(QString, name);
    QFETCH(QByteArray, cancel);
    QFETCH(bool, close_box);
    QFETCH(QString, reopened);

    select("keep this", 5, 4);
    // Read after select(), so that only the effect of the dialog is measured: the depth has to be
    // unchanged when the command is over.
    const int depth = pages().current().history.undo_depth();
    when_shown(name, [&](QWidget* dialog) {
        // This "x" is the trace the second opening looks for. It is also a change that must not
        // reach the editor.
        set_text(dialog, "Text1", QStringLiteral("x"));
        if (close_box) {
            dialog->close();
        } else {
            click(dialog, cancel.constData());
        }
    });
    run(command);
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), QByteArray("keep this"));
    // The selection has to survive as well: start 5 and length 4 still cover "this".
    QCOMPARE(editor_->selection_start(), 5);
    QCOMPARE(editor_->selection_length(), 4);
    QCOMPARE(pages().current().history.undo_depth(), depth);

    // A kept dialog closed by its box starts afresh; after Cancel it keeps its fields.
    QString first_field;
    // For the body dialog this finds "x" in the cancel row and an empty box in the close box row.
    when_shown(name, [&first_field](QWidget* dialog) {
        first_field = box(dialog, "Text1")->text();
        dialog->close();
    });
    run(command);
    QCOMPARE(first_field, reopened);
}

void test_tag_dialogs::body_caret_inside_the_selection() {
    select("Hello", 0, 5);
    when_shown(QStringLiteral("body_tag"), [](QWidget* dialog) { click(dialog, "Command1"); });
    run("body");
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), QByteArray("<BODY>\r\n\r\nHello</BODY>"));
    // sizeof counts the terminating null of the literal, hence the - 1. The tag's 6 characters, 4
    // for the two line breaks and 4 for "Hell" make 14, one before the end of "Hello".
    QCOMPARE(editor_->selection_start(), qsizetype(sizeof("<BODY>\r\n\r\nHell") - 1));

    select({}, 0, 0);
    when_shown(QStringLiteral("body_tag"), [](QWidget* dialog) { click(dialog, "Command1"); });
    run("body");
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), QByteArray("<BODY>\r\n\r\n</BODY>"));
    // Without a selection the content ends at 10, and one step back, 9, would fall between \r and
    // \n. The expected caret is 8, behind the first line break.
    QCOMPARE(editor_->selection_start(), 8);  // on the empty line
}

void test_tag_dialogs::picker_fills_body_field_and_keeps_its_sliders() {
    when_shown(QStringLiteral("body_tag"), [](QWidget* body) {
        // Registered inside the outer handler and before the click, since that click opens the
        // picker and the lines after it already read the result.
        when_shown(QStringLiteral("color_picker"), [](QWidget* picker) {
            QCOMPARE(picker->windowTitle(), QStringLiteral("Choose Your A Color"));
            // An unused picker starts at 255, and Text1 follows the first slider, so it reads 171
            // after the slider is moved.
            QCOMPARE(slider(picker, 1)->value(), 255);
            QCOMPARE(box(picker, "Text1")->text(), QStringLiteral("255"));
            slider(picker, 1)->setValue(171);
            slider(picker, 2)->setValue(5);
            slider(picker, 3)->setValue(16);
            QCOMPARE(box(picker, "Text1")->text(), QStringLiteral("171"));
            click(picker, "Command1");
        });
        click(body, "Command5");
        // In hexadecimal 171 is AB, 5 is padded to 05 and 16 is 10.
        QCOMPARE(box(body, "Text3")->text(), QStringLiteral("#AB0510"));
        QCOMPARE(swatch_color(body, "Picture2"), QColor(171, 5, 16));
        // The focus ends in the first box, not in the one the picker filled.
        QCOMPARE(body->focusWidget(), box(body, "Text1"));

        // This use leaves by Cancel without moving a slider, and neither the field nor its swatch
        // may change. Being the last use before Scrolling Text opens, it also shows that Cancel
        // keeps the slider positions.
        when_shown(QStringLiteral("color_picker"),
                   [](QWidget* picker) { click(picker, "Command2"); });
        click(body, "Command4");
        QCOMPARE(box(body, "Text2")->text(), QString());
        QCOMPARE(swatch_color(body, "Picture1"), QColor());
        click(body, "Command2");
    });
    run("body");

    // Scrolling Text shares the picker, which shows what the last use left in its sliders.
    when_shown(QStringLiteral("scrolling_text"), [](QWidget* marquee) {
        // Starts empty, so the comparison below fails if the picker never appears.
        QList<int> shown;
        when_shown(QStringLiteral("color_picker"), [&shown](QWidget* picker) {
            shown = {slider(picker, 1)->value(), slider(picker, 2)->value(),
                     slider(picker, 3)->value()};
            click(picker, "Command1");
        });
        click(marquee, "Command1");
        QCOMPARE(shown, QList<int>({171, 5, 16}));
        QCOMPARE(box(marquee, "Text2")->text(), QStringLiteral("#AB0510"));
        QCOMPARE(swatch_color(marquee, "Picture1"), QColor(171, 5, 16));
        click(marquee, "Command3");
    });
    run("marquee");
}

void test_tag_dialogs::body_keeps_its_fields() {
    when_shown(QStringLiteral("body_tag"), [](QWidget* body) {
        // The answer has to be registered before Command6 opens the picker.
        answer_picker(QColor(0, 0, 255));
        click(body, "Command6");
        set_text(body, "Text1", QStringLiteral("back.gif"));
        click(body, "Command1");
    });
    run("body");
    test_support::run_queued_events();
    // No text is set in this test, so the exact comparison rests on the fixture starting with an
    // empty editor. Only the two filled fields appear as attributes.
    QCOMPARE(editor_->text_bytes(),
             QByteArray("<BODY BACKGROUND=\"back.gif\" LINK=#0000FF>\r\n\r\n</BODY>"));

    // Unlike the single-value dialogs, this one shows its former values after OK, and the swatch
    // is painted again to match the code.
    when_shown(QStringLiteral("body_tag"), [](QWidget* body) {
        QCOMPARE(box(body, "Text1")->text(), QStringLiteral("back.gif"));
        QCOMPARE(box(body, "Text4")->text(), QStringLiteral("#0000FF"));
        QCOMPARE(swatch_color(body, "Picture3"), QColor(0, 0, 255));
        click(body, "Command2");
    });
    run("body");
}

// Neither Cancel nor the close box delivers a colour, but they differ in what stays behind: Cancel
// keeps the sliders, the close box resets them.
void test_tag_dialogs::picker_close_box_counts_as_cancel() {
    when_shown(QStringLiteral("scrolling_text"), [](QWidget* marquee) {
        set_text(marquee, "Text2", QStringLiteral("typed"));
        when_shown(QStringLiteral("color_picker"), [](QWidget* picker) {
            // Moves a slider away from 255 so that the reset checked below can be seen.
            slider(picker, 1)->setValue(10);
            picker->close();
        });
        click(marquee, "Command1");
        QCOMPARE(box(marquee, "Text2")->text(), QStringLiteral("typed"));
        QCOMPARE(swatch_color(marquee, "Picture1"), QColor());

        // Discarded: the next showing starts white again.
        QList<int> shown;
        when_shown(QStringLiteral("color_picker"), [&shown](QWidget* picker) {
            shown = {slider(picker, 1)->value(), slider(picker, 2)->value(),
                     slider(picker, 3)->value()};
            click(picker, "Command2");
        });
        click(marquee, "Command1");
        QCOMPARE(shown, QList<int>({255, 255, 255}));
        click(marquee, "Command3");
    });
    run("marquee");
}

// The three callers open the same builder but treat its result differently, so a change to the
// hand-over has to be checked against each of them.
void test_tag_dialogs::url_handshake_through_the_callers() {
    // Cancel-aware: the image's source keeps its text.
    when_shown(QStringLiteral("image_tag"), [](QWidget* image) {
        set_text(image, "Text1", QStringLiteral("pic.gif"));
        answer_builder(QStringLiteral("x.org"), "Command2");
        click(image, "Command3");
        QCOMPARE(box(image, "Text1")->text(), QStringLiteral("pic.gif"));
        QCOMPARE(image->focusWidget(), box(image, "Text1"));
        click(image, "Command2");
    });
    run("image");

    // Copy-always: the link's field is emptied...
    when_shown(QStringLiteral("link_tag"), [](QWidget* link) {
        set_text(link, "Text1", QStringLiteral("style.css"));
        answer_builder(QStringLiteral("x.org"), "Command2");
        click(link, "Command1");
        QCOMPARE(box(link, "Text1")->text(), QString());
        click(link, "Command3");
    });
    run("link");

    // ...and the next OK in the builder reaches another caller.
    select("here", 0, 4);
    when_shown(QStringLiteral("hyperlink_tag"), [](QWidget* hyperlink) {
        answer_builder(QStringLiteral("x.org"), "Command1");
        click(hyperlink, "Command1");
        QCOMPARE(box(hyperlink, "Text2")->text(), QStringLiteral("http://x.org"));
        click(hyperlink, "Command2");
    });
    run("hyperlink");
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), QByteArray("<A HREF=\"http://x.org\">here</A>"));
    // The opening tag has 23 characters and "here" 4, so the caret stands at 27, before the
    // closing tag.
    QCOMPARE(editor_->selection_start(), 27);
}

void test_tag_dialogs::image_target_controls_follow_the_check_box() {
    // The first pass is left with the box ticked and text in Text9, since three clicks turn it on,
    // off and on again. The second pass then shows that Cancel does not carry the tick over: the
    // box is clear and the controls are disabled again.
    for (int opening = 0; opening < 2; ++opening) {
        when_shown(QStringLiteral("image_tag"), [](QWidget* image) {
            const QList<QWidget*> target = {
                image->findChild<QLabel*>(QStringLiteral("Label10")), box(image, "Text9"),
                image->findChild<QAbstractButton*>(QStringLiteral("Command5"))};
            auto* check = image->findChild<QCheckBox*>(QStringLiteral("Check1"));
            QVERIFY(!check->isChecked());
            for (QWidget* control : target) QVERIFY(!control->isEnabled());
            // click() emits the clicked signal as a user's click does, which setChecked() would
            // not.
            check->click();
            for (QWidget* control : target) QVERIFY(control->isEnabled());
            set_text(image, "Text9", QStringLiteral("page.htm"));
            check->click();
            for (QWidget* control : target) QVERIFY(!control->isEnabled());
            // Unticking disables the field but leaves its text in place.
            QCOMPARE(box(image, "Text9")->text(), QStringLiteral("page.htm"));
            check->click();
            click(image, "Command2");
        });
        run("image");
    }
}

void test_tag_dialogs::image_and_marquee_insert_their_text() {
    // The brackets stay outside the selection and show that only "old" is replaced.
    select("[old]", 1, 3);
    when_shown(QStringLiteral("image_tag"), [](QWidget* image) {
        set_text(image, "Text1", QStringLiteral("pic.gif"));
        set_text(image, "Text3", QStringLiteral("100"));
        // A value typed into the combo box goes into the tag as it stands.
        set_text(image, "Combo1", QStringLiteral("sideways"));
        set_text(image, "Text8", QStringLiteral("Logo"));
        // Text9 is disabled until the box is ticked, and the tick is what puts the image inside a
        // link.
        image->findChild<QCheckBox*>(QStringLiteral("Check1"))->click();
        set_text(image, "Text9", QStringLiteral("page.htm"));
        click(image, "Command1");
    });
    run("image");
    test_support::run_queued_events();
    const QByteArray image =
        "<A HREF=\"page.htm\"><IMG SRC=\"pic.gif\"  WIDTH=100 ALT=\"Logo\" ALIGN=sideways></A>";
    QCOMPARE(editor_->text_bytes(), "[" + image + "]");
    // The whole text, closing link tag included, is inserted in one piece, and the caret follows
    // its end.
    QCOMPARE(editor_->selection_start(), 1 + image.size());

    select("a phrase", 2, 6);
    when_shown(QStringLiteral("scrolling_text"), [](QWidget* marquee) {
        QCOMPARE(marquee->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
                 QString());
        set_text(marquee, "Combo1", QStringLiteral("up"));
        set_text(marquee, "Combo2", QStringLiteral("alternate"));
        set_text(marquee, "Text5", QStringLiteral("5"));
        click(marquee, "Command2");
    });
    run("marquee");
    test_support::run_queued_events();
    // The tag fixes the order of the attributes: the speed in Text5 was filled in last but comes
    // first.
    QCOMPARE(
        editor_->text_bytes(),
        QByteArray("a <MARQUEE SCROLLAMOUNT=5 DIRECTION=up BEHAVIOUR=alternate>phrase</MARQUEE>"));
    // "</MARQUEE>" has 10 characters and ends the text, so the caret stands right behind "phrase".
    QCOMPARE(editor_->selection_start(), editor_->text_length() - 10);
}

// Supplies main() with an application object and runs the slots of the class. The .moc include
// after it is needed because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(test_tag_dialogs)
#include "test_tag_dialogs.moc"
