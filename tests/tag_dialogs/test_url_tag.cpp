// The URL builder: how it assembles a URL, the local path form, and the handshake through
// which "<<" buttons take its result.

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include "dialog_driver.h"
#include "editor/page_editor.h"
#include "files/chooser_lists.h"
#include "files/file_io.h"
#include "support/test_support.h"
#include "tag_dialogs/url_tag.h"
#include "text/project.h"

using namespace main_module;
using namespace dialog_driver;

namespace {

// Types into the builder's domain box and presses OK or Cancel.
void answer_builder(const QString& domain, const char* button) {
    // This only arms the answer: the lambda runs later, when a window named url_tag is shown, so
    // it has to be called before the call that opens the builder. The domain is copied, but button
    // is kept as a bare pointer, so its characters must outlive the dialog; a literal does, and so
    // does the local QByteArray in handshake().
    dialog_driver::when_shown(QStringLiteral("url_tag"), [domain, button](QWidget* builder) {
        box(builder, "Text2")->setText(domain);
        click(builder, button);
    });
}

}  // namespace

// QObject has to stay the first base, as moc requires. The fixture base supplies set_up(),
// tear_down() and owner_, which is passed to the calls that open the builder.
class test_url_tag : public QObject, dialog_driver::fixture {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every test function, and around every row of a
    // data-driven one, so no row inherits the fixture state of the row before.
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    // Qt Test pairs a slot with its "_data" namesake by name: the table is filled first, then the
    // test runs once per row. Renaming one without the other breaks the pair.
    void assembly_data();
    void assembly();
    void local_path_form_data();
    void local_path_form();
    void builder_starts_afresh_and_limits_the_port();
    void schemes_and_ok();
    void handshake_data();
    void handshake();
    void cancel_then_ok_from_another_caller();
    void close_box_counts_as_cancel();
    void file_option_through_the_local_file_chooser();
};

// The first five columns are the arguments of assemble_url() in their order, and the last is the
// URL expected from them.
void test_url_tag::assembly_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("url");

    // Each empty part leaves out its separator too, so a bare domain gets no colon, slash or hash
    // after it.
    QTest::newRow("domain only") << "http://"
                                 << "www.x.org"
                                 << ""
                                 << ""
                                 << ""
                                 << "http://www.x.org";
    // The separators come from the assembly, not from the parts: ":" before the port, "/" between
    // domain and file, "#" before the target.
    QTest::newRow("every part") << "http://"
                                << "www.x.org"
                                << "80"
                                << "index.htm"
                                << "top"
                                << "http://www.x.org:80/index.htm#top";
    QTest::newRow("file without domain has no slash") << "http://"
                                                      << ""
                                                      << ""
                                                      << "index.htm"
                                                      << ""
                                                      << "http://index.htm";
    // The colon depends on the port alone, so it is written even when nothing stands before it.
    QTest::newRow("port without domain") << "http://"
                                         << ""
                                         << "8080"
                                         << ""
                                         << ""
                                         << "http://:8080";
    // An empty scheme adds nothing, which is how a relative link comes out as it was typed.
    QTest::newRow("scheme none keeps the file") << ""
                                                << ""
                                                << ""
                                                << "images/logo.gif"
                                                << ""
                                                << "images/logo.gif";
    QTest::newRow("mail address") << "mailto:"
                                  << "me@x.org"
                                  << ""
                                  << ""
                                  << ""
                                  << "mailto:me@x.org";
    QTest::newRow("all empty gives the scheme") << "ftp://"
                                                << ""
                                                << ""
                                                << ""
                                                << ""
                                                << "ftp://";
    // Nothing is trimmed or encoded at this stage. The target "#" gives "##": one hash is the
    // separator, the other is the typed text.
    QTest::newRow("blanks and quotes as typed") << "http://"
                                                << " a\"b "
                                                << ""
                                                << "c d"
                                                << "#"
                                                << "http:// a\"b /c d##";
}

void test_url_tag::assembly() {
    QFETCH(QString, scheme);
    QFETCH(QString, domain);
    QFETCH(QString, port);
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(QString, url);
    QCOMPARE(url_tag::assemble_url(scheme, domain, port, file, target), url);
}

void test_url_tag::local_path_form_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("url");

    // The folder already ends in a slash, so the join must not add a second one: "/" and
    // "logo.gif" give "/logo.gif", and the URL has three slashes, not four.
    QTest::newRow("root folder") << "/"
                                 << "logo.gif"
                                 << "file:///logo.gif";
    QTest::newRow("sub-directory") << "/home/web/images"
                                   << "LOGO.GIF"
                                   << "file:///home/web/images/LOGO.GIF";
    // An empty file name still gets the joining slash, so the URL names the folder itself.
    QTest::newRow("no file chosen ends in a slash") << "/home/web"
                                                    << ""
                                                    << "file:///home/web/";
    // Here the whole path is "/", so nothing is left to follow the prefix once the leading slash
    // is dropped.
    QTest::newRow("root and no file") << "/"
                                      << ""
                                      << "file:///";
    // A bare "#" would begin the URL's fragment and cut the file name short, so it becomes %23,
    // and the blank becomes %20 in folder and file alike.
    QTest::newRow("blank and hash stay in the file name")
        << "/home/my web"
        << "my file#1.htm"
        << "file:///home/my%20web/my%20file%231.htm";
    // "%" has to be encoded as well, as %25, or it would read as the start of an escape; "?" would
    // begin a query.
    QTest::newRow("percent, question mark, double quote") << "/tmp/100%"
                                                          << "why?\"q\".gif"
                                                          << "file:///tmp/100%25/why%3F%22q%22.gif";
    // The encoding is kept to a few characters: these marks and the accented letters pass through
    // unchanged rather than as percent escapes.
    QTest::newRow("other characters as they are") << "/a/b+c&d;e=f~g'h"
                                                  << "\u00e9t\u00e9.png"
                                                  << "file:///a/b+c&d;e=f~g'h/\u00e9t\u00e9.png";
}

void test_url_tag::local_path_form() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, url);
    QCOMPARE(QStringLiteral("file:///") + url_tag::path_to_url(file_io::join_path(folder, file)),
             url);
}

void test_url_tag::builder_starts_afresh_and_limits_the_port() {
    // The second pass is the real check for a fresh start: the first one leaves a typed domain, a
    // port and another scheme behind, and none of them may show up again.
    for (int opening = 0; opening < 2; ++opening) {
        dialog_driver::when_shown(QStringLiteral("url_tag"), [](QWidget* builder) {
            QCOMPARE(builder->windowTitle(), QStringLiteral("URL Constructor"));
            QCOMPARE(box(builder, "Text1")->text(), QStringLiteral("http://"));
            QVERIFY(box(builder, "Text1")->isReadOnly());
            QVERIFY(builder->findChild<QRadioButton*>(QStringLiteral("Option1"))->isChecked());
            for (const char* name : {"Text2", "Text3", "Text4", "Text5"}) {
                QVERIFY2(box(builder, name)->text().isEmpty(), name);
            }
            // focusWidget() tells which child of the window holds its focus, so the check does not
            // depend on the window being the active one.
            QCOMPARE(builder->focusWidget(), box(builder, "Text2"));
            QLineEdit* port = box(builder, "Text3");
            // Keys are sent one by one, as a user would type them. The box takes three characters,
            // so the last "0" of "8080" is dropped and "808" stays.
            QTest::keyClicks(port, QStringLiteral("8080"));
            QCOMPARE(port->text(), QStringLiteral("808"));
            // Changes the domain and the scheme before Cancel, so that the next opening has
            // something to forget.
            box(builder, "Text2")->setText(QStringLiteral("typed"));
            click(builder, "Option2");
            click(builder, "Command2");
        });
        QVERIFY(!url_tag::show(owner_.get()));  // Cancel returns no URL
    }
}

void test_url_tag::schemes_and_ok() {
    dialog_driver::when_shown(QStringLiteral("url_tag"), [](QWidget* builder) {
        // The order follows the radio buttons: entry i belongs to Option(i + 1), so "mailto:" at
        // index 2 is Option3. Option9 is absent because clicking it opens the file chooser, which
        // has its own test below.
        const QStringList schemes = {"http://",   "ftp://", "mailto:", "gopher://",
                                     "telnet://", "news:",  "wais://", "file://localhost/"};
        for (int i = 0; i < schemes.size(); ++i) {
            click(builder, qPrintable(QStringLiteral("Option%1").arg(i + 1)));
            QCOMPARE(box(builder, "Text1")->text(), schemes[i]);
        }
        // Option10 is the choice without a scheme and has to clear the text left by Option8.
        click(builder, "Option10");
        QCOMPARE(box(builder, "Text1")->text(), QString());
        // Picks a scheme again after the empty one, so the result also shows that the last click
        // decides: "mailto:" and the address, with no slash between them.
        click(builder, "Option3");
        box(builder, "Text2")->setText(QStringLiteral("me@x.org"));
        click(builder, "Command1");
    });
    // Comparing with an optional tells an accepted URL from a cancelled dialog, which returns no
    // value at all.
    QCOMPARE(url_tag::show(owner_.get()), std::optional(QStringLiteral("mailto:me@x.org")));
}

void test_url_tag::handshake_data() {
    QTest::addColumn<bool>("cancel_aware");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("field_after");

    QTest::newRow("cancel-aware, OK") << true << QByteArray("Command1") << "http://x";
    QTest::newRow("cancel-aware, Cancel keeps the field")
        << true << QByteArray("Command2") << "old";
    QTest::newRow("copy-always, OK") << false << QByteArray("Command1") << "http://x";
    // A caller of this kind takes the result whatever it is, and a cancelled builder gives it an
    // empty text.
    QTest::newRow("copy-always, Cancel empties the field") << false << QByteArray("Command2") << "";
}

void test_url_tag::handshake() {
    QFETCH(bool, cancel_aware);
    QFETCH(QByteArray, button);
    QFETCH(QString, field_after);

    // The field starts with text of its own, so a kept field, an emptied one and a filled one all
    // look different afterwards.
    QLineEdit field(QStringLiteral("old"));
    answer_builder(QStringLiteral("x"), button.constData());
    url_tag::fetch_into(
        &field, owner_.get(),
        cancel_aware ? url_tag::caller::cancel_aware : url_tag::caller::copy_always);
    QCOMPARE(field.text(), field_after);
}

void test_url_tag::cancel_then_ok_from_another_caller() {
    QLineEdit link_field(QStringLiteral("a"));
    // The first caller cancels and loses its "a", which shows that the empty result did reach the
    // field.
    answer_builder(QString(), "Command2");
    url_tag::fetch_into(&link_field, owner_.get(), url_tag::caller::copy_always);
    QCOMPARE(link_field.text(), QString());

    QLineEdit image_field(QStringLiteral("b"));
    // The second caller heeds a cancel. If the first caller's cancel were still remembered, this
    // OK would be ignored and the field would keep "b".
    answer_builder(QStringLiteral("pic.org"), "Command1");
    url_tag::fetch_into(&image_field, owner_.get(), url_tag::caller::cancel_aware);
    QCOMPARE(image_field.text(), QStringLiteral("http://pic.org"));
}

void test_url_tag::close_box_counts_as_cancel() {
    QLineEdit field(QStringLiteral("kept"));
    dialog_driver::when_shown(QStringLiteral("url_tag"), [](QWidget* builder) {
        box(builder, "Text2")->setText(QStringLiteral("x"));
        builder->close();
    });
    url_tag::fetch_into(&field, owner_.get(), url_tag::caller::cancel_aware);
    QCOMPARE(field.text(), QStringLiteral("kept"));
}

void test_url_tag::file_option_through_the_local_file_chooser() {
    // The chooser starts in the working directory; "file:///" and the folder's path form
    // (which has no leading "/") make a correct file URL. The working directory is a fixture
    // of this test's own, holding one page.
    const QString folder = test_support::make_temp_dir();
    QFile page(folder + QStringLiteral("/index.htm"));
    // Opening for writing is enough to create the file, which may stay empty because the chooser
    // needs just its name.
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    const QString previous = QDir::currentPath();
    // Set up before the directory changes, so the old one comes back even when a failed check
    // returns from the test early. The path is copied into the guard.
    const auto back = qScopeGuard([previous] {
        QDir::setCurrent(previous);
        test_support::start_fresh();
    });
    QVERIFY(QDir::setCurrent(folder));
    // Comes after the directory change, here as in the guard, and the next check confirms that the
    // program then sees the new folder as its working directory.
    test_support::start_fresh();
    QCOMPARE(working_directory(), folder);
    QString picked;
    when_shown(QStringLiteral("url_tag"), [&picked, folder](QWidget* builder) {
        // Armed inside the builder's own handler and before the click, because the click on
        // Option9 opens the chooser and the checks after it expect the chooser to be finished.
        when_shown(QStringLiteral("local_file"), [](QWidget* chooser) {
            QCOMPARE(chooser->windowTitle(), QStringLiteral("Local File"));
            click(chooser, "Command1");  // no file selected
        });
        click(builder, "Option9");
        QCOMPARE(box(builder, "Text1")->text(), QStringLiteral("file:///"));
        // mid(1) drops the folder's leading slash: "/tmp/a" is expected as "tmp/a/". With no file
        // selected the folder and a closing slash remain.
        QCOMPARE(box(builder, "Text4")->text(), folder.mid(1) + QLatin1Char('/'));
        QCOMPARE(builder->focusWidget(), box(builder, "Text2"));

        // Option9 is already chosen by now, yet a second click has to open the chooser again, so a
        // new handler is armed for it.
        when_shown(QStringLiteral("local_file"), [&picked](QWidget* chooser) {
            auto* files = chooser->findChild<QListWidget*>(QStringLiteral("File1"));
            // The folder holds one page and nothing else, so row 0 is known to be that page.
            QCOMPARE(files->count(), 1);
            files->setCurrentRow(0);
            // Read before OK is clicked, while the list and its item are certain to exist.
            picked = files->currentItem()->text();
            click(chooser, "Command1");
        });
        click(builder, "Option9");
        QCOMPARE(box(builder, "Text4")->text(), folder.mid(1) + QLatin1Char('/') + picked);
        click(builder, "Command1");
    });
    // The handlers above run inside this call, which returns once the builder closes; picked is
    // captured by reference and outlives them.
    const std::optional<QString> url = url_tag::show(owner_.get());
    // Would still be empty if the second chooser had not been answered.
    QCOMPARE(picked, QStringLiteral("index.htm"));
    QCOMPARE(url,
             std::optional(QStringLiteral("file:///") + folder.mid(1) + QLatin1Char('/') + picked));

    // A file whose name would break the URL, picked in the chooser, arrives encoded; the same
    // text typed into the file name box stays as typed.
    const QString odd_folder = test_support::make_temp_dir();
    QFile odd(odd_folder + QStringLiteral("/my file#1.htm"));
    QVERIFY(odd.open(QIODevice::WriteOnly));
    odd.close();
    when_shown(QStringLiteral("url_tag"), [odd_folder](QWidget* builder) {
        when_shown(QStringLiteral("local_file"), [odd_folder](QWidget* chooser) {
            // Moves the chooser from the working directory to the other folder; the file list has
            // to follow, which the count of one confirms.
            QVERIFY(
                chooser->findChild<directory_list*>(QStringLiteral("Dir1"))->set_path(odd_folder));
            auto* files = chooser->findChild<QListWidget*>(QStringLiteral("File1"));
            QCOMPARE(files->count(), 1);
            files->setCurrentRow(0);
            click(chooser, "Command1");
        });
        click(builder, "Option9");
        // The folder part is encoded as well, so blanks in the temporary path are replaced in the
        // expected text too.
        QCOMPARE(box(builder, "Text4")->text(),
                 odd_folder.mid(1).replace(QLatin1Char(' '), QLatin1String("%20")) +
                     QStringLiteral("/my%20file%231.htm"));
        click(builder, "Command1");
    });
    // The ending shows that assembly does not encode a second time, which would turn %20 into
    // %2520. A cancelled builder gives an empty text here and fails the check.
    QVERIFY(url_tag::show(owner_.get())
                .value_or(QString())
                .endsWith(QStringLiteral("/my%20file%231.htm")));
    when_shown(QStringLiteral("url_tag"), [](QWidget* builder) {
        click(builder, "Option10");
        box(builder, "Text4")->setText(QStringLiteral("my file#1.htm"));
        click(builder, "Command1");
    });
    QCOMPARE(url_tag::show(owner_.get()), std::optional(QStringLiteral("my file#1.htm")));

    // Cancel in the chooser empties the file name box.
    when_shown(QStringLiteral("url_tag"), [](QWidget* builder) {
        // Puts text in the box first, so that emptying it can be seen.
        box(builder, "Text4")->setText(QStringLiteral("typed"));
        when_shown(QStringLiteral("local_file"),
                   [](QWidget* chooser) { click(chooser, "Command2"); });
        click(builder, "Option9");
        // Cancelling the chooser does not undo the choice of scheme: the prefix stays and just the
        // file name goes.
        QCOMPARE(box(builder, "Text1")->text(), QStringLiteral("file:///"));
        QCOMPARE(box(builder, "Text4")->text(), QString());
        click(builder, "Command2");
    });
    QVERIFY(!url_tag::show(owner_.get()));
}

// The dialogs are widgets and need the QApplication that this macro creates. The moc file is
// included below it because the class is declared in this source file.
QTEST_MAIN(test_url_tag)
#include "test_url_tag.moc"
