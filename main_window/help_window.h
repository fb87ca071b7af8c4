#pragma once

// The help window: the editor's help page, opened at a topic.

class QWidget;

namespace help_window {

// Shows the help (one window, reused) at topic number topic.
void show_topic(QWidget* owner, int topic);

}  // namespace help_window
