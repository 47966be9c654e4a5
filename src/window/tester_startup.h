// Start-up of the tester program: the toolkit first, then the modules in their order (the
// shared start-up sequence of startup.h), then the window. Kept apart from main() so that the
// exit paths can be tested with fixture modules.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

#include "startup/startup.h"

class QApplication;

namespace maskfmt::app {

class TesterWindow;

// Exit statuses of the window program besides exit_load_error (startup.h): 0 once the window is
// closed, 1 when no display can be opened.
inline constexpr int exit_closed = 0;
inline constexpr int exit_no_display = 1;

// True when a window system can be reached: QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is set.
bool display_configured();
// The one line printed when no display is available.
std::string no_display_message();

// Creates the application object. When the platform cannot open a display the program prints
// no_display_message() and exits with exit_no_display instead of aborting.
std::unique_ptr<QApplication> open_toolkit(int& argc, char** argv);

// Builds the window once the modules are loaded.
using WindowFactory = std::function<std::unique_ptr<TesterWindow>()>;
// The tester window over the installed locale list, the engine's legend and tester_result with
// the script runtime rt, which must outlive the window.
std::unique_ptr<TesterWindow> make_tester_window(script::Runtime& rt);

// Loads the modules into rt in order (run_startup: failed checks print their reports and loading
// goes on), then opens the window centred on the screen and runs the event loop until it is
// closed: exit_closed. SIGINT and SIGTERM (Ctrl+C, kill) close the window the way its close box
// does, so a window under a virtual display ends cleanly too. An error that ends loading has its
// full text printed to out and gives exit_load_error; no window opens. shown, when given, is called
// once the window is visible.
int run_tester(QApplication& app, script::Runtime& rt, std::span<const Module> modules,
               std::ostream& out, const WindowFactory& make_window,
               const std::function<void(TesterWindow&)>& shown = {});

}  // namespace maskfmt::app
