#pragma once

// Hide Tags and Restore Tags: the current page shown with every HTML tag blanked out, so that
// its plain text can be read in place, and the full text put back.

#include <QByteArray>

#include "text/text_rope.h"

class QWidget;
class page_editor;

namespace hide_tags {

// Registers "hidetags" and "restoretags" on editor for as long as main_window lives
// (kit/commands.h).
void register_commands(QWidget* main_window, page_editor* editor);

// The text with every tag blanked: a tag runs from a "<" to the first ">" after it, whatever
// lies between (other "<", quotes, line breaks); each of its characters becomes a blank. A "<"
// that no ">" follows, and all text after it, stay as they are, as does a ">" outside a tag.
// The length and every other character's position are kept. A text of at least twice
// smallest_part bytes is blanked in parts at once (tests make the parts small).
constexpr qsizetype blanked_part = qsizetype(2) << 20;
QByteArray blank_tags(const QByteArray& text, qsizetype smallest_part = blanked_part);

// The commands themselves, for the menu and for tests. While the tags are hidden the project
// knows it (project::tags_hidden) and takes the page's text with them from here.
void hide(page_editor& editor);
void restore(page_editor& editor);
// The page with its tags while they are hidden (as it was when they were hidden).
const text_rope& text_with_tags();
// Leaves hidden mode if it is on (through "restoretags"): opening the File menu or running
// one of its commands, and the commands that change the page's format.
void restore_if_hidden();
inline void file_menu_opened() {
    restore_if_hidden();
}

}  // namespace hide_tags
