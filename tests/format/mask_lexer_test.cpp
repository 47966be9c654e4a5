// The mask lexer's tokens, and the offset that every mask error carries to its callers.
#include "format/mask_lexer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "maskfmt/format.h"

namespace {

using maskfmt::engine::lex_mask;
using maskfmt::engine::Scope;
using maskfmt::engine::TokenKind;

// A token as "kind:text@scope" (scope w, f or e), for readable comparisons.
std::string describe(const maskfmt::engine::LexedMask& lexed, std::string_view mask) {
  static const char* const kinds[] = {"fig", "sp",  "quo", "apo", "sep", "exp",
                                      "sgn", "acc", "cur", "mul", "lit"};
  static const char scopes[] = {'w', 'f', 'e'};
  std::string out;
  for (const auto& t : lexed.tokens) {
    if (!out.empty()) out += ' ';
    out += kinds[static_cast<int>(t.kind)];
    out += ':';
    out += t.text(mask);
    out += '@';
    out += scopes[static_cast<int>(t.scope)];
  }
  return out;
}

TEST(MaskLexer, TokensCoverTheMaskWithTheirScopes) {
  struct Case {
    const char* mask;
    const char* tokens;
  };
  const Case cases[] = {
      {"# ##0.00", "fig:#@w sp: @w fig:#@w fig:#@w fig:0@w sep:.@w fig:0@f fig:0@f"},
      // A "$" run after whole figures opens the fraction; before them it is a currency.
      {"$$0$$$00", "cur:$$@w fig:0@w sep:$$$@w fig:0@f fig:0@f"},
      {"+0.0E-00", "sgn:+@w fig:0@w sep:.@w fig:0@f exp:E@f sgn:-@e fig:0@e fig:0@e"},
      {"(0 x 0)", "acc:(@w fig:0@w sp: @w exp:x@w sp: @e fig:0@e acc:)@e"},
      // Quoted text runs to its partner; "''" is quoted too; a lone apostrophe is literal.
      {"0'.E'''0'", "fig:0@w quo:'.E'@w quo:''@w fig:0@w apo:'@w"},
      {"0%o‰%x", "fig:0@w mul:%o@w mul:‰@w mul:%@w exp:x@w"},
      // "e" is literal (the lexer is case-exact); "€" is one token of three bytes.
      {"0,0e€", "fig:0@w lit:,@w fig:0@w lit:e@w lit:€@w"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const auto lexed = lex_mask(c.mask);
    EXPECT_EQ(describe(lexed, c.mask), c.tokens);
  }
}

TEST(MaskLexer, FirstPassErrorCarriesItsOffsetAndTokensGoOn) {
  const auto lexed = lex_mask("0.0.0%%");
  ASSERT_TRUE(lexed.error);
  EXPECT_EQ(lexed.error->message, "Extra decimal separator detected in \"0.0.0%%\"");
  EXPECT_EQ(lexed.error->at, 3u);
  EXPECT_EQ(lexed.tokens.size(), 7u);  // the explanation shows the whole mask
  EXPECT_FALSE(lex_mask("0.0'.'0").error);
}

// Every way a mask is refused gives the same offset through the public error type, whether the
// mask is compiled, formatted with or used to parse.
TEST(MaskErrors, PublicErrorCarriesTheOffset) {
  struct Case {
    const char* mask;
    std::size_t at;
  };
  const Case cases[] = {
      {"0.0.0", 3}, {"0E0E0", 3}, {"0%o%o", 3}, {"0‰%", 4},    {"0E", 1},
      {"0.0E", 3},  {"a-c", 3},   {"", 0},      {"0#", 1},     {"0.#0", 3},
      {"0E0#", 3},  {"€0..0", 5}, {"0 0 #", 4}, {"''0.0.", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const auto check = [&](auto&& call) {
      try {
        call();
        ADD_FAILURE() << "no error";
      } catch (const maskfmt::Error& e) {
        EXPECT_EQ(e.code(), maskfmt::ErrorCode::bad_mask);
        EXPECT_EQ(e.at(), std::optional<std::size_t>(c.at)) << e.message();
      }
    };
    check([&] { maskfmt::Mask::compile(c.mask); });
    check([&] { maskfmt::format_number_with_mask(maskfmt::Number(1.5), c.mask, "en"); });
    check([&] { maskfmt::parse("1.5", c.mask, "en"); });
  }
}

TEST(MaskErrors, OtherErrorsPointAtNoCharacterOrAtTheirText) {
  try {
    maskfmt::format(maskfmt::Number(1), "nope");
    ADD_FAILURE();
  } catch (const maskfmt::Error& e) {
    EXPECT_FALSE(e.at());
  }
  try {
    maskfmt::parse("12x", "0", "en");
    ADD_FAILURE();
  } catch (const maskfmt::ParseError& e) {
    EXPECT_EQ(e.at(), std::optional<std::size_t>(e.offset()));
  }
}

}  // namespace
