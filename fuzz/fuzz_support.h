// Shared by the fuzz targets: a script runtime with every module's functions installed and its
// work bounded, and the checks that turn a broken property into a crash that libFuzzer reports.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "eval/runtime.h"
#include "maskfmt/locale.h"
#include "startup/startup.h"

namespace maskfmt::fuzz {

// Reports a broken property with the input's context and aborts (libFuzzer saves the input).
[[noreturn]] inline void fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "property broken: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Text with every byte outside printable ASCII (and the backslash) as \xHH, for reports.
inline std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c >= ' ' && c <= '~' && c != '\\') {
      out += c;
    } else {
      constexpr char hex[] = "0123456789abcdef";
      const auto b = static_cast<unsigned char>(c);
      out += {'\\', 'x', hex[b >> 4], hex[b & 15]};
    }
  }
  return out;
}

// The input as text.
inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A runtime that runs untrusted code: small nesting limits (the C++ stack of a sanitized build
// is larger per level), a step budget so that loops end, output thrown away, and the functions
// of every start-up module (the self-check facility, the locale data, the formatting engine,
// the utilities) installed without their load-time checks. English is made current again for
// each input, so that no input depends on the locale that an earlier one loaded.
struct BoundedRuntime {
  script::Runtime rt;
  BoundedRuntime() {
    rt.max_depth = 200;
    rt.max_read_depth = 100;
    rt.max_value_depth = 100;
    rt.max_steps = 20000;
    rt.out = [](std::string_view) {};
    for (const app::Module& module : app::standard_modules())
      if (module.install) module.install(rt);
    load_locale("en");
  }
};

// An error that only a fault of the runtime produces (a library exception caught by protect).
inline void check_error(script::Runtime& rt, const script::Outcome& r) {
  if (r.ok) return;
  const std::string text = rt.error_text(r.error);  // never raises
  if (rt.name_of(r.error.b.err->id) == "internal-fault") fail("internal fault", text);
}

}  // namespace maskfmt::fuzz
