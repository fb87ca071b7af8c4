#pragma once

// list_tag, the list constructor: an OL or UL block built item by item.

#include <QByteArray>
#include <QList>

#include "text/page_format.h"

class QWidget;
class page_editor;

namespace list_constructor {

struct list_fields {
    bool ordered = true;        // list_kind
    QByteArray numbering_type;  // "A", "a", "I" or "i"; empty while unset
    QByteArray bullet_type = "circle";
    QByteArray align, clear, digest;
    bool compact = false;
    bool wrap = false;
    QList<QByteArray> items;
};

// start tag + line end + one "<LI>" line per item + end tag.
QByteArray build_list(const list_fields& fields, const page_format::text_format& format);

// The numbering type outlives the dialog's window: only the numbering option buttons set it,
// so it stays unset until one is clicked, and a window rebuilt after its close box keeps it.
// Empty means unset.
inline QByteArray numbering_type;

// Shows the kept dialog modally over owner.
void show(QWidget* owner, page_editor& editor);

}  // namespace list_constructor
