#pragma once

// Text1: the editor that shows the current page. It holds 8-bit text exactly as given (every
// byte value, every kind of line break) and addresses it by byte offsets, a CR LF pair counting
// two. Keystrokes pass through the key hooks of the undo history before the editor acts on
// them.
//
// Every change to the text goes through this class (typing, Enter, Backspace and Delete are
// applied here, not by the widget), so it keeps a rope of its text in step at the cost of the
// change alone: text() hands out the whole text without copying it.

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QList>

#include "core/text_rope.h"

class QAction;
class QsciLexerHTML;

class page_editor : public QsciScintilla {
    Q_OBJECT

public:
    explicit page_editor(QWidget* parent = nullptr);

    QByteArray text_bytes() const;
    qsizetype text_length() const;
    // The whole text, shared, without a copy.
    const text_rope& text() const { return rope_; }
    // Replaces the whole text; the caret goes to the start with nothing selected.
    void set_text_bytes(const QByteArray& text);
    void set_text(const text_rope& text);

    qsizetype selection_start() const;
    qsizetype selection_length() const;
    QByteArray selected_bytes() const;
    // Puts the caret at position (clamped to the text), nothing selected.
    void set_selection_start(qsizetype position);
    void select_range(qsizetype start, qsizetype length);
    // Replaces the selection (or inserts at the caret) with text; the caret ends behind it.
    void replace_selection(const QByteArray& text);

    // While locked, typed characters, Backspace and Delete are swallowed; commands still
    // change the text. A locked editor shows its text plain, without the HTML colours.
    void set_locked(bool locked);
    bool locked() const { return locked_; }

    // Scrolls so that the caret can be seen.
    void show_caret();

    // The actions offered by the editor's context menu (the Edit menu's commands).
    void set_context_actions(const QList<QAction*>& actions) { context_actions_ = actions; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void remove_clashing_key_bindings();
    bool handle_key_press(class QKeyEvent* event);
    void type_text(const QByteArray& text);
    // Replaces length bytes at start with text in the widget and in the rope.
    void apply_edit(qsizetype start, qsizetype length, const QByteArray& text);
    void delete_back();
    void delete_forward();

    // Tags, attributes, comments and entities in colour, or everything in the text colour.
    void show_html_colours(bool on);

    text_rope rope_;
    bool locked_ = false;
    QsciLexerHTML* html_lexer_ = nullptr;
    QList<QAction*> context_actions_;
};
