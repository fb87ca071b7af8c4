#pragma once

// Each page's short history of earlier editor states: up to 20 levels over a base level that
// is never brought back. A snapshot is taken before every change.

namespace undo_history {

// Snapshot of the editor for page p (every caller passes current_page).
void push_undo(int page);

// The Undo command on the current page.
void undo();

// The Redo command on the current page: steps forward again through what Undo stepped back,
// until the page's next change. Each Redo gives back one level to Undo.
void redo();
// Drops the page's Redo states: for changes that take no snapshot (Cut, New, a load).
void forget_redo(int page);

// The editor's key hooks.
void key_hook_character();  // a key that produces a character, before the editor applies it
void key_hook_delete();     // the Delete key, before the editor applies it
void key_hook_release();    // every key release

// Enables the Undo command exactly when the current page has something to undo, and the
// Redo command when it has something to redo.
void update_undo_command();

}  // namespace undo_history
