#include "core/page_editor.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "core/editor_accessibility.h"
#include "core/html_colouring.h"
#include "core/long_line_view.h"
#include "core/scintilla_view.h"
#include "core/text_codec.h"
#include "core/undo_history.h"

namespace {

using sci = QsciScintillaBase;

// Editing commands that would change the text behind the undo history's back, or that take
// the menu's shortcuts away. Only cursor movement, selection and deletion keys stay bound.
bool is_removed_command(QsciCommand::Command command) {
    switch (command) {
        case QsciCommand::LineDelete:
        case QsciCommand::LineCut:
        case QsciCommand::LineCopy:
        case QsciCommand::LineTranspose:
        case QsciCommand::LineDuplicate:
        case QsciCommand::SelectAll:
        case QsciCommand::MoveSelectedLinesUp:
        case QsciCommand::MoveSelectedLinesDown:
        case QsciCommand::SelectionDuplicate:
        case QsciCommand::SelectionLowerCase:
        case QsciCommand::SelectionUpperCase:
        case QsciCommand::SelectionCut:
        case QsciCommand::SelectionCopy:
        case QsciCommand::Paste:
        case QsciCommand::EditToggleOvertype:
        case QsciCommand::Undo:
        case QsciCommand::Redo:
        case QsciCommand::ReverseLines:
        case QsciCommand::Tab:
        case QsciCommand::Backtab:
        case QsciCommand::Formfeed:
        // Word and line deletions: Backspace and Delete remove one character here.
        case QsciCommand::DeleteWordLeft:
        case QsciCommand::DeleteWordRight:
        case QsciCommand::DeleteWordRightEnd:
        case QsciCommand::DeleteLineLeft:
        case QsciCommand::DeleteLineRight:
        // Rectangular selection: the editor's commands act on one stream of text.
        case QsciCommand::LineDownRectExtend:
        case QsciCommand::LineUpRectExtend:
        case QsciCommand::CharLeftRectExtend:
        case QsciCommand::CharRightRectExtend:
        case QsciCommand::HomeRectExtend:
        case QsciCommand::VCHomeRectExtend:
        case QsciCommand::LineEndRectExtend:
        case QsciCommand::PageUpRectExtend:
        case QsciCommand::PageDownRectExtend:
            return true;
        default:
            return false;
    }
}

bool is_backspace_or_enter(int key) {
    return key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Printable text of a key press: what the editor inserts itself, as page bytes. Alt with a key
// is a menu key, never text; AltGr is not Alt (the desktop reports it as a level shift), so
// the characters it makes are typed.
QString printable_text(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) return {};
    const QString text = event->text();
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
    }
    return text;
}

// The HTML colours (the long-line view's, chosen to read well on the light-yellow paper) by
// the lexer's styles. Styles not named here keep the lexer's own colours.
QColor html_colour(const QsciLexerHTML* lexer, int style) {
    switch (style) {
        case QsciLexerHTML::Tag:
        case QsciLexerHTML::UnknownTag:
        case QsciLexerHTML::OtherInTag:
        case QsciLexerHTML::XMLStart:
        case QsciLexerHTML::XMLEnd:
        case QsciLexerHTML::Script:
            return html_colouring::colour(html_colouring::style::tag);
        case QsciLexerHTML::Attribute:
        case QsciLexerHTML::UnknownAttribute:
            return html_colouring::colour(html_colouring::style::attribute);
        case QsciLexerHTML::HTMLNumber:
        case QsciLexerHTML::HTMLDoubleQuotedString:
        case QsciLexerHTML::HTMLSingleQuotedString:
        case QsciLexerHTML::HTMLValue:
            return html_colouring::colour(html_colouring::style::value);
        case QsciLexerHTML::HTMLComment:
        case QsciLexerHTML::SGMLComment:
        case QsciLexerHTML::CDATA:
            return html_colouring::colour(html_colouring::style::comment);
        case QsciLexerHTML::Entity:
            return html_colouring::colour(html_colouring::style::entity);
        case QsciLexerHTML::SGMLDefault:
        case QsciLexerHTML::SGMLCommand:
        case QsciLexerHTML::SGMLParameter:
        case QsciLexerHTML::SGMLDoubleQuotedString:
        case QsciLexerHTML::SGMLSingleQuotedString:
        case QsciLexerHTML::SGMLError:
        case QsciLexerHTML::SGMLSpecial:
        case QsciLexerHTML::SGMLEntity:
        case QsciLexerHTML::SGMLParameterComment:
        case QsciLexerHTML::SGMLBlockDefault:
            return html_colouring::colour(html_colouring::style::declaration);
        case QsciLexerHTML::Default:
            return html_colouring::colour(html_colouring::style::text);
        default:
            return lexer->defaultColor(style);
    }
}

// The widget's notices the rope follows. Notices before a change carry its position and
// length at no cost; the widget's handling of the notices after a change counts the characters
// from the start of the page on each of them, a pass over the whole page per keystroke.
constexpr long followed_changes = sci::SC_MOD_BEFOREINSERT | sci::SC_MOD_BEFOREDELETE;

// Up to this length the self-check compares every byte; beyond it, the start, the end and the
// bytes around the caret.
constexpr qsizetype fully_compared_length = 1024 * 1024;
constexpr qsizetype compared_window = 4096;

// Read on first use, so that a switch set during static initialisation holds.
bool& self_check_switch() {
    static bool on = qEnvironmentVariableIntValue("ELVARIN_CHECK_EDITOR") != 0;
    return on;
}

bool is_input_event(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

bool is_mouse_event(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

}  // namespace

// The editor's own change: the widget's text is writable and its notices are expected.
class page_editor::own_edit {
  public:
    explicit own_edit(page_editor* editor)
        : editor_(editor), was_read_only_(editor->SendScintilla(sci::SCI_GETREADONLY) != 0) {
        ++editor_->own_edits_;
        if (was_read_only_) editor_->SendScintilla(sci::SCI_SETREADONLY, 0L);
    }
    ~own_edit() {
        if (was_read_only_) editor_->SendScintilla(sci::SCI_SETREADONLY, 1L);
        --editor_->own_edits_;
    }
    own_edit(const own_edit&) = delete;
    own_edit& operator=(const own_edit&) = delete;

  private:
    page_editor* editor_;
    bool was_read_only_;
};

// The widget handles an input event itself: it may move the caret and the selection, scroll
// and start a drag, but whatever it would insert or delete on its own (a Ctrl or Super key
// with a printable key, a drag that moves text out) is refused.
class page_editor::widget_input {
  public:
    explicit widget_input(page_editor* editor)
        : editor_(editor), was_read_only_(editor->SendScintilla(sci::SCI_GETREADONLY) != 0) {
        if (!was_read_only_) editor_->SendScintilla(sci::SCI_SETREADONLY, 1L);
    }
    ~widget_input() {
        if (!was_read_only_) editor_->SendScintilla(sci::SCI_SETREADONLY, 0L);
    }
    widget_input(const widget_input&) = delete;
    widget_input& operator=(const widget_input&) = delete;

  private:
    page_editor* editor_;
    bool was_read_only_;
};

page_editor::page_editor(QWidget* parent) : QsciScintilla(parent) {
    setObjectName(QStringLiteral("Text1"));
    // A new page is 8-bit (set_page_format switches). The widget reads single-byte text with
    // QString::fromLatin1 alone, its representations included, so bytes 80..9F cannot be shown
    // as the Windows-1252 characters they usually stand for without changing them.
    setUtf8(false);
    SendScintilla(sci::SCI_SETCODEPAGE, 0L);
    setEolMode(QsciScintilla::EolWindows);
    setEolVisibility(false);
    SendScintilla(sci::SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(sci::SCI_SETMODEVENTMASK, followed_changes);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                follow_change(position, type, length);
            });
    SendScintilla(sci::SCI_SETMULTIPLESELECTION, 0L);
    SendScintilla(sci::SCI_SETADDITIONALSELECTIONTYPING, 0L);
    SendScintilla(sci::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 0L);
    setWrapMode(QsciScintilla::WrapNone);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setAutoIndent(false);
    setBraceMatching(QsciScintilla::NoBraceMatch);
    setTabWidth(8);
    const QFont font = default_font();
    setFont(font);
    SendScintilla(sci::SCI_STYLESETFONT, sci::STYLE_DEFAULT, font.family().toLatin1().constData());
    SendScintilla(sci::SCI_STYLESETSIZEFRACTIONAL, sci::STYLE_DEFAULT,
                  long(font.pointSizeF() * 100));
    const QColor light_yellow(255, 255, 192);
    setPaper(light_yellow);
    SendScintilla(sci::SCI_STYLESETBACK, sci::STYLE_DEFAULT, light_yellow);
    SendScintilla(sci::SCI_STYLECLEARALL);
    setCaretLineVisible(false);
    // The selection stays visible when the editor loses the focus.
    SendScintilla(sci::SCI_SETSELALPHA, 256L);
    SendScintilla(sci::SCI_HIDESELECTION, 0L);
    setSelectionBackgroundColor(QColor(0, 0, 128));
    setScrollWidthTracking(true);
    setScrollWidth(1);
    // HTML colouring: every style in the editor's font on the light-yellow paper, so that the
    // text measures and reads as without it. The lexer touches neither the bytes nor the code
    // page, and asks for no modification notices.
    html_lexer_ = new QsciLexerHTML(this);
    html_lexer_->setDefaultFont(font);
    html_lexer_->setFont(font, -1);
    html_lexer_->setDefaultPaper(light_yellow);
    html_lexer_->setPaper(light_yellow, -1);
    setLexer(html_lexer_);
    SendScintilla(sci::SCI_SETMODEVENTMASK, followed_changes);
    show_html_colours(true);
    // Colouring never holds up an event: what is shown is coloured first, within a few
    // milliseconds, and the rest up to it in idle time.
    SendScintilla(sci::SCI_SETIDLESTYLING,
                  static_cast<unsigned long>(sci::SC_IDLESTYLING_TOVISIBLE));
    // Text is moved only by commands that take an undo snapshot: nothing is dropped into the
    // editor, and a drag out is offered as a copy (a deletion after a move would be refused).
    viewport()->setAcceptDrops(false);
    setAcceptDrops(false);
    remove_clashing_key_bindings();
    installEventFilter(this);
    viewport()->installEventFilter(this);
    widget_view_ = std::make_unique<scintilla_view>(this);
    shown_view_ = widget_view_.get();
    long_view_ = new long_line_view(this);
    long_view_->hide();
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        if (shown_view_ == widget_view_.get()) emit selection_moved();
    });
    editor_accessibility::attach(this);
    // The widget's own first document stays aside, empty, for the widget to release at the
    // end; every page's text lives in a document made here.
    original_document_ = reinterpret_cast<void*>(SendScintilla(sci::SCI_GETDOCPOINTER));
    SendScintilla(sci::SCI_ADDREFDOCUMENT, 0UL, original_document_);
    show_document(new_document(0), true);
    SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, kept_.back().document);
    kept_.pop_back();
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginsFont(font);
    setMarginsBackgroundColor(QColor(224, 224, 224));
    setMarginsForegroundColor(QColor(96, 96, 96));
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, [this] { follow_zoom(); });
}

QFont page_editor::default_font() {
    QFont font(QStringLiteral("MS Sans Serif"));
    if (!QFontDatabase::families().contains(font.family())) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    }
    font.setPointSizeF(9.75);
    return font;
}

page_editor::~page_editor() {
    drop_prepared();
    for (const kept_document& d : kept_) SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, d.document);
    SendScintilla(sci::SCI_SETDOCPOINTER, 0UL, original_document_);
    SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, original_document_);
}

void page_editor::remove_clashing_key_bindings() {
    for (QsciCommand* command : standardCommands()->commands()) {
        if (is_removed_command(command->command())) {
            command->setKey(0);
            command->setAlternateKey(0);
        }
    }
}

QByteArray page_editor::text_bytes() const {
    const qsizetype length = text_length();
    if (length == 0) return {};
    const char* data =
        static_cast<const char*>(SendScintillaPtrResult(sci::SCI_GETCHARACTERPOINTER));
    return QByteArray(data, length);
}

qsizetype page_editor::text_length() const {
    return SendScintilla(sci::SCI_GETLENGTH);
}

void page_editor::set_text_bytes(const QByteArray& text) {
    set_text(text_rope(text));
}

const text_rope& page_editor::text() const {
    take_pending_insertion();
    return rope_;
}

void page_editor::set_text(const text_rope& text) {
    if (!prepared_.text.same_version(text)) drop_prepared();
    // What the view is told: a stretch that changed, or the whole text.
    struct {
        bool whole = false;
        qsizetype position = 0, removed = 0, inserted = 0;
    } change;
    if (!text.same_version(this->text())) {
        change.whole = true;
        // The editor puts the text in itself, piece by piece or by a swap of documents; the
        // widget's notices of those pieces would only rebuild the rope it is given.
        const own_edit edit(this);
        const long notices = SendScintilla(sci::SCI_GETMODEVENTMASK);
        SendScintilla(sci::SCI_SETMODEVENTMASK, 0L);
        const auto kept = std::find_if(kept_.begin(), kept_.end(), [&text](const kept_document& d) {
            return d.text.same_version(text);
        });
        if (prepared_.document && prepared_.text.same_version(text) && prepared_.plain == locked_) {
            // A text prepare_text filled in: its document, given the editor's settings.
            void* document = std::exchange(prepared_.document, nullptr);
            prepared_.text = {};
            show_document(document, true);
        } else if (kept != kept_.end()) {
            // A page brought back as it was left: its own document, still coloured.
            void* document = kept->document;
            kept_.erase(kept);
            show_document(document, false);
        } else {
            const text_rope::common_ends same = text_rope::common(rope_, text);
            const qsizetype changed =
                std::max(rope_.size(), text.size()) - same.prefix - same.suffix;
            if (changed > largest_change_in_place_) {
                // Another page, or the whole page changed (Hide Tags, Replace All): the text
                // goes into a document of its own, and the one it replaces is kept for a
                // page switch, a Restore Tags or an Undo that brings that text back.
                show_document(new_document(text.size()), true);
                insert_pieces(text, 0, text.size(), 0);
            } else {
                // Only the stretch between what both texts share at their start and at their
                // end goes to the widget: an Undo of one character costs that stretch, and
                // the widget keeps its colouring of the rest.
                const qsizetype removed_end = rope_.size() - same.suffix;
                if (removed_end > same.prefix) {
                    SendScintilla(sci::SCI_DELETERANGE, static_cast<unsigned long>(same.prefix),
                                  static_cast<long>(removed_end - same.prefix));
                }
                insert_pieces(text, same.prefix, text.size() - same.suffix - same.prefix,
                              same.prefix);
                change = {false, same.prefix, std::max<qsizetype>(0, removed_end - same.prefix),
                          text.size() - same.suffix - same.prefix};
            }
        }
        SendScintilla(sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(notices));
        pending_position_ = -1;
        // The rope given is the text now shown; should the widget have taken less of it (out
        // of memory), the rope holds what the widget holds.
        rope_ = text_length() == text.size() ? text : text_rope(text_bytes());
        fit_line_number_margin();
    }
    drop_prepared();
    const bool was_long = long_lines_shown();
    choose_view();
    if (change.whole || was_long != long_lines_shown()) {
        shown_view_->text_replaced();
    } else if (change.removed > 0 || change.inserted > 0) {
        shown_view_->text_changed(change.position, change.removed, change.inserted);
    }
    show_page_format();
    shown_view_->set_selection(0, 0, editor_view::scrolling::to_caret);
}

void page_editor::insert_pieces(const text_rope& text, qsizetype from, qsizetype length,
                                qsizetype at) {
    text.for_each_piece(from, length, [this, &at](const char* data, qsizetype size) {
        SendScintilla(sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(at),
                      static_cast<long>(at));
        SendScintilla(sci::SCI_REPLACETARGET, static_cast<unsigned long>(size), data);
        at += size;
    });
}

bool page_editor::prepare_text(const text_rope& text, page_format::encoding encoding,
                               const progress_function& progress, qsizetype piece) {
    drop_prepared();
    // A widget of its own, never shown, fills the document: set up while it is empty (a code
    // page set on a full document costs the widget a pass over every line), without notices
    // and without anything laid out or painted.
    if (!filler_) {
        filler_ = std::make_unique<QsciScintillaBase>();
        filler_->SendScintilla(sci::SCI_SETMODEVENTMASK, 0L);
    }
    void* document = new_document(text.size());
    filler_->SendScintilla(sci::SCI_SETDOCPOINTER, 0UL, document);
    filler_->SendScintilla(
        sci::SCI_SETCODEPAGE,
        static_cast<unsigned long>(encoding == page_format::encoding::utf8 ? long(sci::SC_CP_UTF8)
                                                                           : 0L));
    filler_->SendScintilla(sci::SCI_SETUNDOCOLLECTION, 0L);
    piece = std::max<qsizetype>(piece, 1);
    bool going = true;
    for (qsizetype done = 0; going && done < text.size();) {
        const qsizetype length = std::min(piece, text.size() - done);
        qsizetype at = done;
        text.for_each_piece(done, length, [this, &at](const char* data, qsizetype size) {
            filler_->SendScintilla(sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(at),
                                   static_cast<long>(at));
            filler_->SendScintilla(sci::SCI_REPLACETARGET, static_cast<unsigned long>(size), data);
            at += size;
        });
        done += length;
        // One the widget could not take whole (out of memory) is given up too.
        going = filler_->SendScintilla(sci::SCI_GETLENGTH) == done && progress(done);
    }
    if (going)
        prepared_ = {text, document, locked_};  // the editor's hold on it from now on
    else
        SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, document);
    filler_->SendScintilla(sci::SCI_SETDOCPOINTER, 0UL, 0L);  // an empty one of its own
    return going;
}

void page_editor::drop_prepared() {
    if (prepared_.document) SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, prepared_.document);
    prepared_ = {};
}

void* page_editor::new_document(qsizetype bytes) {
    // Room for the whole text from the start: filled piece by piece, the widget would
    // otherwise move its buffers again and again as they grow. Text shown plain (tags
    // hidden) needs no room for colours.
    return reinterpret_cast<void*>(
        SendScintilla(sci::SCI_CREATEDOCUMENT, static_cast<unsigned long>(bytes),
                      static_cast<long>(locked_ ? sci::SC_DOCUMENTOPTION_STYLES_NONE
                                                : sci::SC_DOCUMENTOPTION_DEFAULT)));
}

void page_editor::show_document(void* document, bool fresh) {
    // The shown document is kept with its text; the oldest kept ones go once there are too
    // many or they hold too much.
    void* shown = reinterpret_cast<void*>(SendScintilla(sci::SCI_GETDOCPOINTER));
    SendScintilla(sci::SCI_ADDREFDOCUMENT, 0UL, shown);
    kept_.push_back({rope_, shown});
    SendScintilla(sci::SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, document);  // the widget holds it now
    qsizetype kept_bytes = 0;
    for (const kept_document& d : kept_) kept_bytes += d.text.size();
    while (!kept_.empty() && (kept_.size() > kept_document_limit || kept_bytes > kept_byte_limit)) {
        kept_bytes -= kept_.front().text.size();
        SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, kept_.front().document);
        kept_.erase(kept_.begin());
    }
    if (fresh) {
        configure_document(code_page());
    } else if (!locked_ && SendScintilla(sci::SCI_GETLEXER) != sci::SCLEX_HTML) {
        set_html_lexer();  // a text made while tags were hidden, shown with its tags' colours
    }
}

void page_editor::configure_document(long code_page) {
    // What a document holds of its own, set while it is empty so that nothing is lexed yet.
    SendScintilla(sci::SCI_SETCODEPAGE, static_cast<unsigned long>(code_page));
    SendScintilla(sci::SCI_SETEOLMODE, static_cast<unsigned long>(sci::SC_EOL_CRLF));
    SendScintilla(sci::SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(sci::SCI_SETTABWIDTH, 8UL);
    if (locked_) {
        SendScintilla(sci::SCI_SETLEXER, static_cast<unsigned long>(sci::SCLEX_NULL));
    } else {
        set_html_lexer();
    }
}

void page_editor::set_html_lexer() {
    // The HTML lexer with its keywords and settings, as the widget set it up at the start
    // (the styles belong to the view and stay as they are). Nothing is lexed before the
    // next paint.
    SendScintilla(sci::SCI_SETLEXERLANGUAGE, 0UL, html_lexer_->lexer());
    for (int set = 0; set <= 8; ++set) {  // the widget's nine keyword sets
        if (const char* words = html_lexer_->keywords(set + 1)) {
            SendScintilla(sci::SCI_SETKEYWORDS, static_cast<unsigned long>(set), words);
        }
    }
    html_lexer_->refreshProperties();
}

QByteArray page_editor::text_view() const {
    const qsizetype length = text_length();
    if (length == 0) return {};
    const char* data =
        static_cast<const char*>(SendScintillaPtrResult(sci::SCI_GETCHARACTERPOINTER));
    return QByteArray::fromRawData(data, length);
}

qsizetype page_editor::caret() const {
    return shown_view_->caret();
}

qsizetype page_editor::anchor() const {
    return shown_view_->anchor();
}

qsizetype page_editor::selection_start() const {
    return std::min(shown_view_->caret(), shown_view_->anchor());
}

qsizetype page_editor::selection_length() const {
    return std::abs(shown_view_->caret() - shown_view_->anchor());
}

QByteArray page_editor::selected_bytes() const {
    const qsizetype start = selection_start();
    const qsizetype length = selection_length();
    if (length == 0) return {};
    const char* data = static_cast<const char*>(reinterpret_cast<void*>(SendScintilla(
        sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(length))));
    return QByteArray(data, length);
}

void page_editor::set_selection_start(qsizetype position) {
    position = character_start(std::clamp<qsizetype>(position, 0, text_length()));
    shown_view_->set_selection(position, position, editor_view::scrolling::none);
}

void page_editor::select_range(qsizetype start, qsizetype length) {
    const qsizetype end = std::clamp<qsizetype>(start + length, 0, text_length());
    start = std::clamp<qsizetype>(start, 0, end);
    shown_view_->set_selection(start, end, editor_view::scrolling::to_caret);
}

void page_editor::replace_selection(const QByteArray& text) {
    apply_edit(selection_start(), selection_length(), text);
}

void page_editor::apply_edit(qsizetype start, qsizetype length, const QByteArray& text) {
    const qsizetype low = long_line_threshold_ / 2;
    // A long line this change shortens may have been the last one.
    const bool long_line_touched =
        long_lines_shown() && has_line_longer_than(low, start, start + length);
    {
        const own_edit edit(this);
        SendScintilla(sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                      static_cast<long>(start + length));
        SendScintilla(sci::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()),
                      text.constData());
    }
    fit_line_number_margin();
    shown_view_->text_changed(start, length, text.size());
    const qsizetype end = start + text.size();
    if (!long_lines_shown()) {
        if (has_line_longer_than(long_line_threshold_, start, end)) show_view(true);
    } else if (long_line_touched && !has_line_longer_than(low, start, end) &&
               !has_line_longer_than(low, 0, text_length())) {
        show_view(false);
    }
    shown_view_->set_selection(end, end, editor_view::scrolling::to_caret);
}

bool page_editor::long_lines_shown() const {
    return shown_view_ == long_view_;
}

QWidget* page_editor::shown_surface() const {
    return shown_view_->surface();
}

bool page_editor::has_line_longer_than(qsizetype limit, qsizetype from, qsizetype to) const {
    const auto line_of = [this](qsizetype position) -> qsizetype {
        return SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    };
    const qsizetype last = line_of(std::min(to, text_length()));
    for (qsizetype line = line_of(from); line <= last;) {
        const qsizetype start =
            SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const qsizetype end =
            SendScintilla(sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        if (end - start > limit) return true;
        // The lines that end within limit bytes of this one's start are all shorter.
        line = std::max(line + 1, line_of(start + limit));
    }
    return false;
}

void page_editor::choose_view() {
    const qsizetype limit = long_lines_shown() ? long_line_threshold_ / 2 : long_line_threshold_;
    show_view(has_line_longer_than(limit, 0, text_length()));
}

void page_editor::show_view(bool long_lines) {
    if (long_lines == long_lines_shown()) return;
    const qsizetype anchor = shown_view_->anchor();
    const qsizetype caret = shown_view_->caret();
    if (long_lines) {
        give_long_view_display();
        long_view_->text_replaced();
        long_view_->setGeometry(rect());
        shown_view_ = long_view_;
        setWrapMode(QsciScintilla::WrapNone);
        // The widget's view is hidden, so that it paints (and lays out) nothing.
        viewport()->hide();
        long_view_->show();
        long_view_->raise();
    } else {
        shown_view_ = widget_view_.get();
        long_view_->hide();
        if (view_.word_wrap) setWrapMode(QsciScintilla::WrapWord);
        viewport()->show();
    }
    shown_view_->set_selection(anchor, caret, editor_view::scrolling::to_caret);
}

void page_editor::resizeEvent(QResizeEvent* event) {
    QsciScintilla::resizeEvent(event);
    long_view_->setGeometry(rect());
}

QRect page_editor::character_rect(qsizetype position) const {
    const QRect box = shown_view_->character_rect(position);
    return QRect(shown_view_->surface()->mapToGlobal(box.topLeft()), box.size());
}

qsizetype page_editor::position_at_point(QPoint global) const {
    return shown_view_->position_at(shown_view_->surface()->mapFromGlobal(global));
}

qsizetype page_editor::character_start(qsizetype position) const {
    if (encoding_ != page_format::encoding::utf8 || position <= 0 || position >= text_length()) {
        return position;
    }
    const qsizetype from = std::max<qsizetype>(0, position - 3);
    const QByteArray around =
        text().mid(from, std::min<qsizetype>(text_length(), position + 4) - from);
    return from +
           page_format::utf8_character_start(around.constData(), around.size(), position - from);
}

// Backspace and Delete remove the selection, or one character; a CR LF pair goes as one.
void page_editor::delete_back() {
    const qsizetype start = selection_start();
    if (selection_length() > 0) {
        apply_edit(start, selection_length(), {});
    } else if (start > 0 && encoding_ == page_format::encoding::utf8) {
        // The widget steps over whole characters and over a CR LF pair as one.
        const qsizetype before =
            SendScintilla(sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(start));
        apply_edit(before, start - before, {});
    } else if (start > 0) {
        const bool pair = start >= 2 && text().mid(start - 2, 2) == QByteArrayLiteral("\r\n");
        apply_edit(pair ? start - 2 : start - 1, pair ? 2 : 1, {});
    }
}

void page_editor::delete_forward() {
    const qsizetype start = selection_start();
    if (selection_length() > 0) {
        apply_edit(start, selection_length(), {});
    } else if (start < text_length() && encoding_ == page_format::encoding::utf8) {
        const qsizetype after =
            SendScintilla(sci::SCI_POSITIONAFTER, static_cast<unsigned long>(start));
        apply_edit(start, after - start, {});
    } else if (start < text_length()) {
        const bool pair = text().mid(start, 2) == QByteArrayLiteral("\r\n");
        apply_edit(start, pair ? 2 : 1, {});
    }
}

void page_editor::follow_change(int position, int type, int length) {
    if (!(type & followed_changes)) return;
    take_pending_insertion();
    if (own_edits_ == 0 && self_check_switch()) {
        qFatal("Text1: the widget changed its text by itself (%s of %d bytes at %d)",
               (type & sci::SC_MOD_BEFOREINSERT) ? "insertion" : "deletion", length, position);
    }
    if (type & sci::SC_MOD_BEFOREINSERT) {
        pending_position_ = position;
        pending_length_ = length;
    } else {
        rope_ = rope_.replaced(position, length, {});
    }
}

// The widget makes one change at a time and tells of each before making it, so when the next
// notice comes, or anyone reads the rope, the last insertion's bytes are in the widget.
void page_editor::take_pending_insertion() const {
    if (pending_position_ < 0) return;
    // Only this insertion happened since the notice, so the widget grew by what it inserted:
    // one it could not make (out of memory) inserted nothing.
    pending_length_ = std::clamp<qsizetype>(text_length() - rope_.size(), 0, pending_length_);
    const char* data = reinterpret_cast<const char*>(
        SendScintilla(sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(pending_position_),
                      static_cast<long>(pending_length_)));
    rope_ = rope_.replaced(pending_position_, 0, QByteArray(data, pending_length_));
    pending_position_ = -1;
}

void page_editor::set_self_check(bool on) {
    self_check_switch() = on;
}

bool page_editor::self_check() {
    return self_check_switch();
}

QString page_editor::find_fault() const {
    const text_rope& copy = text();
    const qsizetype length = text_length();
    if (copy.size() != length) {
        return QStringLiteral("the rope holds %1 bytes, the widget %2")
            .arg(copy.size())
            .arg(length);
    }
    const auto differs = [&](qsizetype from, qsizetype count) {
        from = std::clamp<qsizetype>(from, 0, length);
        count = std::min(count, length - from);
        if (count <= 0) return false;
        const char* shown = reinterpret_cast<const char*>(SendScintilla(
            sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), static_cast<long>(count)));
        return copy.mid(from, count) != QByteArray::fromRawData(shown, count);
    };
    const qsizetype caret = shown_view_->caret();
    const bool same = length <= fully_compared_length
                          ? !differs(0, length)
                          : !differs(0, compared_window) &&
                                !differs(length - compared_window, compared_window) &&
                                !differs(caret - compared_window / 2, compared_window);
    if (!same) return QStringLiteral("the rope and the widget hold different bytes");
    if (SendScintilla(sci::SCI_GETSELECTIONS) != 1) return QStringLiteral("a multiple selection");
    if (SendScintilla(sci::SCI_SELECTIONISRECTANGLE) != 0) {
        return QStringLiteral("a rectangular selection");
    }
    if (SendScintilla(sci::SCI_GETMODEVENTMASK) != followed_changes) {
        return QStringLiteral("the widget's notices were changed");
    }
    return {};
}

void page_editor::check_after_event(const QEvent* event) const {
    if (!self_check_switch()) return;
    const QString fault = find_fault();
    if (!fault.isEmpty()) {
        qFatal("Text1 after an input event (type %d): %s", int(event->type()), qPrintable(fault));
    }
}

void page_editor::keep_plain_selection() {
    if (long_lines_shown()) return;  // the widget's selection is not the one shown
    if (SendScintilla(sci::SCI_GETSELECTIONS) == 1 &&
        SendScintilla(sci::SCI_SELECTIONISRECTANGLE) == 0) {
        return;
    }
    const long caret = SendScintilla(sci::SCI_GETCURRENTPOS);
    const long anchor = SendScintilla(sci::SCI_GETANCHOR);
    SendScintilla(sci::SCI_SETSELECTIONMODE, long(sci::SC_SEL_STREAM));
    SendScintilla(sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

void page_editor::set_locked(bool locked) {
    if (locked != locked_) show_html_colours(!locked);
    locked_ = locked;
    give_long_view_display();
    if (!locked_ && SendScintilla(sci::SCI_GETLEXER) != sci::SCLEX_HTML) set_html_lexer();
}

void page_editor::show_html_colours(bool on) {
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        if (html_lexer_->description(style).isEmpty()) continue;
        html_lexer_->setColor(on ? html_colour(html_lexer_, style) : QColor(Qt::black), style);
    }
}

namespace {
// Indicators below 8 belong to the lexers.
constexpr unsigned long tag_pair_indicator = 9;
}  // namespace

void page_editor::mark_tag_pair(tag_structure::range a, tag_structure::range b) {
    clear_tag_marks();
    SendScintilla(sci::SCI_INDICSETSTYLE, tag_pair_indicator, long(sci::INDIC_ROUNDBOX));
    SendScintilla(sci::SCI_INDICSETFORE, tag_pair_indicator, QColor(0, 96, 255));
    SendScintilla(sci::SCI_INDICSETALPHA, tag_pair_indicator, 60L);
    SendScintilla(sci::SCI_INDICSETUNDER, tag_pair_indicator, 1L);
    SendScintilla(sci::SCI_SETINDICATORCURRENT, tag_pair_indicator);
    for (const tag_structure::range& r : {a, b}) {
        const qsizetype start = std::clamp<qsizetype>(r.start, 0, text_length());
        const qsizetype end = std::clamp<qsizetype>(r.end, start, text_length());
        SendScintilla(sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start),
                      static_cast<long>(end - start));
    }
    if (long_lines_shown()) long_view_->viewport()->update();
}

void page_editor::clear_tag_marks() {
    SendScintilla(sci::SCI_SETINDICATORCURRENT, tag_pair_indicator);
    SendScintilla(sci::SCI_INDICATORCLEARRANGE, 0UL, static_cast<long>(text_length()));
    if (long_lines_shown()) long_view_->viewport()->update();
}

std::vector<tag_structure::range> page_editor::tag_marks() const {
    std::vector<tag_structure::range> marks;
    const qsizetype length = text_length();
    qsizetype at = 0;
    while (at < length) {
        const auto start = static_cast<unsigned long>(at);
        const qsizetype end =
            SendScintilla(sci::SCI_INDICATOREND, tag_pair_indicator, static_cast<long>(start));
        if (SendScintilla(sci::SCI_INDICATORVALUEAT, tag_pair_indicator,
                          static_cast<long>(start)) != 0) {
            marks.push_back({at, end});
        }
        if (end <= at) break;
        at = end;
    }
    return marks;
}

void page_editor::set_page_format(page_format::encoding encoding, const QByteArray& line_end,
                                  format_for text) {
    encoding_ = encoding;
    line_end_ = line_end;
    if (text == format_for::shown_text) show_page_format();
}

void page_editor::show_page_format() {
    SendScintilla(sci::SCI_SETEOLMODE, line_end_ == "\n"   ? long(sci::SC_EOL_LF)
                                       : line_end_ == "\r" ? long(sci::SC_EOL_CR)
                                                           : long(sci::SC_EOL_CRLF));
    // A document's encoding is its own, and the widget goes over every line of it when it
    // changes: only a document that was shown in the other encoding pays for it.
    if (SendScintilla(sci::SCI_GETCODEPAGE) == code_page()) return;
    const qsizetype anchor = shown_view_->anchor();
    const qsizetype caret = shown_view_->caret();
    setUtf8(encoding_ == page_format::encoding::utf8);
    if (long_lines_shown()) give_long_view_display();
    // A caret that stood inside a character now read as UTF-8 goes to the character's start.
    shown_view_->set_selection(character_start(anchor), character_start(caret),
                               editor_view::scrolling::to_caret);
}

long page_editor::code_page() const {
    return encoding_ == page_format::encoding::utf8 ? long(sci::SC_CP_UTF8) : 0L;
}

void page_editor::type_text(const QByteArray& text) {
    replace_selection(text);
}

bool page_editor::is_widget_command(const QKeyEvent* event) const {
    const Qt::KeyboardModifiers held =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return standardCommands()->boundTo(event->key() | int(held)) != nullptr;
}

bool page_editor::handle_key_press(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Delete) {
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
            return true;
        }
        if (locked_) return true;
        undo_history::key_hook_delete();
        delete_forward();
        return true;
    }
    const QString printable = printable_text(event);
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (locked_) return true;
        undo_history::key_hook_character();
        type_text(QByteArray("\t"));
        return true;
    }
    if (is_backspace_or_enter(key)) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return true;
        if (locked_) return true;
        undo_history::key_hook_character();
        if (key == Qt::Key_Backspace) {
            delete_back();
        } else {
            type_text(line_end_);
        }
        return true;
    }
    if (!printable.isEmpty()) {
        if (locked_) return true;
        undo_history::key_hook_character();
        type_text(text_codec::from_qstring(printable, encoding_));
        return true;
    }
    if ((event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) ==
            Qt::AltModifier &&
        !event->text().isEmpty()) {
        // Alt with a key that has no menu title: nothing is typed, so nothing is kept for Undo.
        return !is_widget_command(event);
    }
    if (!event->text().isEmpty() && event->text().at(0).unicode() != 0x7f) {
        // A control character (Ctrl+B and the like) or a printable key held with Ctrl or
        // Super: the editor inserts nothing, as a plain text box, but it is still a typed
        // character for the undo history. The widget's own commands on such keys (paragraph
        // moves, zoom) still run.
        if (locked_) return true;
        undo_history::key_hook_character();
        return !is_widget_command(event);
    }
    return false;
}

bool page_editor::event(QEvent* event) {
    if (long_lines_shown()) {
        switch (event->type()) {
            case QEvent::KeyPress: {
                // Caret and view keys go to the long-line view, never to the widget's.
                const bool handled = long_view_->key_press(static_cast<QKeyEvent*>(event));
                event->setAccepted(handled);
                check_after_event(event);
                return true;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                long_view_->viewport()->update();
                break;
            default:
                break;
        }
    }
    if (!is_input_event(event->type())) return QsciScintilla::event(event);
    bool handled = false;
    {
        const widget_input input(this);
        handled = QsciScintilla::event(event);
    }
    check_after_event(event);
    keep_plain_selection();
    return handled;
}

bool page_editor::viewportEvent(QEvent* event) {
    if (!is_input_event(event->type())) return QsciScintilla::viewportEvent(event);
    bool handled = false;
    {
        const widget_input input(this);
        if (is_mouse_event(event->type())) {
            handled = mouse_event(static_cast<QMouseEvent*>(event));
        } else {
            handled = QsciScintilla::viewportEvent(event);
        }
    }
    check_after_event(event);
    keep_plain_selection();
    return handled;
}

bool page_editor::mouse_event(QMouseEvent* mouse) {
    // The widget makes a rectangular selection when Alt or Ctrl is held with the mouse (Ctrl
    // on this desktop, where Alt+drag belongs to the window manager): the editor's selection
    // is one stream, so the click or drag acts as a plain one.
    constexpr Qt::KeyboardModifiers rectangle_keys = Qt::AltModifier | Qt::ControlModifier;
    QMouseEvent plain(mouse->type(), mouse->position(), mouse->scenePosition(),
                      mouse->globalPosition(), mouse->button(), mouse->buttons(),
                      mouse->modifiers() & ~rectangle_keys, mouse->pointingDevice());
    switch (mouse->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            note_press(&plain);
            break;
        case QEvent::MouseMove:
            if (copy_drag_ready_ && (mouse->buttons() & Qt::LeftButton)) {
                const QPoint moved = mouse->position().toPoint() - drag_origin_;
                const int distance = QApplication::startDragDistance();
                if (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance) {
                    start_copy_drag();
                    mouse->accept();
                    return true;
                }
            }
            break;
        default:
            copy_drag_ready_ = false;
            break;
    }
    const bool handled = QsciScintilla::viewportEvent(&plain);
    mouse->setAccepted(plain.isAccepted());
    return handled;
}

// A press of the left button on a selected character: the editor, not the widget, drags the
// selection (the widget's own drag offers the text as a move), so the widget sees a plain
// click with nothing selected, and the selection is kept to be dragged once the mouse moves
// far enough. A quick second press near the first selects words or lines instead.
void page_editor::note_press(const QMouseEvent* press) {
    const QPoint at = press->position().toPoint();
    const bool repeated =
        press->type() == QEvent::MouseButtonDblClick ||
        (last_press_.isValid() && last_press_.elapsed() < QApplication::doubleClickInterval() &&
         (at - last_press_at_).manhattanLength() <= 6);
    last_press_.start();
    last_press_at_ = at;
    copy_drag_ready_ = false;
    if (press->button() != Qt::LeftButton || (press->modifiers() & Qt::ShiftModifier) ||
        selection_length() == 0) {
        return;
    }
    const long position = SendScintilla(sci::SCI_CHARPOSITIONFROMPOINT,
                                        static_cast<unsigned long>(at.x()), long(at.y()));
    if (position < selection_start() || position >= selection_start() + selection_length()) {
        return;
    }
    drag_anchor_ = SendScintilla(sci::SCI_GETANCHOR);
    drag_caret_ = SendScintilla(sci::SCI_GETCURRENTPOS);
    SendScintilla(sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
    copy_drag_ready_ = !repeated;
    drag_origin_ = at;
}

// The selection dragged out of the editor is offered as a copy only; the selection stays.
void page_editor::start_copy_drag() {
    copy_drag_ready_ = false;
    auto* data = new QMimeData;
    const long from = std::min(drag_anchor_, drag_caret_);
    data->setText(text_codec::to_qstring(text().mid(from, std::abs(drag_caret_ - drag_anchor_))));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // The widget still holds the mouse for the press the drag took over: a release where the
    // drag began ends that, and the selection comes back as it was.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(drag_origin_),
                        viewport()->mapToGlobal(QPointF(drag_origin_)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QsciScintilla::viewportEvent(&release);
    SendScintilla(sci::SCI_SETSEL, static_cast<unsigned long>(drag_anchor_), drag_caret_);
}

bool page_editor::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == this) {
                const bool applied = handle_key_press(static_cast<QKeyEvent*>(event));
                if (applied) check_after_event(event);
                return applied;
            }
            break;
        case QEvent::KeyRelease:
            if (watched == this) undo_history::key_hook_release();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Middle-click pastes the X11 selection without an undo snapshot: not here.
            if (watched == viewport() &&
                static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
                return true;
            }
            break;
        default:
            break;
    }
    return QsciScintilla::eventFilter(watched, event);
}

void page_editor::inputMethodEvent(QInputMethodEvent* event) {
    // Composed text (dead keys, input methods) enters the page like typed text. The preedit
    // string is not shown inside the page.
    const QString committed = event->commitString();
    if (!committed.isEmpty() && !locked_) {
        undo_history::key_hook_character();
        type_text(text_codec::from_qstring(committed, encoding_));
        undo_history::store_change();  // no key release follows a commit
    }
    event->accept();
}

QVariant page_editor::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Input methods ask for the text around the caret after every change. The editor answers
    // with at most a few hundred bytes of the caret's line on either side of it, counted in
    // bytes, so the answer costs the same on any page and any line (counting characters from
    // the start of the page, or handing over a line of megabytes, would cost a pass over it
    // per keystroke).
    constexpr long reach = 512;
    const auto caret = static_cast<unsigned long>(shown_view_->caret());
    const auto anchor = static_cast<unsigned long>(shown_view_->anchor());
    const long line = SendScintilla(sci::SCI_LINEFROMPOSITION, caret);
    long line_start =
        std::max<long>(SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)),
                       static_cast<long>(caret) - reach);
    long line_end =
        std::min<long>(SendScintilla(sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)),
                       static_cast<long>(caret) + reach);
    // A stretch cut from a longer line begins and ends at whole characters.
    line_start = long(character_start(line_start));
    line_end = long(character_start(line_end));
    const auto line_bytes = [&](long from, long to) {
        if (to <= from) return QString();
        const char* data = reinterpret_cast<const char*>(
            SendScintilla(sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
        return text_codec::to_qstring(QByteArray::fromRawData(data, to - from), encoding_);
    };
    // Positions within the line, in the characters of the text handed out.
    const auto in_line_at = [&](long position) {
        if (encoding_ != page_format::encoding::utf8) return position - line_start;
        return long(line_bytes(line_start, position).size());
    };
    switch (query) {
        case Qt::ImSurroundingText:
            return line_bytes(line_start, line_end);
        case Qt::ImCursorPosition:
            return QVariant::fromValue<int>(in_line_at(static_cast<long>(caret)));
        case Qt::ImAnchorPosition:
            return QVariant::fromValue<int>(
                in_line_at(std::clamp<long>(static_cast<long>(anchor), line_start, line_end)));
        case Qt::ImAbsolutePosition:
            return QVariant::fromValue<qlonglong>(caret);
        case Qt::ImTextBeforeCursor:
            return line_bytes(line_start, static_cast<long>(caret));
        case Qt::ImTextAfterCursor:
            return line_bytes(static_cast<long>(caret), line_end);
        case Qt::ImCurrentSelection:
            return text_codec::to_qstring(selected_bytes(), encoding_);
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle:
            if (long_lines_shown()) {
                const QRect box = shown_view_->character_rect(
                    query == Qt::ImCursorRectangle ? qsizetype(caret) : qsizetype(anchor));
                return QRect(shown_view_->surface()->mapTo(this, box.topLeft()),
                             QSize(1, box.height()));
            }
            return QsciScintilla::inputMethodQuery(query);
        default:
            return QsciScintilla::inputMethodQuery(query);
    }
}

void page_editor::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    show_context_menu(event->globalPos());
}

void page_editor::show_context_menu(QPoint global) {
    if (context_actions_.isEmpty()) return;
    QMenu menu(this);
    menu.addActions(context_actions_);
    menu.exec(global);
}
