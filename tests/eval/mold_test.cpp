// Source form (mold) with its options and display form (form).
#include <gtest/gtest.h>

#include "eval_fixture.h"

namespace maskfmt::script {
namespace {

// The cases also fix when a string switches to braces. An inner quote does it, and so do three
// line breaks: "a^/b^/c" stays quoted with escapes, but "a^/b^/c^/d" is written in braces. Length
// matters too: the 49-character string stays quoted and the 50-character one is written in braces.
TEST(Mold, SourceFormsOfValues) {
  struct Case {
    const char* code;
    const char* source;
  } cases[] = {
      {"()", "unset"},
      {"none", "none"},
      {"true", "true"},
      {"1.0", "1.0"},
      {"-1.5e300", "-1.5e+300"},
      {"\"\"", "\"\""},
      {"\"say ^\"hi^\"\"", "{say \"hi\"}"},
      {"{say \"hi\"}", "{say \"hi\"}"},
      {"\"a^/b^/c\"", "\"a^/b^/c\""},
      {"\"a^/b^/c^/d\"", "{a\nb\nc\nd}"},
      {"\"1234567890123456789012345678901234567890123456789\"",
       "\"1234567890123456789012345678901234567890123456789\""},
      {"\"12345678901234567890123456789012345678901234567890\"",
       "{12345678901234567890123456789012345678901234567890}"},
      {"{a \"b\" ^{c}", "{a \"b\" ^{c}"},
      {"#\"^\"\"", "#\"^\"\""},
      {"#\"^@\"", "#\"^@\""},
      {"[a b: :c 'd /e f/g]", "[a b: :c 'd /e f/g]"},
      {"quote (1 + 2)", "(1 + 2)"},
      {"next [1 2 3]", "[2 3]"},
      {"next \"abc\"", "\"bc\""},
      {"make object! [a: 1 b: [2]]", "make object! [a: 1 b: [2]]"},
      {"make map! [a 1 b 2]", "#(a: 1 b: 2)"},
      {"integer!", "integer!"},
      {"make vector! [1 2]", "make vector! [1 2]"},
      {"func [x] [x + 1]", "func [x] [x + 1]"},
      {"reduce [()]", "[unset]"},
  };
  // testing::run returns the source form of the last value, so each expected text is what mold
  // writes.
  for (const Case& c : cases) EXPECT_EQ(testing::run(c.code), c.source) << c.code;
}

TEST(Mold, LineBreaksFromLineStartFlags) {
  Runtime rt;
  // After reading, the line-start flags fall on the first 1 (the break after "["), on the inner
  // list [a b] and on b inside it.
  Value v = rt.read_value("[\n  1 = 1\n  [a\n b] 2 = 2\n]");
  // Each level indents by four spaces. A list that holds a flagged item ends with its "]" on a
  // line of its own, at the parent's indentation, as "    ]" shows before " 2 = 2".
  EXPECT_EQ(rt.mold(v), "[\n    1 = 1\n    [a\n        b\n    ] 2 = 2\n]");
  // flat ignores every line-start flag and writes one line. only then drops the brackets of the
  // outer list.
  EXPECT_EQ(rt.mold(v, {.flat = true}), "[1 = 1 [a b] 2 = 2]");
  EXPECT_EQ(rt.mold(v, {.flat = true, .only = true}), "1 = 1 [a b] 2 = 2");
  // limit cuts the output after 10 characters: "[", the newline, four spaces, then "1", " ", "=",
  // " " make exactly 10.
  EXPECT_EQ(rt.mold(v, {.flat = false, .only = false, .limit = 10}), "[\n    1 = ");
  Value w = rt.read_value("[a b\n c]");
  // Here only c is flagged, yet the closing bracket still moves to its own line.
  EXPECT_EQ(rt.mold(w), "[a b\n    c\n]");
  // With only the outer brackets go, and the flagged line is not indented.
  EXPECT_EQ(rt.mold(w, {.only = true}), "a b\nc");
  // A path has no brackets, so only leaves it whole.
  EXPECT_EQ(rt.mold(rt.read_value("a/b"), {.only = true}), "a/b");
  Value text = rt.make_string("a\nb\nc\nd");
  EXPECT_EQ(rt.mold(text), "{a\nb\nc\nd}");
  // flat turns the line breaks into ^/ escapes but keeps the braces.
  EXPECT_EQ(rt.mold(text, {.flat = true}), "{a^/b^/c^/d}");
}

TEST(Mold, CutCountsCharactersNotBytes) {
  Runtime rt;
  // The limit counts characters: the quote and two letters make three, although they take five
  // bytes.
  EXPECT_EQ(rt.mold(rt.make_string("äöüß"), {.limit = 3}), "\"äö");
  // A limit longer than the output leaves the output whole, closing quote included.
  EXPECT_EQ(rt.mold(rt.make_string("abc"), {.limit = 100}), "\"abc\"");
}

TEST(Mold, CyclicAndDeepListsDoNotCrash) {
  // A list that holds itself molds with [...] in place of the list already being written. The
  // expected text is quoted because mold returns a string.
  EXPECT_EQ(testing::run("b: copy [1] append/only b b mold b"), "\"[1 [...]]\"");
  for (const char* cyclic :
       {"m: #(k: 1) m/k: m mold m", "a: #(k: 1) a/k: a c: #(k: 1) c/k: c a = c",
        "b: [1] append/only b b append \"\" b", "b: [1] append/only b b append #{} b"}) {
    // rfind(prefix, 0) == 0 checks only that the result starts with the error. Maps, comparing two
    // cyclic maps, and appending a cyclic list to a string or binary all stop at the depth limit
    // instead.
    EXPECT_EQ(testing::run(cyclic).rfind("*** Script Error: nesting deeper than 512 levels", 0), 0u)
        << cyclic;
  }
  // Each round wraps b in a new list, giving 2000 levels, far past 512.
  std::string deep = testing::run("b: [] loop 2000 [b: reduce [b]] mold b");
  EXPECT_EQ(deep.rfind("*** Script Error: nesting deeper than 512 levels", 0), 0u) << deep;
}

// form yields a string, so each expected text is that string's source form. A list is formed
// without brackets and with spaces between items, the colon of d: is dropped, and unset forms as
// an empty string.
TEST(Form, DisplayForms) {
  struct Case {
    const char* code;
    const char* display;
  } cases[] = {
      {"form \"a b\"", "\"a b\""},
      {"form [1 \"a\" [b #\"c\"] d:]", "\"1 a b c d\""},
      {"form #\"x\"", "\"x\""},
      {"form %file.txt", "\"file.txt\""},
      {"form <b>", "\"b\""},
      {"form 1.5", "\"1.5\""},
      {"form none", "\"none\""},
      {"form ()", "\"\""},
      {"form 'abc", "\"abc\""},
      {"form make error! \"x\"", "{*** User Error: \"x\"\n*** Where: ???}"},
  };
  for (const Case& c : cases) EXPECT_EQ(testing::run(c.code), c.display) << c.code;
}

}  // namespace
}  // namespace maskfmt::script
