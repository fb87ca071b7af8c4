#include "main_window/start_up.h"

#include "browsers/browser_files.h"
#include "editor/main_module.h"

namespace start_up {

void start_session() {
    main_module::initialise();
    browser_files::load_at_start_up();
}

}  // namespace start_up
