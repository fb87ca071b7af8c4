#pragma once

// print_dialog: names the current printer, takes the copies, quality, orientation and paper
// size, and prints the editor's text as plain text. Kept between showings, so picks and the
// copies stay; with no printer installed it offers to print to a PDF file instead.

#include <QByteArray>
#include <QString>
#include <optional>

#include "files/printer_codes.h"
#include "kit/dialog_support.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;

class print_dialog : public modal_dialog {
    Q_OBJECT

  public:
    explicit print_dialog(QWidget* parent);

    // Shows the kept dialog modally over owner.
    static void show_over(QWidget* owner);

    // Tests: act as if no printer were installed and take path as the PDF file chosen,
    // without a file dialog. An empty path goes back to the system's printers.
    static void use_pdf_file_for_tests(const QString& path);

    // The codes of the lists' picked entries.
    printer_codes::chosen_codes chosen() const;

  protected:
    void activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void print_now();
    // Prints to the PDF file the user names (one copy); false when the user declined or the
    // job failed.
    bool print_to_pdf();

    QLabel* name_label_;
    QLabel* driver_label_;
    QLineEdit* copies_box_;
    QComboBox* quality_list_;
    QComboBox* orientation_list_;
    QComboBox* paper_list_;
    std::optional<int> picked_quality_;
    std::optional<int> picked_orientation_;
    std::optional<int> picked_paper_;
};

namespace print_output {

// The text, followed by a line end, on as many pages as it needs, each line of it on a line of
// its own (CR LF, LF and a lone CR all end a line), in the device's default font; no header,
// footer or margin of its own. False when the device refused a page or the job.
bool print_plain_text(QPagedPaintDevice& device, const QByteArray& text);

// The whole number at the start of the copies text; 0 when it does not start with one.
long long copies_in(const QString& text);

}  // namespace print_output
