#pragma once

// The Edit menu's commands on tags as pairs: Go To Matching Tag, Select Element and Check Tags,
// and the marks on the tag pair around the caret. They reach the editor only through its
// position and selection calls and text(), and change no byte.

class QWidget;
class page_editor;

namespace element_reading {
class element_index;
}

namespace tag_commands {

// Registers the commands' handlers (core/commands.h) and starts marking tag pairs in editor;
// main_window owns what they make.
void register_commands(QWidget* main_window, page_editor* editor);

// The elements of editor's page as the marks read them, or null before register_commands: the
// other help on tags near the caret reads from the same kept states.
element_reading::element_index* index_of(const page_editor* editor);

// Bytes the marks may read after a key: about 3 ms on dense one-line markup (make bench).
constexpr long long mark_budget = 512 * 1024;

}  // namespace tag_commands
