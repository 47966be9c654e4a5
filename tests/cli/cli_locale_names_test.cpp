// One locale name means one locale in every subcommand: format, parse, explain, preview and
// format --from-locale resolve -l alike, and what format writes in a locale parses back there.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

TEST(CliLocaleNames, EverySubcommandTakesTheSameName) {
  struct Case {
    const char* name;    // as the user writes it
    const char* key;     // the locale it means
    const char* value;   // a value to format through "std"
    const char* parsed;  // what parse reads back from format's text
  };
  const Case cases[] = {
      {"de-CH", "de-CH", "5", "CHF$5.00000"},
      {"de_CH.UTF-8", "de-CH", "5", "CHF$5.00000"},
      {"DE-ch", "de-CH", "5", "CHF$5.00000"},
      {"en-CA", "en-CA", "5", "CAD$5.00000"},
      {"pt-BR", "pt-BR", "EUR$1234.5", "EUR$1234.50000"},
      {"sr_RS@latin", "sr-Latn", "5", "RSD$5.00000"},
      {"ja", "ja", "EUR$1234.5", "EUR$1234.50000"},
      {"de_DE.UTF-8", "de", "5", "EUR$5.00000"},
  };
  for (const Case& c : cases) {
    const Outcome formatted = run({"format", "-l", c.name, "std", c.value});
    ASSERT_EQ(formatted.status, 0) << c.name << formatted.err;
    const std::string text = first_line(formatted.out);
    // The same text from the locale's own key.
    EXPECT_EQ(first_line(run({"format", "-l", c.key, "std", c.value}).out), text) << c.name;
    const Outcome parsed = run({"parse", "-l", c.name, "std", text});
    EXPECT_EQ(parsed.out, std::string(c.parsed) + "\n") << c.name << " " << text << parsed.err;
    const Outcome strict = run({"parse", "--strict", "-l", c.name, "std", text});
    EXPECT_EQ(strict.out, std::string(c.parsed) + "\n") << c.name << " " << text << strict.err;
    const Outcome explained = run({"explain", "-l", c.name, "std"});
    EXPECT_NE(explained.out.find(std::string("named format std of ") + c.key), std::string::npos)
        << c.name << explained.out;
    const Outcome previewed = run({"preview", "-l", c.name, "std", c.value});
    EXPECT_NE(previewed.out.find(text), std::string::npos) << c.name << previewed.out;
    const Outcome converted =
        run({"format", "--from", "std", "--from-locale", c.name, "0.00", text});
    EXPECT_EQ(converted.status, 0) << c.name << converted.err;
  }
  // Streamed: format's lines read back line by line.
  const Outcome lines = run({"format", "-l", "de-CH", "std"}, "5\nCHF$1234.5\n");
  EXPECT_EQ(run({"parse", "-l", "de-CH", "std"}, lines.out).out, "CHF$5.00000\nCHF$1234.50000\n");
}

TEST(CliLocaleNames, LocalesListsEachOnceAndUnknownNamesSayHowToList) {
  const Outcome all = run({"locales", "--all"});
  ASSERT_EQ(all.status, 0);
  std::set<std::string> seen;
  std::size_t start = 0;
  while (start < all.out.size()) {
    const std::size_t end = all.out.find('\n', start);
    const std::string line = all.out.substr(start, end - start);
    EXPECT_TRUE(seen.insert(line.substr(0, line.find('\t'))).second) << line;
    start = end + 1;
  }
  for (const char* tag : {"de", "de-CH", "pt-BR", "sr-Latn", "testing"}) {
    EXPECT_TRUE(seen.count(tag)) << tag;
  }
  EXPECT_FALSE(seen.count("de-DE"));  // de itself
  for (const char* command : {"format", "parse", "explain", "preview"}) {
    std::vector<std::string> args = {command, "-l", "xx-YY", "std"};
    if (std::string(command) != "explain") args.emplace_back("1");
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_NE(r.err.find("maskfmt locales --all lists every locale"), std::string::npos)
        << command << ": " << r.err;
  }
}

}  // namespace
