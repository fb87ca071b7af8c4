#pragma once

// The open project: its pages, numbered from 1 as the user counts them, and which of them the
// editor shows. Everything that belongs to a page lives in its web_page, so a page moves, goes
// and starts afresh whole.

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "files/file_identity.h"
#include "text/page_format.h"
#include "text/page_history.h"
#include "text/text_rope.h"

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

// Where the caret goes when a page comes into the editor: to the page's stored position, or it
// stays at the start (a project load leaves the stored positions alone and shows its first
// page from the start).
enum class caret_at { stored, start };
// What a switch does with the editor's text: store it into the page it belonged to, or drop it
// (the page it showed was replaced or is gone).
enum class shown_text { store, drop };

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

    // The user has agreed to end the session: nothing is asked or kept after that. A new
    // session (reset) has not.
    bool exit_confirmed() const { return exit_confirmed_; }
    void set_exit_confirmed(bool confirmed) { exit_confirmed_ = confirmed; }

  signals:
    void page_state_changed();

  private:
    std::unique_ptr<web_page> new_page();

    std::vector<std::unique_ptr<web_page>> pages_;
    int current_page_ = 1;
    bool exit_confirmed_ = false;
};

// The session's one project.
project& pages();

}  // namespace main_module
