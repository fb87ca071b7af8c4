/*
 * Changes the editor's view settings by one path: a command takes the settings now shown, alters a
 * copy, applies it and stores what the editor then shows. The menu's check marks are set in the
 * same step as the editor, so the two agree. Zooming done in the editor itself arrives by its
 * signal and is only stored.
 */
#include "main_window/view_commands.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <algorithm>

#include "editor/page_editor.h"
#include "editor/view_settings.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "main_window/go_to_line.h"

namespace view_commands {
namespace {

// Applies without storing, which is what start-up needs: the settings come straight from the
// store.
void show_settings(page_editor* editor, const view_settings& settings) {
    editor->apply_view_settings(settings);
    commands::set_checked(QStringLiteral("linenumbers"), settings.line_numbers);
    commands::set_checked(QStringLiteral("wordwrap"), settings.word_wrap);
}

// Starts from what the editor shows, not from the stored copy, and reads the editor again after
// applying, so that the settings it really took are the ones kept.
template <typename Change>
void change_settings(page_editor* editor, Change change) {
    view_settings settings = editor->shown_view_settings();
    change(settings);
    show_settings(editor, settings);
    view_settings_store::store(editor->shown_view_settings());
}

void zoom_by(page_editor* editor, int step) {
    change_settings(editor, [step](view_settings& settings) {
        // At either limit a further step changes nothing; 0 is the normal size.
        settings.zoom = std::clamp(settings.zoom + step, view_settings::smallest_zoom,
                                   view_settings::largest_zoom);
    });
}

// Any installed font and size; a font with letters of one width is offered first.
void choose_font(QWidget* window, page_editor* editor) {
    // With no font chosen yet, the system's fixed-width font is preselected.
    QFontDialog dialog(editor->shown_view_settings().font.value_or(
                           QFontDatabase::systemFont(QFontDatabase::FixedFont)),
                       window);
    dialog.setObjectName(QStringLiteral("editor_font"));
    dialog.setWindowTitle(QStringLiteral("Editor Font"));
    // The naming below searches for Qt's own widgets, which a native dialog would not have.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Its lists and boxes are named by the labels over them, as in the editor's own dialogs;
    // the sample stands in a frame of its own, far from them.
    if (auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit")))
        sample->setAccessibleName(QStringLiteral("Sample"));
    set_activation_step(&dialog, [&dialog] { name_fields_by_their_labels(&dialog); });
    // Cancel leaves both the editor and the stored font as they were.
    if (exec_child(&dialog, window) != QDialog::Accepted) return;
    const QFont chosen = dialog.selectedFont();
    change_settings(editor, [&chosen](view_settings& settings) { settings.font = chosen; });
}

}  // namespace

void register_commands(QWidget* window, page_editor* editor) {
    // Before the connection below, so the loaded settings are already shown when zoom changes
    // begin to be stored.
    show_settings(editor, view_settings_store::load());
    // The editor has already changed its zoom here, so nothing is applied again.
    QObject::connect(editor, &page_editor::zoom_changed, window,
                     [editor] { view_settings_store::store(editor->shown_view_settings()); });
    commands::register_handler(QStringLiteral("gotoline"), window,
                               [window, editor] { go_to_line::run(window, editor); });
    commands::register_handler(QStringLiteral("linenumbers"), window, [editor] {
        change_settings(editor, [](view_settings& settings) {
            settings.line_numbers = !settings.line_numbers;
        });
    });
    commands::register_handler(QStringLiteral("wordwrap"), window, [editor] {
        change_settings(editor,
                        [](view_settings& settings) { settings.word_wrap = !settings.word_wrap; });
    });
    commands::register_handler(QStringLiteral("zoomin"), window, [editor] { zoom_by(editor, 1); });
    commands::register_handler(QStringLiteral("zoomout"), window,
                               [editor] { zoom_by(editor, -1); });
    commands::register_handler(QStringLiteral("zoomnormal"), window, [editor] {
        change_settings(editor, [](view_settings& settings) { settings.zoom = 0; });
    });
    commands::register_handler(QStringLiteral("editorfont"), window,
                               [window, editor] { choose_font(window, editor); });
}

}  // namespace view_commands
