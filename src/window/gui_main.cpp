// maskfmt-tester: the mask tester window. Starts the toolkit, loads the modules in their order
// (their load-time checks report failures on standard output), then opens the window.
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "eval/runtime.h"
#include "maskfmt/version.h"
#include "window/tester_startup.h"
#include "window/tester_window.h"

int main(int argc, char** argv) {
  using namespace maskfmt::app;
  // The window takes no arguments; --version only prints the version, without a display.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "maskfmt-tester " << maskfmt::version() << '\n';
    return 0;
  }
  if (!display_configured()) {
    std::fprintf(stderr, "%s\n", no_display_message().c_str());
    return exit_no_display;
  }
  auto app = open_toolkit(argc, argv);
  maskfmt::script::Runtime rt;
  return run_tester(*app, rt, standard_modules(), std::cout,
                    [&rt] { return make_tester_window(rt); });
}
