#pragma once

// The editor's start-up, run by main() before the main window is built and by the tests
// before each fresh session. Building a window does not start a session: a second window
// works on the session that is running.

namespace start_up {

// A new session: every kept dialog discarded, a fresh project (one empty page named
// "Untitled", the working directory taken from the process's current directory), the frames
// tables, the browsers, Find-again and the splash reset by their owners, then the browser
// files loaded from the working directory.
void start_session();

}  // namespace start_up
