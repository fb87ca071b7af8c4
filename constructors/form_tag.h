#pragma once

// form_tag, the Form dialog: wraps the selection in a FORM element.

#include <QByteArray>

#include "text/page_format.h"

class QWidget;
class page_editor;

namespace form_constructor {

// "<FORM" + ACTION (when an address is given) + METHOD + ENCTYPE (always) + ">" + two line
// breaks; post: whether the POST item is the method box's current list selection.
QByteArray form_start_tag(const QByteArray& action, bool post, const QByteArray& enctype,
                          const page_format::text_format& format);

// Shows a fresh Form dialog modally over owner.
void show_form_tag(QWidget* owner, page_editor& editor);

}  // namespace form_constructor
