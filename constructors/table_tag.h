#pragma once

// table_tag, the table constructor: a whole empty table from a number of rows and columns and
// the table's attributes.

#include <QByteArray>

#include "text/page_format.h"

class QWidget;
class page_editor;

namespace table_constructor {

// The dialog's fields as typed (8-bit page text).
struct table_fields {
    QByteArray rows, columns;
    QByteArray cell_padding, cell_spacing, border;
    QByteArray width, alignment, units, rules, frames;
    QByteArray cell_alignment;
    bool no_wrap = false;  // Check1, "Text does not flow around table"
    bool no_flow = false;  // Check2, "Data does not word wrap inside  a cell"
};

// The largest table generated, in cells (a row without cells counts as one).
inline constexpr double max_cells = 10000;

enum class table_problem { none, incomplete, too_large };

struct table_text {
    table_problem problem = table_problem::none;
    QByteArray text;  // the table when problem is none
};

// The table text, or why there is none. Rows and columns must be numbers (blanks around them
// allowed); their floored values give the row and cell counts, while COLS= copies the columns
// text as typed.
table_text build_table(const table_fields& fields, const page_format::text_format& format);

// Shows the kept dialog modally over owner.
void show(QWidget* owner, page_editor& editor);

}  // namespace table_constructor
