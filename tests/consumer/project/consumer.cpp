// A program outside the maskfmt tree that links the installed library: the README's example.
#include <maskfmt/fmt.h>  // {fmt} support: link {fmt} too
#include <maskfmt/format.h>
#include <maskfmt/number.h>

#include <cstdint>
#include <cstdio>
#include <string>

int main() {
  using maskfmt::Number;

  // A locale object, found from the names systems and users write ("de-AT", "de_DE.UTF-8").
  const maskfmt::Locale de = maskfmt::Locale::get("de_DE.UTF-8");

  // A mask analysed once and applied to many values, appending to one reused buffer.
  const maskfmt::Mask mask = maskfmt::Mask::compile("# ##0.00");
  std::string line;
  for (double d : {1234.5, -0.004}) {
    line.clear();
    mask.format_to(line, Number(d), de);
    std::printf("%s\n", line.c_str());
  }

  // The locale's own named formats; money keeps its currency ("$$$$": the full name).
  std::printf("%s\n", de.format(Number(1234.5), "std").c_str());
  const Number price(maskfmt::Money::parse("EUR$1234.5"));
  std::printf("%s\n", maskfmt::Locale::get("ru").format(price, "# ##0.00 $$$$").c_str());

  // Integers of every type keep all their digits; a double becomes money to the 0.00001.
  std::printf("%s\n", de.format(Number(std::uint64_t{18446744073709551615u}), "dec").c_str());
  const maskfmt::Money chf = maskfmt::Money::from_double(0.1 + 0.2, "CHF");
  std::printf("%s\n", de.format(Number(chf), "$$$ 0.00").c_str());

  // {fmt}: the spec is a mask or a named format; masked() carries a mask and a locale.
  std::printf(
      "%s\n",
      fmt::format("{:0.0##E0} | {}", Number(12345.678), maskfmt::masked(0.5, "0.0%", de)).c_str());

  // Failures are maskfmt::Error: a stable code, a category and a message. try_format_to
  // reports them without throwing.
  try {
    maskfmt::read_number("1''0");
  } catch (const maskfmt::Error& e) {
    std::printf("%s: %s\n", std::string(maskfmt::category_name(e.category())).c_str(),
                e.message().c_str());
  }
  maskfmt::Error error;
  const Number bitcoin(maskfmt::Money::parse("BTC$1"));
  if (!maskfmt::Mask::compile("0 $$").try_format_to(line, bitcoin, de, &error)) {
    std::printf("%s: %s\n", std::string(maskfmt::error_code_name(error.code())).c_str(),
                error.message().c_str());
  }
  return 0;
}
