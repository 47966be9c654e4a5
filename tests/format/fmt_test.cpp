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

TEST(FmtFormatter, ErrorsAreMaskfmtErrors) {
  try {
    (void)fmt::format(fmt::runtime("{:0.0.0}"), Number(1));
    ADD_FAILURE() << "no error";
  } catch (const maskfmt::Error& e) {
    EXPECT_EQ(e.code(), maskfmt::ErrorCode::bad_mask);
  }
  EXPECT_THROW((void)fmt::format(fmt::runtime("{:x}"), maskfmt::masked(1, "0")), fmt::format_error);
}

#if defined(__cpp_lib_format)
TEST(StdFormatter, NumbersAndMaskedValues) {
  maskfmt::load_locale("en");
  EXPECT_EQ(std::format("{:# ##0.00}", Number(1234.5)), "1,234.50");
  EXPECT_EQ(std::format("{}", maskfmt::masked(1234.5, "# ##0.00", maskfmt::Locale::get("de"))),
            "1.234,50");
}
#endif

}  // namespace
