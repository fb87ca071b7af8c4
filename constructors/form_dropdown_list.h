#pragma once

// form_dropdown_list, the selection menu dialog of the Form Constructor.

#include <QByteArray>
#include <QList>
#include <optional>

#include "text/page_format.h"

class QWidget;
class page_editor;

namespace form_constructor {

// option_values holds positions 0 to 100.
inline constexpr int max_options = 101;

struct option_item {
    QByteArray description, value;
};

struct select_fields {
    QByteArray name, visible_rows;
    bool multiple = false;
    QList<option_item> items;
    std::optional<int> default_option;
    bool item_highlighted = false;  // whether any item of the list is highlighted at OK
};

// "<SELECT" + NAME + SIZE + MULTIPLE + ">" + one OPTION line per item + "</SELECT>". The item at
// default_option is written SELECTED only while some item is highlighted.
QByteArray build_select(const select_fields& fields, const page_format::text_format& format);

// Shows a fresh dialog modally over owner.
void show_dropdown_list(QWidget* owner, page_editor& editor);

}  // namespace form_constructor
