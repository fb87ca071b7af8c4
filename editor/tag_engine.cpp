/*
 * Puts tag text into the page as one undoable change, then queues the keys that step the caret
 * back over the closing part. The snapshot has to come before the replacement and the store after
 * it, so that Undo gets the old text and the page the new. The queued keys act on the text as it
 * stands when they are delivered.
 */
#include "editor/tag_engine.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "text/project.h"

namespace tag_engine {

void send_left_keys(page_editor& editor, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        // The event queue takes ownership of a posted event and deletes it after delivery, so each
        // one needs its own heap object.
        QCoreApplication::postEvent(&editor,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
        QCoreApplication::postEvent(
            &editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier));
    }
}

qsizetype left_keys_for(const QByteArray& close_tag, page_format::encoding encoding,
                        const QByteArray& line_end) {
    qsizetype keys = encoding == page_format::encoding::utf8
                         ? page_format::utf8_character_count(close_tag)
                         : close_tag.size();
    // A CR LF line end already counts two by its bytes; only a one-byte line end needs a key
    // added. In an LF page, "\n</p>" gives 5 + 1 = 6.
    if (line_end.size() == 1) {
        const char end = line_end[0];
        const char other = end == '\n' ? '\r' : '\n';
        for (qsizetype i = 0; i < close_tag.size(); ++i) {
            if (close_tag[i] != end) continue;
            // One of a CR LF pair is not the page's line end.
            const bool in_pair = end == '\n'
                                     ? i > 0 && close_tag[i - 1] == other
                                     : i + 1 < close_tag.size() && close_tag[i + 1] == other;
            if (!in_pair) ++keys;
        }
    }
    return keys;
}

}  // namespace tag_engine

namespace {

void send_close_tag_keys(page_editor& editor, const QByteArray& close_tag) {
    tag_engine::send_left_keys(
        editor, tag_engine::left_keys_for(close_tag, editor.encoding(), editor.line_end()));
}

}  // namespace

void insert_tag_pair(page_editor& editor, const QByteArray& open_tag, const QByteArray& close_tag) {
    undo_history::push_undo(editor);
    editor.replace_selection(open_tag + close_tag);
    undo_history::store_change(editor);
    send_close_tag_keys(editor, close_tag);
}

void wrap_tag_pair(page_editor& editor, const QByteArray& open_tag, const QByteArray& close_tag) {
    undo_history::push_undo(editor);
    // The selected bytes are copied into the argument before the replacement overwrites them.
    editor.replace_selection(open_tag + editor.selected_bytes() + close_tag);
    undo_history::store_change(editor);
    send_close_tag_keys(editor, close_tag);
}
