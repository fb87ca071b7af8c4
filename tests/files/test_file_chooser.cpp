// The file choosers: the path each hands to its OK action, the filter list, the project name
// box's extension guard, the refresh on each showing, the OK checks, and the kept lifetime.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "chooser_driver.h"
#include "editor/page_editor.h"
#include "files/file_chooser.h"
#include "support/test_support.h"
#include "text/project.h"

using file_chooser::kind;
using namespace chooser_driver;

// QTest passes the values of a column through QVariant, so the enum has to be declared as a
// metatype, outside any namespace and before the first column that uses it.
Q_DECLARE_METATYPE(file_chooser::kind)

namespace {
// Gives the object name under which when_shown waits for the chooser. The enum value is the index,
// so the order of the names has to follow the order of the enum, and a new kind needs its name
// here.
QString chooser_name(kind which) {
    const char* const names[] = {"open_dialog",           "saveas_dialog",  "project_open_dialog",
                                 "project_saveas_dialog", "browser_dialog", "local_file"};
    return QLatin1String(names[int(which)]);
}
}  // namespace

// A test registers a handler with when_shown and then calls show, which returns once the handler
// has ended the chooser. The handler therefore runs in the middle of show, and results are carried
// out in local variables and compared afterwards.
class test_file_chooser : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void path_handed_to_ok_data();
    void path_handed_to_ok();
    void listed_files_data();
    void listed_files();
    void extension_guard_data();
    void extension_guard();
    void name_typed_over_the_extension_is_the_name_used();
    void name_offered_on_showing_data();
    void name_offered_on_showing();
    void ok_checks_data();
    void ok_checks();
    void double_click_runs_ok();
    void directory_kept_until_the_close_box();
    void file_list_read_again_on_showing_data();
    void file_list_read_again_on_showing();
    void unreadable_drive_is_ignored();

  private:
    std::unique_ptr<page_editor> editor_;
    QString dir_;
};

void test_file_chooser::init() {
    editor_ = test_support::make_editor();
    dir_ = test_support::make_temp_dir();
    // The one folder below the test's directory. It gives the choosers somewhere to move to and
    // back from, and holds the one file that can be selected.
    QVERIFY(QDir(dir_).mkpath(QStringLiteral("web")));
    write_file(dir_ + QStringLiteral("/web/index.htm"), "x");
}

void test_file_chooser::cleanup() {
    QCOMPARE(test_support::stray_windows(), QStringList());
    editor_.reset();
}

// Qt calls this before init has made the directory for the row, so the paths hold placeholders
// that the test fills in later.
void test_file_chooser::path_handed_to_ok_data() {
    QTest::addColumn<kind>("which");
    QTest::addColumn<QString>("directory");  // "/" or below the test's directory
    QTest::addColumn<QString>("name_box");   // typed into the name box, if any
    QTest::addColumn<QString>("select");     // file to click in the list, if any
    QTest::addColumn<QString>("expected");   // "<dir>" stands for the test's directory
    QTest::addColumn<QString>("expected_name");

    // Simply joining the directory, a separator and the name would give "//index.htm" here.
    QTest::newRow("saveas at the root: one separator") << kind::saveas_dialog << "/"
                                                       << "index.htm"
                                                       << ""
                                                       << "/index.htm"
                                                       << "index.htm";
    QTest::newRow("saveas in a sub-directory") << kind::saveas_dialog << "web"
                                               << "index.htm"
                                               << ""
                                               << "<dir>/web/index.htm"
                                               << "index.htm";
    // The directory and the name are joined as they are, and the name passed on keeps its folder
    // part, unlike with a whole path.
    QTest::newRow("saveas name with a sub-directory, used as typed") << kind::saveas_dialog << ""
                                                                     << "web/about.htm"
                                                                     << ""
                                                                     << "<dir>/web/about.htm"
                                                                     << "web/about.htm";
    // An absolute path overrides the chosen directory "web", and the name passed on is then its
    // last part, "new.htm".
    QTest::newRow("saveas whole path: used as it stands") << kind::saveas_dialog << "web"
                                                          << "<dir>/other/new.htm"
                                                          << ""
                                                          << "<dir>/other/new.htm"
                                                          << "new.htm";
    // The tilde stands for the home folder when a slash follows it, and the result then counts as
    // a whole path.
    QTest::newRow("saveas path from the home folder") << kind::saveas_dialog << "web"
                                                      << "~/site/x.htm"
                                                      << ""
                                                      << "<home>/site/x.htm"
                                                      << "x.htm";
    // Without the slash the tilde is an ordinary character, so the file goes into the chosen
    // directory.
    QTest::newRow("saveas a name beginning with a tilde is a name") << kind::saveas_dialog << ""
                                                                    << "~x.htm"
                                                                    << ""
                                                                    << "<dir>/~x.htm"
                                                                    << "~x.htm";
    QTest::newRow("project saveas whole path") << kind::project_saveas_dialog << "web"
                                               << "<dir>/site.zkj"
                                               << ""
                                               << "<dir>/site.zkj"
                                               << "site.zkj";
    QTest::newRow("saveas clicked file fills the name box") << kind::saveas_dialog << "web"
                                                            << ""
                                                            << "index.htm"
                                                            << "<dir>/web/index.htm"
                                                            << "index.htm";
    QTest::newRow("project saveas at the root") << kind::project_saveas_dialog << "/"
                                                << "site.zkj"
                                                << ""
                                                << "/site.zkj"
                                                << "site.zkj";
    QTest::newRow("open selected file") << kind::open_dialog << "web"
                                        << ""
                                        << "index.htm"
                                        << "<dir>/web/index.htm"
                                        << "index.htm";
    QTest::newRow("local file selected") << kind::local_file << "web"
                                         << ""
                                         << "index.htm"
                                         << "<dir>/web/index.htm"
                                         << "index.htm";
    // This chooser accepts OK without a selection and passes on the folder. The separator at the
    // end and the empty name tell that apart from a file.
    QTest::newRow("local file, nothing selected: the folder") << kind::local_file << "web"
                                                              << ""
                                                              << ""
                                                              << "<dir>/web/"
                                                              << "";
    // The root already ends in its separator, so a second one must not be added.
    QTest::newRow("local file at the root, nothing selected") << kind::local_file << "/"
                                                              << ""
                                                              << ""
                                                              << "/"
                                                              << "";
}

void test_file_chooser::path_handed_to_ok() {
    QFETCH(kind, which);
    QFETCH(QString, directory);
    QFETCH(QString, name_box);
    QFETCH(QString, select);
    QFETCH(QString, expected);
    QFETCH(QString, expected_name);
    // "web" gives the test's directory followed by "/web", while "/" is taken alone, as it would
    // otherwise lie below that directory.
    const QString start = directory == QLatin1String("/") ? directory : dir_ + '/' + directory;

    when_shown(chooser_name(which), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(start));
        // The directory has to be set first, since the file is looked up in the list of that
        // directory.
        if (!select.isEmpty()) QVERIFY(files(chooser)->select_name(select));
        if (!name_box.isEmpty()) {
            // The local variable hides the driver function of the same name, so the function is
            // called with its namespace. The replacement works on a copy and leaves the fetched
            // value as it is.
            chooser_driver::name_box(chooser)->setText(
                QString(name_box).replace(QLatin1String("<dir>"), dir_));
        }
        click(chooser, "Command1");
    });
    QString path, name;
    const auto how = file_chooser::show(which, nullptr, [&](const QString& p, const QString& n) {
        path = p;
        name = n;
        // Returning hide ends the chooser, and show then reports ok.
        return file_chooser::ok_outcome::hide;
    });
    QCOMPARE(how, file_chooser::ending::ok);
    QCOMPARE(path, QString(expected)
                       .replace(QLatin1String("<dir>"), dir_)
                       .replace(QLatin1String("<home>"), QDir::homePath()));
    QCOMPARE(name, expected_name);
    // Ending with OK hides the chooser but keeps the object, so the next showing can go on from
    // where it was.
    QVERIFY(file_chooser::existing(which));
}

void test_file_chooser::listed_files_data() {
    QTest::addColumn<kind>("which");
    QTest::addColumn<QStringList>("steps");  // "pick N" or "type TEXT" on the filter list
    QTest::addColumn<QStringList>("expected");

    // The order ignores case; sorted by bytes, "B.HTML" would come first. The pattern a chooser
    // starts with also takes in .htm3, which the HTML entry of the filter list does not.
    const QStringList initial{"a.htm", "B.HTML", "c.htm3"};
    QTest::newRow("initial pattern, any case, no hidden files")
        << kind::open_dialog << QStringList() << initial;
    QTest::newRow("all files") << kind::open_dialog << QStringList{"pick 1"}
                               << QStringList{"a.htm", "B.HTML", "c.htm3", "d.txt", "run"};
    // Goes to another entry and back, which applies the HTML entry's own pattern in place of the
    // wider one the chooser started with.
    QTest::newRow("all files then HTML drops .htm3")
        << kind::saveas_dialog << QStringList{"pick 1", "pick 0"} << QStringList{"a.htm", "B.HTML"};
    // The filter of this chooser takes no typed text, so all three files must still be listed.
    QTest::newRow("typing into the HTML filter does nothing")
        << kind::open_dialog << QStringList{"type All Files (*.*)"} << initial;
    QTest::newRow("local file starts with all files")
        << kind::local_file << QStringList()
        << QStringList{"a.htm", "B.HTML", "c.htm3", "d.txt", "run"};
    // None of the files ends in .gif, so an empty list shows that the typed filter replaced the
    // one for all files.
    QTest::newRow("local file: typing a filter applies it")
        << kind::local_file << QStringList{"type GIF Files (*.gif)"} << QStringList();
    // The pattern picked first matches none of the files. If the typed "*.txt" were applied,
    // "d.txt" would appear, so the list has to stay empty.
    QTest::newRow("local file: other text leaves the pattern")
        << kind::local_file << QStringList{"pick 1", "type *.txt"} << QStringList();
    QTest::newRow("browser lists executables")
        << kind::browser_dialog << QStringList() << QStringList{"run"};
}

void test_file_chooser::listed_files() {
    QFETCH(kind, which);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    for (const char* name : {"a.htm", "B.HTML", "c.htm3", "d.txt", ".hidden.htm", "run"})
        write_file(dir_ + '/' + QLatin1String(name), "");
    // The permission makes "run" the single executable among the files, which is what the browser
    // row looks for.
    QFile::setPermissions(dir_ + QStringLiteral("/run"), QFile::ReadOwner | QFile::ExeOwner);
    // The folder's name fits the HTML patterns, so it would show up if folders were listed along
    // with files.
    QVERIFY(QDir(dir_).mkdir(QStringLiteral("folder.htm")));

    QStringList listed;
    when_shown(chooser_name(which), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        for (const QString& step : steps) {
            // Both step words are five characters long with their space, so mid(5) leaves the
            // number or the text.
            if (step.startsWith(QLatin1String("pick "))) pick_filter(chooser, step.mid(5).toInt());
            if (step.startsWith(QLatin1String("type "))) filter(chooser)->setEditText(step.mid(5));
        }
        // Read before the chooser is ended, while the list is as the steps left it.
        listed = files(chooser)->names();
        click(chooser, "Command2");
    });
    // No action is passed, as the chooser is ended with Command2 and OK is not clicked.
    file_chooser::show(which, nullptr, {});
    QCOMPARE(listed, expected);
}

// The caret counts the characters in front of it. In "site.zkj", 4 is just before the dot and 8 is
// the end. Keys that would change the text from the dot onwards must be refused, and those that
// work on the name must go through.
void test_file_chooser::extension_guard_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("type in front of the extension")
        << "site.zkj" << 4 << int(Qt::Key_X) << "sitex.zkj";
    // The caret stands between the z and the k, where a letter would split the extension.
    QTest::newRow("type inside the extension") << "site.zkj" << 6 << int(Qt::Key_X) << "site.zkj";
    QTest::newRow("type at the end") << "site.zkj" << 8 << int(Qt::Key_X) << "site.zkj";
    // Delete takes the character after the caret, which here is the dot.
    QTest::newRow("delete at the start of the extension")
        << "site.zkj" << 4 << int(Qt::Key_Delete) << "site.zkj";
    QTest::newRow("delete in front of it") << "site.zkj" << 3 << int(Qt::Key_Delete) << "sit.zkj";
    // The caret is at the same place as for Delete above, but Backspace takes the character before
    // it, the e, which belongs to the name.
    QTest::newRow("backspace at the start of the extension")
        << "site.zkj" << 4 << int(Qt::Key_Backspace) << "sit.zkj";
    // The caret is just behind the dot, so Backspace would remove it.
    QTest::newRow("backspace inside the extension")
        << "site.zkj" << 5 << int(Qt::Key_Backspace) << "site.zkj";
    QTest::newRow("initial text: the name goes in front")
        << ".zkj" << 0 << int(Qt::Key_S) << "s.zkj";
}

// The user selects the offered ".zkj" and types a whole name over it: every key is taken, and
// Enter saves under that name.
void test_file_chooser::name_typed_over_the_extension_is_the_name_used() {
    const QString dir = test_support::make_temp_dir();
    QString chosen;
    when_shown(QStringLiteral("project_saveas_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir));
        QLineEdit* box = name_box(chooser);
        box->setFocus();
        // With everything selected the first key replaces the extension too. Until ".zkj" has been
        // typed again the box holds no extension to guard, and none of those keys may be refused.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("proj.zkj"));
        QCOMPARE(box->text(), QStringLiteral("proj.zkj"));
        QVERIFY(!box->isReadOnly());
        // The guard holds again for the new extension, and the name stays editable.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("proj.zkj"));
        // Just in front of the dot, where the name can still be edited, so the 2 goes in and gives
        // "proj2.zkj".
        box->setCursorPosition(4);
        QTest::keyClick(box, Qt::Key_2);
        QCOMPARE(box->text(), QStringLiteral("proj2.zkj"));
        // Enter has to run OK by itself; no button is clicked in this test.
        QTest::keyClick(box, Qt::Key_Return);
    });
    file_chooser::show(kind::project_saveas_dialog, nullptr,
                       [&](const QString& path, const QString&) {
                           chosen = path;
                           return file_chooser::ok_outcome::hide;
                       });
    QCOMPARE(chosen, dir + QStringLiteral("/proj2.zkj"));
}

void test_file_chooser::extension_guard() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QString, expected);

    QString result;
    QString initial;
    // No caret can be at -1, so the value shows if the handler did not run.
    int initial_caret = -1;
    when_shown(QStringLiteral("project_saveas_dialog"), [&](QWidget* chooser) {
        QLineEdit* box = name_box(chooser);
        // Read before the test puts in its own text, since this is what the chooser offers when it
        // is shown.
        initial = box->text();
        initial_caret = box->cursorPosition();
        box->setText(text);
        // Comes after setText, which moves the caret to the end.
        box->setCursorPosition(caret);
        // A letter key without Shift types the lower-case letter, hence "sitex.zkj" in the first
        // row.
        QTest::keyClick(box, Qt::Key(key));
        result = box->text();
        click(chooser, "Command2");
    });
    file_chooser::show(kind::project_saveas_dialog, nullptr, {});
    QCOMPARE(initial, QStringLiteral(".zkj"));
    // The caret starts in front of the offered extension, so a name typed right away ends up
    // before it.
    QCOMPARE(initial_caret, 0);
    QCOMPARE(result, expected);
}

// A name that ends in .htm or .html, in upper or lower case, is offered unchanged, and other names
// get .htm added. "old.htm3" therefore becomes "old.htm3.htm".
void test_file_chooser::name_offered_on_showing_data() {
    QTest::addColumn<QString>("page_name");
    QTest::addColumn<QString>("offered");
    QTest::newRow("html kept") << "home.html"
                               << "home.html";
    QTest::newRow("htm kept") << "about.htm"
                              << "about.htm";
    QTest::newRow("upper case kept") << "INDEX.HTM"
                                     << "INDEX.HTM";
    QTest::newRow("no extension") << "home"
                                  << "home.htm";
    QTest::newRow("new page") << "Untitled"
                              << "Untitled.htm";
    QTest::newRow("htm3 is no page extension") << "old.htm3"
                                               << "old.htm3.htm";
}

void test_file_chooser::name_offered_on_showing() {
    QFETCH(QString, page_name);
    QFETCH(QString, offered);
    // The name is set on the second page, which is also the current one, so offering the first
    // page's name would be noticed.
    main_module::pages().resize(2);
    main_module::pages().switch_to_page(2, main_module::shown_text::drop);
    main_module::pages().page(2).page_name = page_name;

    // Shown twice: the second showing offers the name again over what was typed.
    QStringList seen;
    bool focused = false;
    for (int showing = 0; showing < 2; ++showing) {
        // A handler serves one showing, so it is registered again each time round.
        when_shown(QStringLiteral("saveas_dialog"), [&](QWidget* chooser) {
            seen << name_box(chooser)->text();
            // The second showing overwrites the value of the first, so the check at the end is
            // about a chooser that is shown again.
            focused = chooser->focusWidget() == name_box(chooser);
            name_box(chooser)->setText(QStringLiteral("typed.htm"));
            click(chooser, "Command2");
        });
        file_chooser::show(kind::saveas_dialog, nullptr, {});
    }
    QCOMPARE(seen, QStringList({offered, offered}));
    QVERIFY(focused);
}

// The local file chooser has no row, as it accepts OK without a selection.
void test_file_chooser::ok_checks_data() {
    QTest::addColumn<kind>("which");
    QTest::addColumn<QString>("name_box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    QTest::newRow("open without a selection") << kind::open_dialog << ""
                                              << "Please select a file to open."
                                              << "Select File";
    QTest::newRow("saveas with an empty name") << kind::saveas_dialog << ""
                                               << "Please select a file to save in."
                                               << "Select File";
    QTest::newRow("project open without a selection") << kind::project_open_dialog << ""
                                                      << "Please select a project file to open."
                                                      << "Select File";
    QTest::newRow("project saveas with an empty name")
        << kind::project_saveas_dialog << ""
        << "Please select a project file to save in or enter a new filename."
        << "Select File";
    // The box is not empty here, but it holds no name in front of the extension, which has a
    // message and a title of its own.
    QTest::newRow("project saveas with the extension alone")
        << kind::project_saveas_dialog << ".zkj"
        << "Please enter a filename for your project."
        << "Elvarin";
    QTest::newRow("browser without a selection") << kind::browser_dialog << ""
                                                 << "Please locate the browser file."
                                                 << "Locate Browser File";
}

void test_file_chooser::ok_checks() {
    QFETCH(kind, which);
    QFETCH(QString, name_box);
    QFETCH(QString, text);
    QFETCH(QString, title);

    test_support::message_recorder recorder;
    bool open_after_ok = false;
    when_shown(chooser_name(which), [&](QWidget* chooser) {
        // The folder may hold a file, but nothing is selected in it, so the message is about the
        // missing selection.
        QVERIFY(directories(chooser)->set_path(dir_ + QStringLiteral("/web")));
        // A chooser may have no name box or one that cannot be edited. It is then left alone, and
        // the row tests the missing selection.
        if (QLineEdit* box = chooser_driver::name_box(chooser); box && !box->isReadOnly())
            box->setText(name_box);
        click(chooser, "Command1");
        open_after_ok = chooser->isVisible();
        // The failed check leaves the chooser open, so it has to be ended here for show to return,
        // and the result is cancel and not ok.
        click(chooser, "Command2");
    });
    bool ran = false;
    const auto how = file_chooser::show(which, nullptr, [&](const QString&, const QString&) {
        ran = true;
        return file_chooser::ok_outcome::hide;
    });
    // The checks come before the action: with no usable name, the caller's code must not be
    // reached.
    QVERIFY(!ran);
    QVERIFY(open_after_ok);
    QCOMPARE(how, file_chooser::ending::cancel);
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].text, text);
    QCOMPARE(recorder.boxes[0].title, title);
    QCOMPARE(recorder.boxes[0].icon, QMessageBox::Warning);
    // The recorded field is a set of flags and QCOMPARE needs the same type on both sides, so the
    // single button is converted.
    QCOMPARE(recorder.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void test_file_chooser::double_click_runs_ok() {
    write_file(dir_ + QStringLiteral("/web/run"), "");
    // The browser chooser lists executables, so without this permission the file could not be
    // found for the double click.
    QFile::setPermissions(dir_ + QStringLiteral("/web/run"), QFile::ReadOwner | QFile::ExeOwner);
    when_shown(QStringLiteral("browser_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_ + QStringLiteral("/web")));
        // No button is clicked: the double click alone has to run OK and end the chooser.
        double_click(chooser, QStringLiteral("run"));
    });
    QString path, name;
    const auto how =
        file_chooser::show(kind::browser_dialog, nullptr, [&](const QString& p, const QString& n) {
            path = p;
            name = n;
            return file_chooser::ok_outcome::hide;
        });
    QCOMPARE(how, file_chooser::ending::ok);
    QCOMPARE(path, dir_ + QStringLiteral("/web/run"));  // the Browser Path box
    QCOMPARE(name, QStringLiteral("run"));
}

void test_file_chooser::directory_kept_until_the_close_box() {
    const QString working = QDir::currentPath();
    QStringList seen;
    // Shows the chooser once and notes where it starts before the given step changes anything. The
    // step is captured by copy, so the handler holds its own.
    auto show_once = [&](std::function<void(QWidget*)> then) {
        when_shown(QStringLiteral("project_open_dialog"), [&, then](QWidget* chooser) {
            // The directory list and the file list are noted together, because a kept directory is
            // of use just when both agree on it.
            seen << directories(chooser)->path() + QLatin1Char('|') + files(chooser)->directory();
            then(chooser);
        });
        file_chooser::show(kind::project_open_dialog, nullptr, {});
    };
    // The first showing starts in the working directory, moves to "web" and is ended with
    // Command2, which keeps the chooser.
    show_once([&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_ + QStringLiteral("/web")));
        click(chooser, "Command2");
    });
    // The second showing must still be in "web". The close box then destroys the chooser, so the
    // third is a new one and starts in the working directory again.
    show_once([](QWidget* chooser) { chooser->close(); });
    QVERIFY(!file_chooser::existing(kind::project_open_dialog));
    show_once([](QWidget* chooser) { click(chooser, "Command2"); });

    const QString web = dir_ + QStringLiteral("/web");
    QCOMPARE(seen,
             QStringList({working + '|' + working, web + '|' + web, working + '|' + working}));
    // Moving about in the chooser must not change the directory of the whole process, on which
    // relative paths depend.
    QCOMPARE(QDir::currentPath(), working);
}

// The file is made while the chooser is hidden. A chooser that reads again has it on the second
// showing, so both values name it; one that does not shows an empty list until the directory
// changes.
void test_file_chooser::file_list_read_again_on_showing_data() {
    QTest::addColumn<kind>("which");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");  // on the second showing; then after a move
    QTest::newRow("open dialog re-reads")
        << kind::open_dialog << "new.htm" << QStringList{"new.htm", "new.htm"};
    QTest::newRow("saveas dialog re-reads")
        << kind::saveas_dialog << "new.htm" << QStringList{"new.htm", "new.htm"};
    QTest::newRow("local file re-reads")
        << kind::local_file << "new.gif" << QStringList{"new.gif", "new.gif"};
    QTest::newRow("project open waits for a directory change")
        << kind::project_open_dialog << "new.zkj" << QStringList{"", "new.zkj"};
    QTest::newRow("project saveas waits for a directory change")
        << kind::project_saveas_dialog << "new.zkj" << QStringList{"", "new.zkj"};
}

void test_file_chooser::file_list_read_again_on_showing() {
    QFETCH(kind, which);
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    const QString name = chooser_name(which);

    // The first showing leaves the chooser in the test's directory with a list read before the new
    // file exists.
    when_shown(name, [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        click(chooser, "Command2");
    });
    file_chooser::show(which, nullptr, {});
    write_file(dir_ + '/' + file, "");  // while the chooser is hidden

    QStringList seen;
    when_shown(name, [&](QWidget* chooser) {
        seen << files(chooser)->names().join(',');
        // Moves away and back, since setting the directory it is already in would be no change to
        // react to.
        QVERIFY(directories(chooser)->set_path(dir_ + QStringLiteral("/web")));
        QVERIFY(directories(chooser)->set_path(dir_));
        seen << files(chooser)->names().join(',');
        click(chooser, "Command2");
    });
    file_chooser::show(which, nullptr, {});
    QCOMPARE(seen, expected);
}

void test_file_chooser::unreadable_drive_is_ignored() {
    test_support::message_recorder recorder;
    QString after_failure, after_root;
    when_shown(QStringLiteral("open_dialog"), [&](QWidget* chooser) {
        QVERIFY(directories(chooser)->set_path(dir_));
        drive_list* drive = drives(chooser);
        // The first root does not exist and stands for a drive without a disk. The second is the
        // root that the current directory lies on.
        drive->set_roots({dir_ + QStringLiteral("/no-disk"), QStringLiteral("/")}, dir_);
        drive->setCurrentIndex(0);
        // Setting the index in code does not emit activated, so the signal of a user's choice is
        // sent by hand.
        Q_EMIT drive->activated(0);
        // After the failed choice both lists must still be where they were, and the drive box must
        // have gone back to "/", giving the directory twice and then the root.
        after_failure = directories(chooser)->path() + '|' + files(chooser)->directory() + '|' +
                        drive->currentText();
        drive->setCurrentIndex(1);
        Q_EMIT drive->activated(1);
        // A drive that can be read must still work after the failure and move both lists to the
        // root.
        after_root = directories(chooser)->path() + '|' + files(chooser)->directory();
        click(chooser, "Command2");
    });
    file_chooser::show(kind::open_dialog, nullptr, {});
    QCOMPARE(after_failure, dir_ + '|' + dir_ + QStringLiteral("|/"));
    QCOMPARE(after_root, QStringLiteral("/|/"));
    // The failed drive is passed over without a message.
    QVERIFY(recorder.boxes.isEmpty());
}

// Makes the application before the test object and runs the tests. The moc output is included
// below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(test_file_chooser)
#include "test_file_chooser.moc"
