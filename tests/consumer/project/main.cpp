// A program outside the maskfmt tree that links the installed library.
#include <maskfmt/number.h>

#include <cstdio>

int main() {
  maskfmt::Money m = maskfmt::Money::from_units(1250000, "eur");
  std::printf("%s\n", m.text().c_str());
  return 0;
}
