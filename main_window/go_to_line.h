#pragma once

// Edit > Go To Line...: a small dialog that takes a line number; OK puts the caret at the start
// of that line and scrolls it into view.

#include <QString>
#include <optional>

class page_editor;
class QWidget;

namespace go_to_line {

// The line (counted from 0) for the number typed, in a page of line_count lines: a number past
// the end is the last line. Nothing when no line is named (an empty box, 0, not a number).
std::optional<int> target_line(const QString& typed, int line_count);

// Shows the dialog over owner for editor's page, starting with the caret's line; OK moves the
// caret, Cancel and the close box leave everything as it was.
void run(QWidget* owner, page_editor* editor);

}  // namespace go_to_line
