// The list constructor: the block from its fields, and the kept dialog's item list, option
// buttons and messages.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include "constructors/list_tag.h"
#include "editor/page_editor.h"
#include "support/test_support.h"
#include "text/project.h"

using list_constructor::list_fields;

// Checks the list constructor at two levels. The block rows call build_list directly with filled
// fields, while the other tests open the real dialog through with_dialog, work its widgets by
// object name and compare what reaches the page editor. The numbering type lives outside the
// dialog and outlasts it, so init clears it before a test starts. A test opens the dialog several
// times where it needs to show what is kept between uses.
Q_DECLARE_METATYPE(list_fields)

namespace {

// Reads the rows from top to bottom, so comparing the result also checks their order.
QStringList items_of(QWidget* dialog) {
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
    QStringList items;
    for (int row = 0; row < list->count(); ++row) items << list->item(row)->text();
    return items;
}

// Goes through the text box and the button as a user would, so an empty item meets the dialog's
// own check.
void enter(QWidget* dialog, const QString& item) {
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(item);
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
}

// Looks the button up as QAbstractButton, so the same helper serves push buttons and radio
// buttons.
void click(QWidget* dialog, const char* name) {
    dialog->findChild<QAbstractButton*>(QLatin1String(name))->click();
}

// Opens the list constructor and runs action in it (which must close it).
void with_dialog(QWidget* owner, page_editor& editor, std::function<void(QWidget*)> action) {
    bool ran = false;
    test_support::when_shown(QStringLiteral("list_tag"), [&](QWidget* dialog) {
        auto closer = qScopeGuard([dialog] {
            if (dialog->isVisible()) dialog->close();
        });
        action(dialog);
        ran = true;
    });
    list_constructor::show(owner, editor);
    QVERIFY(ran);
}

}  // namespace

class test_list_tag : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        test_support::start_fresh();
        list_constructor::numbering_type.clear();
    }
    void cleanup() { QCOMPARE(test_support::stray_windows(), QStringList()); }

    void block_data();
    void block();
    void items_enter_before_the_selected_one();
    void numbering_unset_until_clicked_and_frames_follow_the_kind();
    void empty_list_is_refused_and_items_stay_for_the_next_use();
};

void test_list_tag::block_data() {
    QTest::addColumn<list_fields>("fields");
    QTest::addColumn<QByteArray>("expected");

    // ordered is not set here, so this row also relies on its default giving OL.
    list_fields example;
    example.numbering_type = "i";
    example.align = "center";
    example.compact = true;
    example.items = {"One", "Two"};
    QTest::newRow("ordered, small roman, centred, compact")
        << example << QByteArray("<OL ALIGN=center COMPACT TYPE=i>\r\n<LI>One\r\n<LI>Two\r\n</OL>");
    list_fields unset;
    unset.items = {"x"};
    QTest::newRow("numbering unset: no TYPE") << unset << QByteArray("<OL>\r\n<LI>x\r\n</OL>");
    // The numbering type A is set on purpose and must be ignored. The circle in the expected text
    // is the default bullet type, as the row sets none.
    list_fields unordered;
    unordered.ordered = false;
    unordered.numbering_type = "A";
    unordered.items = {"x"};
    QTest::newRow("unordered takes the bullet type")
        << unordered << QByteArray("<UL TYPE=circle>\r\n<LI>x\r\n</UL>");
    // Fixes the order of the attributes. The quote inside the digest is not escaped, so a"b comes
    // out as MD="a"b", and the equal items give two LI lines.
    list_fields every;
    every.ordered = false;
    every.bullet_type = "disc";
    every.align = "left";
    every.clear = "all";
    every.compact = true;
    every.wrap = true;
    every.digest = "a\"b";
    every.items = {"x", "x"};
    QTest::newRow("every piece in order, digest quoted verbatim")
        << every
        << QByteArray(
               "<UL ALIGN=left CLEAR=all COMPACT WRAP MD=\"a\"b\" TYPE=disc>\r\n<LI>x\r\n"
               "<LI>x\r\n</UL>");
}

void test_list_tag::block() {
    QFETCH(list_fields, fields);
    QFETCH(QByteArray, expected);
    // With {} as the second argument the lines are expected to end in CR LF.
    QCOMPARE(list_constructor::build_list(fields, {}), expected);
}

void test_list_tag::items_enter_before_the_selected_one() {
    auto editor = test_support::make_editor();
    QWidget owner;
    with_dialog(&owner, *editor, [](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
        for (const char* item : {"A", "B", "C"}) enter(dialog, QLatin1String(item));
        enter(dialog, QString());  // an empty item is not entered
        list->item(1)->setSelected(true);
        enter(dialog, QStringLiteral("X"));
        QCOMPARE(items_of(dialog), QStringList({"A", "X", "B", "C"}));
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QString());
        enter(dialog, QStringLiteral("D"));
        QCOMPARE(items_of(dialog), QStringList({"A", "X", "B", "C", "D"}));

        click(dialog, "Command2");  // Delete with nothing selected
        QCOMPARE(items_of(dialog).size(), 5);
        list->item(0)->setSelected(true);
        click(dialog, "Command2");
        QCOMPARE(items_of(dialog), QStringList({"X", "B", "C", "D"}));
        click(dialog, "Command4");
    });
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(), QByteArray("<OL>\r\n<LI>X\r\n<LI>B\r\n<LI>C\r\n<LI>D\r\n</OL>"));
    QCOMPARE(editor->selection_start(), editor->text_length());
}

void test_list_tag::numbering_unset_until_clicked_and_frames_follow_the_kind() {
    auto editor = test_support::make_editor();
    QWidget owner;
    with_dialog(&owner, *editor, [](QWidget* dialog) {
        auto* numbering = dialog->findChild<QGroupBox*>(QStringLiteral("Frame1"));
        auto* bullets = dialog->findChild<QGroupBox*>(QStringLiteral("Frame2"));
        QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("Option6"))->isChecked());
        QVERIFY(numbering->isEnabled());
        QVERIFY(!bullets->isEnabled());
        QVERIFY(!dialog->findChild<QRadioButton*>(QStringLiteral("Option4"))->isEnabled());
        click(dialog, "Option2");
        QVERIFY(!numbering->isEnabled());
        QVERIFY(!dialog->findChild<QRadioButton*>(QStringLiteral("Option7"))->isEnabled());
        QVERIFY(bullets->isEnabled());
        click(dialog, "Option1");
        QVERIFY(numbering->isEnabled());
        enter(dialog, QStringLiteral("x"));
        click(dialog, "Command4");
    });
    QCOMPARE(editor->text_bytes(), QByteArray("<OL>\r\n<LI>x\r\n</OL>"));

    editor->set_text_bytes({});
    with_dialog(&owner, *editor, [](QWidget* dialog) {
        click(dialog, "Option6");  // already shown selected; clicking it sets the type
        click(dialog, "Command4");
    });
    QCOMPARE(editor->text_bytes(), QByteArray("<OL TYPE=A>\r\n<LI>x\r\n</OL>"));

    // The close box rebuilds the window; the numbering type survives it.
    with_dialog(&owner, *editor, [](QWidget* dialog) { dialog->close(); });
    editor->set_text_bytes({});
    with_dialog(&owner, *editor, [](QWidget* dialog) {
        QCOMPARE(items_of(dialog), QStringList());
        enter(dialog, QStringLiteral("y"));
        click(dialog, "Command4");
    });
    QCOMPARE(editor->text_bytes(), QByteArray("<OL TYPE=A>\r\n<LI>y\r\n</OL>"));
}

void test_list_tag::empty_list_is_refused_and_items_stay_for_the_next_use() {
    auto editor = test_support::make_editor();
    test_support::message_recorder messages;
    QWidget owner;
    with_dialog(&owner, *editor, [&messages](QWidget* dialog) {
        click(dialog, "Command4");
        QCOMPARE(messages.boxes.size(), 1);
        QCOMPARE(messages.boxes[0].text, QStringLiteral("Your list has no items!"));
        QCOMPARE(messages.boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(messages.boxes[0].icon, QMessageBox::NoIcon);
        QVERIFY(dialog->isVisible());
        enter(dialog, QStringLiteral("kept"));
        click(dialog, "Option2");
        click(dialog, "Option4");
        click(dialog, "Command3");  // Cancel
    });
    QCOMPARE(editor->text_bytes(), QByteArray());
    with_dialog(&owner, *editor, [](QWidget* dialog) {
        QCOMPARE(items_of(dialog), QStringList({"kept"}));
        QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit*>(QStringLiteral("Text1")));
        click(dialog, "Command4");
    });
    QCOMPARE(editor->text_bytes(), QByteArray("<UL TYPE=square>\r\n<LI>kept\r\n</UL>"));
    with_dialog(&owner, *editor, [](QWidget* dialog) {
        click(dialog, "Command6");  // Clear List
        QCOMPARE(items_of(dialog), QStringList());
        click(dialog, "Command3");
    });
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(test_list_tag)
#include "test_list_tag.moc"
