/*
 * Works out which pages a load would replace and asks one question for all the unsaved ones among
 * them, so a single answer covers the whole load.
 */
#include "files/load_question.h"

#include <QStringList>

#include "kit/message_box.h"
#include "text/project.h"

namespace load_question {

std::vector<int> replaced_pages(load_kind kind) {
    if (kind == load_kind::web_page) return {main_module::pages().current_page()};
    std::vector<int> pages;
    // Page numbers start at 1, so the last page is page_count() itself.
    for (int page = 1; page <= main_module::pages().page_count(); ++page) pages.push_back(page);
    return pages;
}

bool confirm_replacing_unsaved(load_kind kind, const std::vector<int>& pages) {
    QStringList unsaved;
    for (const int page : pages) {
        if (main_module::pages().page_unsaved(page)) unsaved << main_module::page_caption(page);
    }
    // With nothing unsaved, or an empty pages list, the load goes on without a question.
    if (unsaved.isEmpty()) return true;
    return message_box::ask(
        QStringLiteral("These pages have unsaved changes that will be lost:\n\n") +
            unsaved.join(QLatin1Char('\n')) + QStringLiteral("\n\nDo you want to continue?"),
        kind == load_kind::project ? QStringLiteral("Open Project")
                                   : QStringLiteral("Open Web Page"),
        QMessageBox::No);
}

bool confirm_replacing_unsaved(load_kind kind) {
    return confirm_replacing_unsaved(kind, replaced_pages(kind));
}

}  // namespace load_question
