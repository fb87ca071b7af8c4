// The colour generator as the Color command opens it: taking up the editor's selection, its
// three modes and sliders, and what OK writes.

#include <QApplication>
#include <QFrame>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "dialog_driver.h"
#include "editor/page_editor.h"
#include "kit/commands.h"
#include "support/test_support.h"
#include "tag_dialogs/color_tags.h"
#include "tag_dialogs/tag_dialog_commands.h"
#include "text/project.h"

using namespace main_module;
using namespace dialog_driver;

namespace {

// Runs the command by its name, so set_up() must have registered it first. The dialog runs inside
// this call: a when_shown action has to be queued before it, and what the action stored can be
// read after it.
void open_generator() {
    commands::run(QStringLiteral("color"));
}

// The values in the order red, green, blue: the code #ff8000 loads as 255, 128, 0.
QList<int> sliders(QWidget* dialog) {
    QList<int> values;
    for (int n = 1; n <= 3; ++n) {
        values << dialog->findChild<QScrollBar*>(QStringLiteral("HScroll%1").arg(n))->value();
    }
    return values;
}

// The boxes beside the sliders, in the same order, so that their texts can be held against
// sliders().
QStringList value_boxes(QWidget* dialog) {
    return {box(dialog, "Text1")->text(), box(dialog, "Text2")->text(),
            box(dialog, "Text3")->text()};
}

// Option1 is Background, Option2 is Font and Option3 is None, the mode that writes a bare code.
bool option_checked(QWidget* dialog, int n) {
    return dialog->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(n))->isChecked();
}

// Reads the colour from the frame's palette, not from drawn pixels, so a check does not depend on
// a repaint having happened.
QColor preview(QWidget* dialog) {
    return dialog->findChild<QFrame*>(QStringLiteral("Picture1"))
        ->palette()
        .color(QPalette::Window);
}

}  // namespace

// QObject has to stay the first base, as moc requires. The dialogs keep their state between
// openings, so the expected starting values hold only because each test begins with a new owner
// and no kept dialogs.
class test_color_tags : public QObject, dialog_driver::fixture {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row too, not just around each function,
    // so one row's mode and colours cannot reach the next.
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    void selection_is_taken_up_data();
    void selection_is_taken_up();
    void invalid_code_is_refused_data();
    void invalid_code_is_refused();
    void modes_and_sliders();
    void slider_keys_data();
    void slider_keys();
    void boxes_show_the_colour_ok_gives_data();
    void boxes_show_the_colour_ok_gives();
};

// The caret counts the leading bracket. In the first row it is 1 + 22 for the opening BODY tag =
// 23, between the two tags; in the second 1 + 7 = 8, after the code; in the third 1 + 20 + 5 = 26,
// after "hello" and before the end tag.
void test_color_tags::selection_is_taken_up_data() {
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("option");
    QTest::addColumn<QList<int>>("slider_values");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QByteArray>("after_ok");
    QTest::addColumn<int>("caret");

    QTest::newRow("nothing selected, first opening")
        << QByteArray() << 1 << QList<int>{255, 255, 255} << QStringList{"255", "255", "255"}
        << QByteArray("[<BODY BGCOLOR=#FFFFFF></BODY>]") << 23;
    QTest::newRow("lower-case code loads in None mode")
        << QByteArray("#ff8000") << 3 << QList<int>{255, 128, 0} << QStringList{"255", "128", "0"}
        << QByteArray("[#FF8000]") << 8;
    QTest::newRow("plain text becomes the sample")
        << QByteArray("hello") << 2 << QList<int>{0, 0, 0} << QStringList{"0", "0", "0"}
        << QByteArray("[<FONT COLOR=#000000>hello</FONT>]") << 26;
}

void test_color_tags::selection_is_taken_up() {
    QFETCH(QByteArray, selected);
    QFETCH(int, option);
    QFETCH(QList<int>, slider_values);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, after_ok);
    QFETCH(int, caret);

    // The brackets stand outside the selection and must survive, which shows that OK replaces the
    // selection alone. They also make the selection start at 1; the second argument of
    // select_range is a length, 0 for the row with nothing selected.
    editor_->set_text_bytes("[" + selected + "]");
    editor_->select_range(1, selected.size());
    when_shown(QStringLiteral("color_tag"), [&](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Color Generator"));
        QVERIFY(option_checked(dialog, option));
        QCOMPARE(sliders(dialog), slider_values);
        QCOMPARE(value_boxes(dialog), boxes);
        QLineEdit* sample = box(dialog, "Text4");
        QCOMPARE(sample->isVisible(), option != 3);
        // The sample shows the selected text in capitals, yet after_ok expects "hello" in its own
        // case: the capitals must not reach the page.
        QCOMPARE(sample->text(),
                 option == 2 ? QStringLiteral("HELLO") : QStringLiteral("Type In Text Here"));
        // The preview shows the background colour, so it stays white in Font mode although the
        // sliders stand at 0, 0, 0.
        QCOMPARE(preview(dialog), option == 3 ? QColor(255, 128, 0) : QColor(Qt::white));
        click(dialog, "Command1");
    });
    open_generator();
    // The caret keystrokes are queued by the insertion, so the caret is in its final place only
    // after they have run.
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), after_ok);
    QCOMPARE(editor_->selection_start(), caret);
}

// The rows start with a hash, which is what makes them count as codes; "hello" in the test above
// is taken as sample text instead. The colon is the character right after 9 in ASCII, so it
// catches a digit check whose upper bound is one too high.
void test_color_tags::invalid_code_is_refused_data() {
    QTest::addColumn<QByteArray>("selected");
    QTest::newRow("too short") << QByteArray("#FF80");
    QTest::newRow("not a hex digit") << QByteArray("#FF800G");
    QTest::newRow("colon") << QByteArray("#12:456");
    QTest::newRow("hash alone") << QByteArray("#");
}

void test_color_tags::invalid_code_is_refused() {
    QFETCH(QByteArray, selected);
    test_support::message_recorder messages;
    editor_->set_text_bytes(selected);
    editor_->select_range(0, selected.size());
    bool opened = false;
    // Fires inside the dialog's own event loop if one opens by mistake, and closes it so that the
    // test fails instead of hanging. With no dialog it fires in run_queued_events() below, while
    // the captured flag still exists.
    QTimer::singleShot(0, owner_.get(), [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    open_generator();
    test_support::run_queued_events();
    QVERIFY(!opened);
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("You have selected an invalid color code."));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Invalid Color"));
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(messages.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // A refusal leaves the page and the selection as they were.
    QCOMPARE(editor_->text_bytes(), selected);
    QCOMPARE(editor_->selection_length(), selected.size());
}

void test_color_tags::modes_and_sliders() {
    when_shown(QStringLiteral("color_tag"), [](QWidget* dialog) {
        auto* red = dialog->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        QLineEdit* sample = box(dialog, "Text4");

        // Typing into the sample selects Font; the red slider then colours the text only.
        QTest::keyClicks(sample, QStringLiteral("!"));
        QVERIFY(option_checked(dialog, 2));
        // Each of the two modes has its own colour, and choosing one loads it into the sliders:
        // Font starts black while Background is still white.
        QCOMPARE(sliders(dialog), QList<int>({0, 0, 0}));
        red->setValue(200);
        QCOMPARE(sample->palette().color(QPalette::Text), QColor(200, 0, 0));
        QCOMPARE(preview(dialog), QColor(Qt::white));
        QCOMPARE(box(dialog, "Text1")->text(), QStringLiteral("200"));
        QCOMPARE(dialog->focusWidget(), red);

        // A click on the preview outside the sample selects Background.
        QTest::mouseClick(dialog->findChild<QFrame*>(QStringLiteral("Picture1")), Qt::LeftButton,
                          {}, QPoint(2, 2));
        QVERIFY(option_checked(dialog, 1));
        // The 200 set for red belonged to Font, so Background comes back with its untouched white.
        QCOMPARE(sliders(dialog), QList<int>({255, 255, 255}));
        QCOMPARE(value_boxes(dialog), QStringList({"255", "255", "255"}));
        // Only red drops, so white becomes 0, 255, 255; the sample's base has to follow the
        // preview, as it lies on it.
        red->setValue(0);
        QCOMPARE(preview(dialog), QColor(0, 255, 255));
        QCOMPARE(sample->palette().color(QPalette::Base), QColor(0, 255, 255));

        // Typed values have no effect on the colour; the focus goes to the slider.
        QVERIFY(test_support::focus(box(dialog, "Text2")));
        QTest::keyClicks(box(dialog, "Text2"), QStringLiteral("9"));
        QCOMPARE(dialog->focusWidget(), dialog->findChild<QScrollBar*>(QStringLiteral("HScroll2")));
        QCOMPARE(preview(dialog), QColor(0, 255, 255));

        // None takes on the colour just set for Background, so OK writes #00FFFF without a tag.
        dialog->findChild<QRadioButton*>(QStringLiteral("Option3"))->click();
        QVERIFY(!sample->isVisible());
        click(dialog, "Command1");
    });
    open_generator();
    test_support::run_queued_events();
    QCOMPARE(editor_->text_bytes(), QByteArray("#00FFFF"));

    // Kept: mode, colours and sliders are as they were left.
    editor_->set_text_bytes({});
    // With an empty page there is no selected code to load, so what shows can only come from the
    // first opening; a new dialog would be in Background mode.
    when_shown(QStringLiteral("color_tag"), [](QWidget* dialog) {
        QVERIFY(option_checked(dialog, 3));
        QCOMPARE(sliders(dialog), QList<int>({0, 255, 255}));
        click(dialog, "Option2");
        // The Font colour was kept as well, though the dialog was closed in None mode.
        QCOMPARE(sliders(dialog), QList<int>({200, 0, 0}));
        click(dialog, "Command2");
    });
    open_generator();
}

// Right and Up raise a slider's value, Left and Down lower it, in both colour dialogs.
void test_color_tags::slider_keys_data() {
    // Two dialogs by four keys give eight rows, named like "color_tag, right". The dialog column
    // is also the object name that when_shown looks for.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("change");
    for (const char* dialog : {"color_tag", "color_picker"}) {
        const auto row = [dialog](const char* key_name, int key, int change) {
            QTest::addRow("%s, %s", dialog, key_name)
                << QString::fromLatin1(dialog) << key << change;
        };
        row("right", Qt::Key_Right, 1);
        row("up", Qt::Key_Up, 1);
        row("left", Qt::Key_Left, -1);
        row("down", Qt::Key_Down, -1);
    }
}

void test_color_tags::slider_keys() {
    QFETCH(QString, dialog);
    QFETCH(int, key);
    QFETCH(int, change);
    // Filled by the action and compared once the dialog has closed; if the action never ran, the
    // list is empty and the comparison fails.
    QList<int> after;
    when_shown(dialog, [&](QWidget* shown) {
        for (int n = 1; n <= 3; ++n) {
            auto* slider = shown->findChild<QScrollBar*>(QStringLiteral("HScroll%1").arg(n));
            // From 100 there is room for a step either way, which the starting 255 would not give
            // for a raise.
            slider->setValue(100);
            slider->setFocus();
            QTest::keyClick(slider, Qt::Key(key));
        }
        after = sliders(shown);
        shown->close();
    });
    if (dialog == QLatin1String("color_tag")) {
        open_generator();
    } else {
        // The picker is opened by a direct call, not by a command. Its result is not needed here,
        // since the dialog is closed without OK.
        color_tags::show_color_picker(owner_.get());
    }
    QCOMPARE(after, QList<int>({100 + change, 100 + change, 100 + change}));
}

// From the first showing each value box reads its slider, so the numbers shown are the colour
// OK gives: only the green slider moved, to 254, gives #FFFEFF and boxes 255, 254, 255.
void test_color_tags::boxes_show_the_colour_ok_gives_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("generator") << QStringLiteral("color_tag");
    QTest::newRow("picker") << QStringLiteral("color_picker");
}

void test_color_tags::boxes_show_the_colour_ok_gives() {
    QFETCH(QString, dialog);
    QStringList at_first;
    QStringList after_move;
    when_shown(dialog, [&](QWidget* shown) {
        // Must be read before the slider moves, as it checks the boxes of a dialog nobody has
        // touched yet.
        at_first = value_boxes(shown);
        shown->findChild<QScrollBar*>(QStringLiteral("HScroll2"))->setValue(254);
        after_move = value_boxes(shown);
        click(shown, "Command1");
    });
    QString inserted;
    if (dialog == QLatin1String("color_tag")) {
        open_generator();
        test_support::run_queued_events();
        inserted = QString::fromLatin1(editor_->text_bytes());
    } else {
        const std::optional<color_tags::picked_color> picked =
            color_tags::show_color_picker(owner_.get());
        // The optional is empty when no colour was picked, so this check has to come before the
        // code is read.
        QVERIFY(picked);
        inserted = picked->code;
    }
    QCOMPARE(at_first, QStringList({"255", "255", "255"}));
    QCOMPARE(after_move, QStringList({"255", "254", "255"}));
    // Looks for the code within the text, because the generator, in its starting Background mode,
    // puts a BODY tag around it.
    QVERIFY2(inserted.contains(QLatin1String("#FFFEFF")), qPrintable(inserted));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(test_color_tags)
#include "test_color_tags.moc"
