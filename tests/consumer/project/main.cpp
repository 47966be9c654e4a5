// A program outside the maskfmt tree that links the installed library: the README's example.
#include <maskfmt/format.h>
#include <maskfmt/number.h>

#include <cstdio>
#include <string>

int main() {
  using maskfmt::Number;

  // One call: a value, a mask (or a named format such as "std") and a locale.
  std::printf("%s\n", maskfmt::format(Number(1234.5), "# ##0.00", "de").c_str());

  // Money keeps its currency; "$$" writes the locale's standard symbol, "$$$$" the full name.
  const Number price(maskfmt::Money::parse("EUR$1234.5"));
  std::printf("%s\n", maskfmt::format(price, "$$# ##0.00", "en").c_str());
  std::printf("%s\n", maskfmt::format(price, "# ##0.00 $$$$", "ru").c_str());

  // A mask analysed once and applied to many values, appending to one reused buffer.
  const maskfmt::Mask mask = maskfmt::Mask::compile("0.0##E0");
  std::string line;
  for (double d : {0.026, 12345.678}) {
    line.clear();
    mask.format_to(line, Number(d), "fr");
    std::printf("%s\n", line.c_str());
  }

  // Number text as a user types it; failures are maskfmt::Error with a category and a message.
  std::printf("%s\n", maskfmt::format(maskfmt::read_number("12.5%"), "0.0%").c_str());
  for (const char* bad_input : {"1''0", "12:30"}) {
    try {
      maskfmt::read_number(bad_input);
    } catch (const maskfmt::Error& e) {
      std::printf("%s: %s\n", std::string(maskfmt::category_name(e.category())).c_str(),
                  e.message().c_str());
    }
  }
  try {
    maskfmt::format(Number(1), "permille");
  } catch (const maskfmt::Error& e) {
    std::printf("%s\n", e.message().c_str());
  }
  return 0;
}
