#include "tag_dialogs/link_image_tags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kit/dialog_controls.h"
#include "tag_dialogs/url_tag.h"
#include "text/project.h"
#include "text/text_codec.h"

using namespace main_module;

namespace link_image_tags {

// The description is part of the opening text, directly behind ">", and no blank is added after
// it. With the description "Home" and the selection "page" the link therefore reads "Homepage".
// Tag and description are encoded together in the page encoding.
tag_text hyperlink_text(const hyperlink_fields& fields, const page_format::text_format& format) {
    const QString start =
        QStringLiteral("<A") + quoted_piece(QStringLiteral(" HREF="), fields.url) +
        piece(QStringLiteral(" NAME="), fields.name) +
        piece(QStringLiteral(" TITLE="), fields.title) +
        piece(QStringLiteral(" MD="), fields.digest) + QLatin1Char('>') + fields.description;
    return {text_codec::from_qstring(start, format.page_encoding), "</A>", tag_text::how::wrap};
}

// The same flag guards both halves of the enclosing link, so they appear together or not at all.
// With linked set and the target "t" the text begins <A HREF="t"><IMG and ends ></A>. When linked
// is false the target is ignored, whatever it holds. The closing </A> goes into the text itself,
// as the closing part of the tag_text stays empty.
tag_text image_text(const image_fields& fields, const page_format::text_format& format) {
    QString text;
    if (fields.linked) text = QStringLiteral("<A HREF=\"") + fields.target + QStringLiteral("\">");
    // Must append, not assign, or the opening A element written just before would be lost.
    text += QStringLiteral("<IMG") + quoted_piece(QStringLiteral(" SRC="), fields.source) +
            quoted_piece(QStringLiteral(" LOWSRC="), fields.low_source) +
            piece(QStringLiteral("  WIDTH="), fields.width) +
            piece(QStringLiteral(" HEIGHT="), fields.height) +
            piece(QStringLiteral(" HSPACE="), fields.hspace) +
            piece(QStringLiteral(" VSPACE="), fields.vspace) +
            piece(QStringLiteral(" BORDER="), fields.border) +
            quoted_piece(QStringLiteral(" ALT="), fields.alternative) +
            piece(QStringLiteral(" ALIGN="), fields.alignment) + QLatin1Char('>');
    if (fields.linked) text += QStringLiteral("</A>");
    return {text_codec::from_qstring(text, format.page_encoding), {}, tag_text::how::insert};
}

namespace {

class hyperlink_tag : public tag_dialog {
  public:
    explicit hyperlink_tag(QWidget* parent)
        : tag_dialog(parent, QStringLiteral("hyperlink_tag"), QStringLiteral("Hyperlink"), 6000,
                     2940) {
        const char* labels[] = {"Description", "URL", "Name", "Title", "Message Digest"};
        for (int row = 0; row < 5; ++row) {
            const QString n = QString::number(row + 1);
            fields_[row] =
                add_text_row(qPrintable(QStringLiteral("Label") + n), QLatin1String(labels[row]),
                             qPrintable(QStringLiteral("Text") + n), 180 + row * 450, 1680,
                             row == 1 ? 3480 : 4200);
        }
        controls::name_fetch_button(
            add_button(
                "Command1", QStringLiteral("<<"), 5280, 630, 600,
                [this] { url_tag::fetch_into(fields_[1], this, url_tag::caller::cancel_aware); },
                285),
            QStringLiteral("Choose URL"), QStringLiteral("URL"));
        add_ok_cancel("Command2", "Command3", 1890, 2400, [this] {
            put_into_editor(
                hyperlink_text({fields_[0]->text(), fields_[1]->text(), fields_[2]->text(),
                                fields_[3]->text(), fields_[4]->text()},
                               main_module::current_text_format()));
            finish();
        });
    }

  protected:
    void activate() override { fields_[0]->setFocus(); }

  private:
    std::array<QLineEdit*, 5> fields_{};
};

// Columns of the Image dialog. A half box on the left ends at 1980 + 1440 = 3420, short of the
// right labels at 3600; a whole box ends at 1980 + 4380 = 6360, short of the "<<" buttons at 6480.
constexpr int left_box = 1980;
constexpr int right_label = 3600;
constexpr int right_box = 5040;
constexpr int half_box = 1440;
constexpr int whole_box = 4380;

class image_tag : public tag_dialog {
  public:
    explicit image_tag(QWidget* parent)
        : tag_dialog(parent, QStringLiteral("image_tag"), QStringLiteral("Image"), 7200, 4440) {
        source_ =
            add_text_row("Label1", QStringLiteral("Source"), "Text1", 180, left_box, whole_box);
        low_source_ =
            add_text_row("Label2", QStringLiteral("Low Source"), "Text2", 630, left_box, whole_box);
        width_ = add_text_row("Label3", QStringLiteral("Width"), "Text3", 1080, left_box, half_box);
        height_ = add_text_row("Label4", QStringLiteral("Height"), "Text4", 1080, right_box,
                               half_box, right_label);
        hspace_ =
            add_text_row("Label5", QStringLiteral("HSPACE"), "Text5", 1530, left_box, half_box);
        vspace_ = add_text_row("Label6", QStringLiteral("VSPACE"), "Text6", 1530, right_box,
                               half_box, right_label);
        border_ =
            add_text_row("Label7", QStringLiteral("Boder Size"), "Text7", 1980, left_box, half_box);
        add_label("Label8", QStringLiteral("Alignment"), right_label, 2010, 1380);
        alignment_ = add_combo("Combo1",
                               {"top", "middle", "bottom", "left", "right", "texttop", "absmiddle",
                                "absbottom", "baseline"},
                               right_box, 1965, half_box);
        alternative_ = add_text_row("Label9", QStringLiteral("Alternative Text"), "Text8", 2430,
                                    left_box, whole_box);
        linked_ = add_check("Check1", QStringLiteral("Linked To A Target"), 120, 2880, 3000);
        target_ = add_text_row("Label10", QStringLiteral("Target URL"), "Text9", 3330, left_box,
                               whole_box);
        controls::name_fetch_button(
            add_button(
                "Command3", QStringLiteral("<<"), 6480, 180, 600,
                [this] { url_tag::fetch_into(source_, this, url_tag::caller::cancel_aware); }, 285),
            QStringLiteral("Choose URL"), QStringLiteral("Source"));
        controls::name_fetch_button(
            add_button(
                "Command4", QStringLiteral("<<"), 6480, 630, 600,
                [this] { url_tag::fetch_into(low_source_, this, url_tag::caller::cancel_aware); },
                285),
            QStringLiteral("Choose URL"), QStringLiteral("Low Source"));
        QPushButton* target_button = add_button(
            "Command5", QStringLiteral("<<"), 6480, 3330, 600,
            [this] { url_tag::fetch_into(target_, this, url_tag::caller::cancel_aware); }, 285);
        controls::name_fetch_button(target_button, QStringLiteral("Choose URL"),
                                    QStringLiteral("Target URL"));
        target_controls_ = {findChild<QLabel*>(QStringLiteral("Label10")), target_, target_button};
        for (QWidget* control : target_controls_) control->setEnabled(false);
        connect(linked_, &QCheckBox::toggled, this, [this](bool on) {
            for (QWidget* control : target_controls_) control->setEnabled(on);
        });
        QPushButton* cancel = add_ok_cancel("Command1", "Command2", 2430, 3870, [this] { ok(); });
        // Row by row, each "<<" after its box.
        set_tab_order({source_, findChild<QPushButton*>(QStringLiteral("Command3")), low_source_,
                       findChild<QPushButton*>(QStringLiteral("Command4")), width_, height_,
                       hspace_, vspace_, border_, alignment_, alternative_, linked_, target_,
                       target_button, findChild<QPushButton*>(QStringLiteral("Command1")), cancel});
    }

  protected:
    void activate() override { source_->setFocus(); }

  private:
    // The list follows image_fields, not the screen: the alternative text comes before the
    // alignment, although the dialog shows them the other way round.
    void ok() {
        put_into_editor(
            image_text({source_->text(), low_source_->text(), width_->text(), height_->text(),
                        hspace_->text(), vspace_->text(), border_->text(), alternative_->text(),
                        alignment_->currentText(), linked_->isChecked(), target_->text()},
                       main_module::current_text_format()));
        finish();
    }

    QLineEdit *source_, *low_source_, *width_, *height_, *hspace_, *vspace_, *border_,
        *alternative_, *target_;
    QComboBox* alignment_;
    QCheckBox* linked_;
    // Label, box and "<<" button of the target row, enabled and disabled together.
    std::array<QWidget*, 3> target_controls_{};
};

}  // namespace

void show_hyperlink(QWidget* owner, page_editor& editor) {
    exec_discarded_for<hyperlink_tag>(owner, editor);
}

void show_image(QWidget* owner, page_editor& editor) {
    exec_discarded_for<image_tag>(owner, editor);
}

}  // namespace link_image_tags
