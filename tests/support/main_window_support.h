#pragma once

// The main window as the tests of its commands start it: a fresh session, the window shown and
// exposed, without the start-up splash over it. Header-only: only tests that link the main
// window's library include it.

#include <QTest>
#include <memory>

#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"

namespace test_support {

// Null when the window is not exposed in time (the caller's QVERIFY fails the test).
inline std::unique_ptr<main_window> show_main_window() {
    start_up::start_session();
    auto window = std::make_unique<main_window>();
    splash::start_up_shown = true;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    return window;
}

}  // namespace test_support
