#pragma once

// The Scrolling Text dialog (scrolling_text): a MARQUEE element, built afresh at every opening.

#include <QString>

#include "tag_dialogs/tag_dialog.h"
#include "text/page_format.h"

class QWidget;
class page_editor;

namespace scrolling_text {

struct marquee_fields {
    QString text{};              // Text1, placed right after the start tag
    QString direction{};         // Combo1
    QString behaviour{};         // Combo2
    QString background_color{};  // Text2
    QString hspace{};            // Text3
    QString vspace{};            // Text4
    QString speed{};             // Text5
    QString delay{};             // Text6
};
// "<MARQUEE" + BGCOLOR, HSPACE, VSPACE, SCROLLAMOUNT, SCROLLDELAY, DIRECTION, BEHAVIOUR + ">"
// + the text, wrapped around the selection with "</MARQUEE>". The attribute is written
// BEHAVIOUR, and direction and behaviour come last although they stand near the top.
tag_text marquee_text(const marquee_fields& fields, const page_format::text_format& format);

void show(QWidget* owner, page_editor& editor);

}  // namespace scrolling_text
