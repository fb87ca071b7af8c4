#pragma once

// Each page's short history of earlier editor states: up to 20 levels over a base level that
// is never brought back. A snapshot is taken before every change.

namespace undo_history {

// Snapshot of the editor for page p (every caller passes current_page).
void push_undo(int page);

// The Undo command on the current page.
void undo();

// The editor's key hooks.
void key_hook_character();  // a key that produces a character, before the editor applies it
void key_hook_delete();     // the Delete key, before the editor applies it
void key_hook_release();    // every key release

// Enables the Undo command exactly when the current page has something to undo.
void update_undo_command();

}  // namespace undo_history
