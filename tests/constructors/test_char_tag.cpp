// The special characters: the grid's control names and entities, the insertion through a
// button, and the menu entries that open the constructors.

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include "constructors/char_tag.h"
#include "constructors/constructor_commands.h"
#include "editor/page_editor.h"
#include "kit/commands.h"
#include "support/test_support.h"
#include "text/project.h"

namespace {

// Opens the dialog and runs action in it; closes it if action left it open.
void with_dialog(QWidget* owner, page_editor& editor, std::function<void(QWidget*)> action) {
    // Shows only that the dialog appeared. A check that fails inside action returns from action
    // alone, so ran still becomes true, and QtTest has recorded the failure by then.
    bool ran = false;
    test_support::when_shown(QStringLiteral("char_tag"), [&](QWidget* dialog) {
        // Clicking a button in action may already have closed the dialog, so it is closed here
        // only if it is still visible.
        auto closer = qScopeGuard([dialog] {
            if (dialog->isVisible()) dialog->close();
        });
        action(dialog);
        ran = true;
    });
    // Returns once the dialog is closed, so the callback has to be registered before this call and
    // ran can be checked right after it.
    special_characters::show(owner, editor);
    QVERIFY(ran);
}

}  // namespace

// Every test starts from fresh state, which the exact undo depths below rely on.
class test_char_tag : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() { test_support::start_fresh(); }
    void cleanup() { QCOMPARE(test_support::stray_windows(), QStringList()); }

    void grid_is_complete();
    void button_inserts_its_entity_data();
    void button_inserts_its_entity();
    void cancel_leaves_the_editor();
    void menu_entries_open_their_dialogs_data();
    void menu_entries_open_their_dialogs();
};

void test_char_tag::grid_is_complete() {
    const auto grid = special_characters::grid();
    QCOMPARE(grid.size(), std::size_t(91));
    // Sets drop duplicates, so 91 members after 91 insertions mean that no two characters share a
    // button name or an entity.
    QSet<QString> names;
    QSet<QByteArray> entities;
    for (int i = 0; i < int(grid.size()); ++i) {
        names.insert(special_characters::button_name(i));
        entities.insert(grid[i].entity);
    }
    QCOMPARE(names.size(), 91);
    QCOMPARE(entities.size(), 91);
    // Command88 is the Cancel button and must not stand for a character. That gap is how 91
    // characters reach up to Command92.
    QVERIFY(!names.contains(QStringLiteral("Command88")));
    QVERIFY(names.contains(QStringLiteral("Command92")));
}

void test_char_tag::button_inserts_its_entity_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("entity");

    QTest::newRow("first of the grid")
        << "Command1" << QStringLiteral("\u00a2") << QByteArray("&cent;");
    // The expected entity is &hibar; and not the standard &macr;, so replacing it with the
    // standard name fails this row.
    QTest::newRow("macron: hibar")
        << "Command12" << QStringLiteral("\u00af") << QByteArray("&hibar;");
    QTest::newRow("one half") << "Command24" << QStringLiteral("\u00bd") << QByteArray("&frac12;");
    QTest::newRow("capital AE: Aelig")
        << "Command33" << QStringLiteral("\u00c6") << QByteArray("&Aelig;");
    QTest::newRow("O with stroke")
        << "Command50" << QStringLiteral("\u00d8") << QByteArray("&Oslash;");
    QTest::newRow("last before Cancel")
        << "Command87" << QStringLiteral("\u00ff") << QByteArray("&yuml;");
    QTest::newRow("less-than") << "Command89" << QStringLiteral("<") << QByteArray("&lt;");
    QTest::newRow("greater-than") << "Command90" << QStringLiteral(">") << QByteArray("&gt;");
    // A single & in a button's text marks a shortcut key, so the caption needs two to show one.
    // The entity is not affected.
    QTest::newRow("ampersand shows one &")
        << "Command91" << QStringLiteral("&&") << QByteArray("&amp;");
    QTest::newRow("pound, alone in the last row")
        << "Command92" << QStringLiteral("\u00a3") << QByteArray("&pound;");
}

void test_char_tag::button_inserts_its_entity() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QByteArray, entity);
    auto editor = test_support::make_editor();
    editor->set_text_bytes("a bold b");
    // Selects "bold": position 2, length 4. The entity goes in front of the selection and does not
    // replace it.
    editor->select_range(2, 4);
    QWidget owner;
    with_dialog(&owner, *editor, [&](QWidget* dialog) {
        auto* character = dialog->findChild<QPushButton*>(button);
        QVERIFY(character);
        QCOMPARE(character->text(), caption);
        character->click();
        QVERIFY(!dialog->isVisible());
    });
    // Lets events queued by the click and by closing the dialog run before the editor is read.
    test_support::run_queued_events();
    QCOMPARE(editor->text_bytes(), "a " + entity + "bold b");
    // The cursor ends behind the word that was selected. With &cent;, 6 bytes long, the text is "a
    // &cent;bold b" and the position is 2 + 6 + 4 = 12.
    QCOMPARE(editor->selection_start(), qsizetype(2 + entity.size() + 4));
    // Setting the text accounts for one undo step and the insertion for exactly one more, so a
    // single undo takes the entity out.
    QCOMPARE(main_module::pages().page(1).history.undo_depth(), 2);
}

void test_char_tag::cancel_leaves_the_editor() {
    auto editor = test_support::make_editor();
    editor->set_text_bytes("abc");
    editor->select_range(1, 1);
    QWidget owner;
    with_dialog(&owner, *editor, [](QWidget* dialog) {
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("Command88"))->text(),
                 QStringLiteral("Cancel"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command88"))->click();
    });
    QCOMPARE(editor->text_bytes(), QByteArray("abc"));
    // The selected "b" is still selected after Cancel, so opening the dialog does not disturb the
    // selection either.
    QCOMPARE(editor->selection_length(), qsizetype(1));
    // The one step comes from set_text_bytes(); a cancelled dialog adds none.
    QCOMPARE(main_module::pages().page(1).history.undo_depth(), 1);
}

// entry is the name the command is registered under, window the name when_shown() waits for.
void test_char_tag::menu_entries_open_their_dialogs_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("Table Constructor") << "tableconstructor"
                                       << "table_tag";
    QTest::newRow("List Constructor") << "listconstructor"
                                      << "list_tag";
    QTest::newRow("Form Constructor") << "formconstructor"
                                      << "form_constructor";
    QTest::newRow("Form") << "formform"
                          << "form_tag";
    QTest::newRow("Special Characters") << "specialchar"
                                        << "char_tag";
    QTest::newRow("Frames") << "frames"
                            << "frame_constructor";
}

void test_char_tag::menu_entries_open_their_dialogs() {
    QFETCH(QString, entry);
    QFETCH(QString, window);
    auto editor = test_support::make_editor();
    QWidget owner;
    constructor_commands::register_commands(&owner, editor.get());
    // Checked before running, so a missing registration is told apart from a command that runs but
    // opens no dialog.
    QVERIFY(commands::has_handler(entry));
    bool shown = false;
    test_support::when_shown(window, [&shown](QWidget* dialog) {
        shown = true;
        // Closed at once, because the command does not return while its dialog is open.
        dialog->close();
    });
    commands::run(entry);
    QVERIFY(shown);
}

QTEST_MAIN(test_char_tag)
#include "test_char_tag.moc"
