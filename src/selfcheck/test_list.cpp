// The runner of a user's test list: every test on its own, each failure (a false test or an
// error) reported with the file and line of the test, and the run going on after it.
#include <exception>
#include <string>
#include <vector>

#include "selfcheck/selfcheck.h"

namespace maskfmt::selfcheck {

using script::Kind;

namespace {

// A test that spans lines (a list or a braced string left open) is read on at most this many
// lines; beyond, the line that opened it is refused.
constexpr std::size_t max_test_lines = 200;

// Whether the reader refused the text only because a list, group, braced string or tag was
// still open at its end (not a string in quotes: those end on their line).
bool still_open(const std::string& error_text) {
  const std::size_t at = error_text.find(") missing ");
  return at != std::string::npos && at + 10 < error_text.size() && error_text[at + 10] != '"';
}

// The error text without the reader's "(line N) ", which counts from the test's first line.
std::string without_reader_line(std::string text) {
  const std::size_t at = text.find("(line ");
  if (at == std::string::npos) return text;
  const std::size_t close = text.find(") ", at);
  if (close != std::string::npos) text.erase(at, close + 2 - at);
  return text;
}

// A line of the list that the reader refused, reported before the test read after it.
struct Refused {
  std::size_t before_cell;  // index of the first cell read after it
  std::size_t line;
  std::string text;
};

}  // namespace

TestListReport run_test_list(Runtime& rt, std::string_view source, std::string_view name) {
  // Where each line starts; the text of lines [first, last].
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < source.size(); ++i)
    if (source[i] == '\n') starts.push_back(i + 1);
  const std::size_t line_count = starts.size();
  auto lines = [&](std::size_t first, std::size_t last) {
    const std::size_t end = last + 1 < line_count ? starts[last + 1] : source.size();
    return source.substr(starts[first], end - starts[first]);
  };

  // Reads the list a test at a time (a line, or the few lines an open list spans), so that a
  // line the reader refuses costs only its own test and each cell keeps its line.
  script::HeldValues cells(rt);
  std::vector<std::size_t> cell_lines;
  std::vector<Refused> refused;
  for (std::size_t first = 0; first < line_count;) {
    std::size_t last = first;
    std::string first_error;
    for (;;) {
      const std::string_view text = lines(first, last);
      script::Outcome read = rt.protect([&] { return rt.read(text); });
      if (read.ok) {
        const Value& list = read.value;
        const std::vector<Value>& read_cells = list.b.ser->cells;
        for (auto i = static_cast<std::size_t>(list.index); i < read_cells.size(); ++i) {
          cells.items.push_back(read_cells[i]);
          cell_lines.push_back(first + 1);
          // The text read starts a line, which the reader marks only after a line feed.
          if (i == static_cast<std::size_t>(list.index)) cells.items.back().set_new_line(true);
        }
        first = last + 1;
        break;
      }
      const std::string error = rt.error_text(read.error);
      if (first_error.empty()) first_error = error;
      if (still_open(error) && last + 1 < line_count && last - first + 1 < max_test_lines) {
        ++last;
        continue;
      }
      refused.push_back({cells.items.size(), first + 1, without_reader_line(first_error)});
      ++first;
      break;
    }
  }

  const Value tests = rt.make_list(Kind::list, cells.items);
  bind_check_names(rt, tests);

  TestListReport report;
  const std::string where = std::string(name) + ":";
  auto report_failure = [&](std::size_t line, const std::string& text) {
    ++report.failed;
    count_failure(rt);
    rt.out(where + std::to_string(line) + ": " + text);
  };
  std::size_t next_refused = 0;
  auto report_refused_before = [&](std::size_t cell) {
    for (; next_refused < refused.size() && refused[next_refused].before_cell <= cell;
         ++next_refused) {
      ++report.tests;
      report_failure(refused[next_refused].line, refused[next_refused].text + "\n");
    }
  };

  const std::vector<Value>& all = tests.b.ser->cells;
  for (std::size_t bgn = 0; bgn < all.size();) {
    report_refused_before(bgn);
    const std::size_t end = next_newline_of(tests, bgn);
    const Value test =
        rt.copy(rt.make_series(Kind::list, tests.b.ser, static_cast<std::int32_t>(bgn)), false,
                static_cast<std::int64_t>(end - bgn));
    // Alone in its list, the test needs no line-start mark (its error texts show it inline).
    if (!test.b.ser->cells.empty()) test.b.ser->cells.front().set_new_line(false);
    ++report.tests;
    // The test's output is held back until it is known whether the test failed.
    std::string output;
    auto saved_out = rt.out;
    rt.out = [&output](std::string_view text) { output.append(text); };
    const int failures_before = assertion_failures(rt);
    script::Outcome outcome;
    try {
      outcome = rt.protect([&] {
        run_assert(rt, test);
        return script::unset_value();
      });
    } catch (const std::exception& e) {
      outcome.ok = false;
      outcome.error = rt.make_error("message", {rt.make_string(e.what())});
    }
    rt.out = std::move(saved_out);
    if (!outcome.ok) {
      report_failure(cell_lines[bgn], output + rt.error_text(outcome.error) + "\n");
    } else if (assertion_failures(rt) > failures_before) {
      ++report.failed;
      rt.out(where + std::to_string(cell_lines[bgn]) + ": " + output);
    } else if (!output.empty()) {
      rt.out(output);
    }
    bgn = end;
  }
  report_refused_before(all.size());
  return report;
}

}  // namespace maskfmt::selfcheck
