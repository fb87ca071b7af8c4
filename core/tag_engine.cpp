#include "core/tag_engine.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "core/main_module.h"
#include "core/page_editor.h"
#include "core/undo_history.h"

using namespace main_module;

namespace tag_engine {

void send_left_keys(qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        // The event queue takes ownership of posted events and deletes them, so they must be
        // allocated with new.
        QCoreApplication::postEvent(editor,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
        QCoreApplication::postEvent(
            editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier));
    }
}

}  // namespace tag_engine

void insert_tag_pair() {
    undo_history::push_undo(current_page);
    editor->replace_selection(open_tag + close_tag);
    undo_history::store_change();
    tag_engine::send_left_keys(close_tag.size());
}

void wrap_tag_pair() {
    undo_history::push_undo(current_page);
    editor->replace_selection(open_tag + editor->selected_bytes() + close_tag);
    undo_history::store_change();
    tag_engine::send_left_keys(close_tag.size());
}
