// The rope that mirrors the widget's text: the notices it follows, and the self-check of test
// builds that compares the two after every input event.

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

#include "editor/long_line_view.h"
#include "editor/page_editor.h"
#include "editor/page_editor_parts.h"
#include "editor/scintilla_view.h"
#include "html/html_colouring.h"
#include "text/text_codec.h"

namespace {

using namespace page_editor_parts;

// Up to this length the self-check compares every byte; beyond it, the start, the end and the
// bytes around the caret.
constexpr qsizetype fully_compared_length = 1024 * 1024;
constexpr qsizetype compared_window = 4096;

// Read on first use, so that a switch set during static initialisation holds.
bool& self_check_switch() {
    static bool on = qEnvironmentVariableIntValue("ELVARIN_CHECK_EDITOR") != 0;
    return on;
}

}  // namespace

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
