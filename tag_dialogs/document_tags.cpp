#include "tag_dialogs/document_tags.h"

#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "tag_dialogs/color_tags.h"
#include "tag_dialogs/url_tag.h"
#include "text/project.h"
#include "text/text_codec.h"

using namespace main_module;

namespace document_tags {

// Joins the start tag as one QString and encodes it in a single step. The two line ends are added
// after that, because format.line_end is joined to the encoded bytes and does not pass through
// text_codec.
tag_text body_text(const body_fields& fields, const page_format::text_format& format) {
    const QString start = QStringLiteral("<BODY") +
                          quoted_piece(QStringLiteral(" BACKGROUND="), fields.background_image) +
                          piece(QStringLiteral(" BGCOLOR="), fields.background_color) +
                          piece(QStringLiteral(" TEXT="), fields.text_color) +
                          piece(QStringLiteral(" LINK="), fields.link_color) +
                          piece(QStringLiteral(" VLINK="), fields.visited_color) +
                          piece(QStringLiteral(" ALINK="), fields.clicked_color) + QLatin1Char('>');
    return {
        text_codec::from_qstring(start, format.page_encoding) + format.line_end + format.line_end,
        "</BODY>", tag_text::how::wrap};
}

// The double quotes belong to the literals here, where link_text leaves them to quoted_piece. For
// "a/" the result is <BASE HREF="a/">. The closing part is empty, so wrapping puts nothing behind
// the selection.
tag_text baseurl_text(const QString& url, const page_format::text_format& format) {
    return {text_codec::from_qstring(QStringLiteral("<BASE HREF=\"") + url + QStringLiteral("\">"),
                                     format.page_encoding),
            {},
            tag_text::how::wrap};
}

// Uses insert where baseurl_text uses wrap, so the tag takes the place of the selection instead of
// standing in front of it. The closing part stays empty.
tag_text meta_text(const meta_fields& fields, const page_format::text_format& format) {
    return {text_codec::from_qstring(
                QStringLiteral("<META") + piece(QStringLiteral(" URL="), fields.url) +
                    piece(QStringLiteral(" CONTENT="), fields.content) +
                    piece(QStringLiteral(" HTTP-EQUIV="), fields.http_equiv) + QLatin1Char('>'),
                format.page_encoding),
            {},
            tag_text::how::insert};
}

// Has the same signature as baseurl_text, which lets either one be stored in address_form::text.
tag_text link_text(const QString& url, const page_format::text_format& format) {
    return {
        text_codec::from_qstring(QStringLiteral("<LINK") +
                                     quoted_piece(QStringLiteral(" HREF="), url) + QLatin1Char('>'),
                                 format.page_encoding),
        {},
        tag_text::how::insert};
}

namespace {

constexpr int field_left = 2280;

class body_tag : public tag_dialog {
  public:
    explicit body_tag(QWidget* parent)
        : tag_dialog(parent, QStringLiteral("body_tag"), QStringLiteral("Document Body"), 6600,
                     3540) {
        const char* labels[] = {"Background Image",     "Background Color",   "Text Color",
                                "Unvisited Link Color", "Visited Link Color", "Clicked Link Color"};
        for (int row = 0; row < 6; ++row) {
            const int top = 180 + row * 450;
            const QString n = QString::number(row + 1);
            fields_[row] =
                add_text_row(qPrintable(QStringLiteral("Label") + n), QLatin1String(labels[row]),
                             qPrintable(QStringLiteral("Text") + n), top, field_left, 3000);
            const QByteArray button = "Command" + QByteArray::number(row + 3);
            const QString label = QLatin1String(labels[row]);
            if (row == 0) {
                controls::name_fetch_button(
                    add_button(
                        button.constData(), QStringLiteral("<<"), 5760, top, 600,
                        [this] {
                            url_tag::fetch_into(fields_[0], this, url_tag::caller::copy_always);
                        },
                        285),
                    QStringLiteral("Choose URL"), label);
                continue;
            }
            QFrame* swatch =
                add_swatch(qPrintable(QStringLiteral("Picture") + QString::number(row)), 5370, top);
            QLineEdit* field = fields_[row];
            controls::name_fetch_button(
                add_button(
                    button.constData(), QStringLiteral("<<"), 5760, top, 600,
                    [this, field, swatch] { color_tags::pick_into(field, swatch, this); }, 285),
                QStringLiteral("Choose Color"), label);
        }
        set_escape_button(add_ok_cancel("Command1", "Command2", 2070, 2970, [this] { ok(); }));
    }

  protected:
    void activate() override { fields_[0]->setFocus(); }

  private:
    void ok() {
        put_into_editor(body_text({fields_[0]->text(), fields_[1]->text(), fields_[2]->text(),
                                   fields_[3]->text(), fields_[4]->text(), fields_[5]->text()},
                                  main_module::current_text_format()));
        // On to the empty line (or one step back into the wrapped selection).
        tag_engine::send_left_keys(editor(), 1);
        finish();
    }

    std::array<QLineEdit*, 6> fields_{};
};

// Base URL and Link: one address with its "<<" button; they differ in names, captions and how
// they take the URL builder's answer.
struct address_form {
    const char* name;
    const char* caption;
    const char* label;
    // The three button names are stored per form because the numbering differs: "<<" is Command3
    // in Base URL but Command1 in Link.
    const char* fetch_button;
    const char* ok_button;
    const char* cancel_button;
    url_tag::caller caller;
    // Called on OK with the content of the box; baseurl_text or link_text.
    tag_text (*text)(const QString& url, const page_format::text_format& format);
    bool kept;  // keeps its address between showings, so Escape is its Cancel
};

const address_form baseurl_form{"baseurl_tag",
                                "Base URL",
                                "Base URL",
                                "Command3",
                                "Command1",
                                "Command2",
                                url_tag::caller::cancel_aware,
                                baseurl_text,
                                true};
const address_form link_form{"link_tag",
                             "Link",
                             "Link With",
                             "Command1",
                             "Command2",
                             "Command3",
                             url_tag::caller::copy_always,
                             link_text,
                             false};

class address_dialog : public tag_dialog {
  public:
    address_dialog(QWidget* parent, const address_form& form)
        : tag_dialog(parent, QString::fromLatin1(form.name), QString::fromLatin1(form.caption),
                     5400, 1380) {
        url_ = add_text_row("Label1", QString::fromLatin1(form.label), "Text1", 180, 1260, 3300);
        controls::name_fetch_button(
            add_button(
                form.fetch_button, QStringLiteral("<<"), 4680, 180, 600,
                [this, caller = form.caller] { url_tag::fetch_into(url_, this, caller); }, 285),
            QStringLiteral("Choose URL"), QString::fromLatin1(form.label));
        QPushButton* cancel =
            add_ok_cancel(form.ok_button, form.cancel_button, 1590, 810, [this, text = form.text] {
                put_into_editor(text(url_->text(), main_module::current_text_format()));
                finish();
            });
        if (form.kept) set_escape_button(cancel);
    }

  protected:
    void activate() override { url_->setFocus(); }

  private:
    QLineEdit* url_;
};

class meta_tag : public tag_dialog {
  public:
    explicit meta_tag(QWidget* parent)
        : tag_dialog(parent, QStringLiteral("meta_tag"), QStringLiteral("Meta"), 5400, 2280) {
        url_ = add_text_row("Label1", QStringLiteral("URL"), "Text1", 180, 1380, 3180);
        controls::name_fetch_button(
            add_button(
                "Command3", QStringLiteral("<<"), 4680, 180, 600,
                [this] { url_tag::fetch_into(url_, this, url_tag::caller::cancel_aware); }, 285),
            QStringLiteral("Choose URL"), QStringLiteral("URL"));
        content_ = add_text_row("Label2", QStringLiteral("Content"), "Text2", 630, 1380, 3900);
        http_equiv_ =
            add_text_row("Label3", QStringLiteral("HTTP-EQUIV"), "Text3", 1080, 1380, 3900);
        add_ok_cancel("Command1", "Command2", 1590, 1710, [this] {
            put_into_editor(meta_text({url_->text(), content_->text(), http_equiv_->text()},
                                      main_module::current_text_format()));
            finish();
        });
    }

  protected:
    void activate() override { url_->setFocus(); }

  private:
    QLineEdit* url_;
    QLineEdit* content_;
    QLineEdit* http_equiv_;
};

}  // namespace

void show_body(QWidget* owner, page_editor& editor) {
    static kept_dialog<body_tag> kept;
    kept.get(owner).set_editor(editor);
    kept.exec(owner);
}

void show_baseurl(QWidget* owner, page_editor& editor) {
    static kept_dialog<address_dialog> kept(
        [](QWidget* parent) { return new address_dialog(parent, baseurl_form); });
    kept.get(owner).set_editor(editor);
    kept.exec(owner);
}

void show_meta(QWidget* owner, page_editor& editor) {
    exec_discarded_for<meta_tag>(owner, editor);
}

void show_link(QWidget* owner, page_editor& editor) {
    exec_discarded_for<address_dialog>(owner, editor, link_form);
}

}  // namespace document_tags
