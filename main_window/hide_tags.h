#pragma once

// Hide Tags and Restore Tags: the current page shown with every HTML tag blanked out, so that
// its plain text can be read in place, and the full text put back.

#include <QByteArray>

class QWidget;

namespace hide_tags {

// Registers "hidetags" and "restoretags" for as long as main_window lives (core/commands.h).
void register_commands(QWidget* main_window);

// The text with every tag blanked: a tag runs from a "<" to the first ">" after it, whatever
// lies between (other "<", quotes, line breaks); each of its characters becomes a blank. A "<"
// that no ">" follows, and all text after it, stay as they are, as does a ">" outside a tag.
// The length and every other character's position are kept.
QByteArray blank_tags(const QByteArray& text);

// The commands themselves, for the menu and for tests.
void hide();
void restore();
// Opening the File menu (or running one of its commands): leaves hidden mode if it is on.
void file_menu_opened();

}  // namespace hide_tags
