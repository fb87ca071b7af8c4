// The dialogs and the menu bar from the keyboard alone: Escape in the dialogs that keep their
// contents, Enter on a focused button, the Tab order of the Image dialog and the Color
// Generator, and Alt with the arrow keys over both rows of the menu bar.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <vector>

#include "editor/page_editor.h"
#include "files/chooser_lists.h"
#include "files/file_chooser.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "tag_dialogs/color_tags.h"
#include "text/project.h"

using namespace main_module;

namespace {

template <typename Control = QWidget>
Control* child(QWidget* dialog, const char* name) {
    return dialog->findChild<Control*>(QLatin1String(name));
}

// Where the window system delivers a key: the open menu, else the focused widget.
QWidget* key_target(QWidget* fallback) {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* focused = QApplication::focusWidget()) return focused;
    return fallback;
}

void press(QWidget* fallback, Qt::Key key) {
    QTest::keyClick(key_target(fallback), key);
}

using test_support::when_shown;

void run_command(const char* name) {
    commands::run(QLatin1String(name));
}

// A dialog that keeps its contents: how it opens, what a user leaves in it, and how to see
// that it is still there at the next showing.
struct kept_case {
    const char* row;
    const char* window;
    std::function<void(QWidget* owner)> open;
    std::function<void(QWidget* dialog)> leave_something;
    std::function<void(QWidget* dialog)> check_it_is_there;
};

QString chooser_folder;

const std::vector<kept_case>& kept_cases() {
    static const std::vector<kept_case> cases = {
        {"Font Size", "fontsize_tag", [](QWidget*) { run_command("fontsize"); },
         [](QWidget* d) { child<QCheckBox>(d, "Check1")->setChecked(true); },
         [](QWidget* d) { QVERIFY(child<QCheckBox>(d, "Check1")->isChecked()); }},
        {"Document Body", "body_tag", [](QWidget*) { run_command("body"); },
         [](QWidget* d) { child<QLineEdit>(d, "Text3")->setText(QStringLiteral("#123456")); },
         [](QWidget* d) {
             QCOMPARE(child<QLineEdit>(d, "Text3")->text(), QStringLiteral("#123456"));
         }},
        {"Base URL", "baseurl_tag", [](QWidget*) { run_command("base"); },
         [](QWidget* d) { child<QLineEdit>(d, "Text1")->setText(QStringLiteral("http://x/")); },
         [](QWidget* d) {
             QCOMPARE(child<QLineEdit>(d, "Text1")->text(), QStringLiteral("http://x/"));
         }},
        {"Color Generator", "color_tag", [](QWidget*) { run_command("color"); },
         [](QWidget* d) { child<QAbstractButton>(d, "Option2")->setChecked(true); },
         [](QWidget* d) { QVERIFY(child<QAbstractButton>(d, "Option2")->isChecked()); }},
        {"colour picker", "color_picker",
         [](QWidget* owner) {
             QVERIFY(!color_tags::show_color_picker(owner));  // as its Cancel returns
         },
         [](QWidget* d) { child<QScrollBar>(d, "HScroll1")->setValue(17); },
         [](QWidget* d) { QCOMPARE(child<QScrollBar>(d, "HScroll1")->value(), 17); }},
        {"List Constructor", "list_tag", [](QWidget*) { run_command("listconstructor"); },
         [](QWidget* d) {
             child<QLineEdit>(d, "Text1")->setText(QStringLiteral("item"));
             child<QAbstractButton>(d, "Command1")->click();
         },
         [](QWidget* d) { QCOMPARE(child<QListWidget>(d, "List1")->count(), 1); }},
        {"Table Constructor", "table_tag", [](QWidget*) { run_command("tableconstructor"); },
         [](QWidget* d) { child<QComboBox>(d, "Combo6")->setEditText(QStringLiteral("char")); },
         [](QWidget* d) {
             QCOMPARE(child<QComboBox>(d, "Combo6")->currentText(), QStringLiteral("char"));
         }},
        {"Local File", "local_file",
         [](QWidget* owner) {
             bool cancelled = false;
             const file_chooser::ending how = file_chooser::show(
                 file_chooser::kind::local_file, owner,
                 [](const QString&, const QString&) { return file_chooser::ok_outcome::hide; },
                 [&cancelled] { cancelled = true; });
             QCOMPARE(how, file_chooser::ending::cancel);
             QVERIFY(cancelled);
         },
         [](QWidget* d) { QVERIFY(child<directory_list>(d, "Dir1")->set_path(chooser_folder)); },
         [](QWidget* d) { QCOMPARE(child<directory_list>(d, "Dir1")->path(), chooser_folder); }},
    };
    return cases;
}

// The names of the widgets that Tab visits from the focused one, count steps.
QStringList tab_walk(QWidget* dialog, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QWidget* focused = dialog->focusWidget();
        names << (focused ? focused->objectName() : QStringLiteral("(none)"));
        QTest::keyClick(focused ? focused : dialog, Qt::Key_Tab);
    }
    return names;
}

}  // namespace

class test_dialog_keyboard : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
        chooser_folder = test_support::make_temp_dir();
    }
    void init() {
        start_up::start_session();
        window_ = std::make_unique<main_window>();
        splash::start_up_shown = true;
    }
    void cleanup() {
        window_.reset();
        discard_kept_dialogs();
        QCOMPARE(test_support::stray_windows(), QStringList());
    }

    void escape_keeps_the_contents_data();
    void escape_keeps_the_contents();
    void enter_presses_the_focused_button();
    void image_tab_order();
    void color_generator_tab_order();
    void every_menu_title_from_the_keyboard();

  private:
    std::unique_ptr<main_window> window_;
};

void test_dialog_keyboard::escape_keeps_the_contents_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(kept_cases().size()); ++i) QTest::newRow(kept_cases()[i].row) << i;
}

void test_dialog_keyboard::escape_keeps_the_contents() {
    QFETCH(int, index);
    const kept_case& which = kept_cases()[index];
    const QString name = QLatin1String(which.window);
    QPointer<QWidget> first;
    bool left = false;
    when_shown(name, [&](QWidget* dialog) {
        first = dialog;
        which.leave_something(dialog);
        press(dialog, Qt::Key_Escape);
        left = !dialog->isVisible();
    });
    which.open(window_.get());
    QVERIFY(left);
    QVERIFY2(first, "Escape threw the dialog away");

    bool checked = false;
    when_shown(name, [&](QWidget* dialog) {
        QCOMPARE(dialog, first.data());
        which.check_it_is_there(dialog);
        checked = true;
        press(dialog, Qt::Key_Escape);
    });
    which.open(window_.get());
    QVERIFY(checked);
    QCOMPARE(window_->editor()->text_bytes(), QByteArray());
}

void test_dialog_keyboard::enter_presses_the_focused_button() {
    // The Form Constructor's buttons open their dialogs; its Cancel closes it.
    bool opened = false;
    when_shown(QStringLiteral("form_constructor"), [&](QWidget* constructor) {
        when_shown(QStringLiteral("form_single_line"), [&](QWidget* input) {
            opened = true;
            child<QAbstractButton>(input, "Command2")->click();
        });
        QVERIFY(test_support::focus(child(constructor, "Command1")));
        press(constructor, Qt::Key_Return);
        QVERIFY(opened);
        QVERIFY(test_support::focus(child(constructor, "Command9")));
        press(constructor, Qt::Key_Enter);
        QVERIFY2(!constructor->isVisible(), "Enter on Cancel left the Form Constructor open");
    });
    run_command("formconstructor");
    QVERIFY(opened);

    // A character button inserts its entity.
    when_shown(QStringLiteral("char_tag"), [](QWidget* grid) {
        QVERIFY(test_support::focus(child(grid, "Command24")));  // one half
        press(grid, Qt::Key_Return);
    });
    run_command("specialchar");
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("&frac12;"));

    // Cancel focused in a dialog whose default button is OK: Enter cancels.
    when_shown(QStringLiteral("table_tag"), [](QWidget* table) {
        child<QLineEdit>(table, "Text1")->setText(QStringLiteral("1"));
        child<QLineEdit>(table, "Text2")->setText(QStringLiteral("1"));
        QVERIFY(test_support::focus(child(table, "Command2")));
        press(table, Qt::Key_Return);
    });
    run_command("tableconstructor");
    QCOMPARE(window_->editor()->text_bytes(), QByteArray("&frac12;"));
}

void test_dialog_keyboard::image_tab_order() {
    bool checked = false;
    when_shown(QStringLiteral("image_tag"), [&](QWidget* image) {
        const QStringList screen_order = {"Text1", "Command3", "Text2",    "Command4", "Text3",
                                          "Text4", "Text5",    "Text6",    "Text7",    "Combo1",
                                          "Text8", "Check1",   "Command1", "Command2", "Text1"};
        QVERIFY(test_support::wait_for_focus(child(image, "Text1")));
        QCOMPARE(tab_walk(image, int(screen_order.size())), screen_order);
        child<QCheckBox>(image, "Check1")->setChecked(true);
        QVERIFY(test_support::focus(child(image, "Check1")));
        QCOMPARE(tab_walk(image, 4), QStringList({"Check1", "Text9", "Command5", "Command1"}));
        checked = true;
        child<QAbstractButton>(image, "Command2")->click();
    });
    run_command("image");
    QVERIFY(checked);
}

void test_dialog_keyboard::color_generator_tab_order() {
    bool checked = false;
    when_shown(QStringLiteral("color_tag"), [&](QWidget* generator) {
        // The sample text at the top first, the mode options under it, then the three rows.
        // Tab visits the options of the one group either one by one or only the checked one
        // (the window system's activation decides): the walk reads them as one stop.
        QVERIFY(test_support::wait_for_focus(child(generator, "Text4")));
        QStringList walked = tab_walk(generator, 14);
        walked.removeIf([](const QString& name) {
            return name == QLatin1String("Option2") || name == QLatin1String("Option3");
        });
        const QStringList screen_order = {"Text4",    "Option1",  "HScroll1", "Text1",
                                          "HScroll2", "Text2",    "HScroll3", "Text3",
                                          "Command1", "Command2", "Text4"};
        QCOMPARE(walked.mid(0, screen_order.size()), screen_order);
        checked = true;
        child<QAbstractButton>(generator, "Command2")->click();
    });
    run_command("color");
    QVERIFY(checked);
}

void test_dialog_keyboard::every_menu_title_from_the_keyboard() {
    window_->show();
    const QList<QMenuBar*> rows = window_->menu_bars();
    QVERIFY2(rows[1]->isVisible() && !rows[1]->actions().isEmpty(),
             "the menu bar needs its second row for this test");
    QStringList titles;
    for (QMenuBar* row : rows) {
        for (QAction* entry : row->actions()) {
            if (entry->isVisible()) titles << entry->objectName();
        }
    }
    const auto highlighted = [&rows] {
        for (QMenuBar* row : rows) {
            if (row->activeAction()) return row->activeAction()->objectName();
        }
        return QStringLiteral("(none)");
    };

    // Alt, then Right over every title of both rows and round to the first again. A menu
    // title reached from the other row opens its menu; the walk goes on from it.
    QVERIFY(test_support::focus(window_->editor()));
    press(window_.get(), Qt::Key_Alt);
    QStringList walked = {highlighted()};
    for (int i = 0; i < titles.size(); ++i) {
        press(window_.get(), Qt::Key_Right);
        walked << highlighted();
    }
    QCOMPARE(walked, titles + QStringList{titles.first()});
    // And back with Left, from the first title of the first row to the last of the second.
    walked.clear();
    for (int i = 0; i < titles.size(); ++i) {
        press(window_.get(), Qt::Key_Left);
        walked << highlighted();
    }
    QCOMPARE(walked, QStringList(titles.crbegin(), titles.crend()));
    for (int i = 0; i < 3 && QApplication::focusWidget() != window_->editor(); ++i) {
        press(window_.get(), Qt::Key_Escape);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window_->editor()));

    // With the Help menu open, Right opens the first menu of the other row.
    QVERIFY(test_support::focus(window_->editor()));
    press(window_.get(), Qt::Key_Alt);
    press(window_.get(), Qt::Key_Left);
    QCOMPARE(highlighted(), titles.constLast());
    press(window_.get(), Qt::Key_Down);
    QMenu* help = window_->findChild<QMenu*>(QStringLiteral("help4"));
    QVERIFY(help->isVisible());
    press(window_.get(), Qt::Key_Right);
    QVERIFY(!help->isVisible());
    QCOMPARE(highlighted(), titles.first());
    QVERIFY(window_->findChild<QMenu*>(QStringLiteral("file"))->isVisible());
    for (int i = 0; i < 3 && QApplication::focusWidget() != window_->editor(); ++i) {
        press(window_.get(), Qt::Key_Escape);
    }

    // A command title on the second row runs from the keyboard.
    bool shown = false;
    when_shown(QStringLiteral("char_tag"), [&shown](QWidget* grid) {
        shown = true;
        grid->close();
    });
    QVERIFY(test_support::focus(window_->editor()));
    press(window_.get(), Qt::Key_Alt);
    while (highlighted() != QLatin1String("specialchar") && highlighted() != "(none)") {
        press(window_.get(), Qt::Key_Right);
    }
    press(window_.get(), Qt::Key_Return);
    QTRY_VERIFY(shown);
    QCOMPARE(window_->focusWidget(), static_cast<QWidget*>(window_->editor()));
}

QTEST_MAIN(test_dialog_keyboard)
#include "test_dialog_keyboard.moc"
