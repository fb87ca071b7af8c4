// Which pages count as saved, and what Save, the project commands and Undo make of it: every
// change counts, keys and commands that change nothing do not, a page keeps its own file,
// loads keep what they replace one Undo away, and Undo waits while tags are hidden.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/chooser_lists.h"
#include "files/file_chooser.h"
#include "files/file_identity.h"
#include "files/page_files.h"
#include "files/project_file.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {

using test_support::read_file;
using test_support::write_file;

void trigger(const char* entry) {
    commands::action(QLatin1String(entry))->trigger();
}

QByteArray field(const QByteArray& text) {
    return text + QByteArray(50 - text.size(), ' ');
}

// A project of site/one.htm and site/two.htm in dir, their paths held relative to it.
QString two_page_project(const QString& dir) {
    write_file(dir + QStringLiteral("/site/one.htm"), "first");
    write_file(dir + QStringLiteral("/site/two.htm"), "second");
    const QString path = dir + QStringLiteral("/site.zkj");
    write_file(path,
               field("one.htm") + field("site/one.htm") + field("two.htm") + field("site/two.htm"));
    return path;
}

// Records every modal window shown while it lives and closes it, so that a command that
// should show none cannot wait for ever.
class modal_watch {
  public:
    modal_watch() {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown << modal->objectName();
                modal->close();
            }
        });
        timer_.start(5);
    }
    QStringList shown;

  private:
    QTimer timer_;
};

}  // namespace

class test_saved_state : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void save_after_open_writes_the_own_file();
    void changes_count_data();
    void changes_count();
    void paste_from_the_menu_reaches_the_project();
    void save_as_offers_the_own_file();
    void load_keeps_the_replaced_text_one_undo_away();
    void project_load_keeps_the_replaced_pages_one_undo_away();
    void undo_waits_while_tags_are_hidden();

  private:
    std::unique_ptr<main_window> window_;
    QString dir_;
};

void test_saved_state::initTestCase() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

void test_saved_state::init() {
    start_up::start_session();
    window_ = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QVERIFY(test_support::focus(window_->editor()));
    dir_ = test_support::make_temp_dir();
    QVERIFY(QDir(dir_).mkdir(QStringLiteral("site")));
}

void test_saved_state::cleanup() {
    window_.reset();
    discard_kept_dialogs();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// Open site/index.html, type, Ctrl+S: the file itself is written, no chooser shows; the
// release of Ctrl leaves the page saved, so the next Ctrl+S writes straight again.
void test_saved_state::save_after_open_writes_the_own_file() {
    page_editor* editor = window_->editor();
    const QString path = dir_ + QStringLiteral("/site/index.html");
    write_file(path, "old\r\n");
    QVERIFY(page_files::open_into_current_page(path));
    QCOMPARE(pages().page(1).page_file_path, path);
    QVERIFY(!pages().page_unsaved(1));

    test_support::type_text(editor, QStringLiteral("new "));
    QVERIFY(pages().page_unsaved(1));
    auto watch = std::make_unique<modal_watch>();
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(read_file(path), QByteArray("new old\r\n"));
    QVERIFY(!pages().page_unsaved(1));
    test_support::press_key(editor, Qt::Key_Control);  // Ctrl released on its own
    QVERIFY(!pages().page_unsaved(1));

    test_support::type_text(editor, QStringLiteral("!"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(read_file(path), QByteArray("new !old\r\n"));
    // Unchanged, Save still writes the page to its file; one that another program changed
    // since, after a Yes.
    write_file(path, "changed elsewhere");
    {
        test_support::message_recorder messages;
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messages.boxes.size(), 1);
        QCOMPARE(messages.boxes[0].title, QStringLiteral("Save Web Page"));
    }
    QCOMPARE(read_file(path), QByteArray("new !old\r\n"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(read_file(path), QByteArray("new !old\r\n"));
    test_support::run_queued_events();
    QCOMPARE(watch->shown, QStringList());
    watch.reset();

    // The Enter that closes a dialog changes nothing: its release reaches the editor.
    test_support::when_shown(QStringLiteral("rename_page"), [](QWidget* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        QTest::keyClicks(box, QStringLiteral("Home"));
        QTest::keyPress(box, Qt::Key_Return);
    });
    trigger("renamepage");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &release);
    QCOMPARE(pages().page(1).page_name, QStringLiteral("Home"));
    QCOMPARE(editor->text_bytes(), QByteArray("new !old\r\n"));
    QVERIFY(!pages().page_unsaved(1));
    QCOMPARE(QDir(QDir::currentPath()).entryList({QStringLiteral("*.htm*")}, QDir::Files),
             QStringList());
}

void test_saved_state::changes_count_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("text");  // the page afterwards; "abc def" before, abc selected
    QTest::newRow("Paste from the menu") << "paste" << QByteArray("xyabc def");
    QTest::newRow("Cut from the menu") << "cut" << QByteArray(" def");
    QTest::newRow("Undo from the menu") << "undo" << QByteArray("abc");
    QTest::newRow("Horizontal Rule, no closing text") << "hrule" << QByteArray("<HR>abc def");
    QTest::newRow("an attribute item") << "aligntop" << QByteArray("ALIGN=top def");
    QTest::newRow("Replace This Word") << "replace this word" << QByteArray("ABC def");
    QTest::newRow("Replace All") << "replace all" << QByteArray("ABC def");
    QTest::newRow("a constructor") << "special character" << QByteArray("&amp;abc def");
    QTest::newRow("New") << "new" << QByteArray();
    QTest::newRow("an input-method commit") << "commit" << QByteArray("\xe9 def");
}

// Each command that changes the text marks the page and stores it in its slot at once.
void test_saved_state::changes_count() {
    QFETCH(QString, how);
    QFETCH(QByteArray, text);
    page_editor* editor = window_->editor();
    // One level to undo, back to "abc".
    editor->set_text_bytes("abc");
    undo_history::push_undo(*editor);
    editor->set_text_bytes("abc def");
    pages().page(1).page_text = editor->text();
    file_identity::mark_saved(1, dir_ + QStringLiteral("/site/page.htm"), editor->text());
    editor->select_range(0, 3);
    QApplication::clipboard()->setText(QStringLiteral("xy"));
    test_support::message_recorder messages;

    const auto in_find_dialog = [&](const char* button) {
        test_support::when_shown(QStringLiteral("find_dialog"), [button](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("abc"));
            dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("ABC"));
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
            if (dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
        });
        trigger("find");
    };
    if (how == QLatin1String("replace this word")) {
        in_find_dialog("Command2");
    } else if (how == QLatin1String("replace all")) {
        in_find_dialog("Command3");
    } else if (how == QLatin1String("special character")) {
        test_support::when_shown(QStringLiteral("char_tag"), [](QWidget* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("&&")) return button->click();
            }
            dialog->close();
        });
        trigger("specialchar");
    } else if (how == QLatin1String("commit")) {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u00e9"));
        QApplication::sendEvent(editor, &commit);
    } else {
        trigger(qPrintable(how));
    }
    QCOMPARE(editor->text_bytes(), text);
    QCOMPARE(QByteArray(pages().page(1).page_text),
             text);  // the slot, before any queued key has run
    QVERIFY(pages().page_unsaved(1));
    test_support::run_queued_events();
    QVERIFY(pages().page_unsaved(1));
    QCOMPARE(pages().page(1).page_file_path, dir_ + QStringLiteral("/site/page.htm"));
}

// Paste from the menu into a page of a loaded project: Save Project As has it saved first, in
// its own file's directory with its name, and the file then holds the pasted text; the page
// that nothing changed is not asked about.
void test_saved_state::paste_from_the_menu_reaches_the_project() {
    QVERIFY(project_file::load_project(two_page_project(dir_)));
    QVERIFY(!pages().page_unsaved(1) && !pages().page_unsaved(2));
    window_->editor()->set_selection_start(5);
    QApplication::clipboard()->setText(QStringLiteral(" pasted"));
    trigger("paste");
    test_support::run_queued_events();
    QVERIFY(pages().page_unsaved(1));

    test_support::message_recorder messages;
    QStringList choosers;
    QString offered_directory;
    QString offered_name;
    test_support::when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
        choosers << chooser->objectName();
        offered_directory = chooser->findChild<directory_list*>(QStringLiteral("Dir1"))->path();
        offered_name = chooser->findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
        chooser->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    test_support::when_shown(QStringLiteral("project_saveas_dialog"), [&](QWidget* chooser) {
        choosers << chooser->objectName();
        chooser->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    trigger("saveprojectas");
    QCOMPARE(choosers, QStringList({QStringLiteral("saveas_dialog"),
                                    QStringLiteral("project_saveas_dialog")}));
    QCOMPARE(offered_directory, dir_ + QStringLiteral("/site"));
    QCOMPARE(offered_name, QStringLiteral("one.htm"));
    QCOMPARE(read_file(dir_ + QStringLiteral("/site/one.htm")), QByteArray("first pasted"));
    QVERIFY(!pages().page_unsaved(1));
}

// Save Web Page As... for a page with its own file opens in that file's directory with its
// name; for a page without one, Save Web Page shows the chooser with the page's name.
void test_saved_state::save_as_offers_the_own_file() {
    const QString path = dir_ + QStringLiteral("/site/about.htm");
    write_file(path, "about");
    QVERIFY(page_files::open_into_current_page(path));
    QString directory;
    QString name;
    const auto look = [&](QWidget* chooser) {
        directory = chooser->findChild<directory_list*>(QStringLiteral("Dir1"))->path();
        name = chooser->findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
        chooser->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    };
    test_support::when_shown(QStringLiteral("saveas_dialog"), look);
    trigger("saveas");
    QCOMPARE(directory, dir_ + QStringLiteral("/site"));
    QCOMPARE(name, QStringLiteral("about.htm"));

    pages().page(1).page_file_path.clear();
    pages().page(1).page_saved_text.clear();
    pages().page(1).page_name = QStringLiteral("Home");
    test_support::when_shown(QStringLiteral("saveas_dialog"), look);
    trigger("save");
    QCOMPARE(name, QStringLiteral("Home.htm"));
}

// "IMPORTANT" typed and then a file opened over it: one Undo brings all of it back.
void test_saved_state::load_keeps_the_replaced_text_one_undo_away() {
    page_editor* editor = window_->editor();
    test_support::type_text(editor, QStringLiteral("IMPORTANT"));
    const QString path = dir_ + QStringLiteral("/site/other.htm");
    write_file(path, "other");
    QVERIFY(page_files::open_into_current_page(path));
    const int depth = pages().page(1).history.undo_depth();
    trigger("undo");
    QCOMPARE(editor->text_bytes(), QByteArray("IMPORTANT"));
    QCOMPARE(pages().page(1).history.undo_depth(), depth - 1);
    QVERIFY(pages().page_unsaved(1));  // the file holds "other"

    // A page whose text is its top level already takes no snapshot: an empty new page.
    test_support::when_shown(QStringLiteral("new_page_name"), [](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    trigger("newpage");
    QVERIFY(page_files::open_into_current_page(path));
    QCOMPARE(pages().page(2).history.undo_depth(), 1);
}

void test_saved_state::project_load_keeps_the_replaced_pages_one_undo_away() {
    page_editor* editor = window_->editor();
    test_support::type_text(editor, QStringLiteral("page one"));
    test_support::when_shown(QStringLiteral("new_page_name"), [](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    trigger("newpage");
    test_support::type_text(editor, QStringLiteral("page two"));
    QCOMPARE(pages().page_count(), 2);
    QVERIFY(project_file::load_project(two_page_project(dir_)));
    QCOMPARE(editor->text_bytes(), QByteArray("first"));
    QVERIFY(commands::is_enabled(QStringLiteral("undo")));
    trigger("undo");
    QCOMPARE(editor->text_bytes(), QByteArray("page one"));
    window_->next_button()->click();
    QCOMPARE(editor->text_bytes(), QByteArray("second"));
    trigger("undo");
    QCOMPARE(editor->text_bytes(), QByteArray("page two"));
}

// While tags are hidden Undo changes nothing and keeps its level for when they are back.
void test_saved_state::undo_waits_while_tags_are_hidden() {
    page_editor* editor = window_->editor();
    test_support::type_text(editor, QStringLiteral("<B>x</B>"));
    const int depth = pages().page(1).history.undo_depth();
    trigger("hidetags");
    QVERIFY(pages().tags_hidden());
    QVERIFY(commands::action(QStringLiteral("restoretags"))->isVisible());
    const QByteArray blanked = editor->text_bytes();
    trigger("undo");
    QCOMPARE(editor->text_bytes(), blanked);
    QCOMPARE(pages().page(1).history.undo_depth(), depth);
    trigger("restoretags");
    QVERIFY(!pages().tags_hidden());
    QVERIFY(!commands::action(QStringLiteral("restoretags"))->isVisible());
    QCOMPARE(editor->text_bytes(), QByteArray("<B>x</B>"));
    trigger("undo");
    QCOMPARE(editor->text_bytes(), QByteArray("<B>x</B"));
}

QTEST_MAIN(test_saved_state)
#include "test_saved_state.moc"
