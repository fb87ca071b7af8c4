#pragma once

// The colour generator (color_tag), which inserts a colour tag pair or a bare colour code, and
// the colour picker (color_picker), which returns a colour to the "<<" buttons of other
// dialogs.

#include <QByteArray>
#include <QString>
#include <optional>

#include "tag_dialogs/tag_dialog.h"
#include "text/page_format.h"

class QFrame;
class QLineEdit;
class QWidget;
class page_editor;

namespace color_tags {

struct rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const rgb&) const = default;
};

// "#" and two upper-case hexadecimal digits for each component, 0..255.
QString color_code(rgb color);

// What the generator makes of the editor's selection when it is shown.
struct selection_reading {
    enum class kind {
        nothing,      // empty selection: the generator shows what it was left with
        sample_text,  // no "#": the upper-cased text becomes the sample, in Font mode
        code,         // "#" and six hexadecimal digits, either case: loaded in None mode
        invalid_code  // any other text beginning with "#"
    } what = kind::nothing;
    rgb color;
};
selection_reading read_selection(const QByteArray& selected);

enum class mode { background, font, none };
// The generator's text on OK.
tag_text color_tag_text(mode which, rgb background, rgb font,
                        const page_format::text_format& format);

// Shows the generator over owner, having loaded the editor's selection; an invalid colour code
// selected gets the "Invalid Color" message instead, and the command ends there.
void show_color_tag(QWidget* owner, page_editor& editor);

// A colour the picker returns: its code and the sliders' colour.
struct picked_color {
    QString code;
    rgb color;
};
// Shows the picker modally over owner: the colour after OK, nothing after Cancel or the close
// box. The one picker is kept for every caller.
std::optional<picked_color> show_color_picker(QWidget* owner);

// A colour "<<" button: shows the picker over owner; unless it was cancelled, puts the picked
// code into field and paints swatch in the picked colour.
void pick_into(QLineEdit* field, QFrame* swatch, QWidget* owner);

}  // namespace color_tags
