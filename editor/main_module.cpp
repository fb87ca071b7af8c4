/*
 * Moves pages between the project's records and the one editor widget, and answers questions about
 * a page's text, caption, format and saved state. Text, caret and scroll position go into the
 * current page's record through store_page and come back through show_page, so a page switch has
 * to store before the current page changes. Questions about the current page are answered from the
 * editor, or from text_with_tags while tags are hidden; other pages are answered from their
 * records. Without an editor the records alone are used.
 */
#include "editor/main_module.h"

#include <QDir>

#include "editor/page_editor.h"
#include "files/file_identity.h"
#include "kit/dialog_support.h"
#include "text/text_codec.h"

namespace main_module {
namespace {

caption_hook page_caption_hook;
QString working_directory_path = QDir::currentPath();

}  // namespace

QString working_directory() {
    return working_directory_path;
}

QString default_temp_path() {
    const QString directory = working_directory();
    // A root directory already ends with a slash: "/" gives "/zk~htmtemp.htm", while "/home/a"
    // gives "/home/a/zk~htmtemp.htm".
    return directory.endsWith(QLatin1Char('/')) ? directory + QStringLiteral("zk~htmtemp.htm")
                                                : directory + QStringLiteral("/zk~htmtemp.htm");
}

// Leaves the editor pointer and the caption hook as they are, so a main window that has set them
// stays connected through a new session.
void initialise() {
    working_directory_path = QDir::currentPath();
    discard_kept_dialogs();
    pages().reset();

    text_with_tags.clear();
    with_tags = {};
    tags_hidden = false;
}

QString page_caption(int page, caption_form form) {
    const QString& page_name = pages().page(page).page_name;
    const QString number = QStringLiteral("Web Page") + text_codec::number_with_blank(page);
    switch (form) {
        case caption_form::new_page:
            return number + QStringLiteral("-") + page_name;
        case caption_form::activation:
            // Only an empty name differs here: page 2 without a name reads "Web Page 2 -
            // Untitled", where show_page would end after the dash. A named page falls through to
            // the shared return.
            if (page_name.isEmpty()) return number + QStringLiteral(" - Untitled");
            break;
        case caption_form::show_page:
            break;
    }
    return number + QStringLiteral(" - ") + page_name;
}

void set_page_caption_hook(caption_hook hook) {
    page_caption_hook = std::move(hook);
}

void show_page_caption(const QString& caption) {
    if (page_caption_hook) page_caption_hook(caption);
}

bool undo_enabled() {
    return pages().current().history.can_undo();
}

bool redo_enabled() {
    return pages().current().history.can_redo();
}

text_rope page_text_now(int page) {
    if (page != pages().current_page() || !editor) return pages().page(page).page_text;
    // While tags are hidden the editor holds the stripped text, so reading it here would make the
    // page look changed.
    return tags_hidden ? text_rope(text_with_tags) : editor->text();
}

bool page_unsaved(int page) {
    const text_rope text = page_text_now(page);
    const web_page& shown = pages().page(page);
    if (shown.page_file_path.isEmpty()) return !text.isEmpty();
    return !(text == shown.page_saved_text);
}

// Moves only the baseline that page_unsaved compares with; page_text stays as it is. The file must
// already hold text, because its identity is taken here.
void mark_saved(int page, const QString& file, const text_rope& text) {
    web_page& saved = pages().page(page);
    saved.page_file_path = file;
    saved.page_saved_text = text;
    saved.page_file_identity = {file_identity::state_of(file, text), {}};
}

void store_page() {
    if (!editor) return;
    web_page& page = pages().current();
    page.page_text = editor->text();
    page.page_caret = editor->selection_start();
    const editor_view::scroll_position scroll = editor->scroll_position();
    page.page_first_line = scroll.first_line;
    page.page_x_offset = scroll.x;
}

void show_page(caret_at caret) {
    const web_page& page = pages().current();
    show_page_caption(page_caption(pages().current_page()));
    apply_page_format();
    if (!editor) return;
    editor->set_text(page.page_text);
    // set_text leaves the caret at 0, so a page without a stored caret opens at its start.
    if (caret == caret_at::stored && page.page_caret != no_caret) {
        // The page comes back scrolled as it was left, with its caret in view.
        editor->set_selection_start(page.page_caret);
        editor->set_scroll_position({page.page_first_line, page.page_x_offset});
        editor->show_caret();
    }
}

void apply_page_format(editor_text text) {
    const web_page& page = pages().current();
    if (editor) {
        editor->set_page_format(page.page_encoding, page_format::line_end_bytes(page.page_line_end),
                                text == editor_text::kept ? page_editor::format_for::shown_text
                                                          : page_editor::format_for::next_text);
    }
    // Runs without an editor too, so listeners still learn of the page's state.
    pages().notify_page_state();
}

page_format::text_format current_text_format() {
    const web_page& page = pages().current();
    return {page.page_encoding, page_format::line_end_bytes(page.page_line_end)};
}

void reset_page_format(int page) {
    web_page& reset = pages().page(page);
    reset.page_encoding = page_format::encoding::eight_bit;
    reset.page_line_end = page_format::line_end::cr_lf;
}

// Changes the page's record only; the editor follows at the next apply_page_format.
void detect_page_format(int page, const QByteArray& text) {
    web_page& detected = pages().page(page);
    detected.page_encoding = page_format::detect_encoding(text);
    detected.page_line_end = page_format::detect_line_end(text);
}

}  // namespace main_module
