#include "main_window/start_up.h"

#include "browsers/browser_files.h"
#include "constructors/frames_text.h"
#include "editor/main_module.h"
#include "main_window/find_dialog.h"
#include "main_window/splash.h"

namespace start_up {

void start_session() {
    main_module::initialise();
    frames_constructor::reset_tables();
    browser_files::reset();
    find_dialog::forget_last_find();
    splash::start_up_shown = false;
    browser_files::load_at_start_up();
}

}  // namespace start_up
