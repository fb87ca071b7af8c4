#pragma once

// The Document menu's dialogs: Document Body (body_tag) and Base URL (baseurl_tag), kept
// between showings; Meta (meta_tag) and Link (link_tag), built afresh every time.

#include <QString>

#include "tag_dialogs/tag_dialog.h"
#include "text/page_format.h"

class QWidget;
class page_editor;

namespace document_tags {

struct body_fields {
    QString background_image{};  // Text1, the one quoted value
    QString background_color{};  // Text2
    QString text_color{};        // Text3
    QString link_color{};        // Text4
    QString visited_color{};     // Text5
    QString clicked_color{};     // Text6
};
// "<BODY" + BACKGROUND, BGCOLOR, TEXT, LINK, VLINK, ALINK + ">" and two line breaks, wrapped
// around the selection with "</BODY>".
tag_text body_text(const body_fields& fields, const page_format::text_format& format);

// "<BASE HREF=" and the URL in double quotes (also when it is empty), before the selection.
tag_text baseurl_text(const QString& url, const page_format::text_format& format);

struct meta_fields {
    QString url{};         // Text1
    QString content{};     // Text2
    QString http_equiv{};  // Text3
};
tag_text meta_text(const meta_fields& fields, const page_format::text_format& format);

tag_text link_text(const QString& url, const page_format::text_format& format);

void show_body(QWidget* owner, page_editor& editor);
void show_baseurl(QWidget* owner, page_editor& editor);
void show_meta(QWidget* owner, page_editor& editor);
void show_link(QWidget* owner, page_editor& editor);

}  // namespace document_tags
