// Every window of the editor, opened as the user opens it, read at this desktop's font: no
// label, caption or button text is wider (or, for labels, taller) than its control, and every
// single-line text box and combo box is at least as high as the style wants it to be. The same
// test runs once more at twice the scale (QT_SCALE_FACTOR=2).

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "browsers/browser_files.h"
#include "files/file_chooser.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "main_window/main_window.h"
#include "main_window/menu_tree.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

namespace {

// A step of the way to a window: the window, and the button that leads on to the next one.
struct step {
    // The object name of the window, compared exactly with what the window reports once it is
    // showing.
    const char* window;
    // Left null on the last step of a route, where walk() presses nothing and closes the window
    // instead.
    const char* next_button = nullptr;
};

// A route needs at least one step: walk() starts at steps[0], and the row of the test is named
// after steps.back().
struct route {
    const char* command;  // the menu entry that starts it, or nullptr for the page button
    std::vector<step> steps;
    // Runs before the first window is awaited and before the command, so the state it sets is
    // there when the command looks at it. An empty function is skipped.
    std::function<void()> prepare = {};
};

// Built once, at the first call, and returned by reference. The test rows carry an index into this
// list, so the order must stay the same between the _data function and the test that reads the
// index.
const std::vector<route>& routes() {
    static const std::vector<route> all = {
        {"tablecolumns", {{"tablecols_tag"}}},
        {"bordersize", {{"bordersize_tag"}}},
        {"twidth", {{"tablewidth_tag"}}},
        {"cellpadding", {{"cellpadding_tag"}}},
        {"cellspacing", {{"cellspacing_tag"}}},
        {"hspace", {{"hspace_tag"}}},
        {"vspace", {{"vspace_tag"}}},
        {"rowspan", {{"rowspan_tag"}}},
        {"colspan", {{"colspan_tag"}}},
        {"fontsize", {{"fontsize_tag"}}},
        {"color", {{"color_tag"}}},
        {"body", {{"body_tag", "Command4"}, {"color_picker"}}},
        {"base", {{"baseurl_tag"}}},
        {"meta", {{"meta_tag"}}},
        {"link", {{"link_tag"}}},
        {"hyperlink", {{"hyperlink_tag", "Command1"}, {"url_tag", "Option9"}, {"local_file"}}},
        {"image", {{"image_tag"}}},
        {"marquee", {{"scrolling_text"}}},
        {"tableconstructor", {{"table_tag"}}},
        {"listconstructor", {{"list_tag"}}},
        {"formform", {{"form_tag"}}},
        {"formconstructor", {{"form_constructor", "Command1"}, {"form_single_line"}}},
        {"formconstructor", {{"form_constructor", "Command2"}, {"form_text_area"}}},
        {"formconstructor", {{"form_constructor", "Command3"}, {"form_checkbox"}}},
        {"formconstructor", {{"form_constructor", "Command4"}, {"form_option_button"}}},
        {"formconstructor", {{"form_constructor", "Command5"}, {"form_password"}}},
        {"formconstructor", {{"form_constructor", "Command6"}, {"form_submit_button"}}},
        {"formconstructor", {{"form_constructor", "Command7"}, {"form_reset_button"}}},
        {"formconstructor", {{"form_constructor", "Command8"}, {"form_dropdown_list"}}},
        {"frames",
         {{"frame_constructor", "Command1"},
          {"frame_row1", "Command1"},
          {"frame_col1", "Command1"},
          {"frame_source1"}}},
        {"frames",
         {{"frame_constructor", "Option2"},
          {"frame_constructor", "Command1"},
          {"frame_col2", "Command1"},
          {"frame_row2", "Command1"},
          {"frame_source2"}}},
        {"specialchar", {{"char_tag"}}},
        {"find", {{"find_dialog"}}},
        {"newpage", {{"new_page_name"}}},
        {"renamepage", {{"rename_page"}}},
        {"open", {{"open_dialog"}}},
        {"saveas", {{"saveas_dialog"}}},
        {"openproject", {{"project_open_dialog"}}},
        // With every page saved, Save Project As goes straight to its chooser.
        {"saveprojectas",
         {{"project_saveas_dialog"}},
         [] { main_module::pages().page(1).page_file_path = QStringLiteral("/nowhere/page.htm"); }},
        {"print", {{"print_dialog"}}},
        {"changebrowser",
         {{"browser_list", "Command3"}, {"browser_dialog"}},
         [] {
             // The list is filled from index 1, so a count of 1 goes with element 1 of both
             // arrays.
             browser_files::browser_count = 1;
             browser_files::browser_name[1] = "Some Browser";
             browser_files::browser_path[1] = "/usr/bin/some-browser";
         }},
        {"about", {{"about_elvarin"}}},
        {"gotoline", {{"go_to_line"}}},
        {"editorfont", {{"editor_font"}}},
        {"checktags", {{"check_tags"}}},
        {"findinproject", {{"find_in_project"}}},
        {"checksite", {{"check_site"}}},
        {"helptopics", {{"help_window"}}},
        {nullptr, {{"view_pages_window"}}},
    };
    return all;
}

// Sizes are in the units the widgets report. The three strings go in with one arg() call, so that
// a "%1" inside a caption is not taken for a placeholder; the numbers then fill %4 and %5. A line
// reads like: find_dialog/Command1 "Find": needs 42 px, has 40.
QString describe(const QWidget* window, const QWidget* control, const QString& text, int needed,
                 int room) {
    return QStringLiteral("%1/%2 \"%3\": needs %4 px, has %5")
        .arg(window->objectName(), control->objectName(), text)
        .arg(needed)
        .arg(room);
}

// What does not fit in window: one line for each text too large for its control.
QStringList misfits(QWidget* window) {
    // The branches below go by control type, and the first that matches decides. Controls of other
    // types, such as lists, are not measured.
    QStringList found;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Asks whether the control would show along with the window, so controls hidden on purpose
        // are left out: their size says nothing about what the user sees.
        if (!control->isVisibleTo(window)) continue;
        // Taken from the control and not from the application, as a control may have a font of its
        // own.
        const QFontMetrics metrics = control->fontMetrics();
        if (auto* label = qobject_cast<QLabel*>(control)) {
            // The plain width of rich text would count its markup as letters, so labels set to
            // that format are passed over.
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                // A wrapped label can take several lines, so its height is judged at its present
                // width: text that needs three lines in a label two lines high is reported here.
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height()) {
                    found << describe(window, label, label->text(), needed, label->height()) +
                                 QStringLiteral(" (high)");
                }
                // Wrapping breaks between words and not inside them. A single word of 90 px in a
                // room of 80 is cut off even when the height is enough, so each word is measured
                // by itself.
                for (const QString& word : label->text().split(QLatin1Char(' '))) {
                    const int width = metrics.horizontalAdvance(word);
                    if (width > room.width()) {
                        found << describe(window, label, word, width, room.width());
                    }
                }
            } else {
                // Without wrapping the text is measured in one piece, and width and height are
                // checked apart: one label can give two lines in the result.
                const int width = metrics.horizontalAdvance(label->text());
                if (width > room.width()) {
                    found << describe(window, label, label->text(), width, room.width());
                }
                if (metrics.height() > room.height()) {
                    found << describe(window, label, label->text(), metrics.height(),
                                      room.height()) +
                                 QStringLiteral(" (high)");
                }
            }
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QString text = button->text();
            // A single & marks the shortcut letter and takes no width, while && shows as one &.
            // The pairs are parked as \x01 while the single ones are removed: "Cut && &Paste"
            // becomes "Cut \x01 Paste" and then "Cut & Paste". Removing first would lose the
            // visible & as well.
            text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&'));
            text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            const QStyle* style = button->style();
            // The style gives the button margin as the total for both sides, but the frame width
            // for one side, so only the frame is doubled.
            const int needed =
                metrics.horizontalAdvance(text) +
                style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            if (needed > button->width()) {
                found << describe(window, button, text, needed, button->width());
            }
        } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
            // Both types derive from QAbstractButton, which has all that is used here. The size
            // hint already counts the indicator and the gap before the text, so nothing is added
            // to it.
            auto* box = static_cast<QAbstractButton*>(control);
            if (box->sizeHint().width() > box->width()) {
                found << describe(window, box, box->text(), box->sizeHint().width(), box->width());
            }
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            // A group box has no call that gives the place of its title, so the style is asked
            // with the same facts it would paint from: state, text and alignment.
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            option.textAlignment = frame->alignment();
            const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                               QStyle::SC_GroupBoxLabel, frame);
            const int needed = metrics.horizontalAdvance(frame->title());
            // right() is the last pixel inside the rectangle. In a frame 200 px wide the title may
            // end at 199 at most; 200 is already past the edge. The second test finds a title that
            // has its full width but is placed too far along.
            if (needed > title.width() || title.right() >= frame->width()) {
                found << describe(window, frame, frame->title(), needed, title.width());
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // Only the height counts for a combo box: its entries may be longer than the box, as
            // the text chosen is not a fixed caption.
            if (combo->height() < combo->sizeHint().height()) {
                found << describe(window, combo, QStringLiteral("(combo box)"),
                                  combo->sizeHint().height(), combo->height()) +
                             QStringLiteral(" (high)");
            }
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            // A box without a frame is passed over. The edit field inside an editable combo box is
            // such a one, and its combo box is measured above.
            if (box->hasFrame() && box->height() < box->sizeHint().height()) {
                found << describe(window, box, QStringLiteral("(text box)"),
                                  box->sizeHint().height(), box->height()) +
                             QStringLiteral(" (high)");
            }
        }
    }
    return found;
}

}  // namespace

// The tests share the routes and walk(). Each test row gets a main window of its own from init(),
// and cleanup() takes it away again, so rows do not see each other's windows.
class test_dialog_layout : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
        // The desktop font these layouts are checked at, whatever else the machine has.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        // setFont() accepts a family that is not installed and Qt then substitutes another.
        // QFontInfo tells the family really used, so a machine without this font fails here and
        // not with misleading widths later.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        qInfo("font %s, %g dpi, scale %g", qPrintable(QApplication::font().toString()),
              QGuiApplication::primaryScreen()->logicalDotsPerInch(),
              QGuiApplication::primaryScreen()->devicePixelRatio());
    }
    void init() {
        start_up::start_session();
        // The session is started before the window is built. The window must exist before a
        // command runs, and walk() looks for it among the top-level widgets.
        window_ = std::make_unique<main_window>();
        splash::start_up_shown = true;
    }
    void cleanup() {
        // The main window goes first, then the dialogs kept for reuse. Only after both is the list
        // of windows left over compared with an empty one, so a row that leaves a window open is
        // itself the one that fails.
        window_.reset();
        discard_kept_dialogs();
        QCOMPARE(test_support::stray_windows(), QStringList());
    }

    void every_text_fits_data();
    void every_text_fits();
    void every_field_has_an_accessible_name_data();
    void every_field_has_an_accessible_name();
    void every_window_of_the_menu_tree_is_walked();
    void splash_fits();
    void value_labels_centred_on_their_boxes();

  private:
    std::unique_ptr<main_window> window_;
};

void test_dialog_layout::every_text_fits_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(routes().size()); ++i) {
        const route& way = routes()[i];
        // Named after the last window, not the command: the formconstructor routes share one
        // command but end at different windows, and so get different row names.
        QTest::newRow(way.steps.back().window) << i;
    }
}

// walk() is a free function and cannot reach the private window_, so it finds the window here. It
// relies on init() having made one: the result is null when there is none, and walk() does not
// test for that.
main_window* main_window_of_test() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<main_window*>(window)) return found;
    }
    return nullptr;
}

// Opens every window of the route as the user would, runs inspect on each, and gives the
// names of the windows seen against those expected.
void walk(const route& way, const std::function<void(QWidget*)>& inspect) {
    // Filled by the callbacks in the order in which the windows show. The callbacks hold it, way,
    // inspect and arm by reference; only the step number is copied, because arm() has returned by
    // the time its window shows.
    QStringList seen;
    // Each step inspects its window, then opens the next one (or closes its window).
    std::function<void(std::size_t)> arm = [&](std::size_t at) {
        test_support::when_shown(QLatin1String(way.steps[at].window), [&, at](QWidget* window) {
            QPointer<QWidget> guard(window);
            seen << window->objectName();
            inspect(window);
            if (at + 1 < way.steps.size()) {
                // The next step is armed before the click: a modal window runs its own event loop
                // inside click(), and without a waiting callback nobody would close it. When the
                // next step names this same window, no new showing is to come, so nothing is
                // armed.
                if (QLatin1String(way.steps[at + 1].window) != window->objectName()) arm(at + 1);
                window->findChild<QAbstractButton*>(QLatin1String(way.steps[at].next_button))
                    ->click();
                // A step that stays on its window (an option button) goes straight on.
                if (QLatin1String(way.steps[at + 1].window) == window->objectName()) {
                    // The option button has only changed the window, so the button of the
                    // following step is pressed right away. A repeated window therefore needs a
                    // button in its second entry too. In the second frames route, step 0 presses
                    // Option2 and then Command1, and step 2 waits for frame_col2.
                    window
                        ->findChild<QAbstractButton*>(QLatin1String(way.steps[at + 1].next_button))
                        ->click();
                    if (at + 2 < way.steps.size()) arm(at + 2);
                    return;
                }
            }
            // The click may have closed or even destroyed the window. The guard is null once it is
            // destroyed, and then nothing is left to close.
            if (guard && guard->isVisible()) {
                // The page list has no way out but a choice.
                if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
                    // done() ends the dialog without sending a close event, so a dialog that
                    // ignores such events still goes away.
                    dialog->done(QDialog::Rejected);
                } else {
                    guard->close();
                }
            }
        });
    };
    if (way.prepare) way.prepare();
    // Armed before the command for the same reason as before a click: a modal window keeps the
    // command from returning.
    arm(0);
    if (way.command) {
        commands::run(QLatin1String(way.command));
    } else {
        // The page list has no menu entry; a button of the main window opens it.
        main_window_of_test()->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    }
    QStringList expected;
    for (const step& each : way.steps) {
        // Steps that stay on their window are seen once, so neighbours with equal names count as
        // one: the second frames route has five steps but expects four names, with
        // frame_constructor once.
        if (expected.isEmpty() || expected.constLast() != QLatin1String(each.window))
            expected << QLatin1String(each.window);
    }
    QTRY_COMPARE(seen, expected);  // a window that is not modal shows after the command
}

void test_dialog_layout::every_text_fits() {
    QFETCH(int, index);
    test_support::message_recorder messages;
    QStringList found;
    // Measured inside the callback, while the window is showing. The findings of the whole route
    // are gathered, so one failure lists them all.
    walk(routes()[index], [&found](QWidget* window) { found << misfits(window); });
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void test_dialog_layout::every_field_has_an_accessible_name_data() {
    // The same rows, so both tests cover the same windows.
    every_text_fits_data();
}

// A name that says something: not empty, and not only punctuation ("<<").
bool says_something(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A screen reader names every control the keyboard reaches: text boxes, the edit fields inside
// combo boxes, lists, sliders, buttons, options and check boxes.
void test_dialog_layout::every_field_has_an_accessible_name() {
    QFETCH(int, index);
    test_support::message_recorder messages;
    QStringList unnamed;
    QStringList named;
    walk(routes()[index], [&](QWidget* window) {
        for (QWidget* field : window->findChildren<QWidget*>()) {
            // Labels and frames that Tab does not reach need no name here. The test is on the Tab
            // bit, so controls that also take focus by click or wheel are included.
            if (!(field->focusPolicy() & Qt::TabFocus) || !field->isVisibleTo(window)) continue;
            const QString name =
                QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
            // A field without an object name, such as the edit field Qt makes inside a combo box,
            // is reported by its parent's name and its own class.
            const QString which = window->objectName() + QLatin1Char('/') +
                                  (field->objectName().isEmpty()
                                       ? field->parentWidget()->objectName() + QStringLiteral("/") +
                                             QLatin1String(field->metaObject()->className())
                                       : field->objectName());
            // Qt's own combo box (and so its edit field) tells its text as its name on this
            // platform: a combo box must tell a name of its own, not the entry chosen.
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(field);
            const bool could_tell_its_value =
                qobject_cast<QComboBox*>(field) || qobject_cast<QComboBox*>(field->parentWidget());
            // Say a combo box shows "Left". If its name is also "Left" and no accessible name was
            // set, it only repeats its value and fails. With the accessible name "Align" it
            // passes, and so it does if the name set happens to equal the value.
            const bool tells_its_value = could_tell_its_value &&
                                         name == spoken->text(QAccessible::Value) &&
                                         name != field->accessibleName();
            if (!says_something(name) || tells_its_value) {
                unnamed << which + QStringLiteral(" \"") + name + QLatin1Char('"');
            } else {
                named << which + QStringLiteral(": ") + name;
            }
        }
    });
    // Printed on success too, so the names can be read and judged: the test only finds that they
    // hold a letter or digit.
    qInfo("%s", qPrintable(named.join(QStringLiteral("; "))));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
}

// The routes above reach every window that a menu command opens (a command whose window is
// missing from them would go unchecked).
void test_dialog_layout::every_window_of_the_menu_tree_is_walked() {
    // All windows of the routes, not only the last ones: a window passed on the way to another has
    // been inspected as well.
    QSet<QString> walked;
    for (const route& way : routes()) {
        for (const step& each : way.steps) walked.insert(QLatin1String(each.window));
    }
    test_support::message_recorder messages;
    QStringList opened;
    const auto close_new_windows = [&opened] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // The main window must stay for the commands still to come, and open menus are not
            // windows of the routes.
            if (!window->isVisible() || qobject_cast<main_window*>(window)) continue;
            if (qobject_cast<QMenu*>(window)) continue;
            // A window without an object name goes in under its class name. Unless a route lists
            // that name, it is reported as not walked.
            const QString name = window->objectName().isEmpty()
                                     ? QLatin1String(window->metaObject()->className())
                                     : window->objectName();
            opened << name;
            if (auto* dialog = qobject_cast<QDialog*>(window)) {
                dialog->done(QDialog::Rejected);
            } else {
                window->close();
            }
        }
    };
    // A modal window holds up commands::run() below, but its event loop still delivers timer
    // events. The timer closes it from there, and the loop over the menu goes on.
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, close_new_windows);
    watch.start();
    for (const menu_tree::entry& item : menu_tree::entries()) {
        // Exit's question ends the run when answered Yes.
        if (item.kind != menu_tree::entry_kind::command || qstrcmp(item.name, "exit") == 0) {
            continue;
        }
        commands::run(QLatin1String(item.name));
        // A window that is not modal is still open when the command returns. Closing it at once
        // keeps it from being there during the next command.
        close_new_windows();
    }
    QStringList unwalked;
    for (const QString& name : std::as_const(opened)) {
        if (!walked.contains(name)) unwalked << name;
    }
    qInfo("opened: %s", qPrintable(opened.join(QLatin1Char(' '))));
    QVERIFY2(unwalked.isEmpty(), qPrintable(unwalked.join(QLatin1Char(' '))));
}

void test_dialog_layout::splash_fits() {
    QStringList found;
    // The start-up window belongs to no route, so it is awaited and opened here. It is closed in
    // the callback, in case the call that shows it waits for its end.
    test_support::when_shown(QStringLiteral("start_up"), [&found](QWidget* splash) {
        found << misfits(splash);
        splash->close();
    });
    splash::show_start_up(window_.get());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// The nine single-value dialogs and Font Size: the label's text stands level with the box.
void test_dialog_layout::value_labels_centred_on_their_boxes() {
    for (const char* command :
         {"tablecolumns", "bordersize", "twidth", "cellpadding", "cellspacing", "hspace", "vspace",
          "rowspan", "colspan", "fontsize"}) {
        // Far outside the tolerance below, so a dialog that was never measured cannot pass as
        // level.
        int offset = 1000;
        QWidget* shown = nullptr;
        for (const route& way : routes()) {
            // qstrcmp() takes a null pointer and finds it unequal to a name, so the route without
            // a command is simply passed by.
            if (qstrcmp(way.command, command) != 0) continue;
            test_support::when_shown(QLatin1String(way.steps[0].window), [&](QWidget* dialog) {
                shown = dialog;
                auto* label = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
                auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
                // Level rectangles mean level text only if the label centres its text vertically;
                // otherwise the comparison of the two centres would prove nothing.
                QVERIFY(label->alignment() & Qt::AlignVCenter);
                // Both positions are relative to the parent, so this holds for a label and a box
                // with the same one. A label at y 10, 17 high, has its centre at 18; a box at y 8,
                // 21 high, has it at 18 too, so the offset is 0.
                offset = label->geometry().center().y() - box->geometry().center().y();
                dialog->close();
            });
        }
        commands::run(QLatin1String(command));
        QVERIFY2(shown, command);
        // Centres are whole pixels and are rounded when the height is even, so a difference of one
        // pixel either way is accepted.
        QVERIFY2(qAbs(offset) <= 1, qPrintable(QStringLiteral("%1: the label stands %2 px off")
                                                   .arg(QLatin1String(command))
                                                   .arg(offset)));
    }
}

QTEST_MAIN(test_dialog_layout)
#include "test_dialog_layout.moc"
