#pragma once

// The editor's side of each page's history (text/page_history.h): a snapshot is taken before
// every change. While tags are hidden (project::tags_hidden) the editor shows blanked text that
// is thrown away when they come back: no snapshot and no page may keep it.

class page_editor;

namespace undo_history {

// Takes a snapshot before every change typed into editor and stores the page after it, for as
// long as editor lives (its input_about_to_change and input_done).
void follow(page_editor& editor);

// Snapshot of editor for the current page, before a change.
void push_undo(page_editor& editor);

// A command has changed editor's text: the current page takes it.
void store_change(page_editor& editor);

// The Undo command on the current page; does nothing while tags are hidden.
void undo(page_editor& editor);

// The Redo command on the current page: steps forward again through what Undo stepped back,
// until the page's next change. Each Redo gives back one level to Undo.
void redo(page_editor& editor);

}  // namespace undo_history
