/*
 * Holds the entries offered for quality, orientation and paper size, each with its code, and turns
 * a picked code into a Qt setting, which apply in the header then puts on the device.
 */
#include "files/printer_codes.h"

namespace printer_codes {
namespace {

constexpr list_entry qualities[] = {{"High", -4}, {"Medium", -3}, {"Low", -2}, {"Draft", -1}};
constexpr list_entry orientations[] = {{"Portrait", 1}, {"Landscape", 2}};
constexpr list_entry papers[] = {{"A4 (210 x 207 mm)", 9},
                                 {"Letter (8.5 x 11 in.)", 1},
                                 {"B5 (182 x 257 mm)", 13},
                                 {"Executive (7.5 x 10.5 in.)", 7}};

}  // namespace

// The span points into an array that lives as long as the program, so a caller may keep it; the
// same holds for the two below.
std::span<const list_entry> quality_entries() {
    return qualities;
}
std::span<const list_entry> orientation_entries() {
    return orientations;
}
std::span<const list_entry> paper_entries() {
    return papers;
}

int resolution_for(int quality_code) {
    switch (quality_code) {
        case -4:
            return 600;
        case -3:
            return 300;
        case -2:
            return 150;
        case -1:
            return 75;
        default:
            // 0 makes apply leave the device's own resolution alone.
            return 0;
    }
}

QPageLayout::Orientation orientation_for(int orientation_code) {
    // Any code but 2 gives portrait.
    return orientation_code == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The paper codes are the Windows paper numbers, which Qt knows: 9 is A4, 1 Letter, 13 the
// 182 x 257 mm B5 and 7 Executive (7.25 x 10.5 in).
QPageSize page_size_for(int paper_code) {
    return QPageSize(QPageSize::id(paper_code));
}

}  // namespace printer_codes
