/*
 * Goes over the open pages twice. The first pass only searches, noting where each other page
 * refers to the old file, and no page changes until the user agrees. The second pass takes the
 * pages found one by one, pushes an undo level and puts the new references into the stored text.
 */
#include "files/moved_page_links.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "html/site_check.h"
#include "kit/message_box.h"
#include "text/project.h"

namespace moved_page_links {

namespace {

struct page_changes {
    int page;
    std::vector<site_check::reference_change> changes;
};

}  // namespace

void offer(int page, const QString& old_path, const QString& new_path) {
    using namespace main_module;
    // The paths are compared as cleaned text, so /s/./a.htm and /s/a.htm count as the same file
    // and nothing is asked.
    if (old_path.isEmpty() || QDir::cleanPath(old_path) == QDir::cleanPath(new_path)) return;
    std::vector<page_changes> found;
    for (int n = 1; n <= pages().page_count(); ++n) {
        const web_page& other = pages().page(n);
        if (n == page || other.page_file_path.isEmpty()) continue;
        std::vector<site_check::reference_change> changes = site_check::references_to(
            pages().page_text_now(n).bytes(), other.page_encoding == page_format::encoding::utf8,
            other.page_file_path, old_path, new_path);
        if (!changes.empty()) found.push_back({n, std::move(changes)});
    }
    if (found.empty()) return;
    const QString old_name = QFileInfo(old_path).fileName();
    // Relative to the old file's folder: /s/a.htm saved as /s/sub/b.htm is shown as sub/b.htm.
    const QString new_name = QDir(QFileInfo(old_path).path()).relativeFilePath(new_path);
    const QString question =
        (found.size() == 1 ? QStringLiteral("1 page refers to %2.")
                           : QStringLiteral("%1 pages refer to %2."))
            .arg(found.size())
            .arg(old_name) +
        QStringLiteral(" Do you want to change those references to %1?").arg(new_name);
    if (!message_box::ask(question, QStringLiteral("Save Web Page As"), QMessageBox::No)) return;
    // The current page takes its changes as the others do, and the editor shows it again
    // (scrolled as it was, the caret moved with the text before it).
    pages().store_page();
    bool current_changed = false;
    for (const page_changes& each : found) {
        web_page& changed = pages().page(each.page);
        text_rope text = changed.page_text;
        changed.history.forget_redo();
        // Pushed before the loop below, so the level holds the text and caret from before all of
        // this page's changes.
        changed.history.push_level(text, changed.page_caret);
        // From the last reference back, so the earlier places hold.
        for (auto change = each.changes.rbegin(); change != each.changes.rend(); ++change) {
            text = text.replaced(change->position, change->length, change->text);
            // Only a reference that ends at or before the caret moves it: when 5 bytes at 40
            // become 9, a caret at 100 goes to 104 and one at 42 stays.
            if (change->position + change->length <= changed.page_caret)
                changed.page_caret += change->text.size() - change->length;
        }
        changed.page_text = text;
        if (each.page == pages().current_page()) current_changed = true;
    }
    if (current_changed) pages().show_page();
    pages().notify_page_state();
}

}  // namespace moved_page_links
