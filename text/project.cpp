/*
 * Holds the pages and moves text between them and one optional view. A switch stores the view's
 * text, caret and scroll into the current page, moves current_page_, then pushes the new page out.
 * Between switches the view may be ahead of the page it shows, so page_text_now and page_caret_now
 * ask the view for that page and the stored fields for the others. The free functions for formats,
 * captions and Undo work on the single project that pages() returns.
 */
#include "text/project.h"

#include <QDir>

#include "text/text_codec.h"

namespace main_module {
namespace {

QString working_directory_path = QDir::currentPath();

}  // namespace

project::project() {
    // When pages() builds its static project this runs inside that initialization, so nothing
    // reached from reset may call pages(), as page_caption does.
    reset();
}

std::unique_ptr<web_page> project::new_page() {
    auto page = std::make_unique<web_page>();
    page->page_temp_path = default_temp_path();
    const page_history* history = &page->history;
    connect(&page->history, &page_history::changed, this, [this, history] {
        // Comparing addresses works because unique_ptr keeps each page in place while pages_ grows
        // or shrinks; a background page's history stays quiet.
        if (history == &current().history) notify_page_state();
    });
    return page;
}

int project::append_page() {
    pages_.push_back(new_page());
    return page_count();
}

void project::erase_page(int n) {
    pages_.erase(pages_.begin() + (n - 1));
    if (n < current_page_) {
        --current_page_;
    } else if (n == current_page_) {
        // The view still holds the erased page's text, and storing it would overwrite the page
        // that took the number. Erasing 3 of 3 shows page 2; another page must remain.
        switch_to_page(std::min(current_page_, page_count()), shown_text::drop);
    }
}

void project::resize(int count) {
    while (page_count() > count) pages_.pop_back();
    while (page_count() < count) append_page();
    // Only the number is clamped, not the view: after the shown page is cut off, the next switch
    // has to drop the view's text.
    current_page_ = std::min(current_page_, count);
}

void project::reset() {
    // Set before append_page, which builds the new page's temp path from it.
    working_directory_path = QDir::currentPath();
    text_with_tags_ = nullptr;
    pages_.clear();
    append_page();
    pages_.front()->page_name = QStringLiteral("Untitled");
    current_page_ = 1;
    exit_confirmed_ = false;
    notify_page_state();
}

void project::switch_to_page(int n, shown_text shown, caret_at caret) {
    if (shown == shown_text::store) store_page();
    current_page_ = n;
    show_page(caret);  // its apply_page_format tells the entries
}

void project::notify_page_state() {
    emit page_state_changed();
}

void project::store_page() {
    if (!view_) return;
    web_page& page = current();
    page.page_text = view_->shown_text();
    page.page_caret = view_->shown_caret();
    const page_view::scroll_position scroll = view_->shown_scroll();
    page.page_first_line = scroll.first_line;
    page.page_x_offset = scroll.x;
}

void project::show_page(caret_at caret) {
    const web_page& page = current();
    show_caption(page_caption(current_page_));
    apply_page_format();
    if (!view_) return;
    view_->show_text(page.page_text);
    if (caret == caret_at::stored && page.page_caret != no_caret) {
        // The page comes back scrolled as it was left, with its caret in view.
        view_->show_caret_at(page.page_caret);
        // Comes after the caret is placed, because show_scroll also brings it into view.
        view_->show_scroll({page.page_first_line, page.page_x_offset});
    }
}

void project::apply_page_format(editor_text text) {
    const web_page& page = current();
    if (view_) {
        view_->show_format(page.page_encoding, page_format::line_end_bytes(page.page_line_end),
                           text == editor_text::kept);
    }
    notify_page_state();
}

void project::show_new_text(const text_rope& text) {
    if (!view_) {
        current().page_text = text;
        return;
    }
    view_->show_text(text);
    current().page_text = view_->shown_text();  // the same text, shared
}

bool project::prepare_text(const text_rope& text, page_format::encoding encoding,
                           const page_view::progress_function& progress, qsizetype piece) {
    return !view_ || view_->prepare_text(text, encoding, progress, piece);
}

text_rope project::page_text_now(int n) const {
    if (n != current_page_ || !view_) return pages_.at(size_t(n - 1))->page_text;
    // While tags are hidden the view holds the blanked text, so the kept one counts.
    return text_with_tags_ ? *text_with_tags_ : view_->shown_text();
}

qsizetype project::page_caret_now(int n) const {
    if (n != current_page_ || !view_) return pages_.at(size_t(n - 1))->page_caret;
    return view_->shown_caret();
}

void project::snapshot_before_replacing(int n) {
    if (tags_hidden()) return;
    web_page& replaced = page(n);
    const text_rope text = page_text_now(n);
    // A second copy of the top level would make one Undo change nothing. A new page's base level
    // is empty, so replacing its empty text adds no level.
    if (text == replaced.history.undo_text(replaced.history.undo_depth())) return;
    replaced.history.push_level(text, page_caret_now(n));
}

bool project::page_unsaved(int n) const {
    const text_rope text = page_text_now(n);
    const web_page& shown = *pages_.at(size_t(n - 1));
    if (shown.page_file_path.isEmpty()) return !text.isEmpty();
    return !(text == shown.page_saved_text);
}

project& pages() {
    static project session_project;
    return session_project;
}

QString working_directory() {
    return working_directory_path;
}

QString default_temp_path() {
    const QString directory = working_directory();
    // The root directory "/" already ends in a slash and gets no second one.
    return directory.endsWith(QLatin1Char('/')) ? directory + QStringLiteral("zk~htmtemp.htm")
                                                : directory + QStringLiteral("/zk~htmtemp.htm");
}

page_format::text_format current_text_format() {
    const web_page& page = pages().current();
    return {page.page_encoding, page_format::line_end_bytes(page.page_line_end)};
}

void reset_page_format(int page) {
    // Changes the page's fields only; the view follows at the next apply_page_format.
    web_page& reset = pages().page(page);
    reset.page_encoding = page_format::encoding::eight_bit;
    reset.page_line_end = page_format::line_end::cr_lf;
}

void detect_page_format(int page, const QByteArray& text) {
    web_page& detected = pages().page(page);
    detected.page_encoding = page_format::detect_encoding(text);
    detected.page_line_end = page_format::detect_line_end(text);
}

QString page_caption(int page, caption_form form) {
    const QString& page_name = pages().page(page).page_name;
    const QString number = QStringLiteral("Web Page") + text_codec::number_with_blank(page);
    switch (form) {
        case caption_form::new_page:
            return number + QStringLiteral("-") + page_name;
        case caption_form::activation:
            // Only this form replaces an empty name; the others leave page 3 as "Web Page 3 - " or
            // "Web Page 3-".
            if (page_name.isEmpty()) return number + QStringLiteral(" - Untitled");
            break;
        case caption_form::show_page:
            break;
    }
    return number + QStringLiteral(" - ") + page_name;
}

bool undo_enabled() {
    return pages().current().history.can_undo();
}

bool redo_enabled() {
    return pages().current().history.can_redo();
}

}  // namespace main_module
