// The calls a new user writes first, from a program outside the maskfmt tree: each one gives a
// text or a clear error, never a dangling view or a silent wrong value.
#include <maskfmt/fmt.h>
#include <maskfmt/format.h>
#include <maskfmt/locale.h>
#include <maskfmt/number.h>
#include <maskfmt/version.h>

#include <cstdio>
#include <string>

namespace {

void show(const std::string& text) {
  std::printf("%s\n", text.c_str());
}

template <class F>
void show_error(F&& f) {
  try {
    f();
    show("no error");
  } catch (const maskfmt::Error& e) {
    show(std::string(maskfmt::error_code_name(e.code())) + ": " + e.message());
  } catch (const fmt::format_error& e) {
    show(std::string("format_error: ") + e.what());
  }
}

}  // namespace

int main() {
  using maskfmt::Number;
  const maskfmt::Locale de = maskfmt::Locale::get("de");

  // A masked value owns its mask: the string it was made from is gone when it is formatted.
  const auto m = maskfmt::masked(1234.5, std::string("# ##0.00 'net'"), de);
  show(fmt::format("{}", m));

  // Accessors check the kind; numbers compare by kind and value.
  show_error([] { (void)Number(1.5).integer(); });
  show(Number(1.5) == Number(1.5) && !(Number(2) == Number(2.0)) ? "equal by kind and value"
                                                                 : "wrong equality");

  // {fmt}: fill, alignment and width around the mask; a type spec is refused.
  show(fmt::format("[{:>10}] [{:10}] [{:*<12:# ##0.00}]", Number(1.5), Number(2), Number(1234.5)));
  show_error([] { (void)fmt::format(fmt::runtime("{:.2f}"), Number(1.5)); });

  // A named format is the formatting locale's own.
  show(maskfmt::format(Number(1234.5), "std", "de"));
  show(maskfmt::Locale::get("de").format(Number(1234.5), "std"));

  // load_locale takes every tag Locale::get takes.
  maskfmt::load_locale("de-CH");
  show(maskfmt::format(Number(1234.5), "dec"));

  // The library's version is the headers' version.
  show(maskfmt::version() == MASKFMT_VERSION ? "version matches" : "version differs");
  return 0;
}
