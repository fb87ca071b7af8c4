#pragma once

// Links that follow a moved page: when Save As gives a page another name or folder, the other
// open pages that refer to its old file are offered to refer to the new one instead. Only the
// bytes of those references change, each page in one step that one Undo takes back; the pages
// are left unsaved for the user to look over (the journal keeps them meanwhile).

#include <QString>

namespace moved_page_links {

// page was saved as new_path; its file was old_path before (empty: it had none).
void offer(int page, const QString& old_path, const QString& new_path);

}  // namespace moved_page_links
