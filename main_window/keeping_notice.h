#pragma once

// The notice that tells, over the foot of the editor, that unsaved pages cannot be kept where
// they should be. The journal finds that out while the user may be typing: the notice takes
// neither the focus nor a key, so every key goes on reaching the page. A click puts it away.

class page_editor;
class QLabel;

namespace keeping_notice {

// Makes the journal's problems show over editor for as long as editor lives.
void attach(page_editor* editor);

// The notice over editor, or null before the first problem.
QLabel* notice_of(page_editor* editor);

}  // namespace keeping_notice
