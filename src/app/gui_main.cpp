// maskfmt-tester: the mask tester window. Starts the toolkit, loads the modules in their order
// (their load-time checks report failures on standard output), then opens the window.
#include <QApplication>
#include <cstdio>
#include <iostream>

#include "app/tester_startup.h"
#include "app/tester_window.h"

int main(int argc, char** argv) {
  using namespace maskfmt::app;
  if (!display_configured()) {
    std::fprintf(stderr, "%s\n", no_display_message().c_str());
    return exit_no_display;
  }
  auto app = open_toolkit(argc, argv);
  return run_tester(*app, tester_startup_modules(), std::cout);
}
