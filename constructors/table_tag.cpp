/*
 * Turns the typed table fields into the text of an empty table and runs the modal dialog that
 * collects them. On OK, insert_table() copies the widgets into a table_fields and passes it to
 * build_table(), which returns either the text or the problem that prevents it. A problem leads to
 * a warning and leaves the dialog open; a table goes to the editor and closes it. One dialog
 * object serves each showing, so show() has to hand it the editor before running it.
 */
#include "constructors/table_tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace table_constructor {
namespace {

// An empty value drops the attribute together with its prefix, so a field left blank leaves no
// trace in the tag. A value is appended as it stands, without quotes: " BORDER=" and "2" give "
// BORDER=2".
QByteArray piece(const char* prefix, const QByteArray& value) {
    return value.isEmpty() ? QByteArray() : prefix + value;
}

// A count as typed: a number, blanks around it allowed, floored toward minus infinity.
bool read_count(const QByteArray& text, double* count) {
    // Fractions and exponents are read too: "2.7" counts as 2, "1e2" as 100 and "-0.5" as -1. On
    // failure count is left untouched.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // An infinity or NaN has no count, and neither could be converted to the qsizetype that
    // build_table() needs later.
    if (!ok || !std::isfinite(value)) return false;
    *count = std::floor(value);
    return true;
}

}  // namespace

// The counts are checked before any text is built, first for being there and readable, then for
// size, so a caller gets one problem and an empty text, or no problem and the whole table.
table_text build_table(const table_fields& fields, const page_format::text_format& format) {
    const QByteArray& line_end = format.line_end;
    // Only an empty text or exactly "0" is missing. A text such as "0.5" passes here and floors to
    // zero later, which gives a table without rows or rows without cells.
    const auto is_missing = [](const QByteArray& text) { return text.isEmpty() || text == "0"; };
    double rows = 0;
    double columns = 0;
    // The chain stops at the first failure, so past this point both counts have been read and are
    // finite.
    if (is_missing(fields.rows) || is_missing(fields.columns) || !read_count(fields.rows, &rows) ||
        !read_count(fields.columns, &columns)) {
        return {table_problem::incomplete, {}};
    }
    // Negative counts become zero: "-3" rows give just the start and end tags.
    const double row_lines = std::max(rows, 0.0);
    const double cells = std::max(columns, 0.0);
    // The product is compared as a double, before any cast, so a count like 1e300 is refused here
    // instead of overflowing. 100 rows of 100 columns make exactly 10000 and pass; 10001 rows
    // without cells do not.
    if (row_lines * std::max(cells, 1.0) > max_cells) return {table_problem::too_large, {}};

    // Without rows the cell count is never used, however large.
    QByteArray row_text;
    if (row_lines >= 1) {
        // With at least one row, the limit above keeps cells and row_lines at or below max_cells,
        // so both casts to qsizetype are in range. The row is built once and then repeated, line
        // end included.
        const QByteArray row = "<TR" + piece(" ALIGN=", fields.cell_alignment) + ">" +
                               QByteArray("<TD></TD>").repeated(qsizetype(cells)) + "</TR>" +
                               line_end;
        row_text = row.repeated(qsizetype(row_lines));
    }
    // With no rows row_text is empty and the end tag follows on the line after the start tag.
    // Nothing is added behind the end tag.
    return {table_problem::none,
            "<TABLE" + piece(" COLS=", fields.columns) +
                piece(" CELLPADDING=", fields.cell_padding) +
                piece(" CELLSPACING=", fields.cell_spacing) + piece(" BORDER=", fields.border) +
                piece(" WIDTH=", fields.width) + piece(" ALIGN=", fields.alignment) +
                piece(" UNITS=", fields.units) + piece(" RULES=", fields.rules) +
                piece(" FRAMES=", fields.frames) + (fields.no_wrap ? " NOWRAP" : "") +
                (fields.no_flow ? " NOFLOW" : "") + ">" + line_end + row_text + "</TABLE>"};
}

namespace {

// The widgets themselves hold the values between showings; there is no separate copy of the last
// entries.
class table_tag : public modal_dialog, public tag_target {
  public:
    explicit table_tag(QWidget* parent)
        : modal_dialog(parent, QStringLiteral("table_tag"), QStringLiteral("Table Constructor"),
                       8280, 4710) {
        // Two columns of labelled fields, row by row.
        const auto left_field = [this](int row, const char* caption) {
            // Rows are 480 units apart, so row 3 starts at 150 + 3 * 480 = 1590. The left column
            // takes the odd label numbers and the right one the even: row 2 has Label5 and Label6.
            const QRect field(2160, 150 + row * 480, 1815, 315);
            controls::row_label(this, QStringLiteral("Label%1").arg(2 * row + 1),
                                QString::fromLatin1(caption), 120, 2040, field);
            return field;
        };
        const auto right_field = [this](int row, const char* caption) {
            const QRect field(6240, 150 + row * 480, 1935, 315);
            controls::row_label(this, QStringLiteral("Label%1").arg(2 * row + 2),
                                QString::fromLatin1(caption), 4140, 2040, field);
            return field;
        };
        // The field's rectangle is an argument, so left_field() or right_field() runs first and
        // the label is made before the box it belongs to.
        rows_ = controls::text_box(this, QStringLiteral("Text1"), left_field(0, "Number Of Rows"));
        columns_ =
            controls::text_box(this, QStringLiteral("Text2"), right_field(0, "Number Of Columns"));
        padding_ =
            controls::text_box(this, QStringLiteral("Text3"), left_field(1, "Common Cell Padding"));
        spacing_ = controls::text_box(this, QStringLiteral("Text4"),
                                      right_field(1, "Common Cell Spacing"));
        width_ =
            controls::combo(this, QStringLiteral("Combo1"),
                            {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"},
                            left_field(2, "Table Width"));
        border_ =
            controls::text_box(this, QStringLiteral("Text5"), right_field(2, "Border Thickness"));
        alignment_ =
            controls::combo(this, QStringLiteral("Combo2"),
                            {"left", "right", "center", "justify", "bleedleft", "bleedright"},
                            left_field(3, "Table Alignment"));
        units_ = controls::combo(this, QStringLiteral("Combo3"), {"pixels", "en", "relative"},
                                 right_field(3, "Units"));
        // This alignment goes on each row's start tag, while Combo2 sets the one on the table
        // itself.
        cell_alignment_ = controls::combo(this, QStringLiteral("Combo6"),
                                          {"left", "right", "center", "justify", "char"},
                                          left_field(4, "Alignment In Cell"));
        rules_ = controls::combo(this, QStringLiteral("Combo4"),
                                 {"none", "basic", "all", "rows", "cols"}, right_field(4, "Rules"));
        // The top of 2550 is that of row 5 (150 + 5 * 480), so the check box fills the left half
        // of the row whose right half holds the frames. The other check box, at 3030, stands where
        // row 6 would.
        no_flow_ = controls::check_box(this, QStringLiteral("Check2"),
                                       QStringLiteral("Data does not word wrap inside  a cell"),
                                       QRect(120, 2550, 3900, 285));
        frames_ = controls::combo(
            this, QStringLiteral("Combo5"),
            {"above", "below", "box", "border", "lhs", "rhs", "hsides", "vsides", "void"},
            right_field(5, "Frames"));
        no_wrap_ = controls::check_box(this, QStringLiteral("Check1"),
                                       QStringLiteral("Text does not flow around table"),
                                       QRect(120, 3030, 3900, 285));
        QPushButton* ok = controls::button(this, QStringLiteral("Command1"), QStringLiteral("OK"),
                                           QRect(2520, 3780, 1335, 435));
        QPushButton* cancel =
            controls::button(this, QStringLiteral("Command2"), QStringLiteral("Cancel"),
                             QRect(4320, 3780, 1335, 435));
        // Enter in a field then acts as OK and inserts the table.
        ok->setDefault(true);
        set_escape_button(cancel);  // the fields that carry over are kept
        connect(ok, &QPushButton::clicked, this, [this] { insert_table(); });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    }

  protected:
    // A message box closing over the dialog does not run it, so the fields survive that.
    void activate() override {
        // The cell alignment and the two check boxes are not in these lists, so they carry over to
        // the next table made with the same dialog object.
        for (QLineEdit* box : {rows_, columns_, padding_, spacing_, border_}) box->clear();
        for (QComboBox* box : {width_, alignment_, units_, rules_, frames_}) {
            controls::clear_text(box);
        }
        rows_->setFocus();
    }

  private:
    void insert_table() {
        // The bytes are made in the current page's encoding, since build_table() copies them
        // unchanged into text meant for that page.
        const auto typed = [](const QLineEdit* box) {
            return text_codec::from_qstring(box->text(),
                                            main_module::pages().current().page_encoding);
        };
        const auto shown = [](const QComboBox* box) {
            return text_codec::from_qstring(box->currentText(),
                                            main_module::pages().current().page_encoding);
        };
        table_fields fields;
        fields.rows = typed(rows_);
        fields.columns = typed(columns_);
        fields.cell_padding = typed(padding_);
        fields.cell_spacing = typed(spacing_);
        fields.border = typed(border_);
        fields.width = shown(width_);
        fields.alignment = shown(alignment_);
        fields.units = shown(units_);
        fields.rules = shown(rules_);
        fields.frames = shown(frames_);
        fields.cell_alignment = shown(cell_alignment_);
        fields.no_wrap = no_wrap_->isChecked();
        fields.no_flow = no_flow_->isChecked();

        table_text table = build_table(fields, main_module::current_text_format());
        // Both warnings return without calling finish(), so the user can correct the entries in
        // place.
        switch (table.problem) {
            case table_problem::incomplete:
                message_box::warn(QStringLiteral("You need to enter values for the table rows and "
                                                 "table columns."),
                                  QStringLiteral("Incomplete Entry"));
                return;
            case table_problem::too_large:
                message_box::warn(QStringLiteral("The table is too large: at most %1 cells (rows "
                                                 "times columns) can be generated.")
                                      .arg(max_cells),
                                  QStringLiteral("Table Too Large"));
                return;
            case table_problem::none:
                break;
        }
        // The whole table goes in as the first text of the pair. The second stays empty because
        // the end tag is already part of the first.
        wrap_tag_pair(editor(), table.text, {});
        finish();
    }

    QLineEdit *rows_, *columns_, *padding_, *spacing_, *border_;
    QComboBox *width_, *alignment_, *units_, *rules_, *frames_, *cell_alignment_;
    QCheckBox *no_wrap_, *no_flow_;
};

// Shared by all calls of show(), which is what lets entries carry over from one table to the next.
kept_dialog<table_tag> dialog;

}  // namespace

// The editor is set before exec(), because OK writes to editor() while the dialog runs, and the
// previous showing may have been for another page.
void show(QWidget* owner, page_editor& editor) {
    dialog.get(owner).set_editor(editor);
    dialog.exec(owner);
}

}  // namespace table_constructor
