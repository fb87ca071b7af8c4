// Input into Text1: keys, the mouse and input methods. The editor applies every change
// itself; the widget may only move the caret and the selection.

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
#include <QPaintEvent>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "editor/eight_bit_characters.h"
#include "editor/idle_wrapping.h"
#include "editor/long_line_view.h"
#include "editor/page_editor.h"
#include "editor/page_editor_parts.h"
#include "editor/scintilla_view.h"
#include "editor/widget_colouring.h"
#include "editor/wrapped_caret.h"
#include "html/html_colouring.h"
#include "kit/commands.h"
#include "text/text_codec.h"

namespace {

using namespace page_editor_parts;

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
    if (wraps_lines()) {
        // The widget's own caret commands wrap the rest of the page first (wrapped_caret).
        const Qt::KeyboardModifiers held =
            event->modifiers() &
            (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (const QsciCommand* command = standardCommands()->boundTo(key | int(held))) {
            if (wrapped_caret_->run(command->command())) return true;
        }
    }
    if (key == Qt::Key_Delete) {
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
            return true;
        }
        if (locked_) return true;
        emit input_about_to_change();
        delete_forward();
        return true;
    }
    const QString printable = printable_text(event);
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (locked_) return true;
        emit input_about_to_change();
        type_text(QByteArray("\t"));
        return true;
    }
    if (is_backspace_or_enter(key)) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return true;
        if (locked_) return true;
        emit input_about_to_change();
        if (key == Qt::Key_Backspace) {
            delete_back();
        } else {
            type_text(line_end_);
        }
        return true;
    }
    if (!printable.isEmpty()) {
        if (locked_) return true;
        emit input_about_to_change();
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
        // moves, zoom) still run. The key of a disabled menu entry (Undo with nothing left to
        // undo) comes here too: it is the entry's key, never a typed character, and must not
        // end what Redo can bring back.
        if (locked_) return true;
        if (commands::is_entry_key(QKeySequence(event->keyCombination()))) return true;
        emit input_about_to_change();
        return !is_widget_command(event);
    }
    return false;
}

bool page_editor::event(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // The long-line view covers the whole editor. The widget hears of a new size only
        // through its viewport's resize, which a hidden viewport (the long-line view's page
        // shown) gets only when shown again: a page shown before the window took its size kept
        // the long-line view at the size it had then.
        const bool handled = QsciScintilla::event(event);
        long_view_->setGeometry(rect());
        return handled;
    }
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
    if (event->type() == QEvent::Paint) {
        // The colouring styles what this paint shows, asked by the widget while it paints.
        colouring_->before_paint();
        const bool handled = QsciScintilla::viewportEvent(event);
        colouring_->after_paint();
        if (wraps_lines()) wrapped_caret_->after_paint();
        idle_wrapping_->release_if_short();
        if (encoding_ == page_format::encoding::eight_bit) {
            eight_bit_characters::draw_over(this, view_.font.value_or(default_font()),
                                            static_cast<QPaintEvent*>(event)->rect());
        }
        return handled;
    }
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
    data->setText(
        text_codec::to_qstring(text().mid(from, std::abs(drag_caret_ - drag_anchor_)), encoding_));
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
            if (watched == this) emit input_done();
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
        emit input_about_to_change();
        type_text(text_codec::from_qstring(committed, encoding_));
        emit input_done();  // no key release follows a commit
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
