#pragma once

// The Hyperlink (hyperlink_tag) and Image (image_tag) dialogs, built afresh at every opening.

#include <QString>

#include "tag_dialogs/tag_dialog.h"
#include "text/page_format.h"

class QWidget;
class page_editor;

namespace link_image_tags {

struct hyperlink_fields {
    QString description{};  // Text1, the link text in front of the selection
    QString url{};          // Text2, the one quoted value
    QString name{};         // Text3
    QString title{};        // Text4
    QString digest{};       // Text5
};
// "<A" + HREF, NAME, TITLE, MD + ">" + description, wrapped around the selection with "</A>".
tag_text hyperlink_text(const hyperlink_fields& fields, const page_format::text_format& format);

struct image_fields {
    QString source{};       // Text1
    QString low_source{};   // Text2
    QString width{};        // Text3
    QString height{};       // Text4
    QString hspace{};       // Text5
    QString vspace{};       // Text6
    QString border{};       // Text7
    QString alternative{};  // Text8
    QString alignment{};    // Combo1
    bool linked = false;    // Check1
    QString target{};       // Text9, used only when linked
};
// The IMG element (pieces SRC, LOWSRC, WIDTH with two blanks before it, HEIGHT, HSPACE,
// VSPACE, BORDER, ALT, ALIGN), enclosed in an A element when linked; replaces the selection.
tag_text image_text(const image_fields& fields, const page_format::text_format& format);

void show_hyperlink(QWidget* owner, page_editor& editor);
void show_image(QWidget* owner, page_editor& editor);

}  // namespace link_image_tags
