#pragma once

// The Edit menu's view entries: Go To Line..., Line Numbers, Word Wrap, Zoom In, Zoom Out,
// Normal Size and Editor Font.... The editor starts with the view settings last stored, and
// every change of them (Ctrl with the mouse wheel included) is stored at once.

class QWidget;
class page_editor;

namespace view_commands {

void register_commands(QWidget* window, page_editor* editor);

}  // namespace view_commands
