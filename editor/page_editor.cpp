#include "editor/page_editor.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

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

#include "editor/idle_wrapping.h"
#include "editor/long_line_view.h"
#include "editor/page_editor_parts.h"
#include "editor/scintilla_view.h"
#include "editor/widget_colouring.h"
#include "editor/wrapped_caret.h"
#include "html/html_colouring.h"
#include "text/text_codec.h"

namespace {

using namespace page_editor_parts;

// Indicators below 8 belong to the lexers.
constexpr unsigned long tag_pair_indicator = 9;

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

}  // namespace

page_editor::page_editor(QWidget* parent) : QsciScintilla(parent) {
    setObjectName(QStringLiteral("Text1"));
    // A new page is 8-bit (set_page_format switches). The widget reads single-byte text as
    // Latin-1; bytes 80..9F are drawn over it as Windows-1252 (eight_bit_characters).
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
    // No annotations: shown ones make the widget lay out every line of a page it wraps as
    // soon as the page is put in.
    SendScintilla(sci::SCI_ANNOTATIONSETVISIBLE,
                  static_cast<unsigned long>(sci::ANNOTATION_HIDDEN));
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
    // HTML colouring: every style in the editor's font on the light-yellow paper (the styles
    // are copies of the default one), so that the text measures and reads as without it. The
    // editor's own colouring styles what the widget shows, and nothing else.
    colouring_ = new widget_colouring(this);
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this,
            [this](int position) { colouring_->style_needed(position); });
    show_html_colours(true);
    // The look of the tag-pair marks, set once: setting an indicator's look makes the widget
    // lay out every line again, all of a wrapped page's lines wrapped anew.
    SendScintilla(sci::SCI_INDICSETSTYLE, tag_pair_indicator, long(sci::INDIC_ROUNDBOX));
    SendScintilla(sci::SCI_INDICSETFORE, tag_pair_indicator, QColor(0, 96, 255));
    SendScintilla(sci::SCI_INDICSETALPHA, tag_pair_indicator, 60L);
    SendScintilla(sci::SCI_INDICSETUNDER, tag_pair_indicator, 1L);
    SendScintilla(sci::SCI_SETIDLESTYLING, static_cast<unsigned long>(sci::SC_IDLESTYLING_NONE));
    // Text is moved only by commands that take an undo snapshot: nothing is dropped into the
    // editor, and a drag out is offered as a copy (a deletion after a move would be refused).
    viewport()->setAcceptDrops(false);
    setAcceptDrops(false);
    remove_clashing_key_bindings();
    installEventFilter(this);
    viewport()->installEventFilter(this);
    wrapped_caret_ = std::make_unique<wrapped_caret>(this);
    idle_wrapping_ = new idle_wrapping(this);
    widget_view_ = std::make_unique<scintilla_view>(this, wrapped_caret_.get());
    shown_view_ = widget_view_.get();
    long_view_ = new long_line_view(this, *this);
    long_view_->hide();
    // What listens to the widget's caret (the tag-pair marks) hears the long-line view's.
    connect(long_view_, &long_line_view::caret_moved, this, [this](int line, int index) {
        emit cursorPositionChanged(line, index);
        emit selectionChanged();
        emit selection_moved();
    });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        if (shown_view_ == widget_view_.get()) emit selection_moved();
    });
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
    if (main_module::pages().view() == this) main_module::pages().set_view(nullptr);
    drop_prepared();
    drop_room();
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

QByteArray page_editor::text_view() const {
    const qsizetype length = text_length();
    if (length == 0) return {};
    // The widget keeps its text in two parts, around a gap where it was last changed, and one
    // array of it moves one of the parts: the smaller, so that a key typed near the top of a
    // large page does not move the whole page to its end after each key and back before the
    // next one.
    const long gap = SendScintilla(sci::SCI_GETGAPPOSITION);
    const char* data =
        gap < length / 2
            ? reinterpret_cast<const char*>(
                  SendScintilla(sci::SCI_GETRANGEPOINTER, 0UL, static_cast<long>(length)))
            : static_cast<const char*>(SendScintillaPtrResult(sci::SCI_GETCHARACTERPOINTER));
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
    colouring_->text_changed(start, length, text.size());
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

void page_editor::set_locked(bool locked) {
    if (locked != locked_) show_html_colours(!locked);
    locked_ = locked;
    colouring_->set_on(!locked_);
    give_long_view_display();
    if (!locked_ && SendScintilla(sci::SCI_GETLEXER) != sci::SCLEX_CONTAINER) set_html_lexer();
}

void page_editor::show_html_colours(bool on) {
    for (int style = 0; style < html_colouring::style_count; ++style) {
        const QColor colour =
            on ? html_colouring::colour(html_colouring::style(style)) : QColor(Qt::black);
        SendScintilla(sci::SCI_STYLESETFORE, static_cast<unsigned long>(style), colour);
    }
}

void page_editor::mark_tag_pair(tag_structure::range a, tag_structure::range b) {
    clear_tag_marks();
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
