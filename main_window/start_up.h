#pragma once

// The editor's start-up, run by main() before the main window is built and by the tests
// before each fresh session. Building a window does not start a session: a second window
// works on the session that is running.

namespace start_up {

// A new session: every shared value reset and every kept dialog discarded
// (main_module::initialise), then the browser files loaded from the working directory.
void start_session();

}  // namespace start_up
