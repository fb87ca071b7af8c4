/*
 * Gives Qt's accessibility framework an interface object for a page editor and tells it when the
 * caret or the selection moves. attach installs the factory once for the process, then connects
 * one editor's selection_moved signal; the factory builds the interface object when Qt asks for
 * it. That object keeps no state of its own: it reads each answer from the editor when asked. The
 * calls for text at, before and after an offset all rest on unit_at, which turns an offset and a
 * boundary kind into a half-open range.
 */
#include "editor/editor_accessibility.h"

#include <QAccessibleWidget>
#include <memory>

#include "editor/page_editor.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace {

using sci = QsciScintillaBase;

// What assistive technology sees of the editor: its text, caret and selection. Offsets are
// byte offsets, which in the editor's 8-bit text are character offsets too, so every answer
// costs the same on a page of any length (the widget's own interface counts the characters
// from the start of the page at every caret move).
class page_editor_accessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit page_editor_accessible(page_editor* editor)
        : QAccessibleWidget(editor, QAccessible::EditableText) {}

    // Qt finds the text interface through this cast. The result is a void pointer, so the
    // static_cast must come first: it gives the address of the QAccessibleTextInterface base,
    // which is not that of the object's first base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        // Both flags follow the one lock, as opposites, so a change to either must change the
        // other.
        state.editable = !editor()->locked();
        state.readOnly = editor()->locked();
        state.selectableText = true;
        return state;
    }

    // Value is the whole page as text. A name set on the widget wins over the page caption, and
    // every other kind goes to Qt's own answer.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return text(0, characterCount());
        // The editor's label is the page button under it: "Web Page 1 - index.htm".
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return main_module::page_caption(main_module::pages().current_page());
        return QAccessibleWidget::text(kind);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // The editor has at most one selection, so only index 0 exists. Another index, or no
        // selection, leaves the empty range 0, 0 set above.
        if (index != 0 || editor()->selection_length() == 0) return;
        *start = int(editor()->selection_start());
        *end = int(editor()->selection_start() + editor()->selection_length());
    }
    int selectionCount() const override { return editor()->selection_length() > 0 ? 1 : 0; }
    // With a single selection to hold, adding one replaces the one there is.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        // Collapses the selection to its start; the text stays.
        if (index == 0) editor()->set_selection_start(editor()->selection_start());
    }
    void setSelection(int index, int start, int end) override {
        // The ends may come in either order: 8 and 3 select 5 bytes from 3.
        if (index == 0) editor()->select_range(std::min(start, end), std::abs(end - start));
    }

    int cursorPosition() const override { return int(editor()->caret()); }
    void setCursorPosition(int position) override { editor()->set_selection_start(position); }

    QString text(int start, int end) const override {
        // The start is clamped first because it is the lower bound for the end: on a text of 10,
        // the range 5 to 2 becomes 5 to 5 and gives an empty string, and -3 to 100 gives the whole
        // text.
        start = std::clamp(start, 0, characterCount());
        end = std::clamp(end, start, characterCount());
        return text_codec::to_qstring(editor()->text().mid(start, end - start),
                                      editor()->encoding());
    }
    int characterCount() const override { return int(editor()->text_length()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        const auto [from, to] = unit_at(offset, boundary);
        *start = from;
        *end = to;
        return text(from, to);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        // The byte just before this unit belongs to the unit wanted. In "one two", offset 5 lies
        // in the word 4..7, so offset 3 is looked up and the blank 3..4 is the answer.
        const int unit_start = unit_at(offset, boundary).first;
        // Nothing lies before the first unit, and without a boundary the unit is the whole text;
        // both are answered with -1, -1 and an empty string.
        if (unit_start == 0 || boundary == QAccessible::NoBoundary) {
            *start = *end = -1;
            return {};
        }
        return textAtOffset(unit_start - 1, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        // The end is exclusive, so it is already the first offset of the next unit: in "one two",
        // offset 1 gives the end 3, where the blank begins.
        const int unit_end = unit_at(offset, boundary).second;
        if (unit_end >= characterCount() || boundary == QAccessible::NoBoundary) {
            *start = *end = -1;
            return {};
        }
        return textAtOffset(unit_end, boundary, start, end);
    }

    QRect characterRect(int offset) const override {
        // The offset equal to the count is let through, since the caret can stand after the last
        // character.
        return editor()->character_rect(std::clamp(offset, 0, characterCount()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return int(editor()->position_at_point(point));
    }
    void scrollToSubstring(int start, int end) override {
        // While the long-line view shows the page, the widget's own scrolling is not what the user
        // sees, so the request is dropped. The start goes last because Scintilla favours that
        // argument when the range does not fit.
        if (!editor()->long_lines_shown()) {
            send(sci::SCI_SCROLLRANGE, static_cast<unsigned long>(end), long(start));
        }
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    // The cast holds because the constructor takes nothing but a page_editor.
    page_editor* editor() const { return static_cast<page_editor*>(widget()); }

    long send(unsigned int message, unsigned long w = 0, long l = 0) const {
        return editor()->SendScintilla(message, w, l);
    }

    // The character, word, line or whole text around offset, as [start, end).
    std::pair<int, int> unit_at(int offset, QAccessible::TextBoundaryType boundary) const {
        const int count = characterCount();
        // The clamp comes before the cast to unsigned, where a negative offset would turn into a
        // huge position.
        offset = std::clamp(offset, 0, count);
        const auto position = static_cast<unsigned long>(offset);
        switch (boundary) {
            case QAccessible::CharBoundary:
                return {offset, std::min(offset + 1, count)};
            case QAccessible::WordBoundary:
                // The run of word, punctuation or blank characters the one at offset is in.
                if (offset == count) return {offset, offset};
                // The start search looks at the character before the position it is given, so it
                // gets offset + 1 to begin with the one at offset. In "one two", offset 4 would
                // otherwise start from the blank at 3.
                return {int(send(sci::SCI_WORDSTARTPOSITION, position + 1, 0)),
                        int(send(sci::SCI_WORDENDPOSITION, position, 0))};
            case QAccessible::NoBoundary:
                return {0, count};
            default: {  // sentences, paragraphs and lines: the line with its line break
                const long line = send(sci::SCI_LINEFROMPOSITION, position);
                // For the last line, line + 1 equals the line count, and Scintilla answers that
                // with the end of the text.
                return {int(send(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))),
                        int(send(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1)))};
            }
        }
    }
};

QAccessibleInterface* editor_factory(const QString& class_name, QObject* object) {
    // A null result tells Qt that this factory does not serve the class, so it goes on looking.
    // The class name is what makes the static_cast below valid.
    if (class_name == QLatin1String("page_editor") && object && object->isWidgetType()) {
        return new page_editor_accessible(static_cast<page_editor*>(object));
    }
    return nullptr;
}

}  // namespace

namespace editor_accessibility {

void attach(page_editor* editor) {
    // The initializer of a local static runs once, so further editors add a connection but not a
    // second factory.
    static const bool installed = [] {
        QAccessible::installFactory(editor_factory);
        return true;
    }();
    (void)installed;
    // The caret and the selection as last told, so that only changes are told.
    struct told {
        // No real position is -1, so the first move is always told. The two are equal, which reads
        // as "no selection before".
        long caret = -1;
        long anchor = -1;
    };
    // The slot owns this state and keeps it between signals; each editor has its own.
    auto last = std::make_shared<told>();
    QObject::connect(editor, &page_editor::selection_moved, editor, [editor, last] {
        if (!QAccessible::isActive()) return;  // no assistive technology listens
        const long caret = long(editor->caret());
        const long anchor = long(editor->anchor());
        if (caret == last->caret && anchor == last->anchor) return;
        // A selection that has just gone is told as a selection event too. After 3..8 was told, a
        // caret at 8 with its anchor at 8 sends the empty range 8, 8, so the listener learns that
        // nothing is selected any more; a cursor event alone would not say so.
        if (caret != anchor || last->caret != last->anchor) {
            QAccessibleTextSelectionEvent selection(editor, int(std::min(caret, anchor)),
                                                    int(std::max(caret, anchor)));
            selection.setCursorPosition(int(caret));
            QAccessible::updateAccessibility(&selection);
        } else {
            QAccessibleTextCursorEvent moved(editor, int(caret));
            QAccessible::updateAccessibility(&moved);
        }
        // Reached only when something was told: moves made while nobody listened are not recorded
        // here.
        last->caret = caret;
        last->anchor = anchor;
    });
}

}  // namespace editor_accessibility
