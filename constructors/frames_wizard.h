#pragma once

// The frames wizard: frame_constructor, then the two size dialogs and the frame entry of the
// chosen branch, each step centred on the screen.

class QWidget;
class page_editor;

namespace frames_constructor {

// Runs the whole wizard over owner; inserts the frame set when its last frame is entered.
void run(QWidget* owner, page_editor& editor);

}  // namespace frames_constructor
