/*
 * Ties menu command names to the functions that open the tag dialogs, so that triggering a command
 * shows its dialog over the main window for the given editor.
 */
#include "tag_dialogs/tag_dialog_commands.h"

#include <QWidget>
#include <iterator>

#include "kit/commands.h"
#include "tag_dialogs/color_tags.h"
#include "tag_dialogs/document_tags.h"
#include "tag_dialogs/link_image_tags.h"
#include "tag_dialogs/scrolling_text.h"
#include "tag_dialogs/single_value_tags.h"

namespace tag_dialog_commands {

void register_commands(QWidget* main_window, page_editor* editor) {
    // Works for functions with the plain owner and editor signature. The handler stores the editor
    // pointer and follows it when the command runs, so the editor must still exist then.
    const auto opens = [main_window, editor](const char* name,
                                             void (*show)(QWidget*, page_editor&)) {
        commands::register_handler(QLatin1String(name), main_window,
                                   [main_window, editor, show] { show(main_window, *editor); });
    };
    opens("hyperlink", link_image_tags::show_hyperlink);
    opens("image", link_image_tags::show_image);
    opens("color", color_tags::show_color_tag);
    opens("body", document_tags::show_body);
    opens("base", document_tags::show_baseurl);
    opens("meta", document_tags::show_meta);
    opens("link", document_tags::show_link);
    opens("marquee", scrolling_text::show);
    opens("fontsize", single_value_tags::show_fontsize);
    // These dialogs share one show function that also needs a row number, so i is captured by
    // value; a new table row is registered without a change here.
    for (int i = 0; i < int(std::size(single_value_tags::dialogs)); ++i) {
        commands::register_handler(
            QLatin1String(single_value_tags::dialogs[i].command), main_window,
            [main_window, editor, i] { single_value_tags::show(i, main_window, *editor); });
    }
}

}  // namespace tag_dialog_commands
