// Start-up of the tester program: the toolkit first, then the modules in their order, then the
// window. Kept apart from main() so that the exit paths can be tested with fixture modules.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QApplication;

namespace maskfmt::app {

class TesterWindow;

// One module of the start-up order: load() defines the module and runs its load-time checks,
// writing the report of every failed check to out. It returns false when a check failed (loading
// goes on) and throws when loading itself fails (the program ends).
struct StartupModule {
  std::string name;
  std::function<bool(std::ostream& out)> load;
};

// Exit statuses of the program. A loading error ends it with -2, seen by the shell as 254.
inline constexpr int exit_closed = 0;
inline constexpr int exit_no_display = 1;
inline constexpr int exit_load_error = 254;

// The modules of the tester program in their start-up order.
std::vector<StartupModule> tester_startup_modules();

// True when a window system can be reached: QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is set.
bool display_configured();
// The one line printed when no display is available.
std::string no_display_message();

// Creates the application object. When the platform cannot open a display the program prints
// no_display_message() and exits with exit_no_display instead of aborting.
std::unique_ptr<QApplication> open_toolkit(int& argc, char** argv);

// Builds the window once the modules are loaded.
using WindowFactory = std::function<std::unique_ptr<TesterWindow>()>;
// The tester window over the installed locale list, the engine's legend and tester_result.
std::unique_ptr<TesterWindow> make_tester_window();

// Loads the modules in order, then opens the window centred on the screen and runs the event
// loop until it is closed (exit_closed). A module that throws ends start-up at once: the
// error's full text and a line break go to out, no window opens, and the result is
// exit_load_error. shown, when given, is called once the window is visible.
int run_tester(QApplication& app, std::span<const StartupModule> modules, std::ostream& out,
               const WindowFactory& make_window = make_tester_window,
               const std::function<void(TesterWindow&)>& shown = {});

}  // namespace maskfmt::app
