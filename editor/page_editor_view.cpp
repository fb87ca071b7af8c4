// How Text1 shows its pages: the line-number margin, wrap, zoom and font, and the line
// positions that Go To Line uses. All of it belongs to the widget's view, not to a page's
// document, so it holds for every page shown.

#include <algorithm>

#include "editor/long_line_view.h"
#include "editor/page_editor.h"
#include "editor/scintilla_view.h"
#include "html/html_colouring.h"

namespace {

using sci = QsciScintillaBase;

constexpr int line_number_margin = 0;

int digits_of(long count) {
    int digits = 1;
    for (; count >= 10; count /= 10) ++digits;
    return digits;
}

}  // namespace

int page_editor::line_count() const {
    return int(SendScintilla(sci::SCI_GETLINECOUNT));
}

int page_editor::line_of(qsizetype position) const {
    return int(SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
}

qsizetype page_editor::line_start(int line) const {
    return SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

void page_editor::show_caret(caret_scroll scroll) {
    if (long_lines_shown()) {
        long_view_->show_caret(scroll == caret_scroll::centred);
        return;
    }
    if (scroll == caret_scroll::centred) {
        const long caret = SendScintilla(sci::SCI_GETCURRENTPOS);
        const long line =
            SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
        // Rows on screen count wrapped lines as the rows they take.
        const long row =
            SendScintilla(sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
        const long first = SendScintilla(sci::SCI_GETFIRSTVISIBLELINE);
        const long rows = std::max(1L, SendScintilla(sci::SCI_LINESONSCREEN));
        if (row < first || row >= first + rows) {
            SendScintilla(sci::SCI_SETFIRSTVISIBLELINE,
                          static_cast<unsigned long>(std::max(0L, row - rows / 2)));
        }
    }
    widget_view_->show_caret();
}

editor_view::scroll_position page_editor::scroll_position() const {
    return shown_view_->scroll();
}

void page_editor::set_scroll_position(editor_view::scroll_position position) {
    shown_view_->set_scroll(position);
}

void page_editor::apply_view_settings(const view_settings& settings) {
    const QFont font = settings.font.value_or(default_font());
    const bool new_font = font != view_.font.value_or(default_font());
    view_ = settings;
    if (new_font) {
        setFont(font);
        SendScintilla(sci::SCI_STYLESETFONT, sci::STYLE_DEFAULT,
                      font.family().toUtf8().constData());
        SendScintilla(sci::SCI_STYLESETSIZEFRACTIONAL, sci::STYLE_DEFAULT,
                      long(font.pointSizeF() * 100));
        for (int style = 0; style < html_colouring::style_count; ++style) {
            SendScintilla(sci::SCI_STYLESETFONT, static_cast<unsigned long>(style),
                          font.family().toUtf8().constData());
            SendScintilla(sci::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(style),
                          long(font.pointSizeF() * 100));
        }
        show_html_colours(!locked_);
        setMarginsFont(font);
    }
    // The hidden widget never wraps a page the long-line view shows: wrapping lays out every
    // line, a long one for seconds.
    set_wrapped(settings.word_wrap && !long_lines_shown());
    show_widget_scroll_bars(!long_lines_shown());
    view_.zoom =
        std::clamp(settings.zoom, view_settings::smallest_zoom, view_settings::largest_zoom);
    if (SendScintilla(sci::SCI_GETZOOM) != view_.zoom) {
        SendScintilla(sci::SCI_SETZOOM, static_cast<unsigned long>(view_.zoom));
    }
    fit_line_number_margin(true);
    if (long_lines_shown()) give_long_view_display();
}

void page_editor::set_wrapped(bool wrapped) {
    // QsciScintilla::setWrapMode keeps the layout of every line of the page while wrapping
    // (one per line, each walked through at every change of the view), which made a 10 MB
    // page of short lines take seconds to settle: the layouts of the lines on screen are
    // enough.
    SendScintilla(sci::SCI_SETWRAPMODE,
                  static_cast<unsigned long>(wrapped ? sci::SC_WRAP_WORD : sci::SC_WRAP_NONE));
    SendScintilla(sci::SCI_SETLAYOUTCACHE, static_cast<unsigned long>(sci::SC_CACHE_PAGE));
}

bool page_editor::wraps_lines() const {
    return view_.word_wrap && !long_lines_shown();
}

void page_editor::give_long_view_display() {
    // The widget's zoom adds points to the font's size.
    QFont font = view_.font.value_or(default_font());
    font.setPointSizeF(std::max(2.0, font.pointSizeF() + view_.zoom));
    long_view_->set_display(font, encoding_ == page_format::encoding::utf8, !locked_);
}

void page_editor::fit_line_number_margin(bool force) {
    if (!view_.line_numbers) {
        if (margin_digits_ != 0) setMarginWidth(line_number_margin, 0);
        margin_digits_ = 0;
        return;
    }
    const int digits = std::max(2, digits_of(SendScintilla(sci::SCI_GETLINECOUNT)));
    if (digits == margin_digits_ && !force) return;
    margin_digits_ = digits;
    // The digits and half a digit's room on either side, in the margin's font at the zoom.
    const QByteArray nines(digits + 1, '9');
    const long width = SendScintilla(sci::SCI_TEXTWIDTH, sci::STYLE_LINENUMBER, nines.constData());
    setMarginWidth(line_number_margin, int(width));
}

void page_editor::follow_zoom() {
    const int zoom = int(SendScintilla(sci::SCI_GETZOOM));
    fit_line_number_margin(true);
    if (zoom == view_.zoom) return;
    view_.zoom = zoom;
    Q_EMIT zoom_changed(zoom);
}

// --- the choice between the widget's view and the long-line view -------------------------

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

void page_editor::show_widget_scroll_bars(bool shown) {
    // While the long-line view shows the page, the widget's scroll bars are off: shown, the
    // widget's layout would raise them over the long-line view's own, standing where the hidden
    // widget is scrolled to. Wrapped lines never run past the right edge: nothing to scroll
    // sideways to.
    SendScintilla(sci::SCI_SETVSCROLLBAR, shown ? 1L : 0L);
    SendScintilla(sci::SCI_SETHSCROLLBAR, shown && !view_.word_wrap ? 1L : 0L);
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
        set_wrapped(false);
        show_widget_scroll_bars(false);
        // The widget's view is hidden, so that it paints (and lays out) nothing.
        viewport()->hide();
        long_view_->show();
        long_view_->raise();
    } else {
        shown_view_ = widget_view_.get();
        long_view_->hide();
        if (view_.word_wrap) set_wrapped(true);
        show_widget_scroll_bars(true);
        viewport()->show();
    }
    shown_view_->set_selection(anchor, caret, editor_view::scrolling::to_caret);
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
