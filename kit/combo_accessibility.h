#pragma once

// Combo boxes as assistive technology sees them: named by their accessible name (or else the
// label whose buddy they are), with the chosen entry as their value.

namespace combo_accessibility {

// Makes every combo box's accessible interface the one that tells its name apart from its
// value. Qt's own tells the value as the name on this platform, so a drive box reads "/" and
// a box with nothing chosen reads nothing. Safe to call more than once.
void install();

}  // namespace combo_accessibility
