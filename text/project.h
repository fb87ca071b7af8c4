#pragma once

// The open project: its pages, numbered from 1 as the user counts them, and which of them the
// editor shows. Everything that belongs to a page lives in its web_page, so a page moves, goes
// and starts afresh whole.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "text/file_state.h"
#include "text/page_format.h"
#include "text/page_history.h"
#include "text/text_rope.h"

class QWidget;

namespace main_module {

inline constexpr int max_pages = 100;
inline constexpr qsizetype no_caret = -1;  // page_caret after New: the page holds no position

struct web_page {
    // The text and caret as last stored from the editor. Ropes: a copy shares the text
    // instead of duplicating it, so storing the page and taking a snapshot cost the same on
    // any page.
    text_rope page_text;
    qsizetype page_caret = 0;
    // Where the editor was scrolled to when the page was stored: the first line in view
    // (counted from 0) and the sideways scroll in pixels. A page shown again comes back there.
    qsizetype page_first_line = 0;
    int page_x_offset = 0;
    QString page_name;
    QString page_temp_path;
    // The page's own file: the one it was loaded from or last saved to; empty when it has none.
    QString page_file_path;
    // The text as it was last loaded into the page or saved from it; empty for a page without a
    // file, which counts as saved exactly while it holds no text.
    text_rope page_saved_text;
    // What the page's own file was on disk when the page was loaded from it or saved to it.
    file_identity::page_file page_file_identity;
    // How the page's bytes are shown and how typed text and line ends enter it. Found when a
    // file is loaded into the page; a new page is 8-bit with CR LF line ends.
    page_format::encoding page_encoding = page_format::encoding::eight_bit;
    page_format::line_end page_line_end = page_format::line_end::cr_lf;
    page_history history;
};

// What shows the current page to the user: the editor, given to the project by the main window.
// The project stores the page from it and shows pages in it; while none is given, pages switch
// without being shown.
class page_view {
  public:
    // The text shown and the caret (the start of the selection).
    virtual const text_rope& shown_text() const = 0;
    virtual qsizetype shown_caret() const = 0;
    // Where the text is scrolled to: its first line shown and how far it is scrolled sideways
    // (web_page::page_first_line, page_x_offset).
    struct scroll_position {
        qsizetype first_line = 0;
        int x = 0;
    };
    virtual scroll_position shown_scroll() const = 0;
    // Scrolls there, and then as little as it takes to bring the caret into view.
    virtual void show_scroll(scroll_position position) = 0;
    // Shows text, the caret at its start.
    virtual void show_text(const text_rope& text) = 0;
    virtual void show_caret_at(qsizetype caret) = 0;
    // The page's format: for the text shown now (kept) or for the next text shown.
    virtual void show_format(page_format::encoding encoding, const QByteArray& line_end,
                             bool kept) = 0;
    // Makes text ready to be shown by the next show_text, in pieces of piece bytes, telling
    // progress the bytes done after each; false when progress gave up.
    using progress_function = std::function<bool(qsizetype done)>;
    virtual bool prepare_text(const text_rope& text, page_format::encoding encoding,
                              const progress_function& progress, qsizetype piece) = 0;
    // The widget that shows the page: what a progress box is shown over.
    virtual QWidget* view_widget() = 0;

  protected:
    ~page_view() = default;
};

// Where the caret goes when a page comes into the editor: to the page's stored position, or it
// stays at the start (a project load leaves the stored positions alone and shows its first
// page from the start).
enum class caret_at { stored, start };
// What a switch does with the editor's text: store it into the page it belonged to, or drop it
// (the page it showed was replaced or is gone).
enum class shown_text { store, drop };
// Whether the text in the editor is replaced right after a page's format is shown (the format
// then waits for it: the widget goes over every line of a text whose encoding changes, a
// quarter of a second on 100 MB), or kept and shown in the new format at once (the Edit menu's
// switch).
enum class editor_text { replaced_next, kept };

class project : public QObject {
    Q_OBJECT

  public:
    project();

    int page_count() const { return int(pages_.size()); }
    int current_page() const { return current_page_; }
    // Page n, from 1 to page_count().
    web_page& page(int n) { return *pages_.at(size_t(n - 1)); }
    web_page& current() { return page(current_page_); }

    // A new empty page after the last one (8-bit, CR LF, the default preview path, nothing to
    // undo); returns its number. The editor still shows the page it showed.
    int append_page();
    // Removes page n; the page after it takes its number. When n is the one shown, the editor
    // shows the page that now has its number, or the new last page.
    void erase_page(int n);
    // Keeps the first count pages: for a load that brings fewer or more pages, see resize.
    void resize(int count);
    // The session's start: one empty page named "Untitled".
    void reset();

    // Page n into the editor: the shown text stored into its page (or dropped), n's format
    // applied, its text shown, its caption written, and the entries told (page_state_changed).
    void switch_to_page(int n, shown_text shown = shown_text::store,
                        caret_at caret = caret_at::stored);

    // Whoever shows the current page's state pulls it again: another page is current, or the
    // current page's history or format changed.
    void notify_page_state();

    // The editor that shows the current page; nullptr when it goes.
    void set_view(page_view* view) { view_ = view; }
    page_view* view() const { return view_; }
    // The editor's text and caret into the current page.
    void store_page();
    // The current page into the editor, and its caption (see caret_at). Every page switch runs
    // it through switch_to_page.
    void show_page(caret_at caret = caret_at::stored);
    // Shows the current page's encoding and line end in the editor (what Enter and typed
    // characters put into it) and tells the entries (page_state_changed). Runs wherever another
    // page (or a new text for the page) comes into the editor, just before the text.
    void apply_page_format(editor_text text = editor_text::replaced_next);
    // The current page takes text from a file (a load, a reload, a new file), shown from its
    // start; prepare_text makes a long text ready first, with a progress box over view_widget
    // (nullptr without an editor).
    void show_new_text(const text_rope& text);
    bool prepare_text(const text_rope& text, page_format::encoding encoding,
                      const page_view::progress_function& progress, qsizetype piece);
    QWidget* view_widget() const { return view_ ? view_->view_widget() : nullptr; }
    // Writes caption on the page button (caption_shown).
    void show_caption(const QString& caption) { emit caption_shown(caption); }

    // While Hide Tags shows the current page with its tags blanked: the text with them, which
    // Hide Tags keeps; nullptr while the tags are shown.
    void set_text_with_tags(const text_rope* text) { text_with_tags_ = text; }
    bool tags_hidden() const { return text_with_tags_ != nullptr; }

    // The page's text as the editor or the page holds it (the current page: with its tags),
    // and its caret.
    text_rope page_text_now(int page) const;
    qsizetype page_caret_now(int page) const;
    // Whether the page's text differs from what was last loaded into it or saved from it (for a
    // page without a file: whether it holds any text). Costs nothing while the text is the very
    // version that was loaded or saved; otherwise at most one comparison of the two texts.
    bool page_unsaved(int page) const;
    // Before a load replaces the text of page: one undo level of the text it holds now (the
    // editor's, for the current page), unless that is already the page's top level, so that one
    // Undo brings all of it back. None while tags are hidden.
    void snapshot_before_replacing(int page);

    // The user has agreed to end the session: nothing is asked or kept after that. A new
    // session (reset) has not.
    bool exit_confirmed() const { return exit_confirmed_; }
    void set_exit_confirmed(bool confirmed) { exit_confirmed_ = confirmed; }

  signals:
    void page_state_changed();
    void caption_shown(const QString& caption);

  private:
    std::unique_ptr<web_page> new_page();

    std::vector<std::unique_ptr<web_page>> pages_;
    int current_page_ = 1;
    bool exit_confirmed_ = false;
    page_view* view_ = nullptr;
    const text_rope* text_with_tags_ = nullptr;
};

// The session's one project.
project& pages();

// The process's current directory when the session started (project::reset); the editor never
// changes it, so every use names the same directory.
QString working_directory();
// <working directory>/zk~htmtemp.htm
QString default_temp_path();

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

// Whether the Undo and Redo commands are available: the current page has something to undo,
// or something to redo.
bool undo_enabled();
bool redo_enabled();

}  // namespace main_module
