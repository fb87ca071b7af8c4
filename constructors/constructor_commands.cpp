#include "constructors/constructor_commands.h"

#include <QWidget>

#include "constructors/char_tag.h"
#include "constructors/form_inputs.h"
#include "constructors/form_tag.h"
#include "constructors/frames_wizard.h"
#include "constructors/list_tag.h"
#include "constructors/table_tag.h"
#include "kit/commands.h"

namespace constructor_commands {

void register_commands(QWidget* main_window, page_editor* editor) {
    const struct {
        const char* entry;
        void (*open)(QWidget*, page_editor&);
    } entries[] = {
        {"tableconstructor", table_constructor::show},
        {"listconstructor", list_constructor::show},
        {"formconstructor", form_constructor::show_form_constructor},
        {"formform", form_constructor::show_form_tag},
        {"specialchar", special_characters::show},
        {"frames", frames_constructor::run},
    };
    for (const auto& entry : entries) {
        commands::register_handler(
            QString::fromLatin1(entry.entry), main_window,
            [open = entry.open, main_window, editor] { open(main_window, *editor); });
    }
}

}  // namespace constructor_commands
