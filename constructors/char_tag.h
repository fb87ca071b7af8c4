#pragma once

// char_tag, the special characters: a grid of 91 character buttons, each inserting its
// character entity.

#include <QString>
#include <span>

class QWidget;
class page_editor;

namespace special_characters {

struct special_character {
    char16_t character;  // the button's caption
    const char* entity;  // the text it inserts
};

// The grid in reading order, 15 to a row.
std::span<const special_character> grid();

// The control name of the button at index (0-based reading order): Command1 to Command87, then
// Command89 to Command92 (Command88 is Cancel).
QString button_name(int index);

// Shows the kept dialog modally over owner.
void show(QWidget* owner, page_editor& editor);

}  // namespace special_characters
