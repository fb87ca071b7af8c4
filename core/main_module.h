#pragma once

// The editor's shared state: one set of variables that lives for the whole run and that every
// window reads and writes directly. Arrays are 1-based like the page numbers the user sees
// (slot 0 is never used).

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "core/file_identity.h"
#include "core/page_format.h"
#include "core/text_rope.h"

class page_editor;

namespace main_module {

inline constexpr int max_pages = 100;
inline constexpr int max_undo_depth = 20;  // levels 1..20 of a page's history
inline constexpr int max_browsers = 20;
inline constexpr int max_frame_parts = 100;
inline constexpr qsizetype no_caret = -1;  // page_caret after New: the slot holds no position

template <typename T>
using page_array = std::array<T, max_pages + 1>;

// --- project and pages -------------------------------------------------------------------
inline int page_count = 1;
inline int current_page = 1;

// Page texts and undo levels are ropes: a copy shares the text instead of duplicating it,
// so storing the page and taking a snapshot cost the same on any page.
inline page_array<text_rope> page_text;
inline page_array<qsizetype> page_caret{};
inline page_array<QString> page_name;
inline page_array<QString> page_temp_path;
// The page's own file: the one it was loaded from or last saved to; empty when it has none.
inline page_array<QString> page_file_path;
// The text as it was last loaded into the page or saved from it; empty for a page without a
// file, which counts as saved exactly while it holds no text.
inline page_array<text_rope> page_saved_text;
// What the page's own file was on disk when the page was loaded from it or saved to it.
inline page_array<file_identity::page_file> page_file_identity;
inline page_array<int> undo_depth{};
// How the page's bytes are shown and how typed text and line ends enter it. Found when a file
// is loaded into the page; a new page is 8-bit with CR LF line ends.
inline page_array<page_format::encoding> page_encoding{};
inline page_array<page_format::line_end> page_line_end{};
inline std::array<page_array<text_rope>, max_undo_depth + 1> undo_text;  // [level][page]
inline std::array<page_array<qsizetype>, max_undo_depth + 1> undo_caret{};
// Redo: the states Undo stepped back from, the latest last, until the page's next change.
// Never more than the levels Undo went down, so at most 19 per page.
struct redo_state {
    text_rope text;
    qsizetype caret = 0;
};
inline page_array<std::vector<redo_state>> redo_states;

// --- pending tag pair and shared texts ---------------------------------------------------
inline QByteArray open_tag;
inline QByteArray close_tag;
// The line end of generated texts: CR LF, or the current page's own line end in a page whose
// lines end in LF or CR (see apply_page_format).
inline QByteArray crlf;
inline bool splash_shown = false;
inline QByteArray text_with_tags;  // the page with its tags while they are hidden
// Hide Tags sets it and Restore Tags clears it; the menu entries mirror it.
inline bool tags_hidden = false;

// --- browsers ----------------------------------------------------------------------------
inline QString browser_list_path;  // <working directory>/zk~allbrowsers.zk
inline QString browser_file_path;  // <working directory>/zk~browser.zk
inline int browser_count = 0;
inline std::array<QByteArray, max_browsers + 1> browser_name;  // fields as stored, blanks kept
inline std::array<QByteArray, max_browsers + 1> browser_path;
inline QByteArray default_browser_name;
inline QByteArray default_browser_path;
inline int browser_cancelled = 0;
// The list file's whole records as start-up read them, those beyond the twenty shown included.
inline QByteArray browser_list_read;

// --- hand-over between dialogs -------------------------------------------------------------
inline int save_cancelled = 0;
// The user has agreed to end the session: nothing is asked or kept after that.
inline bool exit_confirmed = false;
inline QString url_result;
inline int url_done = 0;
inline int url_cancelled = 0;
inline QString local_file_result;
inline QString picked_color;
inline int picked_red = 0;
inline int picked_green = 0;
inline int picked_blue = 0;

// --- Find Next again (F3) ---------------------------------------------------------------
// What the last Find Next looked for, as typed: each page searches for it in its own encoding.
inline QString last_find_text;
inline bool last_find_match_case = false;
inline bool last_find_finished = false;  // it found nothing more: the next one starts at the top

// --- frames wizard -----------------------------------------------------------------------
template <typename T>
using frame_list = std::array<T, max_frame_parts + 1>;
template <typename T>
using frame_table = std::array<frame_list<T>, max_frame_parts + 1>;  // [first][second]

inline QString rowfirst_row_sizes;
inline int rowfirst_row_count = 0;
inline frame_list<QString> rowfirst_col_sizes;
inline frame_list<int> rowfirst_col_count{};
inline frame_table<QString> rowfirst_source;
inline frame_table<QString> rowfirst_name;
inline frame_table<QString> rowfirst_scrolling;
inline frame_table<QString> rowfirst_noresize;

inline QString colfirst_col_sizes;
inline int colfirst_col_count = 0;
inline frame_list<QString> colfirst_row_sizes;
inline frame_list<int> colfirst_row_count{};
inline frame_table<QString> colfirst_source;
inline frame_table<QString> colfirst_name;
inline frame_table<QString> colfirst_scrolling;
inline frame_table<QString> colfirst_noresize;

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

// The editor's text and caret into the current page's slot.
void store_page();
// The current page's slot into the editor, and the page button caption. The caret goes to the
// page's stored position, or stays at the start (a project load leaves the stored positions
// alone and shows its first page from the start).
enum class caret_at { stored, start };
void show_page(caret_at caret = caret_at::stored);

// Whether the page's text differs from what was last loaded into it or saved from it (for a
// page without a file: whether it holds any text). The current page is taken as the editor
// holds it, with its tags while they are hidden. Costs nothing while the text is the very
// version that was loaded or saved; otherwise at most one comparison of the two texts.
bool page_unsaved(int page);
// The page's text as the editor or its slot holds it (the current page: with its tags).
text_rope page_text_now(int page);
// The page now has file as its own file, holding text (as just loaded from it or written to
// it: the file's identity is taken now).
void mark_saved(int page, const QString& file, const text_rope& text);
// Shows the current page's encoding and line end: the editor's display, what Enter and typed
// characters put into it, crlf, and the checked entries of the Edit menu. Runs wherever
// another page (or a new text for the page) comes into the editor, just before the text, which
// the editor then shows in this format (the widget goes over every line of a text whose
// encoding changes: a quarter of a second on 100 MB). With kept, the text shown takes the
// format at once (the Edit menu's switch).
enum class editor_text { replaced_next, kept };
void apply_page_format(editor_text text = editor_text::replaced_next);
// The Edit menu's encoding and line-end entries checked as the current page has them.
void check_page_format_entries();
// A page slot that starts empty: 8-bit, CR LF.
void reset_page_format(int page);
// A page slot that takes the text of a file: its encoding and line end, as detected.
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

// Whether the Undo and Redo commands are available. The undo history sets them; the main
// window mirrors them in its Undo and Redo entries through the hook it installs (run at once
// with the current states, and after every change of either).
bool undo_enabled();
void set_undo_enabled(bool enabled);
bool redo_enabled();
void set_redo_enabled(bool enabled);
using history_hook = std::function<void(bool undo, bool redo)>;
void set_history_hook(history_hook hook);

}  // namespace main_module
