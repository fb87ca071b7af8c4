#include "main_window/hide_tags.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "text/project.h"

namespace hide_tags {
namespace {

// The page as it was when its tags were hidden: Restore Tags brings back this very text, which
// the editor shows again without copying it.
text_rope with_tags;

// Hidden mode (hidden = true) or the normal mode, with the menu, the project and the editor in
// step.
void set_hidden_mode(page_editor& editor, bool hidden) {
    main_module::pages().set_text_with_tags(hidden ? &with_tags : nullptr);
    commands::set_visible(QStringLiteral("hidetags"), !hidden);
    commands::set_visible(QStringLiteral("restoretags"), hidden);
    commands::set_enabled(QStringLiteral("preview"), !hidden);
    editor.set_locked(hidden);
    main_module::pages().notify_page_state();  // Undo and Redo follow the mode
}

// Puts text into the editor with the caret at caret, focused and scrolled into view.
void show_text_at(page_editor& editor, const text_rope& text, qsizetype caret) {
    editor.set_text(text);
    editor.setFocus();
    editor.set_selection_start(caret);
    editor.show_caret();
}

}  // namespace

QByteArray blank_tags(const QByteArray& text, qsizetype smallest_part) {
    const char* const in = text.constData();
    const qsizetype length = text.size();
    // Every "<" before the last ">" opens a tag that a ">" closes; after the last ">" no tag
    // closes, and the bytes stay as they are.
    const char* const last_close = static_cast<const char*>(memrchr(in, '>', size_t(length)));
    const qsizetype closed = last_close ? last_close - in + 1 : 0;
    if (!std::memchr(in, '<', size_t(closed))) return text;
    QByteArray blanked(length, Qt::Uninitialized);
    char* const out = blanked.data();
    const auto blank_part = [in, out, closed](qsizetype from, qsizetype to) {
        // A part begins inside a tag exactly when the last "<" or ">" before it is a "<".
        bool inside = false;
        for (qsizetype at = from; at-- > 0;) {
            if (in[at] == '<' || in[at] == '>') {
                inside = in[at] == '<';
                break;
            }
        }
        // One pass without a branch or a call per tag: tags come every few bytes in a page.
        for (qsizetype at = from; at < std::min(to, closed); ++at) {
            const char c = in[at];
            const bool in_tag = inside || c == '<';
            out[at] = in_tag ? ' ' : c;
            inside = in_tag && c != '>';
        }
        const qsizetype kept = std::max(from, closed);
        if (to > kept) std::memcpy(out + kept, in + kept, size_t(to - kept));
    };
    // A large page is blanked in a few parts at once, each on a thread of its own (the first on
    // this one): 100 MB take a third of the time. A part whose thread cannot be had is
    // blanked here.
    constexpr qsizetype most_parts = 4;
    const qsizetype parts =
        std::clamp<qsizetype>(length / std::max<qsizetype>(smallest_part, 1), 1, most_parts);
    const qsizetype part = (length + parts - 1) / parts;
    std::vector<std::thread> helpers;
    for (qsizetype from = part; from < length; from += part) {
        const qsizetype to = std::min(length, from + part);
        try {
            helpers.emplace_back(blank_part, from, to);
        } catch (const std::system_error&) {
            blank_part(from, to);
        }
    }
    blank_part(0, std::min(length, part));
    for (std::thread& helper : helpers) helper.join();
    return blanked;
}

void hide(page_editor& editor) {
    using namespace main_module;
    pages().current().page_caret = editor.selection_start();
    with_tags = editor.text();
    set_hidden_mode(editor, true);
    const QByteArray bytes = with_tags.bytes();
    // A large page is blanked on other threads while the editor makes the document the
    // blanked text goes into.
    std::future<QByteArray> blanking;
    if (bytes.size() >= blanked_part) {
        try {
            blanking = std::async(std::launch::async, [bytes] { return blank_tags(bytes); });
            editor.make_room(bytes.size());
        } catch (const std::system_error&) {
            // no thread to be had: blanked here
        }
    }
    const QByteArray blanked = blanking.valid() ? blanking.get() : blank_tags(bytes);
    show_text_at(editor, text_rope(blanked), pages().current().page_caret);
}

void restore(page_editor& editor) {
    using namespace main_module;
    set_hidden_mode(editor, false);
    pages().current().page_caret = editor.selection_start();
    show_text_at(editor, with_tags, pages().current().page_caret);
    with_tags = {};
}

const text_rope& text_with_tags() {
    return with_tags;
}

void restore_if_hidden() {
    if (main_module::pages().tags_hidden()) commands::run(QStringLiteral("restoretags"));
}

void register_commands(QWidget* main_window, page_editor* editor) {
    // Each command runs only in the mode that shows it: a second Hide Tags would take the
    // blanked text for the text with tags.
    commands::register_handler(QStringLiteral("hidetags"), main_window, [editor] {
        if (!main_module::pages().tags_hidden()) hide(*editor);
    });
    commands::register_handler(QStringLiteral("restoretags"), main_window, [editor] {
        if (main_module::pages().tags_hidden()) restore(*editor);
    });
}

}  // namespace hide_tags
