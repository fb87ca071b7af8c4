// The frames wizard: part counting and the frame set generated from the wizard's tables, and
// both branches walked step by step through the real dialogs.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "constructors/frames_text.h"
#include "constructors/frames_wizard.h"
#include "editor/page_editor.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace frames_constructor;

namespace {

// Tests the frames wizard both from its tables and through its windows. The data-driven tests
// check count_parts, and check build_frameset on a branch that fill has loaded from lists of frame
// entries. The walks register an action for each window, start frames_constructor::run, and
// compare the resulting editor text. Both ways use the same two branches, rows_first() and
// columns_first(), whose tables outlive a single run, so init has to reset them before each test.
struct frame {
    QString name, source, scrolling, noresize;
};

// Fills a branch's tables as the wizard would: sizes of the first division, the sizes of each
// of its parts, then the frames part by part.
void fill(const frame_branch& branch, const QString& first_sizes, const QStringList& second_sizes,
          const QList<frame>& frames) {
    // The branch comes in as const but is written to all the same: const does not protect the
    // tables here, and what is stored stays until it is overwritten or reset.
    branch.first_sizes = first_sizes;
    // Derived from the sizes and not passed in, so text and count agree: "30%,70%" gives 2.
    branch.first_count = count_parts(first_sizes);
    int next = 0;
    // The tables count from 1 and the list from 0, hence first - 1. A missing list entry reads as
    // an empty string, which counts as one part.
    for (int first = 1; first <= branch.first_count; ++first) {
        branch.second_sizes[first] = second_sizes.value(first - 1);
        branch.second_count[first] = count_parts(branch.second_sizes[first]);
        for (int second = 1; second <= branch.second_count[first]; ++second) {
            // next runs on across the parts. With sizes "50%,50%" and "100%", entries 0 and 1 go
            // to [1][1] and [1][2], and entry 2 to [2][1]. Past the end of the list, value() gives
            // an empty frame.
            const frame& entry = frames.value(next++);
            branch.name[first][second] = entry.name;
            branch.source[first][second] = entry.source;
            branch.scrolling[first][second] = entry.scrolling;
            branch.noresize[first][second] = entry.noresize;
        }
    }
}

QByteArray line(const char* name, const char* source, const char* scrolling,
                const char* noresize = "") {
    // SCROLLING is unquoted, and noresize is appended as it is, so a caller passes " NORESIZE"
    // with its leading space.
    return QByteArray("<FRAME NAME=\"") + name + "\" SRC=\"" + source +
           "\" SCROLLING=" + scrolling + noresize + ">\r\n";
}

// Name and type must both match a descendant of the dialog; otherwise findChild gives null, which
// callers do not expect.
template <typename Control = QLineEdit>
Control* child(QWidget* dialog, const char* name) {
    return dialog->findChild<Control*>(QLatin1String(name));
}

void click(QWidget* dialog, const char* name) {
    child<QAbstractButton>(dialog, name)->click();
}

// The group box title names the part being asked for, which is how the walks tell that a step
// moved on within the same window.
QString title(QWidget* dialog) {
    return child<QGroupBox>(dialog, "Frame1")->title();
}

// Runs action in the window called name once it shows, and records that it ran.
void when_shown(const char* name, std::function<void(QWidget*)> action, bool* ran) {
    // The flag is set once action returns, even if a check in it failed and ended it early. Qt
    // Test keeps that failure on its own.
    test_support::when_shown(QLatin1String(name), [action, ran](QWidget* dialog) {
        action(dialog);
        *ran = true;
    });
}

void sizes_and_ok(QWidget* dialog, const char* sizes) {
    child(dialog, "Text1")->setText(QLatin1String(sizes));
    click(dialog, "Command1");
}

// Fills every control before pressing OK, because OK stores the frame and shows the next one in
// the same window.
void frame_and_ok(QWidget* dialog, const char* name, const char* source,
                  const char* scrolling = "Auto", bool fixed = false) {
    child(dialog, "Text2")->setText(QLatin1String(name));
    child(dialog, "Text1")->setText(QLatin1String(source));
    // Types into the combo box's edit field, so it does not depend on the order of the entries.
    // "Auto" typed here reaches the tag as "auto".
    child<QComboBox>(dialog, "Combo1")->setEditText(QLatin1String(scrolling));
    child<QCheckBox>(dialog, "Check1")->setChecked(fixed);
    click(dialog, "Command1");
}

// The one window of the wizard alive when a step shows: the earlier ones are destroyed.
QStringList wizard_windows() {
    QStringList names;
    // topLevelWidgets also lists hidden windows, so a step that was only hidden and not destroyed
    // is found as well.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName().startsWith(QLatin1String("frame_"))) names << widget->objectName();
    }
    return names;
}

}  // namespace

class test_frames : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        test_support::start_fresh();
        // A run leaves its sizes and counts behind even when cancelled, so each test and data row
        // has to start from cleared tables.
        frames_constructor::reset_tables();
    }
    void cleanup() {
        QCOMPARE(test_support::stray_windows(), QStringList());
        // Adds to the stray window check any wizard step that still exists, visible or not.
        QCOMPARE(wizard_windows(), QStringList());
    }

    void parts_data();
    void parts();
    void frameset_data();
    void frameset();
    void rows_first_walk();
    void columns_first_walk();
    void cancel_on_the_last_frame_inserts_nothing();
    void too_many_commas_are_refused();
};

void test_frames::parts_data() {
    QTest::addColumn<QString>("sizes");
    QTest::addColumn<int>("count");
    // The count is the number of commas plus one, whatever stands between them: empty text gives
    // 1, "30%," gives 2 and ",,," gives 4.
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("no comma") << QStringLiteral("100%") << 1;
    QTest::newRow("two") << QStringLiteral("30%,70%") << 2;
    QTest::newRow("trailing comma") << QStringLiteral("30%,") << 2;
    QTest::newRow("commas only") << QStringLiteral(",,,") << 4;
}

void test_frames::parts() {
    QFETCH(QString, sizes);
    QFETCH(int, count);
    QCOMPARE(count_parts(sizes), count);
}

void test_frames::frameset_data() {
    QTest::addColumn<bool>("rows_first");
    QTest::addColumn<QString>("first_sizes");
    QTest::addColumn<QStringList>("second_sizes");
    QTest::addColumn<QList<frame>>("frames");
    QTest::addColumn<QByteArray>("expected");

    // The tables hold the whole attribute with its leading space, not just the word, so
    // build_frameset can append it to the tag.
    const QString auto_ = QStringLiteral(" SCROLLING=auto");
    // Row 1 has two parts and gets an inner FRAMESET; row 2 has one, so its frame stands directly
    // in the outer set.
    QTest::newRow("rows first, two rows, the first divided")
        << true << QStringLiteral("30%,70%") << QStringList({"50%,50%", "100%"})
        << QList<frame>(
               {{"a", "a.htm", auto_, ""},
                {"b", "b.htm", QStringLiteral(" SCROLLING=no"), QStringLiteral(" NORESIZE")},
                {"c", "c.htm", QStringLiteral(" SCROLLING=yes"), ""}})
        << "<FRAMESET ROWS = 30%,70% >\r\n<FRAMESET COLS=50%,50%>\r\n" +
               line("a", "a.htm", "auto") + line("b", "b.htm", "no", " NORESIZE") +
               "</FRAMESET>\r\n" + line("c", "c.htm", "yes") + "</FRAMESET>";
    // "whatever" has no comma and counts as one part. The size text of an undivided row is not
    // written out.
    QTest::newRow("rows first, one column in each row")
        << true << QStringLiteral("50%,50%") << QStringList({"100%", "whatever"})
        << QList<frame>({{"a", "a.htm", auto_, ""}, {"b", "b.htm", auto_, ""}})
        << "<FRAMESET ROWS = 50%,50% >\r\n" + line("a", "a.htm", "auto") +
               line("b", "b.htm", "auto") + "</FRAMESET>";
    // Empty sizes still make one row with one frame. The outer tag puts a space on each side of
    // the sizes, so two spaces remain when they are empty.
    QTest::newRow("rows first, empty sizes make one part")
        << true << QString() << QStringList({""})
        << QList<frame>({{"", "", QStringLiteral(" SCROLLING="), ""}})
        << QByteArray(
               "<FRAMESET ROWS =  >\r\n<FRAME NAME=\"\" SRC=\"\" SCROLLING=>\r\n</FRAMESET>");
    // The trailing comma makes a second row, and the sizes are copied into the tag unchanged,
    // comma included.
    QTest::newRow("rows first, trailing comma")
        << true << QStringLiteral("30%,") << QStringList({"", ""})
        << QList<frame>({{"a", "a.htm", auto_, ""}, {"b", "b.htm", auto_, ""}})
        << "<FRAMESET ROWS = 30%, >\r\n" + line("a", "a.htm", "auto") + line("b", "b.htm", "auto") +
               "</FRAMESET>";
    // The other branch swaps the attributes: COLS outside, ROWS inside. The frames go column by
    // column, a and b in the first, c and d in the second.
    QTest::newRow("columns first, two columns of two rows")
        << false << QStringLiteral("25%,75%") << QStringList({"50%,50%", "10%,90%"})
        << QList<frame>({{"a", "a", auto_, ""},
                         {"b", "b", auto_, ""},
                         {"c", "c", auto_, ""},
                         {"d", "d", auto_, ""}})
        << "<FRAMESET COLS = 25%,75% >\r\n<FRAMESET ROWS=50%,50%>\r\n" + line("a", "a", "auto") +
               line("b", "b", "auto") + "</FRAMESET>\r\n<FRAMESET ROWS=10%,90%>\r\n" +
               line("c", "c", "auto") + line("d", "d", "auto") + "</FRAMESET>\r\n</FRAMESET>";
    // The euro sign U+20AC is 8364 in decimal, so it comes out as "&#8364;".
    QTest::newRow("text beyond 8 bits enters as references")
        << false << QStringLiteral("100%") << QStringList({""})
        << QList<frame>({{QStringLiteral("\u20ac"), "e.htm", auto_, ""}})
        << "<FRAMESET COLS = 100% >\r\n" + line("&#8364;", "e.htm", "auto") + "</FRAMESET>";
}

void test_frames::frameset() {
    QFETCH(bool, rows_first);
    QFETCH(QString, first_sizes);
    QFETCH(QStringList, second_sizes);
    QFETCH(QList<frame>, frames);
    QFETCH(QByteArray, expected);
    // The local bool rows_first hides the function of that name, so the call needs its namespace.
    const frame_branch& branch = rows_first ? frames_constructor::rows_first() : columns_first();
    fill(branch, first_sizes, second_sizes, frames);
    QCOMPARE(build_frameset(branch, {}), expected);
}

void test_frames::rows_first_walk() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("sel");
    // Selects all the text to show that the wizard keeps a selection and puts the frame set in
    // front of it.
    editor->select_range(0, 3);
    QWidget owner;
    bool chose = false, rows = false, columns = false, sources = false;
    // run goes through the windows one after another before it returns, so the actions for all of
    // them are registered up front.
    when_shown(
        "frame_constructor",
        [](QWidget* dialog) {
            // Rows first is the preselected choice, so OK alone takes this branch.
            QVERIFY(child<QRadioButton>(dialog, "Option1")->isChecked());
            click(dialog, "Command1");
        },
        &chose);
    when_shown(
        "frame_row1",
        [](QWidget* dialog) {
            // The chooser must already be gone when the first step shows.
            QCOMPARE(wizard_windows(), QStringList({"frame_row1"}));
            const QRect screen = dialog->screen()->geometry();
            // Compares the centres of window and screen with some slack, 20 pixels across and 40
            // down, instead of demanding an exact position.
            QVERIFY(qAbs(dialog->frameGeometry().center().x() - screen.center().x()) <= 20);
            QVERIFY(qAbs(dialog->frameGeometry().center().y() - screen.center().y()) <= 40);
            sizes_and_ok(dialog, "30%,70%");
        },
        &rows);
    when_shown(
        "frame_col1",
        [](QWidget* dialog) {
            // One window serves all rows: OK stores the sizes, changes the title to the next row
            // and empties the box. Two rows mean two OKs before the step ends.
            QCOMPARE(title(dialog), QStringLiteral("Row 1"));
            sizes_and_ok(dialog, "50%,50%");
            QCOMPARE(title(dialog), QStringLiteral("Row 2"));
            QCOMPARE(child(dialog, "Text1")->text(), QString());
            sizes_and_ok(dialog, "100%");
        },
        &columns);
    when_shown(
        "frame_source1",
        [](QWidget* dialog) {
            QCOMPARE(wizard_windows(), QStringList({"frame_source1"}));
            QCOMPARE(title(dialog), QStringLiteral("Row 1, Column 1"));
            QCOMPARE(child<QComboBox>(dialog, "Combo1")->currentText(), QStringLiteral("Auto"));
            // The source of the first frame comes from the URL builder.
            bool built = false;
            // The builder opens from a button of this step, so its action is registered here,
            // right before the click.
            when_shown(
                "url_tag",
                [](QWidget* builder) {
                    child(builder, "Text4")->setText(QStringLiteral("a.htm"));
                    click(builder, "Command1");
                },
                &built);
            click(dialog, "Command3");
            QVERIFY(built);
            QCOMPARE(child(dialog, "Text1")->text(), QStringLiteral("http://a.htm"));
            child(dialog, "Text2")->setText(QStringLiteral("a"));
            click(dialog, "Command1");
            // The next frame starts with an empty name and with scrolling back at Auto, taking
            // nothing over from the frame before.
            QCOMPARE(title(dialog), QStringLiteral("Row 1, Column 2"));
            QCOMPARE(child(dialog, "Text2")->text(), QString());
            QCOMPARE(child<QComboBox>(dialog, "Combo1")->currentText(), QStringLiteral("Auto"));
            frame_and_ok(dialog, "b", "b.htm", "No", true);
            // Row 1 has two columns, so the third frame is the first of row 2.
            QCOMPARE(title(dialog), QStringLiteral("Row 2, Column 1"));
            // Frame b was fixed; the box must be cleared for the next frame or NORESIZE would
            // carry over.
            QVERIFY(!child<QCheckBox>(dialog, "Check1")->isChecked());
            // Two columns in row 1 and one in row 2 make three frames, so this OK is the last and
            // inserts the text.
            frame_and_ok(dialog, "c", "c.htm", "Yes");
        },
        &sources);
    frames_constructor::run(&owner, *editor);
    QVERIFY(chose && rows && columns && sources);
    test_support::run_queued_events();
    const QByteArray frameset = "<FRAMESET ROWS = 30%,70% >\r\n<FRAMESET COLS=50%,50%>\r\n" +
                                line("a", "http://a.htm", "auto") +
                                line("b", "b.htm", "no", " NORESIZE") + "</FRAMESET>\r\n" +
                                line("c", "c.htm", "yes") + "</FRAMESET>";
    QCOMPARE(editor->text_bytes(), frameset + "sel");
    // The caret ends up behind the kept selection, at the very end of the text.
    QCOMPARE(editor->selection_start(), editor->text_length());
}

void test_frames::columns_first_walk() {
    auto editor = test_support::make_editor();
    QWidget owner;
    bool chose = false, columns = false, rows = false, sources = false;
    when_shown(
        "frame_constructor",
        [](QWidget* dialog) {
            // Option2 takes the other branch, whose steps are the windows with names ending in 2:
            // column sizes first, then the rows of each column.
            click(dialog, "Option2");
            click(dialog, "Command1");
        },
        &chose);
    when_shown(
        "frame_col2", [](QWidget* dialog) { sizes_and_ok(dialog, "50%,50%"); }, &columns);
    when_shown(
        "frame_row2",
        [](QWidget* dialog) {
            QCOMPARE(title(dialog), QStringLiteral("Column 1"));
            sizes_and_ok(dialog, "20%,80%");
            QCOMPARE(title(dialog), QStringLiteral("Column 2"));
            sizes_and_ok(dialog, "40%,60%");
        },
        &rows);
    when_shown(
        "frame_source2",
        [](QWidget* dialog) {
            // The titles name the row first, but the walk goes down column 1 before it moves to
            // column 2, matching the order of the frames in the text.
            const char* expected[] = {"Row 1, Column 1", "Row 2, Column 1", "Row 1, Column 2",
                                      "Row 2, Column 2"};
            const char* names[] = {"a", "b", "c", "d"};
            for (int i = 0; i < 4; ++i) {
                // Checked before the OK, since pressing it already changes the title to the next
                // frame.
                QCOMPARE(title(dialog), QLatin1String(expected[i]));
                frame_and_ok(dialog, names[i], names[i]);
            }
        },
        &sources);
    frames_constructor::run(&owner, *editor);
    QVERIFY(chose && columns && rows && sources);
    QCOMPARE(editor->text_bytes(),
             "<FRAMESET COLS = 50%,50% >\r\n<FRAMESET ROWS=20%,80%>\r\n" + line("a", "a", "auto") +
                 line("b", "b", "auto") + "</FRAMESET>\r\n<FRAMESET ROWS=40%,60%>\r\n" +
                 line("c", "c", "auto") + line("d", "d", "auto") + "</FRAMESET>\r\n</FRAMESET>");
}

void test_frames::cancel_on_the_last_frame_inserts_nothing() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("page");
    QWidget owner;
    bool chose = false, rows = false, columns = false, sources = false;
    when_shown(
        "frame_constructor", [](QWidget* dialog) { click(dialog, "Command1"); }, &chose);
    when_shown(
        "frame_row1", [](QWidget* dialog) { sizes_and_ok(dialog, "50%,50%"); }, &rows);
    when_shown(
        "frame_col1",
        [](QWidget* dialog) {
            // Empty sizes are accepted and leave the row undivided, so the two rows make two
            // frames in all.
            sizes_and_ok(dialog, "");
            sizes_and_ok(dialog, "");
        },
        &columns);
    when_shown(
        "frame_source1",
        [](QWidget* dialog) {
            // Completes the first of the two frames, so Cancel comes when only the last one is
            // still open.
            frame_and_ok(dialog, "a", "a.htm");
            QCOMPARE(title(dialog), QStringLiteral("Row 2, Column 1"));
            click(dialog, "Command2");
        },
        &sources);
    frames_constructor::run(&owner, *editor);
    QVERIFY(chose && rows && columns && sources);
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(), QByteArray("page"));
    // Unchanged text alone would not rule out an insertion that was undone or replaced; the undo
    // depth must show no further step either.
    QCOMPARE(main_module::pages().page(1).history.undo_depth(), 1);
}

void test_frames::too_many_commas_are_refused() {
    auto editor = test_support::make_editor();
    test_support::message_recorder messages;
    QWidget owner;
    bool chose = false, rows = false, columns = false;
    // 100 commas mean 101 parts, one more than the limit. Dropping one comma leaves 99, which is
    // exactly 100 parts.
    const QByteArray hundred_commas = QByteArray(",").repeated(100);
    when_shown(
        "frame_constructor", [](QWidget* dialog) { click(dialog, "Command1"); }, &chose);
    when_shown(
        "frame_row1",
        [&](QWidget* dialog) {
            sizes_and_ok(dialog, hundred_commas.constData());
            QCOMPARE(messages.boxes.size(), 1);
            QCOMPARE(messages.boxes[0].title, QStringLiteral("Too Many Parts"));
            QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
            // A refusal keeps the step open, so the shorter sizes can be entered in the same
            // window.
            QVERIFY(dialog->isVisible());
            sizes_and_ok(dialog, hundred_commas.mid(1).constData());  // 100 parts fit
        },
        &rows);
    when_shown(
        "frame_col1",
        [&](QWidget* dialog) {
            // The limit holds for the inner division too, and the title staying at "Row 1" shows
            // that the refused sizes did not advance the step.
            sizes_and_ok(dialog, hundred_commas.constData());
            QCOMPARE(messages.boxes.size(), 2);
            QCOMPARE(title(dialog), QStringLiteral("Row 1"));
            // Cancelling here ends the wizard before the frame step, so no action is registered
            // for that window.
            click(dialog, "Command2");
        },
        &columns);
    frames_constructor::run(&owner, *editor);
    QVERIFY(chose && rows && columns);
    // The accepted count is still in the branch after Cancel: leaving the wizard does not clear
    // its tables.
    QCOMPARE(frames_constructor::rows_first().first_count, 100);
    QCOMPARE(editor->text_bytes(), QByteArray());
}

// Supplies main with a QApplication, which the widgets need. The .moc include has to stay because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(test_frames)
#include "test_frames.moc"
