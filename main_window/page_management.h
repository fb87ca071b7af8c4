#pragma once

// Creating, clearing, renaming and deleting pages, and moving between them: the File menu's
// page commands, Back, Next and the page button with its page list.

class main_window;

namespace page_management {

void register_commands(main_window* window);
void connect_buttons(main_window* window);

// Add New Web Page without its name dialog: the page is appended, made current and emptied,
// and named "Untitled". Pages opened from the command line come in this way.
void append_untitled_page();

// The commands themselves, for the menu and for tests.
void new_page_contents(main_window* window);  // New
void add_new_page(main_window* window);
void rename_current_page(main_window* window);
void delete_current_page();
void back(main_window* window);
void next(main_window* window);
void show_page_list(main_window* window);

}  // namespace page_management
