#pragma once

// The print dialog's lists and the printer setting code behind each entry (quality -4 to -1,
// orientation 1 and 2, paper sizes 9, 1, 13 and 7: the values the dialog hands on as the
// chosen settings), and the one place where those codes become settings of a Qt print device.

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <optional>
#include <span>

namespace printer_codes {

struct list_entry {
    const char* caption;
    int code;
};

std::span<const list_entry> quality_entries();      // Combo1
std::span<const list_entry> orientation_entries();  // Combo2
std::span<const list_entry> paper_entries();        // Combo3

// The codes of the picked entries; an empty one leaves the device's own setting.
struct chosen_codes {
    std::optional<int> quality;
    std::optional<int> orientation;
    std::optional<int> paper_size;
};

// The device resolution in dots per inch for a quality code (0 for an unknown code).
int resolution_for(int quality_code);
QPageLayout::Orientation orientation_for(int orientation_code);
QPageSize page_size_for(int paper_code);

// Sets each chosen setting on a QPrinter or a QPdfWriter; the copies go to a printer only.
template <typename Device>
void apply(Device& device, const chosen_codes& chosen, int copies) {
    if (chosen.quality && resolution_for(*chosen.quality) > 0)
        device.setResolution(resolution_for(*chosen.quality));
    if (chosen.orientation) device.setPageOrientation(orientation_for(*chosen.orientation));
    if (chosen.paper_size) device.setPageSize(page_size_for(*chosen.paper_size));
    if constexpr (requires { device.setCopyCount(copies); }) device.setCopyCount(copies);
}

}  // namespace printer_codes
