// maskfmt-tester: the mask tester window. Starts the toolkit, loads the modules in their order
// (their load-time checks report failures on standard output), then opens the window.
#include <QApplication>
#include <cstdio>
#include <iostream>

#include "eval/runtime.h"
#include "window/tester_startup.h"
#include "window/tester_window.h"

int main(int argc, char** argv) {
  using namespace maskfmt::app;
  if (!display_configured()) {
    std::fprintf(stderr, "%s\n", no_display_message().c_str());
    return exit_no_display;
  }
  auto app = open_toolkit(argc, argv);
  maskfmt::script::Runtime rt;
  return run_tester(*app, rt, standard_modules(), std::cout,
                    [&rt] { return make_tester_window(rt); });
}
