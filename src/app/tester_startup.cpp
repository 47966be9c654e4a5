/*
 * Starts the tester program in an order that must hold. open_toolkit creates the application
 * object with toolkit_message installed only while it is constructed, so a display that cannot be
 * opened ends the process with one line and exit_no_display instead of an abort. run_tester then
 * loads each module in turn and stops at the first one that throws, writing the error and the
 * module's name to out and giving exit_load_error. Only after every module has loaded does it
 * build, centre and show the window and run the event loop.
 */
#include "app/tester_startup.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ostream>

#include "app/result_rule.h"
#include "app/tester_window.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"

namespace maskfmt::app {

namespace {

// A variable set to the empty string counts as unset.
bool env_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// While the application object is being created, Qt reports a display it cannot open as a
// fatal message and then aborts; this handler turns that into the one clear line instead.
QtMessageHandler previous_handler = nullptr;

void toolkit_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", no_display_message().c_str());
    std::fflush(stderr);
    // Standard error is flushed first because _Exit ends the process at once, runs no destructors
    // or atexit handlers, and need not flush streams.
    std::_Exit(exit_no_display);
  }
  // Warnings that lead up to the failure (such as "could not connect to display") stay quiet.
  if (type == QtWarningMsg || type == QtCriticalMsg) return;
  if (previous_handler != nullptr) previous_handler(type, context, text);
}

void print_load_error(std::ostream& out, const Error& error, const std::string& module) {
  out << error_full_text(error, "???") << "\n*** Stack: " << module << '\n';
  out.flush();
}

}  // namespace

bool display_configured() {
  return env_set("QT_QPA_PLATFORM") || env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
}

std::string no_display_message() {
  return "maskfmt-tester: no display available to open the window; run it under a virtual "
         "display with 'xvfb-run ./run', or use the command-line program 'maskfmt'";
}

std::unique_ptr<QApplication> open_toolkit(int& argc, char** argv) {
  previous_handler = qInstallMessageHandler(toolkit_message);
  auto app = std::make_unique<QApplication>(argc, argv);
  // The earlier handler is put back as soon as construction ends, so fatal messages after start-up
  // no longer exit this way.
  qInstallMessageHandler(previous_handler);
  return app;
}

std::vector<StartupModule> tester_startup_modules() {
  return {
      {"locale",
       [](std::ostream&) {
         install_locale_data();  // loads en as well
         return true;
       }},
  };
}

std::unique_ptr<TesterWindow> make_tester_window() {
  return std::make_unique<TesterWindow>(language_entries(), std::string(legend()), tester_result);
}

int run_tester(QApplication& app, std::span<const StartupModule> modules, std::ostream& out,
               const WindowFactory& make_window, const std::function<void(TesterWindow&)>& shown) {
  for (const StartupModule& module : modules) {
    try {
      // The bool that load returns is ignored: a failed check has already written its report and
      // start-up goes on, while only a throw ends it.
      module.load(out);
    } catch (const Error& error) {
      print_load_error(out, error, module.name);
      return exit_load_error;
    } catch (const std::exception& error) {
      print_load_error(out, Error(Category::script, error.what()), module.name);
      return exit_load_error;
    }
  }
  out.flush();

  std::unique_ptr<TesterWindow> window = make_window();
  window->center_on_screen();
  window->show();
  if (shown) {
    // A zero-delay timer fires once the event loop runs, after the show has been handled.
    // Capturing shown by reference and the raw window pointer is valid because both outlive
    // app.exec() inside this call.
    QTimer::singleShot(0, window.get(), [&shown, w = window.get()] { shown(*w); });
  }
  app.exec();
  return exit_closed;
}

}  // namespace maskfmt::app
