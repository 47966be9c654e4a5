// The formatting driver and the merging of digits into the mask.
//
// format_number_with_mask runs one value through one analysed mask: it handles not-a-number
// and infinity, chooses the exponent base, rounds the value to the period the mask gives (as a
// money amount when it can, else as a float), splits it into digit strings, trims, pads and
// groups them, and merges them into the mask segment by segment. All working state lives in a
// FormatState local to the call (its strings are per-thread scratch buffers that keep their
// capacity), so the engine is reentrant and may run on many threads at once.
#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/charmap.h"
#include "format/mask.h"
#include "maskfmt/decimal.h"
#include "maskfmt/number.h"
#include "values/digits.h"

namespace maskfmt::engine {

// The result under construction, written into a per-thread buffer that keeps its size between
// calls; the caller's string receives it in one append once the call has succeeded, so a
// failing call leaves the caller's string as it was.
class OutBuf {
 public:
  explicit OutBuf(std::string& storage) : storage_(storage) {
    if (storage_.size() < initial_size) storage_.resize(initial_size);
    begin_ = storage_.data();
    p_ = begin_;
    end_ = begin_ + storage_.size();
  }
  OutBuf(const OutBuf&) = delete;
  OutBuf& operator=(const OutBuf&) = delete;

  void operator+=(char c) {
    room(1);
    *p_++ = c;
  }
  void operator+=(std::string_view v) { append(v); }
  void append(std::string_view v) {
    if (v.empty()) return;
    room(v.size());
    std::memcpy(p_, v.data(), v.size());
    p_ += v.size();
  }
  // Copies all 16 bytes of a glyph (one fixed-size copy) and keeps its size of them.
  void glyph(const CharMaps::Glyph& g) {
    room(sizeof g);
    std::memcpy(p_, &g, sizeof g);
    p_ += g.size;
  }
  // Direct writing of at most max_bytes: begin_write returns where to write, end_write takes
  // the position after the last byte written.
  char* begin_write(std::size_t max_bytes) {
    room(max_bytes);
    return p_;
  }
  void end_write(char* p) { p_ = p; }
  // Inserts text at a byte offset of what was written so far.
  void insert(std::size_t at, std::string_view v) {
    room(v.size());
    std::memmove(begin_ + at + v.size(), begin_ + at, static_cast<std::size_t>(p_ - begin_) - at);
    std::memcpy(begin_ + at, v.data(), v.size());
    p_ += v.size();
  }
  std::string_view view() const { return {begin_, static_cast<std::size_t>(p_ - begin_)}; }

 private:
  static constexpr std::size_t initial_size = 512;
  void room(std::size_t n) {
    if (n > static_cast<std::size_t>(end_ - p_)) grow(n);
  }
  void grow(std::size_t n);

  std::string& storage_;
  char* begin_;
  char* p_;
  char* end_;
};

// The working record of one formatting call.
struct FormatState {
  FormatState(const MaskAnalysis& m, const CharMaps& cm, OutBuf& o, SplitRecord& sr, std::string& w)
      : mask(m), maps(cm), out(o), split(sr), work(w) {}

  const MaskAnalysis& mask;
  const CharMaps& maps;
  OutBuf& out;

  double number = 0;           // the value as a float, before scaling and rounding
  std::string_view curr_name;  // ISO code of the currency to show
  Context context = Context::none;
  Scope scope = Scope::whole;
  // The split record, then the prepared digit strings: whole, frac and exp are stored reversed
  // (the next character to show is the last one) and may hold "0" and "#" padding and spaces
  // (group separator places).
  SplitRecord& split;
  std::string& work;  // scratch of the significant merge
  int base = 0;
  int visible_fraction = 0;  // fraction digits the result shows (plural operand v)
  // The number the result shows, rounded as written (plural operands n and i): 0.999 through
  // "0" shows 1, 22 through one significant digit shows 20.
  double shown_n = 0, shown_i = 0;
  bool special = false;    // formatting not-a-number or infinity
  char sign_override = 0;  // for special values: '+', '-' or 0 for no sign (NaN)
  // Where the plural category of a full currency name goes, when the caller wants it.
  std::optional<Plural>* category_out = nullptr;
  // Set when the maps' minimum grouping wants the number written without group separators:
  // nothing has been written then, and the caller formats again through the ungrouped maps.
  bool wants_ungrouped = false;
  // The mask of negative amounts, when the caller has one (a named format whose negative form
  // is not the positive one with a minus: de-CH writes CHF 5.00 but CHF-5.00). Set when the
  // number shows a minus: nothing has been written then, and the caller formats again through
  // that mask, whose figures round alike.
  const MaskAnalysis* negative = nullptr;
  bool wants_negative = false;
  // Output offsets right after currency texts that end with neither a symbol nor a space:
  // where a digit follows, the currency spacing goes there (see CharMaps::currency_spacing).
  // Only the first spacing_count are set: the array is left uninitialised, as zeroing the whole
  // state on every call costs more than the rest of the set-up.
  std::array<std::size_t, 4> spacing_at;
  int spacing_count = 0;
  // When the digit strings were prepared from a whole number n as n / 10^k (prepare_decimal),
  // n and k, from which the shown number is read faster than from the strings; k < 0 otherwise.
  std::uint64_t prepared_n = 0;
  int prepared_k = -1;

  // The sign that a sign place shows now: the exponent's after the exponent marker, else the
  // mantissa's; 0 when there is none (not-a-number).
  char get_sign() const {
    if (special) return sign_override;
    return scope == Scope::exp ? split.exp_sign[0] : split.sign[0];
  }
  char mantissa_sign() const { return special ? sign_override : split.sign[0]; }
};

// The mask of a named format of a locale for a value: a money format of a pack locale with the
// digits of the value's currency ("std" of ja shows cents for EUR, none for JPY). The view stays
// valid until this thread asks again. Throws "Unknown format name: xyz".
std::string_view named_mask(const ResolvedLocale& locale, std::string_view name,
                            const Number& value);
// The masks of a named format for a value: named_mask's, and the mask of its negative amounts
// (empty for none: a minus in the mask's sign place, or before its digits, is the negative form).
// Both views stay valid until this thread asks again.
struct NamedMasks {
  std::string_view mask, negative;
};
NamedMasks named_masks(const ResolvedLocale& locale, std::string_view name, const Number& value);
// The mask through which format writes a value (a value that shows a minus through the negative
// mask, when there is one): of two texts de-CH "std" writes "CHF 5.00" and "CHF-5.00".
std::string_view written_mask(const ResolvedLocale& locale, std::string_view name,
                              const Number& value);
// The masks a named format may take for any currency and sign, its own first; only its own
// mask for formats and locales that have no others.
std::vector<std::string> named_mask_variants(const ResolvedLocale& locale, std::string_view name);

// Formats a value through an analysed mask with the given maps, appending to out. Throws the
// engine's errors; on failure out is left as it was. With category set, it receives the plural
// category of the last full currency name written ("$$$$"), none when there is none. With a
// negative mask (figures as the mask's), a value that shows a minus once rounded is written
// through it instead: "$$-# ##0.00" beside "$$ # ##0.00" writes CHF-5.00 and CHF 5.00, and
// for -0.001 CHF-0.00 with maps that keep the minus of a zero (CharMaps::signed_zero), else
// CHF 0.00.
void format_number_with_mask(const Number& value, const MaskAnalysis& mask, const CharMaps& maps,
                             std::string& out, std::optional<Plural>* category = nullptr,
                             const MaskAnalysis* negative = nullptr);

// The same for an exact decimal: every digit kept, rounded to the mask's period in decimal
// arithmetic (ties to the even multiple), as money is rounded.
void format_decimal_with_mask(const Decimal& value, const MaskAnalysis& mask, const CharMaps& maps,
                              std::string& out, std::optional<Plural>* category = nullptr,
                              const MaskAnalysis* negative = nullptr);

// Rounds a decimal to the mask's period exactly and splits it into st.split (the splitter's five
// strings, not yet prepared); sets st.base. Returns false, with nothing done, for a period that
// exact arithmetic does not hold (rounding digits beyond 2^53, or a period beyond 2^64 units of
// its last figure). Throws the math overflow error for an exponent base beyond the splitters'.
bool split_decimal_exact(FormatState& st, const Decimal& value);

// Formats through a mask given as text, analysed once per thread for the masks used recently
// (a small set of the last few); appends to out as format_number_with_mask does.
void format_with_mask_text(const Number& value, std::string_view mask, const CharMaps& maps,
                           std::string& out);
// The same with the mask of negative amounts (empty for none), as format_number_with_mask takes it.
void format_with_mask_text(const Number& value, std::string_view mask, std::string_view negative,
                           const CharMaps& maps, std::string& out);

// Writes the result of a direct_fixed mask for a float, a percent, an integer or a money amount
// straight into out, without the split strings and the mask walk; the text is the one the
// driver's steps give. Returns false, with out untouched, for a value it does not take
// (not-a-number and infinity, money of more than 15 digits or through "%", an integer of more
// than 15 digits through "%", maps it does not fit: see direct_maps_fit).
bool write_direct_fixed(const Number& value, const MaskAnalysis& mask, const CharMaps& maps,
                        std::string& out);

// write_direct_fixed for an exact decimal: its digits rounded to the mask's fraction figures (ties
// to the even digit). Returns false, with out untouched, where write_direct_fixed would, for a
// mask with "%" and for a whole part longer than the writer takes.
bool write_direct_fixed_decimal(const Decimal& value, const MaskAnalysis& mask,
                                const CharMaps& maps, std::string& out);

// The maps let the direct writer write through the mask: no text of the mask's context is too
// long for a glyph, and literal text needs no marking.
inline bool direct_maps_fit(const MaskAnalysis& m, const CharMaps& maps) {
  if (!maps.all_short[m.currency ? 1 : 0]) return false;
  return (!maps.escape_literals && maps.text_maps == nullptr) ||
         (m.direct_prefix.empty() && m.direct_suffix.empty());
}

// The most bytes the text around the number may take for the writer to write it in place
// around the number (a glyph counting 16 bytes, a currency text at most 64).
inline constexpr int direct_frame_limit = 256;
inline constexpr int direct_currency_limit = 64;

// The writing halves of the direct writer (direct_write.cpp); each appends the whole result to
// out, the text around the number included, with the given currency for its currency runs.
//
// A value rounded to whole + frac / 10^k (frac < 10^k, k ≤ 22), written from right to left.
void write_fixed_parts(std::uint64_t whole, std::uint64_t frac, int k, bool negative,
                       const MaskAnalysis& m, const CharMaps& maps, std::string_view currency,
                       std::string& out);
// An integer through a mask without "%" or currency, the locale's currency standing for none:
// write_fixed_parts with no fraction. Returns false, with out untouched, for maps the direct
// writer does not fit (see direct_maps_fit).
bool write_direct_integer(std::uint64_t magnitude, bool negative, const MaskAnalysis& m,
                          const CharMaps& maps, std::string& out);
// A rounded float v > 0 whose multiple of 10^-k is 10^15 or more: its 15 significant digits,
// as the driver splits it. Returns false when the result has more digits than the writer takes.
bool write_float_digits(double v, bool negative, const MaskAnalysis& m, const CharMaps& maps,
                        std::string_view currency, std::string& out);
// v / 10^j and its remainder v mod 10^j for any j ≥ 0, each power by a constant divisor.
std::uint64_t divide_pow10(std::uint64_t v, int j, std::uint64_t& rest);
// A result given as digit strings: the whole digits w[0, count) with their padding zeros
// (count ≤ max_direct_whole_digits) and the fraction digits f[0, shown) (shown ≤ 24), each with
// 16 more bytes readable after it.
inline constexpr int max_direct_whole_digits = 340;
struct FixedPlan {
  const char* w;
  int count;
  const char* f;
  int shown;
  bool negative;
};
void write_fixed_plan(const FixedPlan& plan, const MaskAnalysis& m, const CharMaps& maps,
                      std::string_view currency, std::string& out);

// Inserts group separator places (spaces) into a digit string that runs outwards from the
// decimal point, with sizes rightmost group first; beyond the list the second-from-left size of
// the mask repeats. Separators go only where at least `after` characters lie before them.
// regroup("0000000000001", {1, 3, 2, 4}, 10) → "0000000000 00 1".
void regroup_walk(std::string& s, const std::vector<int>& sizes, int after);
// The most characters regroup can make of n.
std::size_t grouped_size_limit(std::size_t n, const std::vector<int>& sizes);
// s = in[0, n) regrouped, without an intermediate copy for short strings.
void regroup_into(std::string& s, const char* in, std::size_t n, const std::vector<int>& sizes,
                  int after);
inline void regroup(std::string& s, const std::vector<int>& sizes, int after = 0) {
  // A separator goes only where at least `after` characters lie before it, inside the string.
  if (sizes.size() >= 2 && s.size() > static_cast<std::size_t>(after))
    regroup_walk(s, sizes, after);
}

// Merging: the mask's tokens [start, end) outside the digit ranges, and the digit ranges.
void merge_text(FormatState& st, int start, int end);
inline void merge_part(FormatState& st, int start, int end) {
  if (start < end) merge_text(st, start, end);  // most segments between ranges are empty
}
// Merges a scope's digit range; returns the index of the token after it.
int merge_mask(FormatState& st, Scope scope);
// The whole range, the decimal separator and the fraction of a bare fixed mask (see
// MaskAnalysis::bare_fixed): what merging its segments in mask order writes.
void merge_bare_fixed(FormatState& st);

// Puts the currency spacing at the noted places after currency texts that a digit follows.
void insert_currency_spacing(FormatState& st);
// Whether a currency text's first (or, with last, last) character takes the currency spacing:
// neither a symbol nor a space.
bool spaced_edge(std::string_view text, bool last);
// Whether s starts (or, with at_end, ends) with a digit as the maps write digits.
bool digit_edge(const CharMaps& maps, std::string_view s, bool at_end);

// The fraction digits the result will show, from the prepared strings (before merging).
int visible_fraction_digits(const FormatState& st);
// Sets st.shown_n and st.shown_i from the prepared strings (before merging) and
// st.visible_fraction: the whole digits, the first visible fraction digits, times 10^base. A
// whole part past 15 digits stands in as 10^15 plus its last 15 digits, which keeps every
// remainder a plural rule takes and exceeds every bound it compares with.
void set_shown_number(FormatState& st);

}  // namespace maskfmt::engine
