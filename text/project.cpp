#include "text/project.h"

#include "editor/main_module.h"

namespace main_module {

project::project() {
    reset();
}

std::unique_ptr<web_page> project::new_page() {
    auto page = std::make_unique<web_page>();
    page->page_temp_path = default_temp_path();
    const page_history* history = &page->history;
    connect(&page->history, &page_history::changed, this, [this, history] {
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
        switch_to_page(std::min(current_page_, page_count()), shown_text::drop);
    }
}

void project::resize(int count) {
    while (page_count() > count) pages_.pop_back();
    while (page_count() < count) append_page();
    current_page_ = std::min(current_page_, count);
}

void project::reset() {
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

project& pages() {
    static project session_project;
    return session_project;
}

}  // namespace main_module
