#pragma once

// The editor as assistive technology (screen readers) sees it: its text, caret and selection,
// answered in time independent of the page's length.

class page_editor;

namespace editor_accessibility {

// Makes the editor's accessible interface the one below, and tells assistive technology of
// each caret move and selection change.
void attach(page_editor* editor);

}  // namespace editor_accessibility
