// Parsing: the public entries, the per-thread cache of token programs, and the run of one
// program (the matcher's matches, each built into a value and checked against the text).
// The matcher is in parse_matcher.cpp, the value of a match in parse_value.cpp and the
// one-pass reading of exact texts in parse_fast.cpp.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "format/engine.h"
#include "format/parse.h"
#include "format/parse_matcher.h"
#include "format/parse_value.h"
#include "locale/record.h"
#include "maskfmt/locale.h"
#include "values/digits.h"
#include "values/money_units.h"

namespace maskfmt::engine {

namespace {

// Texts longer than this are refused (a number text is a few dozen bytes).
constexpr std::size_t max_text_size = std::size_t{1} << 20;
// Whole matches looked at before giving up on finding one that checks out.
constexpr int max_matches = 16;

// The matcher's working storage of this thread, so that a warm parse allocates nothing.
thread_local MatchScratch match_scratch;

// ---------------------------------------------------------------------------------------------
// Messages.

std::string join_expected(std::vector<std::string> items) {
  std::vector<std::string> unique;
  for (std::string& s : items) {
    if (std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(std::move(s));
  }
  std::string out = "expected ";
  for (std::size_t i = 0; i < unique.size(); ++i) {
    if (i > 0) out += i + 1 == unique.size() ? " or " : ", ";
    out += unique[i];
  }
  return out;
}

void describe_token(const Token& t, const ParseLocale& pl, std::vector<std::string>& out) {
  const int c = static_cast<int>(t.ctx);
  switch (t.op) {
    case Op::lit:
      out.push_back(quote_text(t.text));
      break;
    case Op::symbol:
    case Op::decimal:
    case Op::bracket:
      out.push_back(describe_key(pl, c, t.key));
      break;
    case Op::sign:
      out.push_back(describe_key(pl, c, static_cast<int>(MapKey::plus)));
      out.push_back(describe_key(pl, c, static_cast<int>(MapKey::minus)));
      break;
    case Op::minus:
      out.push_back(describe_key(pl, c, static_cast<int>(MapKey::minus)));
      break;
    case Op::plain_sign:
      out.push_back("'+'");
      out.push_back("'-'");
      break;
    case Op::currency:
      out.push_back(t.size == 4   ? "a currency name"
                    : t.size == 3 ? "a currency code"
                                  : "a currency symbol");
      break;
    case Op::special:
      out.push_back(quote_text(pl.maps->nan));
      out.push_back(quote_text(pl.maps->inf));
      break;
    case Op::run:
      out.push_back("a digit");
      if (t.groups) out.push_back(describe_key(pl, c, static_cast<int>(MapKey::group)));
      if (t.point) out.push_back(describe_key(pl, c, static_cast<int>(MapKey::decimal)));
      break;
  }
}

// Runs one program over text[begin, end): the value of the first match that checks out, or the
// failure that reaches furthest.
std::optional<Number> run_program(std::string_view text, std::size_t begin, std::size_t end,
                                  const std::vector<Token>& tokens, bool risky,
                                  const MaskAnalysis& m, const ParseLocale& pl, bool strict,
                                  Failure& failure) {
  // A nested call (none exists today) would get storage of its own.
  std::unique_ptr<MatchScratch> own;
  MatchScratch* scratch = &match_scratch;
  if (scratch->busy) {
    own = std::make_unique<MatchScratch>();
    scratch = own.get();
  }
  struct Busy {
    MatchScratch& s;
    explicit Busy(MatchScratch& scratch) : s(scratch) { s.busy = true; }
    ~Busy() { s.busy = false; }
  } busy(*scratch);
  Matcher matcher(text, end, tokens, pl, *scratch);
  ValueBuilder builder(text, tokens, m, pl, &matcher);
  builder.digits_at_ = begin;
  std::optional<Number> value;
  std::optional<Number> second;
  int matches = 0;
  std::string code;
  const bool complete = matcher.run(begin, [&](const std::vector<Event>& events) {
    ++matches;
    Failure f;
    std::optional<Number> v = builder.build(events, code, f);
    if (v) {
      CheckResult check = check_text(text, begin, end, *v, code, m, pl, strict);
      if (!check.ok) {
        if (const std::optional<Number> w = below_decade(*v, m, builder.shown_exponent_)) {
          // The value may show only for values of the decade below it (see below_decade).
          if (check_text(text, begin, end, *w, code, m, pl, strict).ok) check.ok = true;
        }
      }
      if (!check.ok && pl.maps->round_shortest && v->is_money()) {
        // Maps that write a float's shortest digits show up to 17 of them, which read as an
        // amount that the mask may not round exactly (16 whole digits through "0.00"): the
        // float nearest to it writes the text.
        const Number f(to_float(*v));
        if (check_text(text, begin, end, f, code, m, pl, strict).ok) {
          check.ok = true;
          v = f;
        }
      }
      if (!check.ok) {
        if (builder.clamped_) {
          f = {begin, "the value is beyond the range of a float", true};
        } else if (!m.fractional() && m.min[idx(Scope::whole)] == 0) {
          // Without a required digit, significant mode may show none of the value's digits.
          f = {begin, "the text shows no significant digit (the mask has no required digit)", true};
        } else {
          f = {check.offset, join_expected(check.expected), true};
        }
        v.reset();
      }
    }
    if (!v) {
      // The first match is the most natural reading of the text: its failure is reported.
      if (!failure.set) failure = std::move(f);
      return matches >= max_matches;
    }
    if (!value) {
      value = v;
      return !risky;
    }
    if (!same_value(*value, *v)) {
      second = v;
      return true;
    }
    return matches >= max_matches;
  });
  failure.matched = matches > 0;
  if (value && second) {
    failure = {begin,
               "the text is ambiguous: it reads as " + number_text(*value) + " and as " +
                   number_text(*second),
               true, true};
    return std::nullopt;
  }
  if (value) return value;
  if (!complete) {
    keep_further(failure, begin, "the text is too complex to read with this mask");
    return std::nullopt;
  }
  if (matches == 0) {
    std::vector<std::string> expected;
    for (std::uint32_t tok : matcher.expected()) {
      if (tok == end_of_text) {
        expected.push_back("the end of the text");
      } else {
        describe_token(tokens[tok], pl, expected);
      }
    }
    if (expected.empty()) expected.push_back("the end of the text");
    keep_further(failure, matcher.furthest(), join_expected(std::move(expected)));
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Per-thread cache of programs: the last few (mask, locale) pairs.

struct CachedProgram {
  std::shared_ptr<const MaskAnalysis> mask;
  const ParseLocale* locale = nullptr;
  std::shared_ptr<const Program> program;
};

struct ProgramCache {
  static constexpr std::size_t size = 8;
  std::array<CachedProgram, size> entries;
  std::size_t next = 0;

  CachedProgram& get(const std::shared_ptr<const MaskAnalysis>& mask, const ParseLocale& pl) {
    for (CachedProgram& e : entries) {
      if (e.mask == mask && e.locale == &pl) return e;
    }
    CachedProgram& e = entries[next];
    next = (next + 1) % size;
    e.mask = mask;
    e.locale = &pl;
    e.program = std::make_shared<const Program>(build_program(*mask, pl));
    return e;
  }

  // The analysis of a mask text used recently on this thread, or a new one.
  std::shared_ptr<const MaskAnalysis> analysis(std::string_view text) {
    for (const CachedProgram& e : entries) {
      if (e.mask && e.mask->mask == text) return e.mask;
    }
    return std::make_shared<const MaskAnalysis>(analyze_mask(text));
  }
};
thread_local ProgramCache program_cache;

const CharMaps& maps_for(std::string_view locale) {
  if (locale.empty()) {
    ensure_locale_data();
    return charmaps_for(locale_record().locale());
  }
  return charmaps_for(locale);
}

}  // namespace

Number parse_with(std::string_view text, const MaskAnalysis& m, const ParseLocale& pl,
                  const Program& program, const ParseOptions& options) {
  if (text.size() > max_text_size) {
    throw ParseError(max_text_size, "expected the end of the text (texts are read up to " +
                                        std::to_string(max_text_size) + " bytes)");
  }
  if (auto v = fast_parse(text, m, pl, program)) return *v;
  std::size_t begin = 0, end = text.size();
  if (!options.strict) {
    // Blanks around the text.
    while (begin < end) {
      const int len = blank_length(text, begin);
      if (len == 0) break;
      begin += static_cast<std::size_t>(len);
    }
    while (end > begin) {
      std::size_t start = end - 1;
      while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
      if (blank_length(text, start) != static_cast<int>(end - start)) break;
      end = start;
    }
  }
  Failure number_failure, special_failure;
  if (!m.order_error) {
    if (auto v = run_program(text, begin, end, program.number, program.risky, m, pl, options.strict,
                             number_failure)) {
      return *v;
    }
  }
  if (auto v = run_program(text, begin, end, program.special, false, m, pl, options.strict,
                           special_failure)) {
    return *v;
  }
  // Lenient mode reads every text strict mode reads, as the same value. Its leniencies can
  // refuse a text that format writes: padding zeros and group separators that may be missing
  // can let it read as several values (a literal of the mask that is a digit of the locale),
  // and the blanks dropped around it may belong to the mask's literal text. The exact reading
  // then wins; only a lenient failure pays for the second run.
  if (!options.strict) {
    Failure exact_failure;
    if (!m.order_error) {
      if (auto v = run_program(text, 0, text.size(), program.number, program.risky, m, pl, true,
                               exact_failure)) {
        return *v;
      }
    }
    if (auto v =
            run_program(text, 0, text.size(), program.special, false, m, pl, true, exact_failure)) {
      return *v;
    }
  }
  // A mask that formats no number: its error, unless the text was close to a special value.
  if (m.order_error) raise_mask_error(*m.order_error);
  // A text that matched the number's layout is reported against it; else the failure that
  // read furthest.
  const Failure& f = number_failure.matched                           ? number_failure
                     : special_failure.matched                        ? special_failure
                     : special_failure.offset > number_failure.offset ? special_failure
                                                                      : number_failure;
  throw ParseError(f.offset, f.reason);
}

namespace {

Number parse_through_maps(std::string_view text, const std::shared_ptr<const MaskAnalysis>& mask,
                          const CharMaps& maps, const ParseOptions& options) {
  const ParseLocale& pl = parse_locale_for(maps);
  const CachedProgram& entry = program_cache.get(mask, pl);
  // The entry may be replaced by a nested call; keep what this call uses.
  const std::shared_ptr<const Program> program = entry.program;
  return parse_with(text, *mask, pl, *program, options);
}

}  // namespace

Number parse_number_with_mask(std::string_view text,
                              const std::shared_ptr<const MaskAnalysis>& mask, const CharMaps& maps,
                              const ParseOptions& options) {
  if (maps.by_currency.empty() || !mask->currency)
    return parse_through_maps(text, mask, maps, options);
  // Format writes an amount of a currency with separators of its own (pt-CV's CVE: 12 345$50)
  // through that currency's maps: a text is kept from the maps that format uses for the
  // currency it names. Leniently, a text in the locale's own separators is read too.
  std::optional<ParseError> first;
  try {
    const Number value = parse_through_maps(text, mask, maps, options);
    if (!value.is_money() || &maps.for_currency(value.money().code()) == &maps || !options.strict)
      return value;
    // Strictly only what format writes: through the currency's maps, whose reading says where
    // the text departs from it.
    return parse_through_maps(text, mask, maps.for_currency(value.money().code()), options);
  } catch (const ParseError& e) {
    first = e;
  }
  for (const auto& [code, currency_maps] : maps.by_currency) {
    try {
      const Number value = parse_through_maps(text, mask, *currency_maps, options);
      if (value.is_money() && value.money().code() == code) return value;
    } catch (const ParseError&) {
    }
  }
  throw *first;
}

}  // namespace maskfmt::engine

namespace maskfmt {

Number parse(std::string_view text, std::string_view mask_or_name, std::string_view locale,
             const ParseOptions& options) {
  // The locale is checked before the mask, as format does.
  const engine::CharMaps& maps = engine::maps_for(locale);
  // A name is a named format of the locale that reads.
  const std::string named = is_format_name(mask_or_name) ? mask_of(mask_or_name, locale) : "";
  const std::string_view mask =
      is_format_name(mask_or_name) ? std::string_view(named) : mask_or_name;
  const auto analysis = engine::program_cache.analysis(mask);
  if (!is_format_name(mask_or_name) || locale.empty() || key_equal(locale, "testing") ||
      builtin_locales().find(locale) != nullptr) {
    return engine::parse_number_with_mask(text, analysis, maps, options);
  }
  // A money format of a pack locale writes each currency with its own digits, and a format
  // with a negative mask writes negative amounts through it: a text that the locale's own mask
  // does not read is read through the other masks the format takes, and kept when that mask is
  // the one the format writes for the value read. Strict mode keeps only such a reading.
  std::optional<ParseError> first;
  try {
    Number value = engine::parse_number_with_mask(text, analysis, maps, options);
    if (!options.strict) return value;
    const std::string written(
        engine::written_mask(engine::resolved_of(Locale::get(locale)), mask_or_name, value));
    if (written == mask) return value;
    // Format writes this value through another mask (its negative one): reading through that
    // mask says where the text departs from what format writes.
    return engine::parse_number_with_mask(text, engine::program_cache.analysis(written), maps,
                                          options);
  } catch (const ParseError& e) {
    first = e;
  }
  const engine::ResolvedLocale& resolved = engine::resolved_of(Locale::get(locale));
  const std::vector<std::string> masks = engine::named_mask_variants(resolved, mask_or_name);
  for (std::size_t k = 1; k < masks.size(); ++k) {
    try {
      Number value = engine::parse_number_with_mask(text, engine::program_cache.analysis(masks[k]),
                                                    maps, options);
      if (engine::written_mask(resolved, mask_or_name, value) == masks[k]) return value;
    } catch (const ParseError&) {
    }
  }
  throw *first;
}

Number Mask::parse(std::string_view text, std::string_view locale,
                   const ParseOptions& options) const {
  if (!analysis_) raise(ErrorCode::bad_argument, Category::user, "Mask has been moved from");
  return engine::parse_number_with_mask(text, analysis_, engine::maps_for(locale), options);
}

Number Mask::parse(std::string_view text, const Locale& locale, const ParseOptions& options) const {
  if (!analysis_) raise(ErrorCode::bad_argument, Category::user, "Mask has been moved from");
  return engine::parse_number_with_mask(text, analysis_, engine::resolved_of(locale).maps, options);
}

}  // namespace maskfmt
