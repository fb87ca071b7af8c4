// Printing: the lists' codes and the settings they make, the copies box's key filter, the
// copies message, and a page printed to a PDF file when no printer is installed.

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "editor/page_editor.h"
#include "files/print_dialog.h"
#include "files/printer_codes.h"
#include "support/test_support.h"
#include "text/project.h"

namespace {

// A poppler tool's output for a file.
QString poppler(const QString& tool, const QStringList& arguments) {
    // A tool that is not installed or runs longer than 30 seconds gives an empty string, so the
    // caller's comparison fails instead of the test hanging. The exit code is not looked at.
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "Page size: 595.276 x 841.89 pts (A4)" -> {595.276, 841.89}
QSizeF pdf_page_size(const QString& path) {
    // The first line that starts with "Page size:" decides.
    for (const QString& line : poppler(QStringLiteral("pdfinfo"), {path}).split('\n')) {
        if (!line.startsWith(QStringLiteral("Page size:"))) continue;
        // simplified() squeezes the run of spaces after the colon to one, so the split gives
        // "Page", "size:", "595.276", "x", "841.89" and the numbers sit at 2 and 4. value() gives
        // an empty string past the end, which reads as 0.
        const QStringList parts = line.simplified().split(' ');
        return QSizeF(parts.value(2).toDouble(), parts.value(4).toDouble());
    }
    // A default QSizeF is -1 by -1, so output without a size fails a check that the height is
    // greater than the width.
    return {};
}

}  // namespace

class test_print : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row as well as each test, so a pick made in
    // one row can't reach the next.
    void init();
    void cleanup();
    void codes_data();
    void codes();
    void untouched_lists_keep_the_device_settings();
    void copies_key_filter_data();
    void copies_key_filter();
    void print_now_without_copies_asks_for_them();
    void printing_to_a_pdf_file();
    void a_failed_job_says_so();

  private:
    std::unique_ptr<page_editor> editor_;
    // Shown several times by one test, so picks have to outlive a showing; a new dialog comes only
    // with the next init.
    std::unique_ptr<print_dialog> dialog_;
    QString pdf_path_;
};

void test_print::init() {
    editor_ = test_support::make_editor();
    pdf_path_ = test_support::make_temp_dir() + QStringLiteral("/page.pdf");
    // Static, so it outlasts the dialog and has to be undone in cleanup. A test may also change it
    // once the dialog exists, as a_failed_job_says_so does.
    print_dialog::use_pdf_file_for_tests(pdf_path_);
    dialog_ = std::make_unique<print_dialog>(nullptr);
}

void test_print::cleanup() {
    // The dialog and the editor are destroyed before the check for stray windows, so neither can
    // be counted as left over by the test.
    dialog_.reset();
    print_dialog::use_pdf_file_for_tests({});
    editor_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

// Each row picks one entry and names the code it must give and the setting that code must make on
// a device. Paper sizes are in whole millimetres: Letter is 215.9 x 279.4 mm, which rounds to 216
// x 279.
void test_print::codes_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("setting");
    QTest::newRow("high") << "Combo1" << 0 << "High" << -4 << "600 dpi";
    QTest::newRow("medium") << "Combo1" << 1 << "Medium" << -3 << "300 dpi";
    QTest::newRow("low") << "Combo1" << 2 << "Low" << -2 << "150 dpi";
    QTest::newRow("draft") << "Combo1" << 3 << "Draft" << -1 << "75 dpi";
    QTest::newRow("portrait") << "Combo2" << 0 << "Portrait" << 1 << "portrait";
    QTest::newRow("landscape") << "Combo2" << 1 << "Landscape" << 2 << "landscape";
    QTest::newRow("a4") << "Combo3" << 0 << "A4 (210 x 207 mm)" << 9 << "210 x 297 mm";
    QTest::newRow("letter") << "Combo3" << 1 << "Letter (8.5 x 11 in.)" << 1 << "216 x 279 mm";
    QTest::newRow("b5") << "Combo3" << 2 << "B5 (182 x 257 mm)" << 13 << "182 x 257 mm";
    QTest::newRow("executive") << "Combo3" << 3 << "Executive (7.5 x 10.5 in.)" << 7
                               << "184 x 267 mm";
}

void test_print::codes() {
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(int, code);
    QFETCH(QString, setting);
    auto* combo = dialog_->findChild<QComboBox*>(list);
    QCOMPARE(combo->itemText(index), caption);
    QCOMPARE(combo->currentIndex(), 0);  // the first entry is shown
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is sent by hand. For index 0 the list
    // does not change at all, and this signal alone tells a picked first entry from an untouched
    // list.
    Q_EMIT combo->activated(index);  // as a pick by the user
    const printer_codes::chosen_codes chosen = dialog_->chosen();
    // The codes are optional, so a list whose pick was not noted compares unequal to the row's
    // code instead of passing for some default number.
    const std::optional<int> picked = list == QLatin1String("Combo1")   ? chosen.quality
                                      : list == QLatin1String("Combo2") ? chosen.orientation
                                                                        : chosen.paper_size;
    QCOMPARE(picked, std::optional<int>(code));

    // The writer needs an open device, but only its settings are read here, so memory will do.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter device(&sink);
    // Start from settings that no row asks for, so each row shows its own effect.
    device.setResolution(1200);
    device.setPageSize(QPageSize(QPageSize::Legal));
    // There are only two orientations, so the start has to depend on the row: the portrait row
    // begins in landscape, all others in portrait.
    device.setPageOrientation(setting == QLatin1String("portrait") ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    printer_codes::apply(device, chosen, 1);
    // The size of a QPageSize does not depend on the orientation, so width and height keep the
    // order used in the table.
    const QSizeF paper = device.pageLayout().pageSize().size(QPageSize::Millimeter);
    const QString made =
        list == QLatin1String("Combo1") ? QStringLiteral("%1 dpi").arg(device.resolution())
        : list == QLatin1String("Combo2")
            ? QString::fromLatin1(device.pageLayout().orientation() == QPageLayout::Portrait
                                      ? "portrait"
                                      : "landscape")
            : QStringLiteral("%1 x %2 mm").arg(qRound(paper.width())).arg(qRound(paper.height()));
    QCOMPARE(made, setting);
}

// The lists show High, Portrait and A4 from the start, but showing is not picking: without a pick,
// apply must change nothing. The device therefore starts with 1200 dpi, landscape and Legal, which
// all differ from the entries shown.
void test_print::untouched_lists_keep_the_device_settings() {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter device(&sink);
    device.setResolution(1200);
    device.setPageOrientation(QPageLayout::Landscape);
    device.setPageSize(QPageSize(QPageSize::Legal));
    printer_codes::apply(device, dialog_->chosen(), 1);
    QCOMPARE(device.resolution(), 1200);
    QCOMPARE(device.pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(device.pageLayout().pageSize().id(), QPageSize::Legal);
}

// The box starts as "1" with the caret behind it, and each row's keys are pressed in turn. In the
// "319" row Left goes in front of the 1, 3 gives "31", Right passes the 1 again and 9 is added at
// the end.
void test_print::copies_key_filter_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digit after the 1") << QList<int>{Qt::Key_2} << false << "12";
    QTest::newRow("zero does nothing") << QList<int>{Qt::Key_0} << false << "1";
    QTest::newRow("keypad digit does nothing") << QList<int>{Qt::Key_5} << true << "1";
    QTest::newRow("letter does nothing") << QList<int>{Qt::Key_A} << false << "1";
    QTest::newRow("backspace then a digit")
        << QList<int>{Qt::Key_Backspace, Qt::Key_7} << false << "7";
    QTest::newRow("left, digit, right, digit")
        << QList<int>{Qt::Key_Left, Qt::Key_3, Qt::Key_Right, Qt::Key_9} << false << "319";
    QTest::newRow("left and delete") << QList<int>{Qt::Key_Left, Qt::Key_Delete} << false << "";
}

void test_print::copies_key_filter() {
    QFETCH(QList<int>, keys);
    QFETCH(bool, keypad);
    QFETCH(QString, expected);
    auto* copies = dialog_->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QCOMPARE(copies->text(), QStringLiteral("1"));
    for (const int key : keys) {
        // The modifier is what tells a keypad digit from the same digit on the main row; it goes
        // with every key of the row.
        QTest::keyClick(copies, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(copies->isReadOnly());  // editable only while an accepted key is down
    }
    QCOMPARE(copies->text(), expected);
    QVERIFY(copies->isReadOnly());
    copies->paste();  // pasting never gets in
    QCOMPARE(copies->text(), expected);
}

void test_print::print_now_without_copies_asks_for_them() {
    editor_->set_text_bytes("text");
    test_support::message_recorder messages;
    // exec() blocks until the dialog closes, so the steps are set up before it and run once the
    // dialog is shown.
    test_support::when_shown(QStringLiteral("print_dialog"), [](QWidget* dialog) {
        // clear() works from code on a read-only box, so the key filter plays no part in emptying
        // it.
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->clear();
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QVERIFY(dialog->isVisible());
        // The refused print leaves the dialog open; without this click exec() would not return.
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    dialog_->exec();
    // Exactly one box: the missing copies stop the command before it gets to the question about
    // the PDF file.
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("Please enter the number of copies you want to print."));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("Elvarin"));
    QCOMPARE(messages.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(!QFile::exists(pdf_path_));
}

void test_print::printing_to_a_pdf_file() {
    // Bytes 80..9F of an 8-bit page print as the Windows-1252 characters a browser shows.
    editor_->set_text_bytes(
        "<HTML>\r\n<BODY>first line\nsecond line\rthird \xe9t\xe9 5 \x80 \x97 "
        "\x93x\x94\r\n</HTML>");
    test_support::message_recorder messages;
    QString name_label;
    // Used for two showings. The label is read before the click, because a successful print closes
    // the dialog.
    const auto print_now = [&name_label](QWidget* dialog) {
        name_label = dialog->findChild<QLabel*>(QStringLiteral("Label4"))->text();
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QVERIFY(!dialog->isVisible());
    };
    test_support::when_shown(QStringLiteral("print_dialog"), print_now);
    dialog_->exec();
    QCOMPARE(name_label, QStringLiteral("Printer Name: no printer is installed"));
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // "-" sends the text to standard output. Blank lines are dropped, and only five entries are
    // compared because pdftotext ends a page with a form feed, which would be a sixth.
    const QStringList lines = poppler(QStringLiteral("pdftotext"), {pdf_path_, QStringLiteral("-")})
                                  .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(0, 5),
             (QStringList{"<HTML>", "<BODY>first line", "second line",
                          "third \u00e9t\u00e9 5 \u20ac \u2014 \u201cx\u201d", "</HTML>"}));
    const QSizeF untouched = pdf_page_size(pdf_path_);
    QVERIFY(untouched.height() > untouched.width());

    // A pick stays for the next showing and turns the page.
    auto* orientation = dialog_->findChild<QComboBox*>(QStringLiteral("Combo2"));
    orientation->setCurrentIndex(1);
    Q_EMIT orientation->activated(1);
    test_support::when_shown(QStringLiteral("print_dialog"), print_now);
    dialog_->exec();
    QCOMPARE(dialog_->chosen().orientation, std::optional<int>(2));
    // The second print has replaced the first file under the same path, so the size read now is
    // the turned page's: 595 x 842 would become 842 x 595.
    const QSizeF turned = pdf_page_size(pdf_path_);
    QCOMPARE(turned, untouched.transposed());

    // Declining the PDF file prints nothing and leaves the dialog open.
    QVERIFY(QFile::remove(pdf_path_));
    messages.answers = {QMessageBox::No};
    test_support::when_shown(QStringLiteral("print_dialog"), [](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QVERIFY(dialog->isVisible());
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    dialog_->exec();
    QVERIFY(!QFile::exists(pdf_path_));
}

void test_print::a_failed_job_says_so() {
    // The folder is never made, and its parent would be the PDF file itself, so the output can't
    // be opened.
    const QString path = pdf_path_ + QStringLiteral("/no such folder/page.pdf");
    print_dialog::use_pdf_file_for_tests(path);
    editor_->set_text_bytes("text");
    test_support::message_recorder messages;
    test_support::when_shown(QStringLiteral("print_dialog"), [](QWidget* dialog) {
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
                 QStringLiteral("Printer Driver: none"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        // A failed job leaves the dialog open, unlike a successful one, so Command2 has to end
        // exec().
        QVERIFY(dialog->isVisible());
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    dialog_->exec();
    QCOMPARE(messages.boxes.size(), 2);  // the PDF question, then the failure
    QVERIFY(messages.boxes[1].text.startsWith(
        QStringLiteral("The page could not be printed to the file ") + path));
    QCOMPARE(messages.boxes[1].icon, QMessageBox::Warning);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(test_print)
#include "test_print.moc"
