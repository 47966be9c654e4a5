// The reader: written forms of every kind, line-start flags and syntax errors.
#include <gtest/gtest.h>

#include "eval_fixture.h"

namespace maskfmt::script {
namespace {

// Reads the whole text inside protect, so a syntax error comes back as its error text rather than
// a value. On success it returns the items of the list read gives, on one line and without the
// outer brackets.
std::string read_back(Runtime& rt, const std::string& text) {
  // The lambda's result or the raised error ends up in the Outcome; r.ok tells which.
  Outcome r = rt.protect([&] { return rt.read(text); });
  if (!r.ok) return rt.error_text(r.error);
  // flat drops the line breaks the reader flagged, and only drops the brackets that read wraps
  // around the whole text.
  return rt.mold(r.value, {.flat = true, .only = true});
}

// The cases cover number forms: apostrophes group digits ("1'000"), a comma is a decimal point
// ("1,5"), and 2147483648, which is 2^31, reads as a float rather than an integer. Money is
// written with five decimals. A date without a year is written without one, a month name is
// shortened to three letters, and an ISO date is turned around to day first.
TEST(Reader, WrittenFormsReadAsTheirKind) {
  struct Case {
    const char* text;
    Kind kind;
    const char* source;  // source form of the value read
  } cases[] = {
      {"123", Kind::integer, "123"},
      {" 123 ", Kind::integer, "123"},
      {"\t\r\n123\n", Kind::integer, "123"},
      {"1.5", Kind::float_, "1.5"},
      {"-0", Kind::integer, "0"},
      {"1'000", Kind::integer, "1000"},
      {"2147483648", Kind::float_, "2147483648.0"},
      {"1,5", Kind::float_, "1.5"},
      {"12%", Kind::percent, "12%"},
      {"EUR$12.5", Kind::money, "EUR$12.50000"},
      {"$1", Kind::money, "$1.00000"},
      {" -EUR$12.5 ", Kind::money, "-EUR$12.50000"},
      {"1.#INF", Kind::float_, "1.#INF"},
      {"3x4", Kind::pair, "3x4"},
      {"-1x-2", Kind::pair, "-1x-2"},
      {"12:30", Kind::time, "12:30:00"},
      {"-1:00:00.5", Kind::time, "-1:00:00.5"},
      {"1.2.3", Kind::tuple, "1.2.3"},
      // dates: day, month (number or name) and an optional year, or an ISO year first
      {"1/2", Kind::date, "1-Feb"},
      {"1-2", Kind::date, "1-Feb"},
      {"1/2/2024", Kind::date, "1-Feb-2024"},
      {"1-feb-2024", Kind::date, "1-Feb-2024"},
      {"15-September", Kind::date, "15-Sep"},
      {"2024-03-15", Kind::date, "15-Mar-2024"},
      {"29/2/2000", Kind::date, "29-Feb-2000"},
      {"abc", Kind::word, "abc"},
      {"١٢٣", Kind::word, "١٢٣"},
      {"a-b?", Kind::word, "a-b?"},
      {"+", Kind::word, "+"},
      {"-", Kind::word, "-"},
      {"FFFFFFFFFh", Kind::word, "FFFFFFFFFh"},  // too long for hexadecimal
      {"/", Kind::word, "/"},
      {"//", Kind::word, "//"},
      {"<=", Kind::word, "<="},
      {"<>", Kind::word, "<>"},
      {"<", Kind::word, "<"},
      {"x:", Kind::set_word, "x:"},
      {":x", Kind::get_word, ":x"},
      {"'x", Kind::lit_word, "'x"},
      {"/x", Kind::refinement, "/x"},
      {"a/b/1", Kind::path, "a/b/1"},
      {"a/(1 + 1)/:c", Kind::path, "a/(1 + 1)/:c"},
      {"a/b:", Kind::set_path, "a/b:"},
      {":a/b", Kind::get_path, ":a/b"},
      {"'a/b", Kind::lit_path, "'a/b"},
      {"\"a^/b^-c^^\"", Kind::string, "\"a^/b^-c^^\""},
      {"\"a^\"b\"", Kind::string, "{a\"b}"},
      {"{a {nested} b}", Kind::string, "\"a {nested} b\""},
      {"{two\nlines}", Kind::string, "\"two^/lines\""},
      {"\"^(41)^(tab)\"", Kind::string, "\"A^-\""},
      {"#\"a\"", Kind::char_, "#\"a\""},
      {"#\"^/\"", Kind::char_, "#\"^/\""},
      {"%name.txt", Kind::file, "%name.txt"},
      {"%\"a b\"", Kind::file, "%\"a b\""},
      {"<b class=\"x\">", Kind::tag, "<b class=\"x\">"},
      {"http://example.com/a?b=1", Kind::url, "http://example.com/a?b=1"},
      {"name@host.org", Kind::email, "name@host.org"},
      {"#{0aFF}", Kind::binary, "#{0AFF}"},
      {"#(a: 1 \"k\" [2])", Kind::map, "#(a: 1 \"k\" [2])"},
      {"#(a 1)", Kind::map, "#(a: 1)"},
      {"[1 [2] (3)]", Kind::list, "[1 [2] (3)]"},
      {"(a b)", Kind::group, "(a b)"},
      {"[]", Kind::list, "[]"},
  };
  // One runtime reads every case, so each case also shows the runtime stays usable after the ones
  // before it.
  Runtime rt;
  for (const Case& c : cases) {
    // SCOPED_TRACE labels every failure below with the text being read.
    SCOPED_TRACE(c.text);
    // read_value yields the one value written, not the list that read wraps around a whole text.
    Outcome r = rt.protect([&] { return rt.read_value(c.text); });
    // ASSERT ends the test on the first failed read, since the kind and source checks below would
    // be meaningless.
    ASSERT_TRUE(r.ok) << rt.error_text(r.error);
    Value v = r.value;
    // Prints the kind actually read, in words, when it differs.
    EXPECT_EQ(v.kind, c.kind) << kind_name_of(v.kind);
    // Uses the default mold, so the source column is what mold writes, such as "1-Feb" for "1/2".
    EXPECT_EQ(rt.mold(v), c.source);
  }
}

// The cases show what separates items. "1 000" is two integers, 1 and 0, because only an
// apostrophe groups digits. Brackets and quotes end a token with no space needed. A comment runs
// to the end of its line, even past a "[". A leading byte-order mark is skipped.
TEST(Reader, SeparatorsCommentsAndWholeText) {
  struct Case {
    const char* text;
    const char* items;  // flat source form of the list read, without brackets
  } cases[] = {
      {"", ""},
      {"  \t\r\n ", ""},
      {"1 2", "1 2"},
      {"1 000", "1 0"},
      {"; only a comment", ""},
      {"[1 [2 (3)]] x", "[1 [2 (3)]] x"},
      {"1\"a\"[2]", "1 \"a\" [2]"},
      {"1 ; comment [ \n 2", "1 2"},
      {"a[b]c", "a [b] c"},
      {"\"a\"\"b\"", "\"a\" \"b\""},
      {"f/x 1", "f/x 1"},
      {"x: 1", "x: 1"},
      {"\xEF\xBB\xBF"
       "a b",
       "a b"},
  };
  Runtime rt;
  // An empty or blank text, or a text holding only a comment, reads as an empty list, so read_back
  // gives an empty string.
  for (const Case& c : cases) EXPECT_EQ(read_back(rt, c.text), c.items) << c.text;
}

TEST(Reader, LineStartFlagsMarkTheFirstTermOfEachLine) {
  Runtime rt;
  // The six items are a, b, c, [d e], f and g. c and g start lines, the blank line counts as one
  // break, and [d e] is not flagged because it follows c on the same line.
  Value v = rt.read("a b\n  c [d\n e] f\n\n g");
  const auto& cells = v.series()->cells;
  ASSERT_EQ(cells.size(), 6u);
  bool expected[] = {false, false, true, false, false, true};
  for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(cells[k].new_line(), expected[k]) << k;
  // cells[3] is the list [d e]: d follows its bracket and is not flagged, but e starts a line.
  const auto& inner = cells[3].series()->cells;
  EXPECT_FALSE(inner[0].new_line());
  EXPECT_TRUE(inner[1].new_line());
  // A line break right after the opening bracket flags the first item.
  Value w = rt.read("[\n  1 = 1\n  2 = 2\n]");
  // read wraps the text in a list, so cells[0] is the bracketed list itself. t holds 1 = 1 2 = 2,
  // and t[3] is the 2 that starts the second line.
  const auto& t = w.series()->cells[0].series()->cells;
  EXPECT_TRUE(t[0].new_line());
  EXPECT_FALSE(t[1].new_line());
  EXPECT_TRUE(t[3].new_line());
}

// The message gives the line of the offending token and an excerpt that runs from the token to the
// end of that line, as the "1e5e5 x" and "3x)]" cases show. For a missing closer, both come from
// the opening bracket or quote. Bad dates and other tokens that start with a digit are reported as
// invalid integer!.
TEST(Reader, SyntaxErrors) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"1''0", "*** Syntax Error: (line 1) invalid integer! at 1''0\n*** Where: ???"},
      {"$1.123456", "*** Syntax Error: (line 1) invalid money! at $1.123456\n*** Where: ???"},
      {"1e", "*** Syntax Error: (line 1) invalid float! at 1e\n*** Where: ???"},
      {"1$", "*** Syntax Error: (line 1) invalid integer! at 1$\n*** Where: ???"},
      // no such day, month or form of date
      {"31/2", "*** Syntax Error: (line 1) invalid integer! at 31/2\n*** Where: ???"},
      {"29/2/1900", "*** Syntax Error: (line 1) invalid integer! at 29/2/1900\n*** Where: ???"},
      {"1/13", "*** Syntax Error: (line 1) invalid integer! at 1/13\n*** Where: ???"},
      {"1-Ja", "*** Syntax Error: (line 1) invalid integer! at 1-Ja\n*** Where: ???"},
      {"1/2-2024", "*** Syntax Error: (line 1) invalid integer! at 1/2-2024\n*** Where: ???"},
      {"1/2/3/4", "*** Syntax Error: (line 1) invalid integer! at 1/2/3/4\n*** Where: ???"},
      {"}", "*** Syntax Error: (line 1) invalid character at }\n*** Where: ???"},
      {"a\n]", "*** Syntax Error: (line 2) invalid character at ]\n*** Where: ???"},
      {"[1 2", "*** Syntax Error: (line 1) missing ] at [1 2\n*** Where: ???"},
      {"x (1", "*** Syntax Error: (line 1) missing ) at (1\n*** Where: ???"},
      {"\"abc", "*** Syntax Error: (line 1) missing \" at \"abc\n*** Where: ???"},
      {"{abc\nd", "*** Syntax Error: (line 1) missing } at {abc\n*** Where: ???"},
      {"#{ABC}", "*** Syntax Error: (line 1) invalid binary! at #{ABC}\n*** Where: ???"},
      {"#\"ab\"", "*** Syntax Error: (line 1) invalid char! at #\"ab\"\n*** Where: ???"},
      {"ab\x01"
       "c",
       "*** Syntax Error: (line 1) invalid character at \x01"
       "c\n*** Where: ???"},
      {"a\xFF", "*** Syntax Error: (line 1) invalid character at \xFF\n*** Where: ???"},
      {"\xFF\xFE", "*** Syntax Error: (line 1) invalid character at \xFF\xFE\n*** Where: ???"},
      {"ab\xC3", "*** Syntax Error: (line 1) invalid character at \xC3\n*** Where: ???"},
      // An overlong form of "/" is not a character, in a word or in a string.
      {"a\xC0\xAF", "*** Syntax Error: (line 1) invalid character at \xC0\xAF\n*** Where: ???"},
      {"\"\xE0\x80\xAF\"",
       "*** Syntax Error: (line 1) invalid character at \"\xE0\x80\xAF\"\n*** Where: ???"},
      {"\"a\xFF\"", "*** Syntax Error: (line 1) invalid character at \"a\xFF\"\n*** Where: ???"},
      {std::string("1 \0 2", 5), "*** Syntax Error: (line 1) invalid character at " +
                                     std::string("\0 2", 3) + "\n*** Where: ???"},
      // number forms the scanner refuses
      {"1'", "*** Syntax Error: (line 1) invalid integer! at 1'\n*** Where: ???"},
      {"1e2%", "*** Syntax Error: (line 1) invalid float! at 1e2%\n*** Where: ???"},
      {"1.5E2%", "*** Syntax Error: (line 1) invalid float! at 1.5E2%\n*** Where: ???"},
      {"1'000.5", "*** Syntax Error: (line 1) invalid float! at 1'000.5\n*** Where: ???"},
      {"12'000%", "*** Syntax Error: (line 1) invalid float! at 12'000%\n*** Where: ???"},
      {"1'000'000'000'000",
       "*** Syntax Error: (line 1) invalid float! at 1'000'000'000'000\n*** Where: ???"},
      {"XYZ$1", "*** Syntax Error: (line 1) invalid money! at XYZ$1\n*** Where: ???"},
      {"$1.", "*** Syntax Error: (line 1) invalid money! at $1.\n*** Where: ???"},
      {"$123456789012345678",
       "*** Syntax Error: (line 1) invalid money! at $123456789012345678\n*** Where: ???"},
      // tokens that start like a number and are no value the reader knows
      {"1@x", "*** Syntax Error: (line 1) invalid integer! at 1@x\n*** Where: ???"},
      {"#a", "*** Syntax Error: (line 1) invalid character at #a\n*** Where: ???"},
      // the line and excerpt of the offending token
      {"1 2\n  3 1e5e5 x\ny",
       "*** Syntax Error: (line 2) invalid float! at 1e5e5 x\n*** Where: ???"},
      {"[1\n(2 3x)]", "*** Syntax Error: (line 2) invalid integer! at 3x)]\n*** Where: ???"},
      {",", "*** Syntax Error: (line 1) invalid character at ,\n*** Where: ???"},
      {",5", "*** Syntax Error: (line 1) invalid character at ,5\n*** Where: ???"},
      {"1 ]", "*** Syntax Error: (line 1) invalid character at ]\n*** Where: ???"},
      {"(1]", "*** Syntax Error: (line 1) invalid character at ]\n*** Where: ???"},
      {"x\n[1 (2", "*** Syntax Error: (line 2) missing ) at (2\n*** Where: ???"},
      {"#(a", "*** Syntax Error: (line 1) missing ) at (a\n*** Where: ???"},
      {"\"abc\ndef\"", "*** Syntax Error: (line 1) missing \" at \"abc\n*** Where: ???"},
      {"{a {b}", "*** Syntax Error: (line 1) missing } at {a {b}\n*** Where: ???"},
  };
  Runtime rt;
  // Every case reads into the same runtime, so a syntax error must leave it able to read the next
  // text.
  for (const Case& c : cases) EXPECT_EQ(read_back(rt, c.text), c.message) << c.text;
}

// Characters are Unicode scalar values: the surrogates U+D800 to U+DFFF, like the code points
// above U+10FFFF, have no UTF-8 form, wherever a code point is made from a number.
TEST(Reader, CodePointsAreUnicodeScalarValues) {
  // The number cases follow from the gap: 55295 (D7FF) is accepted; 55296 (D800), 57343 (DFFF) and
  // 1114112 (110000) are out of range. Arithmetic on a character that would land in the gap is a
  // math overflow, while E000 + 1 is fine. Escapes naming a bad code point fail as invalid
  // string!, raw bytes as invalid character, and to string! turns bad bytes into replacement
  // characters instead of failing.
  struct Case {
    std::string code;
    std::string result;
  } cases[] = {
      {"\"^(D7FF)^(E000)^(10FFFF)\"", "\"\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF\""},
      {"\"^(D800)\"", "*** Syntax Error: (line 1) invalid string! at \"^(D800)\"\n*** Where: ???"},
      {"\"^(dfff)\"", "*** Syntax Error: (line 1) invalid string! at \"^(dfff)\"\n*** Where: ???"},
      {"#\"^(DC00)\"", "*** Syntax Error: (line 1) invalid string! at \"^(DC00)\"\n*** Where: ???"},
      {"\"^(110000)\"",
       "*** Syntax Error: (line 1) invalid string! at \"^(110000)\"\n*** Where: ???"},
      {"\"\xED\xA0\x80\"",
       "*** Syntax Error: (line 1) invalid character at \"\xED\xA0\x80\"\n"
       "*** Where: ???"},
      {"to char! 55295", "#\"\xED\x9F\xBF\""},
      {"to char! 55296", "*** Script Error: value out of range: 55296\n*** Where: to"},
      {"to char! 57343", "*** Script Error: value out of range: 57343\n*** Where: to"},
      {"to char! 1114112", "*** Script Error: value out of range: 1114112\n*** Where: to"},
      {"#\"^(D7FF)\" + 1", "*** Math Error: math or number overflow\n*** Where: +"},
      {"#\"^(E000)\" - 1", "*** Math Error: math or number overflow\n*** Where: -"},
      {"#\"^(E000)\" + 1", "#\"\xEE\x80\x81\""},
      {"to string! #{EDA080}", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) EXPECT_EQ(testing::run(c.code), c.result) << c.code;
}

// The source form of what the reader reads reads back as the same values, written the same way.
TEST(Reader, SourceFormsReadBack) {
  // Each text makes one trip: mold with only, read again, mold again. Only the two molds must
  // agree; the first may differ from the text, as with "0:0:0.1".
  const std::string texts[] = {
      "#(a: 1 ^/ 2 % 3 /x 4)",                    // map keys that are no set-words
      "%\"tr^(7F)1\" %\"a b\" %\"q^\"\" %plain",  // file names, quoted when not plain
      "%\"a^/b^/c^/d{\"",                         // even with many line breaks and a brace
      "\"\xEF\xBF\xBD\" #\"\xEF\xBF\xBD\"",       // U+FFFD written out
      "<a\tb> <x \"q>\">",
      "1.#INF% -1.#INF% 1.#NaN% 9E999% 12.5%",
      "1:00:00.123456789012 999999999:59:59 -0:00:00.25 0:0:0.1 1:2:3.000000000000001",
  };
  Runtime rt;
  for (const std::string& text : texts) {
    std::string first, second;
    // protect wraps all four steps, so an error at any of them, even while reading back the first
    // mold, fails the case. first and second are captured by reference and stay readable after it.
    Outcome r = rt.protect([&] {
      Value v = rt.read(text);
      first = rt.mold(v, {.only = true});
      Value again = rt.read(first);
      second = rt.mold(again, {.only = true});
      return again;
    });
    // On failure this prints the text, whatever first mold was made and the error.
    ASSERT_TRUE(r.ok) << text << "\n" << first << "\n" << rt.error_text(r.error);
    // Comparing the two molds checks that writing reads back as the same values and is then
    // written the same way again.
    EXPECT_EQ(second, first) << text;
  }
}

// Tokens whose value could not be written back are refused where they are read.
TEST(Reader, TokensThatCannotBeWrittenBackAreInvalid) {
  const std::string texts[] = {
      "a:b:/",           // a set-word would hold ":"
      "x k:v/",          // so would a word
      "a \xEF\xBB\xBF",  // a word of the byte-order mark (skipped at the start of a text)
      "%a\xFF"
      "b",        // a file name that is not UTF-8
      "<a\xFF>",  // a tag that is not UTF-8
      "%a\x7F",   // a file name with a control character
  };
  Runtime rt;
  for (const std::string& text : texts) {
    const std::string result = read_back(rt, text);
    // Only the prefix is compared, since the excerpt depends on each text.
    EXPECT_EQ(result.rfind("*** Syntax Error: (line 1) invalid character at ", 0), 0u)
        << text << "\n"
        << result;
  }
}

TEST(Reader, ReadNextReadsOneValueFromAnOffset) {
  Runtime rt;
  // read_next reads one value starting at pos and moves pos past it.
  std::string text = "ab (1 + 2) <t(x)>; c\n";
  std::size_t pos = 2;
  EXPECT_EQ(rt.mold(rt.read_next(text, pos)), "(1 + 2)");
  // pos 2 is the space after "ab"; "(1 + 2)" ends at index 9, so pos becomes 10.
  EXPECT_EQ(pos, 10u);
  // The parentheses inside <t(x)> belong to the tag, which reads as one value.
  EXPECT_EQ(rt.mold(rt.read_next(text, pos)), "<t(x)>");
  // Past the last value only a comment and a line break remain, so read_next gives unset and moves
  // pos to the end of the text.
  EXPECT_EQ(rt.read_next(text, pos).kind, Kind::unset);
  EXPECT_EQ(pos, text.size());
}

TEST(Reader, DeepNestingFailsCleanly) {
  Runtime rt;
  // The text nests 100000 levels, far past the 512-level limit.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  std::string text = read_back(rt, deep);
  // The limit is reported as a Script Error, not a Syntax Error, though it still carries the line
  // and an excerpt starting at the first bracket.
  EXPECT_EQ(text.rfind("*** Script Error: (line 1) nesting deeper than 512 levels at [[[", 0), 0u)
      << text;
  // Within the limit it reads.
  std::string ok(100, '[');
  ok += std::string(100, ']');
  EXPECT_EQ(read_back(rt, ok), ok);
}

}  // namespace
}  // namespace maskfmt::script
