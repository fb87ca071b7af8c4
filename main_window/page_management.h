#pragma once

// Creating, clearing, renaming and deleting pages, and moving between them: the File menu's
// page commands, Back, Next and the page button with its page list.

class QPushButton;
class QWidget;
class page_editor;

namespace page_management {

// What the page commands work with: the main window, its editor and its three buttons.
struct page_controls {
    QWidget* window;
    page_editor* editor;
    QPushButton* back;
    QPushButton* page;
    QPushButton* next;
};

void register_commands(QWidget* window, page_editor* editor);
void connect_buttons(const page_controls& controls);

// Add New Web Page without its name dialog: the page is appended, made current and emptied,
// and named "Untitled". Pages opened from the command line come in this way.
void append_untitled_page();

// The commands themselves, for the menu and for tests.
void new_page_contents(page_editor& editor);  // New
void add_new_page(QWidget* window);
void rename_current_page(QWidget* window);
void delete_current_page();
void back(page_editor& editor);
void next(page_editor& editor);
void show_page_list(QWidget* window);

}  // namespace page_management
