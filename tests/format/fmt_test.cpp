// The {fmt} integration, and std::format where the standard library has it: a Number takes its
// mask or named format as the format spec, masked() carries a mask and a Locale object.
#include "maskfmt/fmt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace {

using maskfmt::Number;

TEST(FmtFormatter, NumbersTakeTheMaskAsSpec) {
  maskfmt::load_locale("en");
  EXPECT_EQ(fmt::format("{:# ##0.00}", Number(1234.5)), "1,234.50");
  EXPECT_EQ(fmt::format("[{:0.0E0}] [{:dec}]", Number(0.026), Number(1234.5)),
            "[2.6E-2] [1,234.5]");
  EXPECT_EQ(fmt::format("{:std}", maskfmt::Money::parse("EUR$9.5")), "\u20AC9.50");
  EXPECT_EQ(fmt::format("{}", Number(std::uint64_t{18446744073709551615u})),
            "18,446,744,073,709,551,615");
  // Without a spec, the named format of the kind.
  EXPECT_EQ(fmt::format("{} {} {}", Number(0.25), Number(maskfmt::percent(0.5)),
                        Number(maskfmt::Money::from_double(0.1 + 0.2, "CHF"))),
            "0.25 50% CHF0.30");
  std::string out;
  fmt::format_to(std::back_inserter(out), "{:0.0}", Number(2.25));
  EXPECT_EQ(out, "2.2");
}

TEST(FmtFormatter, MaskedValuesCarryTheirLocale) {
  const maskfmt::Locale de = maskfmt::Locale::get("de");
  EXPECT_EQ(fmt::format("{}", maskfmt::masked(1234.5, "$$# ##0.00", de)), "\u20AC1.234,50");
  EXPECT_EQ(fmt::format("{}", maskfmt::masked(1234.5, "std", de)), "1.234,50\u00A0\u20AC");
  EXPECT_EQ(fmt::format("{}", maskfmt::masked(std::int64_t{-9007199254740993}, "dec")),
            "-9,007,199,254,740,993");
  EXPECT_EQ(maskfmt::masked(Number(2), "0.0").text(), "2.0");
}

TEST(FmtFormatter, MaskedValuesOwnTheirMask) {
  const maskfmt::Locale de = maskfmt::Locale::get("de");
  // The mask strings are gone before the values are formatted.
  const auto from_temporary = maskfmt::masked(1234.5, std::string("# ##0.00 'net'"), de);
  std::string text = "0.0";
  const auto from_view = maskfmt::masked(2, std::string_view(text), de);
  text = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
  EXPECT_EQ(fmt::format("{} {}", from_temporary, from_view), "1.234,50 net 2,0");
}

TEST(FmtFormatter, SpecsTakeLayoutAndMask) {
  maskfmt::load_locale("en");
  struct Case {
    const char* format;
    Number value;
    const char* text;
  };
  const Case cases[] = {
      {"{:>10}", Number(2.5), "       2.5"},
      {"{:10}", Number(2.5), "       2.5"},  // numbers align right, as in {fmt}
      {"{:<6}|", Number(2), "2     |"},
      {"{:*^9}", Number(-12), "***-12***"},
      {"{:>12:# ##0.00}", Number(1234.5), "    1,234.50"},
      {"{:*<12:# ##0.00}", Number(1234.5), "1,234.50****"},
      {"{:\u00B7>6:0.0}", Number(1.25), "\u00B7\u00B7\u00B71.2"},  // a fill of two bytes
      {"{:12:std}", Number(1234.5), "   $1,234.50"},
      {"{:8:DEC}", Number(0.5), "     0.5"},
      {"{:>3}", Number(123456), "123,456"},  // a width is a minimum
      {"{::10}", Number(14), "10"},          // an empty layout: the mask "10" (rounds to 10)
      {"{:0}", Number(7.6), "8"},            // "0" is a mask, not a width
      {"{:>}", Number(1), "1"},
      {"{:+0.0}", Number(1.5), "+1.5"},
      {"{:.00}", Number(0.5), ".50"},  // a precision without a type is a mask
      {"{:0.0E0}", Number(12345), "1.2E4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fmt::format(fmt::runtime(c.format), c.value), c.text) << c.format;
  }
  // Money and masked values take the same layouts; the width counts columns, not bytes.
  EXPECT_EQ(fmt::format("{:>10:std}", maskfmt::Money::parse("EUR$9.5")), "     \u20AC9.50");
  const maskfmt::Locale de = maskfmt::Locale::get("de");
  EXPECT_EQ(fmt::format("[{:>12}] [{:<11}]", maskfmt::masked(1234.5, "std", de),
                        maskfmt::masked(2, "0.0", de)),
            "[  1.234,50\u00A0\u20AC] [2,0        ]");
}

TEST(FmtFormatter, TypeSpecsAreRefused) {
  const char* refused[] = {
      "{:.2f}",   "{:d}",      "{:x}", "{:>10.2f}", "{:+.3e}", "{:#x}",
      "{:08.3f}", "{:10:.2f}", "{:E}", "{:Lg}",     "{:s}",    "{:>{}}",
  };
  for (const char* spec : refused) {
    try {
      (void)fmt::format(fmt::runtime(spec), Number(1.5), 10);
      ADD_FAILURE() << spec << ": no error";
    } catch (const fmt::format_error& e) {
      const std::string what = e.what();
      EXPECT_TRUE(what.find("[[fill]align][width][:mask or format name]") != std::string::npos ||
                  what.find("dynamic width") != std::string::npos)
          << spec << ": " << what;
    }
  }
  for (const char* spec : {"{:0.00}", "{:x}", "{:>10:0}", "{:.2f}"}) {
    EXPECT_THROW((void)fmt::format(fmt::runtime(spec), maskfmt::masked(1, "0")), fmt::format_error)
        << spec;
  }
}

TEST(FmtFormatter, ErrorsAreMaskfmtErrors) {
  try {
    (void)fmt::format(fmt::runtime("{:0.0.0}"), Number(1));
    ADD_FAILURE() << "no error";
  } catch (const maskfmt::Error& e) {
    EXPECT_EQ(e.code(), maskfmt::ErrorCode::bad_mask);
  }
  try {
    (void)fmt::format(fmt::runtime("{:>9:pcts}"), Number(1));
    ADD_FAILURE() << "no error";
  } catch (const maskfmt::Error& e) {
    EXPECT_EQ(e.message(), "Unknown format name: pcts");
  }
}

#if defined(__cpp_lib_format)
TEST(StdFormatter, NumbersAndMaskedValues) {
  maskfmt::load_locale("en");
  EXPECT_EQ(std::format("{:# ##0.00}", Number(1234.5)), "1,234.50");
  EXPECT_EQ(std::format("{:>12}", maskfmt::masked(1234.5, "# ##0.00", maskfmt::Locale::get("de"))),
            "    1.234,50");
  EXPECT_EQ(std::format("{:*<10:0.0}|{:>5}", Number(2.25), Number(7)), "2.2*******|    7");
  const Number x(1.5);
  EXPECT_THROW((void)std::vformat("{:.2f}", std::make_format_args(x)), std::format_error);
}
#endif

}  // namespace
