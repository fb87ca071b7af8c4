#pragma once

// The nine dialogs that each insert one attribute (a prefix and a typed value) at the caret,
// and the Font Size dialog. All are kept between showings; each showing empties the value box.

#include <QString>

#include "tag_dialogs/tag_dialog.h"
#include "text/page_format.h"

class QWidget;
class page_editor;

namespace single_value_tags {

struct dialog_texts {
    const char* command;  // the menu entry that opens it
    const char* name;     // the window's name
    const char* caption;
    const char* label;
    // Border Size, Cell Padding and Cell Spacing have no leading blank: the user types it.
    const char* prefix;
};

inline constexpr dialog_texts dialogs[] = {
    {"tablecolumns", "tablecols_tag", "Table Columns", "Number Of Columns", " COLS="},
    {"bordersize", "bordersize_tag", "Border Size", "Border Size", "BORDER="},
    {"twidth", "tablewidth_tag", "Table Width", "Table Width", " WIDTH="},
    {"cellpadding", "cellpadding_tag", "Cell Padding", "Cell Padding", "CELLPADDING="},
    {"cellspacing", "cellspacing_tag", "Cell Spacing", "Cell Spacing", "CELLSPACING="},
    {"hspace", "hspace_tag", "HSPACE", "Horizontal Spacing From Surrounding Text", " HSPACE="},
    {"vspace", "vspace_tag", "VSPACE", "Vertical Space From Surrounding Text", " VSPACE="},
    {"rowspan", "rowspan_tag", "Row Span", "Row Span", " ROWSPAN="},
    {"colspan", "colspan_tag", "Column Span", "Column Span", " COLSPAN="},
};

// The attribute text: prefix and value as typed (the prefix alone when the value is empty).
tag_text single_value_text(const dialog_texts& dialog, const QString& value,
                           const page_format::text_format& format);
// The Font Size dialog's text: BASEFONT inserted, or FONT wrapped around the selection.
tag_text fontsize_text(const QString& value, bool base_font,
                       const page_format::text_format& format);

// Shows dialogs[index] modally over owner.
void show(int index, QWidget* owner, page_editor& editor);
void show_fontsize(QWidget* owner, page_editor& editor);

}  // namespace single_value_tags
