// Checking a parsed value against its text: the value is formatted again through the marked
// maps, and the skeleton (literal text with a marker wherever a mapped character or a currency
// text goes) is walked against the text. Strict mode wants each marker's own text; lenient mode
// takes the accepted forms and lets group separators, plus signs and padding zeros be missing.
#include <algorithm>
#include <string>
#include <vector>

#include "format/engine.h"
#include "format/parse.h"

namespace maskfmt::engine {

namespace {

struct Unit {
  std::uint32_t begin, end;  // bytes of the skeleton
  int marker;                // -1 for a literal character
  bool optional = false;
  int run = -1;  // the digit run the unit belongs to
};

constexpr int key_of(int marker) {
  return marker % 32;
}
constexpr int context_of(int marker) {
  return marker / 32;
}
bool is_digit_key(int key) {
  return key >= static_cast<int>(MapKey::d0) && key <= static_cast<int>(MapKey::d9);
}
bool in_run(const Unit& u) {
  if (u.marker < 0 || u.marker >= currency_marker) return false;
  const int key = key_of(u.marker);
  return is_digit_key(key) || key == static_cast<int>(MapKey::group) ||
         key == static_cast<int>(MapKey::decimal);
}

void units_of(std::string_view skeleton, std::vector<Unit>& units) {
  units.clear();
  for (std::size_t i = 0; i < skeleton.size();) {
    const int marker = marker_at(skeleton, i);
    std::size_t len = 4;
    if (marker < 0) {
      // One UTF-8 character (an invalid byte alone).
      const auto c = static_cast<unsigned char>(skeleton[i]);
      len = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      len = std::min(len, skeleton.size() - i);
    }
    units.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + len), marker});
    i += len;
  }
}

// The lenient marks: group separators and plus signs may be missing, and so may the padding
// zeros of each digit run (leading zeros before its decimal separator, trailing zeros after it,
// with the separator itself when only such zeros follow it).
void mark_optional(std::vector<Unit>& units, std::string_view skeleton, const ParseLocale& pl) {
  const std::size_t n = units.size();
  for (Unit& u : units) {
    if (u.marker >= 0 && u.marker < currency_marker) {
      const int key = key_of(u.marker);
      if (key == static_cast<int>(MapKey::group) || key == static_cast<int>(MapKey::plus)) {
        u.optional = true;
      }
    }
  }
  int runs = 0;
  for (std::size_t i = 0; i < n;) {
    Unit& u = units[i];
    if (u.marker >= 0 && u.marker < currency_marker &&
        key_of(u.marker) == static_cast<int>(MapKey::times)) {
      // "×10": its two digits are part of the marker, not of a number.
      ++i;
      while (i < n && units[i].marker < 0 &&
             blank_length(skeleton, units[i].begin) ==
                 static_cast<int>(units[i].end - units[i].begin)) {
        ++i;
      }
      for (int k = 0; k < 2 && i < n && units[i].marker >= 0; ++k) ++i;
      continue;
    }
    if (u.marker < 0 && skeleton[u.begin] == '+' &&
        skeleton.substr(u.end).starts_with(pl.maps->inf)) {
      u.optional = true;  // the plain plus sign of an infinity
    }
    if (!in_run(u)) {
      ++i;
      continue;
    }
    std::size_t b = i;
    while (b < n && in_run(units[b])) units[b++].run = runs;
    ++runs;
    std::size_t point = b;
    for (std::size_t k = i; k < b; ++k) {
      if (key_of(units[k].marker) == static_cast<int>(MapKey::decimal)) {
        point = k;
        break;
      }
    }
    for (std::size_t k = i; k < point; ++k) {
      const int key = key_of(units[k].marker);
      if (key == static_cast<int>(MapKey::d0)) {
        units[k].optional = true;
      } else if (key != static_cast<int>(MapKey::group)) {
        break;
      }
    }
    if (point < b) {
      std::size_t k = b;
      while (k > point + 1) {
        const int key = key_of(units[k - 1].marker);
        if (key == static_cast<int>(MapKey::d0)) {
          units[k - 1].optional = true;
        } else if (key != static_cast<int>(MapKey::group)) {
          break;
        }
        --k;
      }
      if (k == point + 1) units[point].optional = true;
    }
    i = b;
  }
}

class Walker {
 public:
  Walker(std::string_view text, std::size_t end, std::string_view skeleton, std::string_view code,
         const ParseLocale& pl, bool strict, std::optional<Plural> category)
      : text_(text.substr(0, end)),
        skeleton_(skeleton),
        code_(code),
        pl_(pl),
        strict_(strict),
        category_(category) {}

  // The length of the unit's text at pos, or -1 when it is not there.
  int match(const Unit& u, std::size_t pos) const {
    const std::string_view rest = text_.substr(pos);
    if (u.marker < 0) {
      const std::string_view c = skeleton_.substr(u.begin, u.end - u.begin);
      if (!strict_) {
        if (blank_length(c, 0) == static_cast<int>(c.size())) {
          const int len = blank_length(text_, pos);
          return len > 0 ? len : -1;
        }
        if (c == "-" && rest.starts_with("\u2212")) return 3;
      }
      return rest.starts_with(c) ? static_cast<int>(c.size()) : -1;
    }
    if (u.marker >= currency_marker) {
      const int size = u.marker - currency_marker + 1;
      if (size < 4) {
        const std::string_view t = currency_text(pl_, size, code_);
        return rest.starts_with(t) ? static_cast<int>(t.size()) : -1;
      }
      if (strict_) {
        // Only the form format writes for the value.
        const std::string_view t = currency_name_text(pl_, code_, category_);
        return rest.starts_with(t) ? static_cast<int>(t.size()) : -1;
      }
      int best = -1;
      for (std::string_view form : currency_name_forms(pl_, code_)) {
        if (rest.starts_with(form)) best = std::max(best, static_cast<int>(form.size()));
      }
      return best;
    }
    const int c = context_of(u.marker);
    const int key = key_of(u.marker);
    const std::vector<std::string>& accepted = pl_.accepted[c][key];
    if (strict_) return rest.starts_with(accepted[0]) ? static_cast<int>(accepted[0].size()) : -1;
    int best = -1;
    for (const std::string& s : accepted) {
      if (rest.starts_with(s)) best = std::max(best, static_cast<int>(s.size()));
    }
    if (best < 0 && key == static_cast<int>(MapKey::group) && pl_.blank_group[c]) {
      const int len = indentation_length(text_, pos);
      if (len > 0) best = len;
    }
    return best;
  }

  std::string describe(const std::vector<Unit>& units, std::size_t i) const {
    const Unit& u = units[i];
    if (u.marker < 0) {
      // The literal text from here to the next marker.
      std::size_t k = i;
      while (k < units.size() && units[k].marker < 0) ++k;
      const std::uint32_t stop =
          k < units.size() ? units[k].begin : static_cast<std::uint32_t>(skeleton_.size());
      return quote_text(skeleton_.substr(u.begin, stop - u.begin));
    }
    if (u.marker >= currency_marker) {
      return quote_text(currency_text(pl_, u.marker - currency_marker + 1, code_));
    }
    const int c = context_of(u.marker);
    const int key = key_of(u.marker);
    if (is_digit_key(key)) return "the digit " + quote_text(pl_.accepted[c][key][0]);
    return describe_key(pl_, c, key);
  }

 private:
  std::string_view text_;
  std::string_view skeleton_;
  std::string_view code_;
  const ParseLocale& pl_;
  bool strict_;
  std::optional<Plural> category_;
};

}  // namespace

CheckResult check_text(std::string_view text, std::size_t begin, std::size_t end,
                       const Number& value, std::string_view code, const MaskAnalysis& mask,
                       const ParseLocale& pl, bool strict) {
  CheckResult result;
  thread_local std::string skeleton;
  skeleton.clear();
  std::optional<Plural> category;
  try {
    format_number_with_mask(value, mask, pl.marked, skeleton, &category);
  } catch (const Error& e) {
    result.ok = false;
    result.offset = begin;
    result.expected.push_back("a value that the mask can write (" + e.message() + ")");
    return result;
  }
  thread_local std::vector<Unit> units;
  units_of(skeleton, units);
  std::size_t first = 0, last = units.size();
  if (!strict) {
    // The blanks around the formatted text, as around the text.
    const auto blank = [&](const Unit& u) {
      return u.marker < 0 && blank_length(skeleton, u.begin) == static_cast<int>(u.end - u.begin);
    };
    while (first < last && blank(units[first])) ++first;
    while (last > first && blank(units[last - 1])) --last;
    mark_optional(units, skeleton, pl);
  }
  const Walker walker(text, end, skeleton, code, pl, strict, category);
  std::size_t pos = begin;
  std::vector<std::string> skipped;  // optional units passed over at pos
  int run = -1;
  bool run_has_digit = false, run_matched = false;
  for (std::size_t i = first; i < last; ++i) {
    const Unit& u = units[i];
    if (u.run != run) {
      if (run >= 0 && run_has_digit && !run_matched) {
        result.ok = false;
        result.offset = pos;
        result.expected = std::move(skipped);
        return result;
      }
      run = u.run;
      run_has_digit = run_matched = false;
    }
    const bool digit =
        u.marker >= 0 && u.marker < currency_marker && is_digit_key(key_of(u.marker));
    run_has_digit = run_has_digit || digit;
    const int len = walker.match(u, pos);
    if (len >= 0) {
      pos += static_cast<std::size_t>(len);
      run_matched = run_matched || digit;
      if (len > 0) skipped.clear();
      continue;
    }
    skipped.push_back(walker.describe(units, i));
    if (u.optional) continue;
    result.ok = false;
    result.offset = pos;
    result.expected = std::move(skipped);
    return result;
  }
  if (run >= 0 && run_has_digit && !run_matched) {
    result.ok = false;
    result.offset = pos;
    result.expected = std::move(skipped);
    return result;
  }
  if (pos != end) {
    skipped.push_back("the end of the text");
    result.ok = false;
    result.offset = pos;
    result.expected = std::move(skipped);
  }
  return result;
}

}  // namespace maskfmt::engine
