#pragma once

// The start-up splash (start_up) and the About box (about_elvarin): borderless modal windows
// that a click closes; the splash closes with any key as well.

class QWidget;

namespace splash {

// Whether the start-up splash has been shown in this session: the first activation shows it.
inline bool start_up_shown = false;

void show_start_up(QWidget* owner);
void show_about(QWidget* owner);

}  // namespace splash
