/*
 * Keeps each view setting under its own key in the user's settings, so a missing one falls back to
 * its default without affecting the others.
 */
#include "editor/view_settings.h"

#include <algorithm>

#include "files/user_settings.h"

namespace view_settings_store {
namespace {

constexpr QLatin1String line_numbers_key("view/line_numbers");
constexpr QLatin1String word_wrap_key("view/word_wrap");
constexpr QLatin1String zoom_key("view/zoom");
constexpr QLatin1String font_key("view/font");

}  // namespace

view_settings load() {
    const QSettings stored = user_settings::open();
    view_settings settings;
    settings.line_numbers = stored.value(line_numbers_key, false).toBool();
    settings.word_wrap = stored.value(word_wrap_key, false).toBool();
    // A stored 50 loads as 20, and text that is no number as 0.
    settings.zoom = std::clamp(stored.value(zoom_key, 0).toInt(), view_settings::smallest_zoom,
                               view_settings::largest_zoom);
    const QString font = stored.value(font_key).toString();
    QFont chosen;
    // Parsing into a separate font leaves settings.font empty when the text is unreadable.
    if (!font.isEmpty() && chosen.fromString(font)) settings.font = chosen;
    return settings;
}

void store(const view_settings& settings) {
    QSettings stored = user_settings::open();
    stored.setValue(line_numbers_key, settings.line_numbers);
    stored.setValue(word_wrap_key, settings.word_wrap);
    stored.setValue(zoom_key, settings.zoom);
    if (settings.font) {
        stored.setValue(font_key, settings.font->toString());
    } else {
        // Without this, a font stored earlier would come back at the next load.
        stored.remove(font_key);
    }
}

}  // namespace view_settings_store
