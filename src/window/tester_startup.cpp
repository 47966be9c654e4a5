#include "window/tester_startup.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "eval/runtime.h"
#include "maskfmt/format.h"
#include "window/result_rule.h"
#include "window/tester_window.h"

namespace maskfmt::app {

namespace {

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
    std::_Exit(exit_no_display);
  }
  // The messages that lead up to the failure ("could not connect to display", "could not load
  // the platform plugin") stay quiet: the line above says what to do.
  if (type != QtDebugMsg) return;
  if (previous_handler != nullptr) previous_handler(type, context, text);
}

// SIGINT and SIGTERM reach the event loop through a socket pair: the handler only writes a byte,
// the loop reads it and closes the windows.
int signal_fds[2] = {-1, -1};

void on_end_signal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signal_fds[0], &byte, 1);
}

void close_windows_on_signals(QApplication& app) {
  if (signal_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_fds) != 0) return;
  auto* notifier = new QSocketNotifier(signal_fds[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
    char byte;
    [[maybe_unused]] const ssize_t got = ::read(signal_fds[1], &byte, 1);
    app.closeAllWindows();
  });
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

bool display_configured() {
  return env_set("QT_QPA_PLATFORM") || env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
}

std::string no_display_message() {
  return "maskfmt-tester: no display available to open the window; run it under a virtual "
         "display with 'xvfb-run -a ./run', or use the command-line program 'maskfmt'";
}

std::unique_ptr<QApplication> open_toolkit(int& argc, char** argv) {
  previous_handler = qInstallMessageHandler(toolkit_message);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous_handler);
  return app;
}

std::unique_ptr<TesterWindow> make_tester_window(script::Runtime& rt) {
  return std::make_unique<TesterWindow>(
      language_entries(), std::string(legend()),
      [&rt](std::string_view mask, std::string_view number, std::string_view locale) {
        return tester_result(rt, mask, number, locale);
      });
}

int run_tester(QApplication& app, script::Runtime& rt, std::span<const Module> modules,
               std::ostream& out, const WindowFactory& make_window,
               const std::function<void(TesterWindow&)>& shown) {
  // Installed first: a signal that comes while the modules load closes the window at once.
  close_windows_on_signals(app);
  const StartupResult loaded = run_startup(rt, modules, out);
  if (loaded.status == StartupStatus::error) return exit_load_error;

  std::unique_ptr<TesterWindow> window = make_window();
  window->center_on_screen();
  window->show();
  if (shown) {
    QTimer::singleShot(0, window.get(), [&shown, w = window.get()] { shown(*w); });
  }
  app.exec();
  return exit_closed;
}

}  // namespace maskfmt::app
