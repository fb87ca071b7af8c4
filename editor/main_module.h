#pragma once

// The editor's shared state: one set of variables that lives for the whole run and that every
// window reads and writes directly; the pages are the project's (core/project.h). Arrays are
// 1-based like the numbers the user sees (slot 0 is never used).

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "text/page_format.h"
#include "text/project.h"
#include "text/text_rope.h"

class page_editor;

namespace main_module {

// --- project and pages -------------------------------------------------------------------
// The pages, page_count and current_page are kept by the project (core/project.h): pages().

// --- shared texts ------------------------------------------------------------------------
inline QByteArray text_with_tags;  // the page with its tags while they are hidden
// The page as it was when its tags were hidden, with the bytes handed to text_with_tags: as
// long as text_with_tags still holds those bytes, Restore Tags brings back this very text,
// which the editor shows again without copying it.
struct page_with_tags {
    text_rope text;
    QByteArray bytes;
};
inline page_with_tags with_tags;
// Hide Tags sets it and Restore Tags clears it; the menu entries mirror it.
inline bool tags_hidden = false;

// --- the editor --------------------------------------------------------------------------
// Text1 of the main window; set when the main window is built.
inline page_editor* editor = nullptr;

// The process's current directory when the session started (initialise); the editor never
// changes it, so every use names the same directory.
QString working_directory();
// <working directory>/zk~htmtemp.htm
QString default_temp_path();

// The session's start: a project of one empty page named "Untitled", the working directory
// taken from the process's current directory, Undo unavailable, every other shared value
// reset and every kept dialog discarded, so that nothing of an earlier session shows through.
// Does not touch the browser files (the browsers library loads them; the whole start-up is
// start_up::start_session in the main window's library).
void initialise();

// The editor's text and caret into the current page.
void store_page();
// The current page into the editor, and the page button caption (see caret_at). Every page
// switch runs it through project::switch_to_page.
void show_page(caret_at caret = caret_at::stored);

// Whether the page's text differs from what was last loaded into it or saved from it (for a
// page without a file: whether it holds any text). The current page is taken as the editor
// holds it, with its tags while they are hidden. Costs nothing while the text is the very
// version that was loaded or saved; otherwise at most one comparison of the two texts.
bool page_unsaved(int page);
// The page's text as the editor or the page holds it (the current page: with its tags).
text_rope page_text_now(int page);
// The page now has file as its own file, holding text (as just loaded from it or written to
// it: the file's identity is taken now).
void mark_saved(int page, const QString& file, const text_rope& text);
// Shows the current page's encoding and line end: the editor's display, what Enter and typed
// characters put into it, and (through page_state_changed) the Edit menu. Runs wherever
// another page (or a new text for the page) comes into the editor, just before the text, which
// the editor then shows in this format (the widget goes over every line of a text whose
// encoding changes: a quarter of a second on 100 MB). With kept, the text shown takes the
// format at once (the Edit menu's switch).
enum class editor_text { replaced_next, kept };
void apply_page_format(editor_text text = editor_text::replaced_next);
// The format of text generated for the current page: its encoding and its line end.
page_format::text_format current_text_format();
// A page that starts empty: 8-bit, CR LF.
void reset_page_format(int page);
// A page that takes the text of a file: its encoding and line end, as detected.
void detect_page_format(int page, const QByteArray& text);

// The page button's caption for page in the form of its writer: show_page, the page list and
// the page loads write "Web Page N - name"; the main window's activation writes the same with
// "Untitled" for an empty name; Add New Web Page writes "Web Page N-name".
enum class caption_form { show_page, activation, new_page };
QString page_caption(int page, caption_form form = caption_form::show_page);

// Shows a caption on the page button (Command2) through the hook the main window installs;
// does nothing while no hook is installed (core and files work without a main window).
using caption_hook = std::function<void(const QString& caption)>;
void set_page_caption_hook(caption_hook hook);
void show_page_caption(const QString& caption);

// Whether the Undo and Redo commands are available: the current page has something to undo,
// or something to redo.
bool undo_enabled();
bool redo_enabled();

}  // namespace main_module
