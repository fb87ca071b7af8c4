/*
 * Turns typed values into a MARQUEE start tag and sends it to the editor. On OK the dialog gathers
 * its boxes into a marquee_fields, marquee_text builds a tag_text in the page encoding, and
 * put_into_editor hands that to the tag engine before the dialog finishes. marquee_text reads no
 * dialog state, so it can be called without a window.
 */
#include "tag_dialogs/scrolling_text.h"

#include <QComboBox>
#include <QLineEdit>

#include "kit/dialog_controls.h"
#include "tag_dialogs/color_tags.h"
#include "text/project.h"
#include "text/text_codec.h"

using namespace main_module;

namespace scrolling_text {

tag_text marquee_text(const marquee_fields& fields, const page_format::text_format& format) {
    // With direction left, behaviour scroll, text Hi and the other fields empty, the start tag
    // holds DIRECTION=left and BEHAVIOUR=scroll, followed by Hi.
    const QString start =
        QStringLiteral("<MARQUEE") + piece(QStringLiteral(" BGCOLOR="), fields.background_color) +
        piece(QStringLiteral(" HSPACE="), fields.hspace) +
        piece(QStringLiteral(" VSPACE="), fields.vspace) +
        piece(QStringLiteral(" SCROLLAMOUNT="), fields.speed) +
        piece(QStringLiteral(" SCROLLDELAY="), fields.delay) +
        piece(QStringLiteral(" DIRECTION="), fields.direction) +
        piece(QStringLiteral(" BEHAVIOUR="), fields.behaviour) + QLatin1Char('>') + fields.text;
    return {text_codec::from_qstring(start, format.page_encoding), "</MARQUEE>",
            tag_text::how::wrap};
}

namespace {

class scrolling_text_dialog : public tag_dialog {
  public:
    explicit scrolling_text_dialog(QWidget* parent)
        : tag_dialog(parent, QStringLiteral("scrolling_text"), QStringLiteral("Scrolling Text"),
                     7200, 3600) {
        text_ = add_text_row("Label1", QStringLiteral("Scrolling Text"), "Text1", 180, 2880, 4200);
        add_label("Label2", QStringLiteral("Direction"), 120, 660, 1320);
        direction_ = add_combo("Combo1", {"left", "right"}, 1500, 615, 1800);
        add_label("Label3", QStringLiteral("Behaviour"), 3600, 660, 1320);
        behaviour_ = add_combo("Combo2", {"scroll", "slide", "alternate"}, 4980, 615, 2100);
        color_ =
            add_text_row("Label4", QStringLiteral("Background Color"), "Text2", 1080, 2880, 3120);
        QFrame* swatch = add_swatch("Picture1", 6090, 1080);
        // The button gives pick_into both the text box and the swatch beside it. swatch is a local
        // pointer and is captured by value, while color_ is reached through this.
        controls::name_fetch_button(
            add_button(
                "Command1", QStringLiteral("<<"), 6480, 1080, 600,
                [this, swatch] { color_tags::pick_into(color_, swatch, this); }, 285),
            QStringLiteral("Choose Color"), QStringLiteral("Background Color"));
        hspace_ = add_text_row("Label5", QStringLiteral("Horizontal Space From Surrounding Text"),
                               "Text3", 1530, 2880, 4200);
        vspace_ = add_text_row("Label6", QStringLiteral("Vertical Space From Surrounding Text"),
                               "Text4", 1980, 2880, 4200);
        speed_ =
            add_text_row("Label7", QStringLiteral("Scrolling Speeding"), "Text5", 2430, 1980, 1140);
        // Shares the row at 2430 with the speed box, which ends at 1980 + 1140 = 3120; label_left
        // 3360 starts this label behind it.
        delay_ = add_text_row("Label8", QStringLiteral("Delay Between Scrolls (milliseconds)"),
                              "Text6", 2430, 5940, 1140, 3360);
        add_ok_cancel("Command2", "Command3", 2430, 3030, [this] {
            // The braces fill marquee_fields by position, and its members are all QString, so a
            // changed order would still compile and put values into the wrong attributes.
            put_into_editor(marquee_text(
                {text_->text(), direction_->currentText(), behaviour_->currentText(),
                 color_->text(), hspace_->text(), vspace_->text(), speed_->text(), delay_->text()},
                main_module::current_text_format()));
            finish();
        });
    }

  protected:
    // Sets the focus without clearing anything, because a new dialog is built for every opening.
    void activate() override { text_->setFocus(); }

  private:
    QLineEdit *text_, *color_, *hspace_, *vspace_, *speed_, *delay_;
    QComboBox *direction_, *behaviour_;
};

}  // namespace

void show(QWidget* owner, page_editor& editor) {
    exec_discarded_for<scrolling_text_dialog>(owner, editor);
}

}  // namespace scrolling_text
