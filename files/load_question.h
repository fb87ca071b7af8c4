#pragma once

// A load that replaces pages asks first when any of them holds unsaved changes.

#include <vector>

namespace load_question {

enum class load_kind { web_page, project };

// The pages a load of that kind replaces: Open Web Page the current page, Open Project every
// page.
std::vector<int> replaced_pages(load_kind kind);

// True when the load may go on: none of pages holds unsaved changes, or the user answers Yes
// to the question that names those that do. Called once the user has chosen the file (OK in a
// chooser, a recent entry, a dropped file) and before anything is replaced.
bool confirm_replacing_unsaved(load_kind kind, const std::vector<int>& pages);
bool confirm_replacing_unsaved(load_kind kind);  // the pages replaced_pages names

}  // namespace load_question
