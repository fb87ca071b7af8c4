/*
 * Puts the session's shared state back to its beginning, one owner after another, before anything
 * is read from disk.
 */
#include "main_window/start_up.h"

#include "browsers/browser_files.h"
#include "constructors/frames_text.h"
#include "kit/dialog_support.h"
#include "main_window/find_dialog.h"
#include "main_window/splash.h"
#include "text/project.h"

namespace start_up {

void start_session() {
    discard_kept_dialogs();
    main_module::pages().reset();
    frames_constructor::reset_tables();
    browser_files::reset();
    find_dialog::forget_last_find();
    splash::start_up_shown = false;
    // Comes last: it reads from the working directory that the project reset has just set.
    browser_files::load_at_start_up();
}

}  // namespace start_up
