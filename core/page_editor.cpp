#include "core/page_editor.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "core/editor_accessibility.h"
#include "core/text_codec.h"

#include <QVariant>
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
            return true;
        default:
            return false;
    }
}

bool is_backspace_or_enter(int key) {
    return key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Printable text of a key press: what the editor inserts itself, as page bytes.
QString printable_text(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return {};
    const QString text = event->text();
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
    }
    return text;
}

QFont editor_font() {
    QFont font(QStringLiteral("MS Sans Serif"));
    if (!QFontDatabase::families().contains(font.family())) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    }
    font.setPointSizeF(9.75);
    return font;
}

// The HTML colours, chosen to read well on the light-yellow paper. Styles not named here keep
// the lexer's own colours.
QColor html_colour(const QsciLexerHTML* lexer, int style) {
    switch (style) {
        case QsciLexerHTML::Tag:
        case QsciLexerHTML::UnknownTag:
        case QsciLexerHTML::OtherInTag:
        case QsciLexerHTML::XMLStart:
        case QsciLexerHTML::XMLEnd:
        case QsciLexerHTML::Script:
            return QColor(0, 0, 160);
        case QsciLexerHTML::Attribute:
        case QsciLexerHTML::UnknownAttribute:
            return QColor(160, 0, 0);
        case QsciLexerHTML::HTMLNumber:
        case QsciLexerHTML::HTMLDoubleQuotedString:
        case QsciLexerHTML::HTMLSingleQuotedString:
        case QsciLexerHTML::HTMLValue:
            return QColor(0, 112, 0);
        case QsciLexerHTML::HTMLComment:
        case QsciLexerHTML::SGMLComment:
        case QsciLexerHTML::CDATA:
            return QColor(112, 112, 112);
        case QsciLexerHTML::Entity:
            return QColor(144, 0, 144);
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
            return QColor(128, 64, 0);
        case QsciLexerHTML::Default:
            return Qt::black;
        default:
            return lexer->defaultColor(style);
    }
}

}  // namespace

page_editor::page_editor(QWidget* parent) : QsciScintilla(parent) {
    setObjectName(QStringLiteral("Text1"));
    setUtf8(false);
    SendScintilla(sci::SCI_SETCODEPAGE, 0L);
    setEolMode(QsciScintilla::EolWindows);
    setEolVisibility(false);
    SendScintilla(sci::SCI_SETUNDOCOLLECTION, 0L);
    // No modification notices: the widget's handling of them (its accessibility events count
    // characters from the start of the page) costs a pass over the whole text per keystroke.
    // Nothing here listens to them; the key hooks see every change.
    SendScintilla(sci::SCI_SETMODEVENTMASK, 0L);
    SendScintilla(sci::SCI_SETMULTIPLESELECTION, 0L);
    SendScintilla(sci::SCI_SETADDITIONALSELECTIONTYPING, 0L);
    SendScintilla(sci::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 0L);
    setWrapMode(QsciScintilla::WrapNone);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setAutoIndent(false);
    setBraceMatching(QsciScintilla::NoBraceMatch);
    setTabWidth(8);
    const QFont font = editor_font();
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
    setSelectionForegroundColor(Qt::white);
    resetSelectionForegroundColor();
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
    show_html_colours(true);
    // Text is moved only by commands that take an undo snapshot.
    viewport()->setAcceptDrops(false);
    setAcceptDrops(false);
    remove_clashing_key_bindings();
    installEventFilter(this);
    viewport()->installEventFilter(this);
    editor_accessibility::attach(this);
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
    const char* data = static_cast<const char*>(SendScintillaPtrResult(sci::SCI_GETCHARACTERPOINTER));
    return QByteArray(data, length);
}

qsizetype page_editor::text_length() const { return SendScintilla(sci::SCI_GETLENGTH); }

void page_editor::set_text_bytes(const QByteArray& text) { set_text(text_rope(text)); }

void page_editor::set_text(const text_rope& text) {
    SendScintilla(sci::SCI_CLEARALL);
    if (!text.isEmpty()) {
        const QByteArray bytes = text.bytes();
        SendScintilla(sci::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                      bytes.constData());
    }
    rope_ = text;
    SendScintilla(sci::SCI_SETEMPTYSELECTION, 0L);
    SendScintilla(sci::SCI_SCROLLCARET);
}

qsizetype page_editor::selection_start() const { return SendScintilla(sci::SCI_GETSELECTIONSTART); }

qsizetype page_editor::selection_length() const {
    return SendScintilla(sci::SCI_GETSELECTIONEND) - SendScintilla(sci::SCI_GETSELECTIONSTART);
}

QByteArray page_editor::selected_bytes() const {
    const qsizetype start = selection_start();
    const qsizetype length = selection_length();
    if (length == 0) return {};
    const char* data = static_cast<const char*>(
        reinterpret_cast<void*>(SendScintilla(sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start),
                                              static_cast<long>(length))));
    return QByteArray(data, length);
}

void page_editor::set_selection_start(qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, text_length());
    SendScintilla(sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
}

void page_editor::select_range(qsizetype start, qsizetype length) {
    const qsizetype end = std::clamp<qsizetype>(start + length, 0, text_length());
    start = std::clamp<qsizetype>(start, 0, end);
    SendScintilla(sci::SCI_SETSEL, static_cast<unsigned long>(start), static_cast<long>(end));
}

void page_editor::replace_selection(const QByteArray& text) {
    apply_edit(selection_start(), selection_length(), text);
}

void page_editor::apply_edit(qsizetype start, qsizetype length, const QByteArray& text) {
    SendScintilla(sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                  static_cast<long>(start + length));
    SendScintilla(sci::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
    rope_ = rope_.replaced(start, length, text);
    SendScintilla(sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start + text.size()));
    SendScintilla(sci::SCI_SCROLLCARET);
}

// Backspace and Delete remove the selection, or one character; a CR LF pair goes as one.
void page_editor::delete_back() {
    const qsizetype start = selection_start();
    if (selection_length() > 0) {
        apply_edit(start, selection_length(), {});
    } else if (start > 0) {
        const bool pair = start >= 2 && rope_.mid(start - 2, 2) == QByteArrayLiteral("\r\n");
        apply_edit(pair ? start - 2 : start - 1, pair ? 2 : 1, {});
    }
}

void page_editor::delete_forward() {
    const qsizetype start = selection_start();
    if (selection_length() > 0) {
        apply_edit(start, selection_length(), {});
    } else if (start < text_length()) {
        const bool pair = rope_.mid(start, 2) == QByteArrayLiteral("\r\n");
        apply_edit(start, pair ? 2 : 1, {});
    }
}

void page_editor::set_locked(bool locked) {
    if (locked != locked_) show_html_colours(!locked);
    locked_ = locked;
}

void page_editor::show_html_colours(bool on) {
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        if (html_lexer_->description(style).isEmpty()) continue;
        html_lexer_->setColor(on ? html_colour(html_lexer_, style) : QColor(Qt::black), style);
    }
}

void page_editor::show_caret() { SendScintilla(sci::SCI_SCROLLCARET); }

void page_editor::type_text(const QByteArray& text) {
    replace_selection(text);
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
            type_text(QByteArrayLiteral("\r\n"));
        }
        return true;
    }
    if (!printable.isEmpty()) {
        if (locked_) return true;
        undo_history::key_hook_character();
        type_text(text_codec::from_qstring(printable));
        return true;
    }
    if (!event->text().isEmpty() && event->text().at(0).unicode() != 0x7f) {
        // A control character (Ctrl+B and the like): the editor inserts nothing, but it is
        // still a typed character for the undo history.
        if (locked_) return true;
        undo_history::key_hook_character();
    }
    return false;
}

bool page_editor::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == this) return handle_key_press(static_cast<QKeyEvent*>(event));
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
        type_text(text_codec::from_qstring(committed));
    }
    event->accept();
}

QVariant page_editor::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Input methods ask for the text around the caret after every change. The editor answers
    // with the caret's line alone, counted in bytes, so the answer costs the same on any page
    // (counting characters from the start of the page would cost a pass over it per keystroke).
    const auto caret = static_cast<unsigned long>(SendScintilla(sci::SCI_GETCURRENTPOS));
    const auto anchor = static_cast<unsigned long>(SendScintilla(sci::SCI_GETANCHOR));
    const long line = SendScintilla(sci::SCI_LINEFROMPOSITION, caret);
    const long line_start = SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long line_end = SendScintilla(sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const auto line_bytes = [&](long from, long to) {
        if (to <= from) return QString();
        const char* data = reinterpret_cast<const char*>(SendScintilla(
            sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
        return QString::fromLatin1(data, to - from);
    };
    const long in_line = static_cast<long>(caret) - line_start;
    switch (query) {
        case Qt::ImSurroundingText:
            return line_bytes(line_start, line_end);
        case Qt::ImCursorPosition:
            return QVariant::fromValue<int>(in_line);
        case Qt::ImAnchorPosition:
            return QVariant::fromValue<int>(
                std::clamp<long>(static_cast<long>(anchor) - line_start, 0, line_end - line_start));
        case Qt::ImAbsolutePosition:
            return QVariant::fromValue<qlonglong>(caret);
        case Qt::ImTextBeforeCursor:
            return line_bytes(line_start, static_cast<long>(caret));
        case Qt::ImTextAfterCursor:
            return line_bytes(static_cast<long>(caret), line_end);
        case Qt::ImCurrentSelection:
            return text_codec::to_qstring(selected_bytes());
        default:
            return QsciScintilla::inputMethodQuery(query);
    }
}

void page_editor::contextMenuEvent(QContextMenuEvent* event) {
    if (context_actions_.isEmpty()) {
        event->accept();
        return;
    }
    QMenu menu(this);
    menu.addActions(context_actions_);
    menu.exec(event->globalPos());
}
