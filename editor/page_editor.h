#pragma once

// Text1: the editor that shows the current page. It holds 8-bit text exactly as given (every
// byte value, every kind of line break) and addresses it by byte offsets, a CR LF pair counting
// two. Keystrokes pass through the key hooks of the undo history before the editor acts on
// them.
//
// Every change to the text goes through this class (typing, Enter, Backspace and Delete are
// applied here, not by the widget). The rope the editor hands out follows the widget's own
// notices of every insertion and deletion, at the cost of the change alone, so what is shown is
// what is kept whatever the widget does: text() hands out the whole text without copying it.
// While the widget handles input itself (caret keys, clicks, drags), its text is read-only:
// it moves the caret and the selection but changes no byte behind the undo history's back.

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "editor/editor_view.h"
#include "editor/long_line_host.h"
#include "editor/view_settings.h"
#include "html/tag_structure.h"
#include "text/page_format.h"
#include "text/project.h"
#include "text/text_rope.h"

class QAction;
class long_line_view;
class scintilla_view;
class wrapped_caret;
class idle_wrapping;
class widget_colouring;

class page_editor : public QsciScintilla, public main_module::page_view, private long_line_host {
    Q_OBJECT

  public:
    explicit page_editor(QWidget* parent = nullptr);
    ~page_editor() override;

    QByteArray text_bytes() const;
    qsizetype text_length() const;
    // The whole text, shared, without a copy.
    const text_rope& text() const;
    // The widget's own bytes, without a copy; valid until the next change of the text.
    QByteArray text_view() const;
    // Replaces the whole text; the caret goes to the start with nothing selected.
    void set_text_bytes(const QByteArray& text);
    void set_text(const text_rope& text);
    // Makes the widget document that the next set_text of a whole new text goes into, for a
    // text of about bytes bytes, while the caller works that text out on other threads (the
    // widget takes a twentieth of a second to make room for 100 MB). The next set_text takes
    // it, or lets it go.
    void make_room(qsizetype bytes);
    // prepare_text (below, with the project's side of the editor) puts text into a document of
    // its own, not shown, in pieces of piece bytes, telling progress the bytes put in so far
    // after each: the next set_text of the same text shows that document at once. The shown
    // text, its document and the caret stay as they are meanwhile. False when progress gave
    // up; then nothing is kept. encoding: the one the text is to be shown in (the next
    // set_page_format's).

    qsizetype selection_start() const;
    qsizetype selection_length() const;
    QByteArray selected_bytes() const override;
    // Puts the caret at position (clamped to the text), nothing selected.
    void set_selection_start(qsizetype position);
    void select_range(qsizetype start, qsizetype length);
    // Replaces the selection (or inserts at the caret) with text; the caret ends behind it.
    void replace_selection(const QByteArray& text);
    // The two ends of the selection: the caret moves, the anchor stays.
    qsizetype caret() const;
    qsizetype anchor() const;

    // A page whose longest line is longer than this many bytes is shown by the long-line view,
    // which lays out only what is visible; it goes back to the widget's view once no line is
    // longer than half of it. 16 KB: the widget lays out a whole line at every paint, edit and
    // caret move, and a typed character in the middle of a line of minified markup costs it
    // 3.8 ms at 16 KB, 14.5 ms at 24 KB and 22.6 ms at 32 KB (make bench, ELVARIN_BENCH=threshold),
    // so below 16 KB it keeps well within a frame; the long-line view takes under a millisecond
    // at any length. Tests lower it so that small pages are shown by the long-line view.
    static constexpr qsizetype default_long_line_threshold = 16 * 1024;
    static void set_long_line_threshold(qsizetype bytes) { long_line_threshold_ = bytes; }
    bool long_lines_shown() const;
    // The widget the page is painted on: repainting it repaints the page.
    QWidget* shown_surface() const;
    // The box of the character at position and the position nearest to a point, in global
    // coordinates.
    QRect character_rect(qsizetype position) const;
    qsizetype position_at_point(QPoint global) const;
    // The editor's context menu, at a point on the screen.
    void show_context_menu(QPoint global) override;

    // While locked, typed characters, Backspace and Delete are swallowed; commands still
    // change the text. A locked editor shows its text plain, without the HTML colours.
    void set_locked(bool locked);
    bool locked() const { return locked_; }

    // A change of more bytes than this takes a document of its own (256 KB: below that,
    // changing the text in place costs less than a millisecond). Tests lower it so that
    // small pages take the same paths as large ones.
    static void set_largest_change_in_place(qsizetype bytes) { largest_change_in_place_ = bytes; }
    // Documents kept aside: the last few texts shown, as long as they are not too large.
    static constexpr size_t kept_document_limit = 4;
    static constexpr qsizetype kept_byte_limit = qsizetype(256) * 1024 * 1024;

    // How the text is shown and how typed characters and Enter enter it. Changes no byte. In
    // a UTF-8 page the caret, Backspace and Delete step over whole characters; a byte that
    // forms no valid sequence is shown and stepped over on its own.
    // With next_text the shown text keeps its display until the next set_text, which shows the
    // new text in this format (a page brought in takes its format first, for nothing).
    enum class format_for { shown_text, next_text };
    void set_page_format(page_format::encoding encoding, const QByteArray& line_end,
                         format_for text = format_for::shown_text);
    page_format::encoding encoding() const override { return encoding_; }
    const QByteArray& line_end() const { return line_end_; }

    // Scrolls so that the caret can be seen: as little as it takes, or, when the caret is out
    // of view, with its line in the middle of the editor.
    enum class caret_scroll { nearest, centred };
    void show_caret(caret_scroll scroll = caret_scroll::nearest);
    // Where the page is scrolled to (see editor_view::scroll_position), and a scroll there.
    editor_view::scroll_position scroll_position() const;
    void set_scroll_position(editor_view::scroll_position position);

    // Lines are counted from 0; a CR LF pair, a LF and a lone CR each end one.
    int line_count() const;
    int line_of(qsizetype position) const;
    qsizetype line_start(int line) const;

    // The editor's own font: "MS Sans Serif" 9.75 point, or the system font without it.
    static QFont default_font();
    // Shows every page with the line-number margin, wrap, zoom and font of settings; changes
    // no byte. The margin grows with the page's line count as the text changes.
    void apply_view_settings(const view_settings& settings);
    // What is shown now: the settings applied, with the zoom of Ctrl and the mouse wheel.
    const view_settings& shown_view_settings() const { return view_; }

    // Marks a tag and its partner (a frame drawn around each, no change of the text), in place
    // of any marks before; clear_tag_marks takes them away.
    void mark_tag_pair(tag_structure::range a, tag_structure::range b);
    void clear_tag_marks();
    // The ranges marked now, in order.
    std::vector<tag_structure::range> tag_marks() const override;

    // The actions offered by the editor's context menu (the Edit menu's commands).
    void set_context_actions(const QList<QAction*>& actions) { context_actions_ = actions; }

    // The self-check the tests run with: after every input event the rope must equal the
    // widget's text, the selection must be one plain stream, and no change may come from the
    // widget itself; the program ends with a fatal error otherwise. Off unless turned on here or
    // by the environment variable ELVARIN_CHECK_EDITOR=1.
    static void set_self_check(bool on);
    static bool self_check();
    // Runs the self-check now (whatever the switch says) and returns what is wrong, or an
    // empty string.
    QString find_fault() const;

    // What the project sees of the editor (main_module::page_view).
    const text_rope& shown_text() const override { return text(); }
    qsizetype shown_caret() const override { return selection_start(); }
    void show_text(const text_rope& text) override { set_text(text); }
    void show_caret_at(qsizetype caret) override { set_selection_start(caret); }
    page_view::scroll_position shown_scroll() const override {
        const editor_view::scroll_position at = scroll_position();
        return {at.first_line, at.x};
    }
    void show_scroll(page_view::scroll_position position) override {
        set_scroll_position({position.first_line, position.x});
        show_caret();
    }
    void show_format(page_format::encoding encoding, const QByteArray& line_end,
                     bool kept) override {
        set_page_format(encoding, line_end, kept ? format_for::shown_text : format_for::next_text);
    }
    bool prepare_text(const text_rope& text, page_format::encoding encoding,
                      const progress_function& progress, qsizetype piece) override;
    QWidget* view_widget() override { return this; }

  Q_SIGNALS:
    // The widget zoomed itself (Ctrl with the mouse wheel); apply_view_settings does not
    // signal.
    void zoom_changed(int zoom);
    // The caret or the selection may have moved (or the text under them changed).
    void selection_moved();
    // Typing is about to change the text (a character, Tab, Enter, Backspace, Delete, an input
    // method's text, or a key that counts as typed though it changes nothing): the undo
    // history takes its snapshot now (undo_history::follow).
    void input_about_to_change();
    // A key was released or an input method's text went in: the page takes the text.
    void input_done();

  protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    class own_edit;      // the scope of one of the editor's own changes
    class widget_input;  // the scope of the widget's own handling of an input event
    void remove_clashing_key_bindings();
    // The widget's notice of an insertion or deletion it is about to make.
    void follow_change(int position, int type, int length);
    // Reads the bytes of the last insertion into the rope (the notice comes before the bytes).
    void take_pending_insertion() const;
    void check_after_event(const QEvent* event) const override;
    // A rectangular or multiple selection becomes the plain selection of its main range.
    void keep_plain_selection();
    bool mouse_event(class QMouseEvent* mouse);
    void note_press(const QMouseEvent* press);
    void start_copy_drag();
    bool handle_key_press(class QKeyEvent* event);
    // Whether the key runs one of the widget's own caret, selection or view commands.
    bool is_widget_command(const QKeyEvent* event) const;
    void type_text(const QByteArray& text);
    // Replaces length bytes at start with text in the widget and in the rope.
    void apply_edit(qsizetype start, qsizetype length, const QByteArray& text);
    void delete_back();
    void delete_forward();
    // Whether a line holding a position from from to to is longer than limit bytes (a pass
    // over the line index that costs about one step per limit / 2 bytes).
    bool has_line_longer_than(qsizetype limit, qsizetype from, qsizetype to) const;
    // Shows the page by the view its longest line calls for.
    void choose_view();
    void show_view(bool long_lines);
    void show_widget_scroll_bars(bool shown);
    // Gives the long-line view the page's display: the editor's font at the zoom, the
    // encoding, and the HTML colours unless locked.
    void give_long_view_display();

    // The line-number margin as wide as the page's line count needs (a count of lines costs
    // nothing: the widget keeps it); force measures again after a change of font or zoom.
    void fit_line_number_margin(bool force = false);
    // Wraps lines at the editor's width, or not.
    void set_wrapped(bool wrapped);
    // Whether the shown view wraps lines (the widget's view with Word Wrap on).
    bool wraps_lines() const;
    void follow_zoom();

    // Tags, attributes, comments, entities and scripts in colour, or everything in the text
    // colour.
    void show_html_colours(bool on);
    // Each text the editor shows lives in a widget document of its own once it differs from
    // the one before in more than a few bytes: showing a kept text again swaps its document
    // back in, coloured, instead of copying the text.
    struct kept_document {
        text_rope text;
        void* document;
    };
    void* new_document(qsizetype bytes);
    // The document made by prepare_text, until it is shown or given up.
    struct prepared_document {
        text_rope text;
        void* document = nullptr;
        bool plain = false;  // made without room for colours (while locked)
    };
    void drop_prepared();
    // The document made by make_room, until the next set_text.
    struct room_document {
        void* document = nullptr;
        bool plain = false;  // made without room for colours (while locked)
    };
    void drop_room();
    // Shows document (which the widget then owns) and keeps the one shown before with rope_;
    // a fresh document is given the editor's settings first.
    void show_document(void* document, bool fresh);
    void configure_document(long code_page);
    void set_html_lexer();
    // Puts length bytes of text from position from into the widget at position at.
    void insert_pieces(const text_rope& text, qsizetype from, qsizetype length, qsizetype at);

    // The shown document in the editor's encoding and line end.
    void show_page_format();
    // The widget's code page for the editor's encoding.
    long code_page() const;
    // The start of the character that position lies in (position itself in an 8-bit page).
    qsizetype character_start(qsizetype position) const;

    mutable text_rope rope_;
    mutable qsizetype pending_position_ = -1;
    mutable qsizetype pending_length_ = 0;
    int own_edits_ = 0;  // depth of the editor's own changes in progress
    // A press on the selection, until the mouse moves far enough to drag it or is released.
    bool copy_drag_ready_ = false;
    QPoint drag_origin_;
    long drag_anchor_ = 0;
    long drag_caret_ = 0;
    QElapsedTimer last_press_;
    QPoint last_press_at_;
    page_format::encoding encoding_ = page_format::encoding::eight_bit;
    QByteArray line_end_ = QByteArrayLiteral("\r\n");
    bool locked_ = false;
    static inline qsizetype largest_change_in_place_ = 256 * 1024;
    std::vector<kept_document> kept_;
    prepared_document prepared_;
    room_document room_;
    std::unique_ptr<QsciScintillaBase> filler_;  // makes the documents and fills the prepared
    void* original_document_ = nullptr;
    widget_colouring* colouring_ = nullptr;  // the widget's view's colours
    QList<QAction*> context_actions_;
    view_settings view_;
    int margin_digits_ = 0;  // the digits the line-number margin is wide for; 0 while hidden
    std::unique_ptr<wrapped_caret> wrapped_caret_;  // caret keys while the widget wraps
    idle_wrapping* idle_wrapping_ = nullptr;
    std::unique_ptr<scintilla_view> widget_view_;
    long_line_view* long_view_ = nullptr;
    editor_view* shown_view_ = nullptr;  // the one that shows the page
    static inline qsizetype long_line_threshold_ = default_long_line_threshold;
};
