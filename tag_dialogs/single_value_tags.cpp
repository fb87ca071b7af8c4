/*
 * Builds short attribute and font size texts and shows the dialogs that ask for their values. show
 * picks a dialog by its row in dialogs, gives it the current editor and runs it; show_fontsize
 * does the same for the one separate dialog. On OK the value box goes through single_value_text or
 * fontsize_text to the editor. The dialogs stay alive between showings, so the editor is set
 * before each run and activate empties the old value.
 */
#include "tag_dialogs/single_value_tags.h"

#include <QCheckBox>
#include <QLineEdit>
#include <array>
#include <iterator>

#include "text/project.h"
#include "text/text_codec.h"

namespace single_value_tags {

tag_text single_value_text(const dialog_texts& dialog, const QString& value,
                           const page_format::text_format& format) {
    // The prefix " COLS=" and the value 3 give " COLS=3". The closing part stays empty, as an
    // attribute has no end tag.
    return {text_codec::from_qstring(QLatin1String(dialog.prefix) + value, format.page_encoding),
            {},
            tag_text::how::insert};
}

tag_text fontsize_text(const QString& value, bool base_font,
                       const page_format::text_format& format) {
    // BASEFONT has no end tag, so it is inserted with an empty closing part; FONT needs one and
    // therefore wraps the selection.
    if (base_font) {
        return {
            text_codec::from_qstring(QStringLiteral("<BASEFONT SIZE=") + value + QLatin1Char('>'),
                                     format.page_encoding),
            {},
            tag_text::how::insert};
    }
    return {text_codec::from_qstring(QStringLiteral("<FONT SIZE=") + value + QLatin1Char('>'),
                                     format.page_encoding),
            "</FONT>", tag_text::how::wrap};
}

namespace {

// Label1 and Text1 in one row, OK and Cancel below; each showing starts with an empty value.
class value_dialog : public tag_dialog {
  public:
    value_dialog(QWidget* parent, const QString& name, const QString& caption, const QString& label,
                 int height)
        : tag_dialog(parent, name, caption, 6000, height) {
        value_ = add_text_row("Label1", label, "Text1", 180, 3540, 2300);
    }

  protected:
    // Resets the value box and nothing else, so the check box of fontsize_tag is not touched here.
    void activate() override {
        value_->clear();
        value_->setFocus();
    }

    QLineEdit* value_;
};

class single_value_tag : public value_dialog {
  public:
    single_value_tag(QWidget* parent, const dialog_texts& texts)
        : value_dialog(parent, QLatin1String(texts.name), QLatin1String(texts.caption),
                       QLatin1String(texts.label), 1380),
          texts_(texts) {
        add_ok_cancel("Command1", "Command2", 1740, 810, [this] {
            put_into_editor(
                single_value_text(texts_, value_->text(), main_module::current_text_format()));
            finish();
        });
    }

  private:
    // A reference, not a copy: it points into the dialogs array, which has static storage and so
    // outlives the window.
    const dialog_texts& texts_;
};

class fontsize_tag : public value_dialog {
  public:
    explicit fontsize_tag(QWidget* parent)
        : value_dialog(parent, QStringLiteral("fontsize_tag"), QStringLiteral("Font Size"),
                       QStringLiteral("Font Size"), 1800) {
        base_font_ = add_check("Check1", QStringLiteral("Insert As Base Font"), 120, 720, 3300);
        // add_ok_cancel returns the Cancel button, which is passed on as the escape button.
        set_escape_button(add_ok_cancel("Command1", "Command2", 1740, 1230, [this] {
            put_into_editor(fontsize_text(value_->text(), base_font_->isChecked(),
                                          main_module::current_text_format()));
            finish();
        }));
    }

  private:
    QCheckBox* base_font_;
};

constexpr int dialog_count = int(std::size(dialogs));

// The array is built at the first call and shared by later ones. Each entry holds a factory that
// captures its own index, so entry 3 builds its window from dialogs[3].
std::array<kept_dialog<single_value_tag>, dialog_count>& kept_dialogs() {
    static std::array<kept_dialog<single_value_tag>, dialog_count> kept = [] {
        auto make = [](int index) {
            return kept_dialog<single_value_tag>(
                [index](QWidget* parent) { return new single_value_tag(parent, dialogs[index]); });
        };
        // The calls must match the rows of dialogs one for one: a tenth row needs make(9) here
        // too.
        return std::array<kept_dialog<single_value_tag>, dialog_count>{
            make(0), make(1), make(2), make(3), make(4), make(5), make(6), make(7), make(8)};
    }();
    return kept;
}

}  // namespace

void show(int index, QWidget* owner, page_editor& editor) {
    // at() throws std::out_of_range for an index outside the table.
    kept_dialogs().at(index).get(owner).set_editor(editor);
    kept_dialogs().at(index).exec(owner);
}

void show_fontsize(QWidget* owner, page_editor& editor) {
    static kept_dialog<fontsize_tag> kept;
    kept.get(owner).set_editor(editor);
    kept.exec(owner);
}

}  // namespace single_value_tags
