/*
 * Prints the current page's text as plain text on a printer or, when none is found, into a PDF
 * file. One dialog is kept between showings; activate names the printer, and print_now checks the
 * copies, looks the printer up again and either prints or hands over to print_to_pdf. On both ways
 * the picked codes are applied to the device before print_plain_text lays the text out, because
 * resolution, orientation and paper size decide where lines and pages break. The dialog closes
 * itself after a successful job or on Cancel; a failed or declined one leaves it open.
 */
#include "files/print_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextDocument>

#include "files/file_io.h"
#include "kit/dialog_controls.h"
#include "kit/message_box.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace {

constexpr long long most_copies = 9999;

// While this path is not empty, current_printer reports no printer and print_to_pdf takes the path
// without asking for one.
QString& test_pdf_path() {
    static QString path;
    return path;
}

// The printer the dialog prints on: the system's default, else the first one listed; a null
// one when none is installed.
QPrinterInfo current_printer() {
    // A default-made QPrinterInfo is null, which sends print_now down the PDF way.
    if (!test_pdf_path().isEmpty()) return {};
    QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty()) printer = all.first();
    }
    return printer;
}

// The copies box takes the digits 1 to 9 of the main keyboard and the editing keys; 0, the
// keypad's digits and everything else leave it unchanged.
bool is_copies_key(const QKeyEvent* event) {
    const int key = event->key();
    // The keypad's digits share their key codes with the main keyboard's; only the modifier tells
    // them apart.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) return !(event->modifiers() & Qt::KeypadModifier);
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Backspace ||
           key == Qt::Key_Tab || key == Qt::Key_Delete;
}

// The connection keeps a reference to picked, so picked must live as long as context does; the
// constructor passes members of the dialog together with the dialog itself.
QComboBox* make_list(std::span<const printer_codes::list_entry> entries, std::optional<int>& picked,
                     QObject* context) {
    auto* list = new QComboBox;
    for (const printer_codes::list_entry& entry : entries) {
        list->addItem(QString::fromLatin1(entry.caption), entry.code);
    }
    list->setCurrentIndex(0);  // shown, not picked: the printer keeps its own setting
    // activated comes only from the user's choice, not from setCurrentIndex, and it also comes
    // when the entry already shown is chosen again. So picked stays empty until the user acts, and
    // the first entry can still be picked on purpose.
    QObject::connect(list, &QComboBox::activated, context,
                     [list, &picked](int index) { picked = list->itemData(index).toInt(); });
    return list;
}

// The PDF file to print to, chosen by the user; empty when the user cancelled.
QString ask_pdf_path(QWidget* owner) {
    using namespace main_module;
    // The chooser starts beside the page's own file, or in the working directory for a page that
    // has none.
    const QString page_file = pages().current().page_file_path;
    const QString folder =
        page_file.isEmpty() ? working_directory() : QFileInfo(page_file).absolutePath();
    QFileDialog chooser(owner, QStringLiteral("Print to PDF File"), folder,
                        QStringLiteral("PDF files (*.pdf)"));
    chooser.setObjectName(QStringLiteral("pdf_file_dialog"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed as "report" comes back as "report.pdf", so the check for an existing file below
    // sees the final name.
    chooser.setDefaultSuffix(QStringLiteral("pdf"));
    chooser.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, like every question
    // Declining to replace a file shows the chooser again; only cancelling, a new name or a yes
    // ends the loop.
    for (;;) {
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
        const QString path = chooser.selectedFiles().first();
        if (!QFileInfo::exists(path) ||
            message_box::ask(QStringLiteral("The file %1 already exists. Do you want to replace "
                                            "it?")
                                 .arg(QDir::toNativeSeparators(path)),
                             QStringLiteral("Print"))) {
            return path;
        }
    }
}

}  // namespace

namespace print_output {

// Lays the whole text out once as a document of device-sized pages, then draws it page by page.
// The bytes are decoded by the current page's encoding, so text has to come from that page.
bool print_plain_text(QPagedPaintDevice& device, const QByteArray& text) {
    QString lines = text_codec::to_qstring(text, main_module::pages().current().page_encoding);
    // CR LF goes first: were lone CRs replaced before it, "a\r\nb" would become "a\n\nb" and print
    // with a blank line between.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.append(QLatin1Char('\n'));

    QPainter painter;
    // begin starts the job with its first page already open, which is why the loop asks for a new
    // page only from the second on.
    if (!painter.begin(&device)) return false;
    QTextDocument document;
    // Makes the layout measure fonts by the device's resolution, to match the page size below,
    // which is in device pixels.
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    // Source text, not prose: no ligatures ("fi" stays two letters, also for a PDF's reader).
    QFont font = document.defaultFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    QTextOption wrapping = document.defaultTextOption();
    // A long run without blanks is broken anywhere rather than running off the right edge.
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(wrapping);
    document.setPlainText(lines);
    const QSizeF page(device.width(), device.height());
    // The page's height is what makes the layout break into pages; pageCount is asked only after
    // it is set.
    document.setPageSize(page);
    const int pages = document.pageCount();
    for (int number = 0; number < pages; ++number) {
        if (number > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        // The pages lie one below the other in the document. With a height of 3000, the third page
        // (number 2) begins at 6000: the painter moves up by 6000, so that band lands at the top
        // of the sheet, and drawContents clips to it to keep the neighbouring pages out.
        const QRectF shown(0, number * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -shown.top());
        document.drawContents(&painter, shown);
        painter.restore();
    }
    return painter.end();
}

// Reads digits up to the first other character: "12a" gives 12, "a12" and an empty text give 0.
long long copies_in(const QString& text) {
    long long copies = 0;
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts; the second test keeps to ASCII.
        if (!c.isDigit() || c.unicode() > 0x7f) break;
        copies = copies * 10 + c.digitValue();
        // Stopping here keeps a long row of digits from overflowing. "99999" comes back as 10000,
        // one more than allowed, which print_now recognises as too many.
        if (copies > most_copies) return most_copies + 1;
    }
    return copies;
}

}  // namespace print_output

print_dialog::print_dialog(QWidget* parent)
    : modal_dialog(parent, QStringLiteral("print_dialog"), QStringLiteral("Print"), 5655, 3300) {
    // The printer's name and driver run across the window on one line each.
    name_label_ = controls::label(this, QStringLiteral("Label4"), QStringLiteral("Printer Name:"),
                                  QRect(120, 120, 5415, 255));
    name_label_->setWordWrap(false);
    driver_label_ = controls::label(this, QStringLiteral("Label5"),
                                    QStringLiteral("Printer Driver:"), QRect(120, 420, 5415, 255));
    driver_label_->setWordWrap(false);

    const auto row = [this](const char* label_name, const char* caption, QWidget* field, int top) {
        // The fields end at 2040 + 3495 = 5535, in line with the labels above (120 + 5415) and the
        // Cancel button (3840 + 1695).
        const QRect field_place(2040, top, 3495, 315);
        controls::row_label(this, QLatin1String(label_name), QLatin1String(caption), 120, 1815,
                            field_place);
        place(field, field_place.x(), field_place.y(), field_place.width(), field_place.height());
    };
    copies_box_ = controls::text_box(this, QStringLiteral("Text1"), {});
    copies_box_->setText(QStringLiteral("1"));
    // Read-only is the resting state; eventFilter lifts it for a permitted key.
    copies_box_->setReadOnly(true);
    copies_box_->installEventFilter(this);
    row("Label1", "Number Of Copies", copies_box_, 840);
    quality_list_ = make_list(printer_codes::quality_entries(), picked_quality_, this);
    quality_list_->setObjectName(QStringLiteral("Combo1"));
    row("Label2", "Print Quality", quality_list_, 1260);
    orientation_list_ = make_list(printer_codes::orientation_entries(), picked_orientation_, this);
    orientation_list_->setObjectName(QStringLiteral("Combo2"));
    row("Label3", "Orientation", orientation_list_, 1680);
    paper_list_ = make_list(printer_codes::paper_entries(), picked_paper_, this);
    paper_list_->setObjectName(QStringLiteral("Combo3"));
    row("Label6", "Paper Size", paper_list_, 2100);

    QPushButton* print =
        controls::button(this, QStringLiteral("Command1"), QStringLiteral("Print Now"),
                         QRect(1920, 2700, 1695, 375));
    print->setDefault(true);
    QPushButton* cancel = controls::button(this, QStringLiteral("Command2"),
                                           QStringLiteral("Cancel"), QRect(3840, 2700, 1695, 375));
    connect(print, &QPushButton::clicked, this, [this] { print_now(); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
}

void print_dialog::show_over(QWidget* owner) {
    static kept_dialog<print_dialog> kept;
    kept.exec(owner);
}

void print_dialog::use_pdf_file_for_tests(const QString& path) {
    test_pdf_path() = path;
}

printer_codes::chosen_codes print_dialog::chosen() const {
    // The order must follow the fields of chosen_codes: all three have the same type, so a swap
    // would still compile.
    return {picked_quality_, picked_orientation_, picked_paper_};
}

void print_dialog::activate() {
    // Looked up anew, since the printers may have changed while the dialog was kept.
    const QPrinterInfo printer = current_printer();
    if (printer.isNull()) {
        name_label_->setText(QStringLiteral("Printer Name: no printer is installed"));
        driver_label_->setText(QStringLiteral("Printer Driver: none"));
        return;
    }
    const QString port =
        printer.location().isEmpty() ? QStringLiteral("unknown") : printer.location();
    name_label_->setText(QStringLiteral("Printer Name: ") + printer.printerName() +
                         QStringLiteral(" at Port ") + port);
    driver_label_->setText(QStringLiteral("Printer Driver: ") + printer.makeAndModel());
}

// The filter runs before the box gets the event, so the read-only state set here decides whether
// this very key edits the text. Releasing a key or leaving the box locks it again.
bool print_dialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == copies_box_) {
        switch (event->type()) {
            case QEvent::KeyPress:
                copies_box_->setReadOnly(!is_copies_key(static_cast<QKeyEvent*>(event)));
                break;
            case QEvent::KeyRelease:
            case QEvent::FocusOut:
                copies_box_->setReadOnly(true);
                break;
            default:
                break;
        }
    }
    return modal_dialog::eventFilter(watched, event);
}

void print_dialog::print_now() {
    // A count of 0 also stands for text that does not begin with a digit.
    if (copies_box_->text().isEmpty() || print_output::copies_in(copies_box_->text()) == 0) {
        message_box::warn(QStringLiteral("Please enter the number of copies you want to print."));
        return;
    }
    const long long copies = print_output::copies_in(copies_box_->text());
    if (copies > most_copies) {
        message_box::warn(
            QStringLiteral("Please enter a number of copies from 1 to %1.").arg(most_copies));
        return;
    }
    // Asked again rather than remembered from activate, as the printer may have gone since.
    const QPrinterInfo info = current_printer();
    if (info.isNull()) {
        if (print_to_pdf()) finish();
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    // copies is between 1 and 9999 by now, so the cast to int loses nothing.
    printer_codes::apply(printer, chosen(), int(copies));
    // The printer's own state is asked as well, since a job can fail without the painter reporting
    // it.
    if (!print_output::print_plain_text(
            printer,
            main_module::pages().page_text_now(main_module::pages().current_page()).bytes()) ||
        printer.printerState() == QPrinter::Error) {
        message_box::warn(QStringLiteral("The page could not be printed on the printer %1.")
                              .arg(info.printerName()),
                          QStringLiteral("Print"));
        return;
    }
    finish();
}

bool print_dialog::print_to_pdf() {
    if (!message_box::ask(QStringLiteral("No printer is installed. Do you want to print the page "
                                         "to a PDF file instead?"),
                          QStringLiteral("Print"))) {
        return false;
    }
    QString path = test_pdf_path();
    if (path.isEmpty()) {
        path = ask_pdf_path(this);
        if (path.isEmpty()) return false;
    }
    // The PDF is built in memory and written only once complete, so a failed layout leaves an
    // existing file at path untouched.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    bool printed = false;
    {
        // The block ends the writer's life before the buffer is read.
        QPdfWriter writer(&pdf);
        writer.setCreator(QStringLiteral("Elvarin HTML Editor"));
        // A QPdfWriter has no copy count, so apply leaves the 1 unused.
        printer_codes::apply(writer, chosen(), 1);
        printed = print_output::print_plain_text(
            writer,
            main_module::pages().page_text_now(main_module::pages().current_page()).bytes());
    }
    // Stands only when the layout failed; otherwise the write's own error replaces it.
    QString reason = QStringLiteral("the page could not be laid out");
    if (printed) {
        busy_pointer busy;
        const auto written = file_io::write_from_scratch(path, pdf.data());
        printed = written.ok;
        reason = written.error;
    }
    if (!printed) {
        message_box::warn(QStringLiteral("The page could not be printed to the file %1: %2.")
                              .arg(QDir::toNativeSeparators(path), reason),
                          QStringLiteral("Print"));
    }
    return printed;
}
