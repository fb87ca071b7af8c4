#include "constructors/form_tag.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "tag_dialogs/url_tag.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace form_constructor {

// An empty action leaves ACTION out altogether, while METHOD and ENCTYPE are written either way,
// so GET with no address and the default encoding gives METHOD=GET
// ENCTYPE="application/x-www-form-urlencoded". The second line end matters to insert_form, whose
// extra caret step crosses it and stops on the line between.
QByteArray form_start_tag(const QByteArray& action, bool post, const QByteArray& enctype,
                          const page_format::text_format& format) {
    const QByteArray& line_end = format.line_end;
    return "<FORM" + (action.isEmpty() ? QByteArray() : " ACTION=\"" + action + "\"") +
           (post ? " METHOD=POST" : " METHOD=GET") + " ENCTYPE=\"" + enctype + "\">" + line_end +
           line_end;
}

namespace {

class form_tag : public modal_dialog, public tag_target {
  public:
    explicit form_tag(QWidget* parent)
        : modal_dialog(parent, QStringLiteral("form_tag"), QStringLiteral("Form"), 7200, 2715) {
        controls::label(this, QStringLiteral("Label1"),
                        QStringLiteral("Send Form Information To: "), QRect(120, 180, 2580, 255));
        address_ = controls::text_box(this, QStringLiteral("Text1"), QRect(2760, 150, 3600, 315));
        QPushButton* fetch = controls::button(this, QStringLiteral("Command1"),
                                              QStringLiteral("<<"), QRect(6420, 150, 495, 315));
        controls::name_fetch_button(fetch, QStringLiteral("Choose URL"),
                                    QStringLiteral("Send Form Information To"));
        controls::label(this, QStringLiteral("Label2"), QStringLiteral("Method Of Transmission"),
                        QRect(120, 690, 2580, 255));
        method_ = controls::combo(
            this, QStringLiteral("Combo1"),
            {"Send to the URL above (GET)", "Upload information via HTTP (POST)"},
            QRect(2760, 660, 4155, 315), QStringLiteral("Send to the URL above (GET)"));
        controls::label(this, QStringLiteral("Label3"), QStringLiteral("Enctype"),
                        QRect(120, 1200, 2580, 255));
        enctype_ = controls::combo(this, QStringLiteral("Combo2"),
                                   {"application/x-www-form-urlencoded", "multipart/form-data"},
                                   QRect(2760, 1170, 4155, 315),
                                   QStringLiteral("application/x-www-form-urlencoded"));
        QPushButton* ok = controls::button(this, QStringLiteral("Command2"), QStringLiteral("OK"),
                                           QRect(1920, 1800, 1335, 435));
        QPushButton* cancel =
            controls::button(this, QStringLiteral("Command3"), QStringLiteral("Cancel"),
                             QRect(3840, 1800, 1335, 435));
        ok->setDefault(true);
        connect(fetch, &QPushButton::clicked, this,
                [this] { url_tag::fetch_into(address_, this, url_tag::caller::copy_always); });
        connect(ok, &QPushButton::clicked, this, [this] { insert_form(); });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    }

  private:
    // POST only while the POST item is picked from the list and its text is still shown: an
    // edited text is no list selection any more.
    bool post_chosen() const {
        const int post = 1;
        // Picking POST and then typing over it leaves currentIndex at 1, so the text is compared
        // as well; such a form is written with GET.
        return method_->currentIndex() == post && method_->currentText() == method_->itemText(post);
    }

    void insert_form() {
        wrap_tag_pair(
            editor(),
            form_start_tag(text_codec::from_qstring(address_->text(),
                                                    main_module::pages().current().page_encoding),
                           post_chosen(),
                           text_codec::from_qstring(enctype_->currentText(),
                                                    main_module::pages().current().page_encoding),
                           main_module::current_text_format()),
            "</FORM>");
        // One step more, over the line break in front of the end tag.
        tag_engine::send_left_keys(editor(), 1);
        finish();
    }

    QLineEdit* address_;
    QComboBox *method_, *enctype_;
};

}  // namespace

void show_form_tag(QWidget* owner, page_editor& editor) {
    exec_discarded_for<form_tag>(owner, editor);
}

}  // namespace form_constructor
