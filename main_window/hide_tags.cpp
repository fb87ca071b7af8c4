#include "main_window/hide_tags.h"

#include <cstring>

#include "editor/main_module.h"
#include "editor/page_editor.h"
#include "kit/commands.h"
#include "text/project.h"

namespace hide_tags {
namespace {

// Hidden mode (hidden = true) or the normal mode, with the menu and the editor in step.
void set_hidden_mode(bool hidden) {
    main_module::tags_hidden = hidden;
    commands::set_visible(QStringLiteral("hidetags"), !hidden);
    commands::set_visible(QStringLiteral("restoretags"), hidden);
    commands::set_enabled(QStringLiteral("preview"), !hidden);
    main_module::editor->set_locked(hidden);
    main_module::pages().notify_page_state();  // Undo and Redo follow the mode
}

// Puts text into the editor with the caret at caret, focused and scrolled into view.
void show_text_at(const text_rope& text, qsizetype caret) {
    page_editor* editor = main_module::editor;
    editor->set_text(text);
    editor->setFocus();
    editor->set_selection_start(caret);
    editor->show_caret();
}

}  // namespace

QByteArray blank_tags(const QByteArray& text) {
    const char* const in = text.constData();
    const qsizetype length = text.size();
    // Every "<" before the last ">" opens a tag that a ">" closes; after the last ">" no tag
    // closes, and the bytes stay as they are.
    const char* const last_close = static_cast<const char*>(memrchr(in, '>', size_t(length)));
    const qsizetype closed = last_close ? last_close - in + 1 : 0;
    if (!std::memchr(in, '<', size_t(closed))) return text;
    QByteArray blanked(length, Qt::Uninitialized);
    char* const out = blanked.data();
    // One pass without a branch or a call per tag: tags come every few bytes in a page.
    bool inside = false;
    for (qsizetype at = 0; at < closed; ++at) {
        const char c = in[at];
        const bool in_tag = inside || c == '<';
        out[at] = in_tag ? ' ' : c;
        inside = in_tag && c != '>';
    }
    std::memcpy(out + closed, in + closed, size_t(length - closed));
    return blanked;
}

void hide() {
    using namespace main_module;
    set_hidden_mode(true);
    pages().current().page_caret = editor->selection_start();
    with_tags.text = editor->text();
    with_tags.bytes = with_tags.text.bytes();
    text_with_tags = with_tags.bytes;
    show_text_at(blank_tags(text_with_tags), pages().current().page_caret);
}

void restore() {
    using namespace main_module;
    set_hidden_mode(false);
    pages().current().page_caret = editor->selection_start();
    const bool unchanged = text_with_tags.constData() == with_tags.bytes.constData() &&
                           text_with_tags.size() == with_tags.bytes.size();
    show_text_at(unchanged ? with_tags.text : text_rope(text_with_tags),
                 pages().current().page_caret);
    with_tags = {};
}

void file_menu_opened() {
    if (main_module::tags_hidden) restore();
}

void register_commands(QWidget* main_window) {
    // Each command runs only in the mode that shows it: a second Hide Tags would take the
    // blanked text for the text with tags.
    commands::register_handler(QStringLiteral("hidetags"), main_window, [] {
        if (!main_module::tags_hidden) hide();
    });
    commands::register_handler(QStringLiteral("restoretags"), main_window, [] {
        if (main_module::tags_hidden) restore();
    });
}

}  // namespace hide_tags
