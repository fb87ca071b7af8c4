/*
 * Builds colour codes and colour tags from three sliders, in two dialogs on a common base. The
 * generator reads the editor's selection first, which decides its mode and colour, and OK puts a
 * tag or a bare code into the editor. The picker hands its colour back to the dialog that called
 * it. The sliders show one colour at a time; the dialogs keep the colours in their own fields, and
 * slider_moved carries each change from slider to field, preview and value box.
 */
#include "tag_dialogs/color_tags.h"

#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <array>
#include <functional>

#include "editor/page_editor.h"
#include "kit/message_box.h"
#include "text/project.h"
#include "text/text_codec.h"

using namespace main_module;

namespace color_tags {

namespace {

// Knows capitals only, so the caller converts to upper case first; -1 marks anything that is no
// digit.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// QColor's name is "#rrggbb" in small letters: 255, 128, 0 gives "#FF8000".
QString color_code(rgb color) {
    return QColor(color.red, color.green, color.blue).name().toUpper();
}

selection_reading read_selection(const QByteArray& selected) {
    if (selected.isEmpty()) return {};
    // Makes codes in small letters count as well.
    const QByteArray upper = selected.toUpper();
    // Only a leading "#" marks a code; "FF0000" without it is read as sample text.
    if (!upper.startsWith('#')) return {selection_reading::kind::sample_text, {}};
    const selection_reading invalid{selection_reading::kind::invalid_code, {}};
    // Exactly "#" and six digits: the short form "#FFF" is refused, and so is a code selected with
    // a blank after it.
    if (upper.size() != 7) return invalid;
    std::array<int, 3> components{};
    for (int i = 0; i < 3; ++i) {
        // Component i has its digits at 1 + 2i and 2 + 2i. In "#FF8000" green takes places 3 and
        // 4, "8" and "0", giving 16 * 8 + 0 = 128.
        const int high = hex_digit(upper.at(1 + 2 * i));
        const int low = hex_digit(upper.at(2 + 2 * i));
        if (high < 0 || low < 0) return invalid;
        components[i] = 16 * high + low;
    }
    return {selection_reading::kind::code, {components[0], components[1], components[2]}};
}

// The two tag modes wrap the selection in a start and an end tag. All text that holds a colour is
// converted to the page's encoding.
tag_text color_tag_text(mode which, rgb background, rgb font,
                        const page_format::text_format& format) {
    switch (which) {
        case mode::font:
            return {text_codec::from_qstring(
                        QStringLiteral("<FONT COLOR=") + color_code(font) + QLatin1Char('>'),
                        format.page_encoding),
                    "</FONT>", tag_text::how::wrap};
        case mode::background:
            return {text_codec::from_qstring(QStringLiteral("<BODY BGCOLOR=") +
                                                 color_code(background) + QLatin1Char('>'),
                                             format.page_encoding),
                    "</BODY>", tag_text::how::wrap};
        case mode::none:
            break;
    }
    // Without a tag the bare code goes in, taken from the background colour, the one the sliders
    // edit in that mode.
    return {text_codec::from_qstring(color_code(background), format.page_encoding),
            {},
            tag_text::how::insert};
}

namespace {

// Returns a reference, so that callers can assign to the part; an index other than 0 or 1 means
// blue.
int& component(rgb& color, int index) {
    return index == 0 ? color.red : index == 1 ? color.green : color.blue;
}

// Runs a function when a widget is pressed with the mouse.
class press_filter : public QObject {
  public:
    press_filter(QObject* parent, std::function<void()> on_press)
        : QObject(parent), on_press_(std::move(on_press)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is passed on afterwards, so the widget still gets its press.
        if (event->type() == QEvent::MouseButtonPress) on_press_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> on_press_;
};

// The preview across the top and the RED, GREEN and BLUE rows: sliders 0..255 that start at
// 255, each with a value box that shows its slider's value from the start, so that the numbers
// shown are the colour OK gives.
class color_dialog : public tag_dialog {
  public:
    color_dialog(QWidget* parent, const QString& name, const QString& caption, int height,
                 int sliders_top)
        : tag_dialog(parent, name, caption, 5400, height) {
        preview_ = add_swatch("Picture1", 120, 120, 5160, 1200);
        const char* captions[] = {"RED", "GREEN", "BLUE"};
        for (int i = 0; i < 3; ++i) {
            // Rows are 420 apart: from 1860 they lie at 1860, 2280 and 2700.
            const int top = sliders_top + i * 420;
            add_label(qPrintable(QStringLiteral("Label%1").arg(i + 1)), QLatin1String(captions[i]),
                      120, top + 15, 720);
            auto* slider = new QScrollBar(Qt::Horizontal);
            slider->setObjectName(QStringLiteral("HScroll%1").arg(i + 1));
            slider->setRange(0, 255);
            slider->setValue(255);
            slider->setFocusPolicy(Qt::StrongFocus);
            // A scroll bar's keys run backwards for a value (Left would raise it): Right and
            // Up raise the colour's value, Left and Down lower it.
            slider->setInvertedControls(false);
            place(slider, 900, top, 3480, 285);
            sliders_[i] = slider;
            values_[i] =
                add_text_box(qPrintable(QStringLiteral("Text%1").arg(i + 1)), 4500, top, 780);
            // Written by hand because the slider got its 255 before the connection below. That
            // order is needed: slider_moved is pure virtual and must not be called while this
            // constructor runs.
            values_[i]->setText(QString::number(slider->value()));
            // While dragged as well as when settled.
            connect(slider, &QScrollBar::valueChanged, this,
                    [this, i](int value) { slider_moved(i, value); });
        }
    }

  protected:
    // Each dialog stores the value in the colour it is editing, repaints and updates the value
    // box.
    virtual void slider_moved(int index, int value) = 0;

    rgb slider_color() const {
        return {sliders_[0]->value(), sliders_[1]->value(), sliders_[2]->value()};
    }
    // Puts a colour into the sliders and value boxes without counting it as a slider move.
    void show_in_sliders(rgb color) {
        for (int i = 0; i < 3; ++i) {
            {
                // Unblocked, setValue would call slider_moved, which writes into the colour of the
                // current mode. As the signal is held back, the value box is filled separately
                // below.
                const QSignalBlocker quiet(sliders_[i]);
                sliders_[i]->setValue(component(color, i));
            }
            values_[i]->setText(QString::number(component(color, i)));
        }
    }

    QFrame* preview_;
    std::array<QScrollBar*, 3> sliders_{};
    std::array<QLineEdit*, 3> values_{};
};

// Holds two colours, background and font, of which the mode chooses the one the sliders edit.
class color_tag : public color_dialog {
  public:
    explicit color_tag(QWidget* parent)
        : color_dialog(parent, QStringLiteral("color_tag"), QStringLiteral("Color Generator"), 3720,
                       1860) {
        sample_ = new QLineEdit(QStringLiteral("Type In Text Here"), preview_);
        sample_->setObjectName(QStringLiteral("Text4"));
        sample_->setAccessibleName(QStringLiteral("Sample Text"));  // it has no label
        sample_->setFrame(false);
        QFont large = sample_->font();
        large.setPointSizeF(13.5);
        sample_->setFont(large);
        sample_->setGeometry(twips::rect(240, 330, 4680, 540));
        // textEdited comes from the user's typing alone, not from setText, so load_selection has
        // to choose the font mode itself.
        connect(sample_, &QLineEdit::textEdited, this, [this] { options_[1]->setChecked(true); });
        // The options do not exist yet; the function looks them up only when the preview is
        // pressed.
        preview_->installEventFilter(
            new press_filter(this, [this] { options_[0]->setChecked(true); }));

        const char* captions[] = {"Background", "Font", "None"};
        for (int i = 0; i < 3; ++i) {
            auto* option = new QRadioButton(QLatin1String(captions[i]));
            option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
            place(option, 120 + i * 1800, 1440, 1620, 285);
            options_[i] = option;
            // Choosing an option also sends toggled from the one switched off, which is ignored.
            // The captions must keep the order of the mode values, because i is converted straight
            // to a mode.
            connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
                if (on) apply_mode(mode(i));
            });
        }
        {
            // Keeps apply_mode from running now: it would put background_ into the sliders before
            // background_ has taken their starting 255s below.
            const QSignalBlocker quiet(options_[0]);
            options_[0]->setChecked(true);
        }
        for (int i = 0; i < 3; ++i) {
            // setText sends textChanged too, so a value box whose number changes passes the focus
            // to its slider, also when the code set it.
            connect(values_[i], &QLineEdit::textChanged, this,
                    [this, i] { sliders_[i]->setFocus(); });
        }
        QPushButton* cancel = add_ok_cancel("Command1", "Command2", 1500, 3180, [this] {
            put_into_editor(color_tag_text(current_mode(), background_, font_,
                                           main_module::current_text_format()));
            finish();
        });
        set_escape_button(cancel);
        // As on screen: the sample text at the top, the options under it, then the rows.
        set_tab_order({sample_, options_[0], options_[1], options_[2], sliders_[0], values_[0],
                       sliders_[1], values_[1], sliders_[2], values_[2],
                       findChild<QPushButton*>(QStringLiteral("Command1")), cancel});
        // All three sliders stand at 255, so the background starts white, in step with the rows
        // shown.
        background_ = slider_color();
        font_ = {};
        refresh();
    }

    // The showing step: takes up the editor's selection. False after an invalid code (the
    // message has been shown and the generator must not open).
    bool load_selection() {
        const QByteArray selected = editor().selected_bytes();
        const selection_reading reading = read_selection(selected);
        switch (reading.what) {
            // With nothing selected, the mode and colours the dialog already holds stay.
            case selection_reading::kind::nothing:
                break;
            case selection_reading::kind::invalid_code:
                message_box::warn(QStringLiteral("You have selected an invalid color code."),
                                  QStringLiteral("Invalid Color"));
                // Returns before any colour or mode has been touched.
                return false;
            case selection_reading::kind::code:
                // Set before select_mode, which copies the colour into the sliders. In this mode
                // OK gives a bare code again, as was selected.
                background_ = reading.color;
                font_ = {};
                select_mode(mode::none);
                break;
            case selection_reading::kind::sample_text:
                sample_->setText(
                    text_codec::to_qstring(selected, main_module::pages().current().page_encoding)
                        .toUpper());
                select_mode(mode::font);
                break;
        }
        return true;
    }

  protected:
    // Each showing starts at the top: the sample text, or the mode options while it is hidden.
    void activate() override {
        if (sample_->isVisible()) {
            sample_->setFocus();
        } else {
            options_[int(current_mode())]->setFocus();
        }
    }

  private:
    // Background is the answer whenever neither of the other two is checked.
    mode current_mode() const {
        if (options_[1]->isChecked()) return mode::font;
        if (options_[2]->isChecked()) return mode::none;
        return mode::background;
    }

    void select_mode(mode which) {
        {
            // With the signal blocked, apply_mode is called directly and runs exactly once, even
            // if the option was already checked. A second code opened while None is still chosen
            // would send no toggled and leave the old numbers in the sliders.
            const QSignalBlocker quiet(options_[int(which)]);
            options_[int(which)]->setChecked(true);
        }
        apply_mode(which);
    }

    void apply_mode(mode which) {
        sample_->setVisible(which != mode::none);
        // None shares the background colour, so switching between those two modes leaves the
        // sliders as they are.
        show_in_sliders(which == mode::font ? font_ : background_);
        refresh();
    }

    void slider_moved(int index, int value) override {
        // The other colour is untouched and comes back when its mode is chosen again.
        component(current_mode() == mode::font ? font_ : background_, index) = value;
        refresh();
        values_[index]->setText(QString::number(value));
    }

    void refresh() {
        paint_swatch(preview_, background_.red, background_.green, background_.blue);
        QPalette palette = sample_->palette();
        // The sample's own ground takes the background colour, so that its text seems to stand
        // directly on the preview.
        palette.setColor(QPalette::Base,
                         QColor(background_.red, background_.green, background_.blue));
        palette.setColor(QPalette::Text, QColor(font_.red, font_.green, font_.blue));
        sample_->setPalette(palette);
    }

    QLineEdit* sample_;
    std::array<QRadioButton*, 3> options_{};
    rgb background_;
    rgb font_;
};

class color_picker : public color_dialog {
  public:
    explicit color_picker(QWidget* parent)
        : color_dialog(parent, QStringLiteral("color_picker"),
                       QStringLiteral("Choose Your A Color"), 3300, 1440) {
        set_escape_button(add_ok_cancel("Command1", "Command2", 1500, 2760, [this] {
            // The code comes from color_ and the numbers from the sliders; they agree because
            // slider_moved copies each change into color_.
            result_ = picked_color{color_code(color_), slider_color()};
            finish();
        }));
        color_ = slider_color();
        paint_swatch(preview_, color_.red, color_.green, color_.blue);
    }

  private:
    void slider_moved(int index, int value) override {
        component(color_, index) = value;
        paint_swatch(preview_, color_.red, color_.green, color_.blue);
        values_[index]->setText(QString::number(value));
    }

    // Stays from one showing to the next, unlike result_.
    rgb color_;

  public:
    // Set by OK; every showing starts without it.
    std::optional<picked_color> result_;
};

kept_dialog<color_picker>& kept_picker() {
    // Parented to the window that outlives its callers, so that the picker's colour survives
    // the discarded dialogs that open it.
    static kept_dialog<color_picker> kept(
        [](QWidget* owner) { return new color_picker(outermost_window(owner)); });
    return kept;
}

}  // namespace

void show_color_tag(QWidget* owner, page_editor& editor) {
    static kept_dialog<color_tag> kept;
    // The editor must be set first, as load_selection reads its selection.
    kept.get(owner).set_editor(editor);
    if (!kept.get(owner).load_selection()) return;
    kept.exec(owner);
}

std::optional<picked_color> show_color_picker(QWidget* owner) {
    kept_dialog<color_picker>& kept = kept_picker();
    color_picker& picker = kept.get(owner);
    // Remembered so that the picker can be given back after the showing.
    QWidget* home = picker.parentWidget();
    // Over the calling dialog while it is open, so that it stands in front of it.
    picker.setParent(owner, picker.windowFlags());
    picker.result_.reset();
    kept.exec(owner);
    // Asked for again because the dialog may be gone after exec; the reference picker must not be
    // used from here on.
    color_picker* still = kept.existing();
    if (!still) return std::nullopt;  // the close box counts as Cancel
    // Returned to its lasting parent, or it would be deleted along with owner. The flags are
    // passed because setParent without them turns a window into a plain child widget.
    still->setParent(home, still->windowFlags());
    return still->result_;
}

void pick_into(QLineEdit* field, QFrame* swatch, QWidget* owner) {
    const std::optional<picked_color> picked = show_color_picker(owner);
    // Without OK both the field and the swatch keep what they show.
    if (!picked) return;
    field->setText(picked->code);
    paint_swatch(swatch, picked->color.red, picked->color.green, picked->color.blue);
}

}  // namespace color_tags
