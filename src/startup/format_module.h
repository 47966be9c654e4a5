// The formatting engine as seen from the script runtime: the natives that reach the C++ engine,
// with values converted between script and core types in one place.
//
// Start-up installs it in two steps:
//   format_engine_module()  the context `formatting` (`format-number-with-mask`, `split-float*`,
//                           `split-money` and the engine's character classes), the global
//                           `split-float`, `exponent-of`, `load-locale` and `format`; then the
//                           engine's test list (checks/format.checks), which reaches named
//                           formats through `format`.
//   format_entry_module()   `legend` (the mask legend text) and `known` (the format names that the
//                           tester window offers).
//
//   format/in 1234.5 "# ##0.00" 'de                 → "1.234,50"
//   formatting/format-number-with-mask 0.026 "000E0" → "2.60E-2" (current locale)
//   split-float 123.456 2 0                         → ["+" "1" "23456" "+" "2"]
#pragma once

#include "eval/runtime.h"
#include "startup/startup.h"

namespace maskfmt::app {

// Defines the engine's natives (see above) in rt.
void install_format_engine(script::Runtime& rt);
// Defines `legend` and `known` in rt.
void install_format_entry(script::Runtime& rt);

// The start-up modules of the engine (with its test list "format") and of its entry texts.
Module format_engine_module();
Module format_entry_module();

}  // namespace maskfmt::app
