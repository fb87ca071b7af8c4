/*
 * Holds the session state behind the editor and moves pages between their slots and the editor
 * widget. initialise puts the shared variables back to a one-page project. To switch pages,
 * store_page must run while current_page still names the old page; show_page follows once it names
 * the new one, and it brings the caption, format, text and caret across in that order. The Undo
 * and Redo flags and the page caption reach the window through installed hooks, so this code names
 * no window.
 */
#include "core/main_module.h"

#include <QDir>

#include "core/commands.h"
#include "core/dialog_support.h"
#include "core/page_editor.h"
#include "core/text_codec.h"

namespace main_module {
namespace {

caption_hook page_caption_hook;
bool undo_available = false;
bool redo_available = false;
QString working_directory_path = QDir::currentPath();
history_hook history_state_hook;

template <typename Array>
void clear_array(Array& array) {
    array.fill({});
}

// The frames tables hold 80,000 strings, nearly all of them null: only those that are not are
// cleared, so that a reset costs a read of the tables instead of a write of every entry.
template <typename Table>
void clear_table(Table& table) {
    for (auto& row : table) {
        for (QString& text : row) {
            // clear() leaves a null string, so an entry cleared once is skipped by the next reset
            // unless something has been stored in it since.
            if (!text.isNull()) text.clear();
        }
    }
}

}  // namespace

QString working_directory() {
    return working_directory_path;
}

QString default_temp_path() {
    const QString directory = working_directory();
    // Only a root directory ends in a slash: "/" gives "/zk~htmtemp.htm", while "/work" gives
    // "/work/zk~htmtemp.htm".
    return directory.endsWith(QLatin1Char('/')) ? directory + QStringLiteral("zk~htmtemp.htm")
                                                : directory + QStringLiteral("/zk~htmtemp.htm");
}

void initialise() {
    // Must come before default_temp_path below, which builds page 1's path from it.
    working_directory_path = QDir::currentPath();
    discard_kept_dialogs();
    // Goes through the setter so that an installed hook hears of the reset; the hooks themselves
    // outlive it.
    set_undo_enabled(false);
    set_redo_enabled(false);
    splash_shown = false;
    page_count = 1;
    current_page = 1;
    clear_array(page_text);
    // Fills with 0, a real position at the start of the text, not with no_caret.
    clear_array(page_caret);
    clear_array(page_name);
    clear_array(page_temp_path);
    clear_array(page_file_path);
    clear_array(page_saved_text);
    clear_array(page_file_identity);
    clear_array(undo_depth);
    // The fill gives the zero enumerators, so it matches reset_page_format only while eight_bit
    // and cr_lf are zero.
    clear_array(page_encoding);
    clear_array(page_line_end);
    for (auto& level : undo_text) clear_array(level);
    for (auto& level : undo_caret) clear_array(level);
    for (auto& states : redo_states) states.clear();
    // Page 1 is set up only after the fills, which would wipe its name and depth.
    page_name[1] = QStringLiteral("Untitled");
    undo_depth[1] = 1;
    crlf = QByteArrayLiteral("\r\n");
    page_temp_path[1] = default_temp_path();

    open_tag.clear();
    close_tag.clear();
    text_with_tags.clear();
    tags_hidden = false;

    browser_list_path.clear();
    browser_file_path.clear();
    browser_count = 0;
    clear_array(browser_name);
    clear_array(browser_path);
    default_browser_name.clear();
    default_browser_path.clear();
    browser_cancelled = 0;
    browser_list_read.clear();

    save_cancelled = 0;
    exit_confirmed = false;
    url_result.clear();
    url_done = 0;
    url_cancelled = 0;
    local_file_result.clear();
    picked_color.clear();
    picked_red = picked_green = picked_blue = 0;

    last_find_text.clear();
    last_find_match_case = false;
    last_find_finished = false;

    rowfirst_row_sizes.clear();
    rowfirst_row_count = 0;
    clear_array(rowfirst_col_sizes);
    clear_array(rowfirst_col_count);
    // The list holds pointers, so the loop clears the shared tables themselves and not copies.
    for (auto* table :
         {&rowfirst_source, &rowfirst_name, &rowfirst_scrolling, &rowfirst_noresize,
          &colfirst_source, &colfirst_name, &colfirst_scrolling, &colfirst_noresize}) {
        clear_table(*table);
    }
    colfirst_col_sizes.clear();
    colfirst_col_count = 0;
    clear_array(colfirst_row_sizes);
    clear_array(colfirst_row_count);
}

QString page_caption(int page, caption_form form) {
    const QString number = QStringLiteral("Web Page") + text_codec::number_with_blank(page);
    switch (form) {
        case caption_form::new_page:
            return number + QStringLiteral("-") + page_name[page];
        case caption_form::activation:
            // An empty name is the only case that differs here; a page with a name leaves the
            // switch and shares the last return with show_page.
            if (page_name[page].isEmpty()) return number + QStringLiteral(" - Untitled");
            break;
        case caption_form::show_page:
            break;
    }
    return number + QStringLiteral(" - ") + page_name[page];
}

void set_page_caption_hook(caption_hook hook) {
    page_caption_hook = std::move(hook);
}

void show_page_caption(const QString& caption) {
    if (page_caption_hook) page_caption_hook(caption);
}

bool undo_enabled() {
    return undo_available;
}

void set_undo_enabled(bool enabled) {
    undo_available = enabled;
    // Runs on every call, even when the flag has not changed, and passes both flags so that the
    // hook needs no memory of the other one.
    if (history_state_hook) history_state_hook(undo_available, redo_available);
}

bool redo_enabled() {
    return redo_available;
}

void set_redo_enabled(bool enabled) {
    redo_available = enabled;
    if (history_state_hook) history_state_hook(undo_available, redo_available);
}

void set_history_hook(history_hook hook) {
    history_state_hook = std::move(hook);
    if (history_state_hook) history_state_hook(undo_available, redo_available);
}

text_rope page_text_now(int page) {
    // The current page's slot can lag behind what has been typed, so it is used only for other
    // pages or while there is no editor.
    if (page != current_page || !editor) return page_text[page];
    // While tags are hidden the editor lacks them, and text_with_tags holds the full text.
    return tags_hidden ? text_rope(text_with_tags) : editor->text();
}

bool page_unsaved(int page) {
    const text_rope text = page_text_now(page);
    if (page_file_path[page].isEmpty()) return !text.isEmpty();
    return !(text == page_saved_text[page]);
}

void mark_saved(int page, const QString& file, const text_rope& text) {
    page_file_path[page] = file;
    page_saved_text[page] = text;
    // Reads the state of the file on disk, so a save must have finished writing before this runs.
    // The second member starts empty again.
    page_file_identity[page] = {file_identity::state_of(file, text.bytes()), {}};
}

void store_page() {
    // Takes the text exactly as the editor shows it, without the tags_hidden test of
    // page_text_now, and needs an existing editor.
    page_text[current_page] = editor->text();
    page_caret[current_page] = editor->selection_start();
}

void show_page(caret_at caret) {
    show_page_caption(page_caption(current_page));
    apply_page_format();
    editor->set_text(page_text[current_page]);
    // With no_caret in the slot, the caret stays where set_text left it.
    if (caret == caret_at::stored && page_caret[current_page] != no_caret) {
        editor->set_selection_start(page_caret[current_page]);
    }
}

void apply_page_format(editor_text text) {
    // Set outside the editor test, so generated texts get the page's line end even before an
    // editor exists.
    crlf = page_format::line_end_bytes(page_line_end[current_page]);
    if (editor) {
        editor->set_page_format(page_encoding[current_page], crlf,
                                text == editor_text::kept ? page_editor::format_for::shown_text
                                                          : page_editor::format_for::next_text);
    }
    check_page_format_entries();
}

void check_page_format_entries() {
    using page_format::encoding;
    using page_format::line_end;
    const encoding shown = page_encoding[current_page];
    const line_end ends = page_line_end[current_page];
    // Each entry is set from its own comparison, so choosing one also unchecks the others of its
    // group.
    commands::set_checked(QStringLiteral("eightbit"), shown == encoding::eight_bit);
    commands::set_checked(QStringLiteral("utf8"), shown == encoding::utf8);
    commands::set_checked(QStringLiteral("crlfends"), ends == line_end::cr_lf);
    commands::set_checked(QStringLiteral("lfends"), ends == line_end::lf);
    commands::set_checked(QStringLiteral("crends"), ends == line_end::cr);
}

void reset_page_format(int page) {
    page_encoding[page] = page_format::encoding::eight_bit;
    page_line_end[page] = page_format::line_end::cr_lf;
}

void detect_page_format(int page, const QByteArray& text) {
    // Fills only the slot; the editor and menu follow when apply_page_format next runs for this
    // page.
    page_encoding[page] = page_format::detect_encoding(text);
    page_line_end[page] = page_format::detect_line_end(text);
}

}  // namespace main_module
