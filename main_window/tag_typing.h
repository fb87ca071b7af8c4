#pragma once

// Help while typing tags, attached to the editor: the completion list (element names after
// "<", the element to close after "</", attributes inside a start tag, fixed values inside an
// attribute's quotes, character references after "&"), Close Tags As You Type (the end tag put
// after the caret when a start tag's ">" is typed) and Rename Partner Tag (the partner's name
// follows while a tag's name is edited). What the page holds at the caret is what a browser
// reads there (html/typing_context.h). The list never takes the keyboard: the editor keeps the
// focus and the keys the list does not want are typed as usual; every change it makes is one
// Undo level, or part of the key's own.

class QWidget;
class page_editor;

namespace tag_typing {

// Attaches the help to editor (owned by main_window) and registers the Edit menu's switches
// "completetags" (on until switched off), "closetags" and "renamepartner", whose states are
// kept in the settings.
void attach(QWidget* main_window, page_editor* editor);

}  // namespace tag_typing
