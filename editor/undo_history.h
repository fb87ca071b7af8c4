#pragma once

// The editor's side of each page's history (core/page_history.h): a snapshot is taken before
// every change.

namespace undo_history {

// Snapshot of the editor for page p (every caller passes current_page).
void push_undo(int page);

// Before a load replaces the text of page: one snapshot of the text it holds now (the
// editor's, for the current page), unless that is already the page's top level, so that one
// Undo brings all of it back.
void snapshot_before_replacing(int page);

// A command has changed the editor's text: the current page takes it (not while tags
// are hidden, whose blanked text is thrown away).
void store_change();

// The Undo command on the current page; does nothing while tags are hidden.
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

}  // namespace undo_history
