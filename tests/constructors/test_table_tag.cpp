// The table constructor: the table text from its fields, and the kept dialog's wiring.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "constructors/table_tag.h"
#include "editor/page_editor.h"
#include "support/test_support.h"
#include "text/project.h"

using table_constructor::table_fields;
using table_constructor::table_problem;

// Checks the table constructor first as a function and then through its dialog. Accepted and
// refused fields go to build_table in two data-driven tests, which look at the text and at the
// reported problem. The dialog tests queue a callback with when_shown before calling show, fill
// the widgets by object name, and compare the page text afterwards. The callbacks that run checks
// set a flag, so a dialog that never appears cannot pass unnoticed.
Q_DECLARE_METATYPE(table_fields)
Q_DECLARE_METATYPE(table_problem)

namespace {

// Takes the counts as text, as the dialog's boxes give them. That lets rows tell apart values such
// as "0" and "00", and leaves the other fields at their defaults.
table_fields counts(const char* rows, const char* columns) {
    table_fields fields;
    fields.rows = rows;
    fields.columns = columns;
    return fields;
}

}  // namespace

class test_table_tag : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() { test_support::start_fresh(); }
    void cleanup() { QCOMPARE(test_support::stray_windows(), QStringList()); }

    void table_text_data();
    void table_text();
    void refused_data();
    void refused();
    void inserts_in_front_of_the_selection_and_resets_on_reopening();
    void message_keeps_the_dialog_and_its_fields();
    void typed_width_stays_as_typed_data();
    void typed_width_stays_as_typed();
};

void test_table_tag::table_text_data() {
    QTest::addColumn<table_fields>("fields");
    QTest::addColumn<QByteArray>("expected");

    // The cells of one row of three columns, shared by the rows below that expect three cells.
    const QByteArray cells3 = "<TD></TD><TD></TD><TD></TD>";
    // Two rows of three give two TR lines with three cells apiece. The cell alignment goes on the
    // TR tags, not on TABLE.
    table_fields example = counts("2", "3");
    example.cell_padding = "4";
    example.border = "1";
    example.width = "50%";
    example.cell_alignment = "center";
    QTest::newRow("two rows of three, with attributes")
        << example
        << "<TABLE COLS=3 CELLPADDING=4 BORDER=1 WIDTH=50%>\r\n<TR ALIGN=center>" + cells3 +
               "</TR>\r\n<TR ALIGN=center>" + cells3 + "</TR>\r\n</TABLE>";
    // 2.9 gives 2 rows and 3.7 gives 3 cells in a row, while COLS keeps the typed 3.7.
    QTest::newRow("counts floored, COLS as typed")
        << counts("2.9", "3.7")
        << "<TABLE COLS=3.7>\r\n<TR>" + cells3 + "</TR>\r\n<TR>" + cells3 + "</TR>\r\n</TABLE>";
    QTest::newRow("rows -1: no row lines")
        << counts("-1", "3") << QByteArray("<TABLE COLS=3>\r\n</TABLE>");
    // 0.5 floors to 0 rows but is not refused, unlike a typed 0.
    QTest::newRow("rows 0.5: no row lines")
        << counts("0.5", "3") << QByteArray("<TABLE COLS=3>\r\n</TABLE>");
    // The check for zero looks at the text and not at the value: "00" is accepted here, while "0"
    // is among the refused rows.
    QTest::newRow("rows 00 passes the check, no row lines")
        << counts("00", "3") << QByteArray("<TABLE COLS=3>\r\n</TABLE>");
    // With no rows there are no cells, so even 1e300 columns stay within the limit. The same
    // column count with 1e300 rows is refused.
    QTest::newRow("no rows, however many columns")
        << counts("-1", "1e300") << QByteArray("<TABLE COLS=1e300>\r\n</TABLE>");
    QTest::newRow("blank and 0 passes the check")
        << counts(" 0", "1") << QByteArray("<TABLE COLS=1>\r\n</TABLE>");
    // 0.5 columns floor to 0, so both TR lines are written with nothing between their tags.
    QTest::newRow("columns below one: rows without cells")
        << counts("2", "0.5")
        << QByteArray("<TABLE COLS=0.5>\r\n<TR></TR>\r\n<TR></TR>\r\n</TABLE>");

    // The values are distinct letters, so a piece in the wrong place or under the wrong name shows
    // up in the comparison.
    table_fields every = counts("1", "1");
    every.cell_padding = "p";
    every.cell_spacing = "s";
    every.border = "b";
    every.width = "w";
    every.alignment = "a";
    every.units = "u";
    every.rules = "r";
    every.frames = "f";
    every.cell_alignment = "c";
    every.no_wrap = true;
    every.no_flow = true;
    QTest::newRow("every piece, in order")
        << every
        << QByteArray(
               "<TABLE COLS=1 CELLPADDING=p CELLSPACING=s BORDER=b WIDTH=w ALIGN=a UNITS=u "
               "RULES=r FRAMES=f NOWRAP NOFLOW>\r\n<TR ALIGN=c><TD></TD></TR>\r\n</TABLE>");
    // Rows of -1 keep the expected text down to the opening and closing tags. Setting one flag at
    // a time shows that the two are not swapped.
    table_fields no_wrap = counts("-1", "1");
    no_wrap.no_wrap = true;
    QTest::newRow("Check1 alone gives NOWRAP")
        << no_wrap << QByteArray("<TABLE COLS=1 NOWRAP>\r\n</TABLE>");
    table_fields no_flow = counts("-1", "1");
    no_flow.no_flow = true;
    QTest::newRow("Check2 alone gives NOFLOW")
        << no_flow << QByteArray("<TABLE COLS=1 NOFLOW>\r\n</TABLE>");
    // The quotes and the > come out unchanged and unescaped, even though the > ends the tag early.
    table_fields verbatim = counts("1", "1");
    verbatim.width = "\"50%\" >x";
    QTest::newRow("attributes copied verbatim")
        << verbatim
        << QByteArray("<TABLE COLS=1 WIDTH=\"50%\" >x>\r\n<TR><TD></TD></TR>\r\n</TABLE>");
}

void test_table_tag::table_text() {
    QFETCH(table_fields, fields);
    QFETCH(QByteArray, expected);
    const auto table = table_constructor::build_table(fields, {});
    // Compared before the text, so that a refused row fails with its reason.
    QCOMPARE(table.problem, table_problem::none);
    QCOMPARE(table.text, expected);
    // For a page whose lines end in LF, the same table with LF line ends.
    const page_format::text_format lf_page{page_format::encoding::eight_bit, "\n"};
    // The expected text is copied before the replacement, since replace changes the array it is
    // called on.
    QCOMPARE(table_constructor::build_table(fields, lf_page).text,
             QByteArray(expected).replace("\r\n", "\n"));
}

void test_table_tag::refused_data() {
    QTest::addColumn<table_fields>("fields");
    QTest::addColumn<table_problem>("problem");

    QTest::newRow("rows empty") << counts("", "3") << table_problem::incomplete;
    QTest::newRow("columns empty") << counts("2", "") << table_problem::incomplete;
    // Zero counts as incomplete, the same answer as an empty box.
    QTest::newRow("rows 0") << counts("0", "3") << table_problem::incomplete;
    QTest::newRow("columns 0") << counts("2", "0") << table_problem::incomplete;
    QTest::newRow("rows not a number") << counts("two", "3") << table_problem::incomplete;
    // The whole text must be a number, so a numeric start such as the 3 of 3px is not enough.
    QTest::newRow("columns with a tail") << counts("2", "3px") << table_problem::incomplete;
    // Infinity is incomplete, whereas a finite but huge number such as 1e300 is too large.
    QTest::newRow("infinite rows") << counts("inf", "3") << table_problem::incomplete;
    // 101 rows of 100 columns would be 10100 cells.
    QTest::newRow("over the cell limit") << counts("101", "100") << table_problem::too_large;
    // Columns of -1 give no cells at all, so the limit has to hold for the number of rows as well
    // as for the cells.
    QTest::newRow("many empty rows") << counts("20000", "-1") << table_problem::too_large;
    // The product, 1e600, is beyond the range of a double, and the answer must still be too_large.
    QTest::newRow("huge numbers") << counts("1e300", "1e300") << table_problem::too_large;
}

void test_table_tag::refused() {
    QFETCH(table_fields, fields);
    QFETCH(table_problem, problem);
    // Looks at the problem alone. What the text holds after a refusal is not checked.
    QCOMPARE(table_constructor::build_table(fields, {}).problem, problem);
}

void test_table_tag::inserts_in_front_of_the_selection_and_resets_on_reopening() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("ab word cd");
    editor->select_range(3, 4);
    QWidget owner;
    test_support::when_shown(QStringLiteral("table_tag"), [](QWidget* dialog) {
        auto closer = qScopeGuard([dialog] { dialog->close(); });
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("2"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Text5"))->setText(QStringLiteral("1"));
        dialog->findChild<QComboBox*>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("50%"));
        dialog->findChild<QComboBox*>(QStringLiteral("Combo6"))->setCurrentIndex(2);
        dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        closer.dismiss();
    });
    table_constructor::show(&owner, *editor);
    test_support::run_queued_events();
    const QByteArray table =
        "<TABLE COLS=2 BORDER=1 WIDTH=50% NOWRAP>\r\n<TR ALIGN=center><TD></TD><TD></TD></TR>\r\n"
        "</TABLE>";
    QCOMPARE(editor->text_bytes(), "ab " + table + "word cd");
    QCOMPARE(editor->selection_start(), qsizetype(3 + table.size() + 4));
    QCOMPARE(main_module::pages().page(1).history.undo_depth(), 2);

    bool checked = false;
    test_support::when_shown(QStringLiteral("table_tag"), [&checked](QWidget* dialog) {
        auto closer = qScopeGuard([dialog] { dialog->close(); });
        for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5"}) {
            QCOMPARE(dialog->findChild<QLineEdit*>(QLatin1String(name))->text(), QString());
        }
        for (const char* name : {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5"}) {
            QCOMPARE(dialog->findChild<QComboBox*>(QLatin1String(name))->currentText(), QString());
        }
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("Combo6"))->currentText(),
                 QStringLiteral("center"));
        QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
        QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("Check2"))->isChecked());
        QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit*>(QStringLiteral("Text1")));
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        closer.dismiss();
        checked = true;
    });
    table_constructor::show(&owner, *editor);
    QVERIFY(checked);
    QCOMPARE(editor->text_bytes(), "ab " + table + "word cd");  // Cancel inserts nothing
}

void test_table_tag::message_keeps_the_dialog_and_its_fields() {
    auto editor = test_support::make_editor();
    test_support::message_recorder messages;
    QWidget owner;
    bool checked = false;
    test_support::when_shown(QStringLiteral("table_tag"), [&](QWidget* dialog) {
        auto closer = qScopeGuard([dialog] { dialog->close(); });
        auto* rows = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        auto* columns = dialog->findChild<QLineEdit*>(QStringLiteral("Text2"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
        rows->setText(QStringLiteral("3"));
        ok->click();
        QCOMPARE(messages.boxes.size(), 1);
        QCOMPARE(messages.boxes[0].text,
                 QStringLiteral("You need to enter values for the table rows and table columns."));
        QCOMPARE(messages.boxes[0].title, QStringLiteral("Incomplete Entry"));
        QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
        // The window system activates the dialog again when a real box closes.
        QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
        QApplication::sendEvent(dialog, &deactivate);
        QApplication::sendEvent(dialog, &activate);
        QVERIFY(dialog->isVisible());
        QCOMPARE(rows->text(), QStringLiteral("3"));

        columns->setText(QStringLiteral("20000"));
        ok->click();
        QCOMPARE(messages.boxes.size(), 2);
        QCOMPARE(messages.boxes[1].title, QStringLiteral("Table Too Large"));
        QVERIFY(dialog->isVisible());
        checked = true;
    });
    table_constructor::show(&owner, *editor);
    QVERIFY(checked);
    QCOMPARE(editor->text_bytes(), QByteArray());
    QCOMPARE(main_module::pages().page(1).history.undo_depth(), 1);
}

// Each entry is the beginning of a percentage, which a completing combo box could extend, turning
// 100 into 100%.
void test_table_tag::typed_width_stays_as_typed_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("100, the start of 100%") << QStringLiteral("100");
    QTest::newRow("1, the start of 10% and 100%") << QStringLiteral("1");
    QTest::newRow("5, the start of 50%") << QStringLiteral("5");
    QTest::newRow("90, the start of 90%") << QStringLiteral("90");
}

// Typed into the box key by key, as a user does, and ended with Enter, which presses OK.
void test_table_tag::typed_width_stays_as_typed() {
    QFETCH(QString, typed);
    auto editor = test_support::make_editor();
    QWidget owner;
    bool checked = false;
    test_support::when_shown(QStringLiteral("table_tag"), [&](QWidget* dialog) {
        auto closer = qScopeGuard([dialog] { dialog->close(); });
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("1"));
        auto* width = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
        QVERIFY(test_support::focus(width));
        QTest::keyClicks(width->lineEdit(), typed);
        QCOMPARE(width->currentText(), typed);
        QVERIFY(!width->lineEdit()->hasSelectedText());
        QTest::keyClick(width->lineEdit(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        closer.dismiss();
        checked = true;
    });
    table_constructor::show(&owner, *editor);
    QVERIFY(checked);
    QCOMPARE(editor->text_bytes(),
             "<TABLE COLS=1 WIDTH=" + typed.toLatin1() + ">\r\n<TR><TD></TD></TR>\r\n</TABLE>");
}

QTEST_MAIN(test_table_tag)
#include "test_table_tag.moc"
