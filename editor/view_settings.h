#pragma once

// How the editor shows every page: a margin of line numbers, long lines wrapped at the
// editor's width, a zoom and a font. None of it changes a byte of any page. Kept in the
// user's settings, so the next start shows pages the same way.

#include <QFont>
#include <optional>

struct view_settings {
    // Points added to every font size, as Ctrl with the mouse wheel adds them.
    static constexpr int smallest_zoom = -10;
    static constexpr int largest_zoom = 20;

    bool line_numbers = false;
    bool word_wrap = false;
    int zoom = 0;
    std::optional<QFont> font;  // nothing: the editor's own font

    bool operator==(const view_settings&) const = default;
};

namespace view_settings_store {

// The settings last stored; what was never stored, or cannot be read, is the default.
view_settings load();
void store(const view_settings& settings);

}  // namespace view_settings_store
