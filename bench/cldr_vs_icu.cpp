// Formats the same values through the named formats of CLDR locales of the locale pack and
// through ICU's default formatters of the same locales, and prints every text that differs.
// ICU is a benchmark-only dependency; the differences are explained in docs/locales.md.
//
// usage: cldr_vs_icu            exit status 0; one line per difference, then a summary
//        cldr_vs_icu --sweep N  every locale of the pack beyond the built-in ones, N seeded values
//                               (magnitudes 10^-6 to 10^12, ties and a rounded negative zero
//                               among them) through each of dec, pct, std and acct: one line
//                               per locale and format that differs (its count and first value),
//                               then a summary
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

// ICU's text of an amount through its number formatter with a currency unit: the currency's
// pattern and separators as ICU applies CLDR's (a currency with a pattern of its own, and the
// locale's own currency's standing for the others), which its legacy formatters fix when they
// are made and do not change with the currency set later.
std::string icu_money(const char* tag, const char* format, double value,
                      std::string_view currency) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  const icu::UnicodeString code = icu::UnicodeString::fromUTF8(
      icu::StringPiece(currency.data(), static_cast<int32_t>(currency.size())));
  const icu::CurrencyUnit unit(code.getBuffer(), status);
  if (U_FAILURE(status)) return "(ICU error)";
  const std::string name = format;
  icu::number::LocalizedNumberFormatter f =
      icu::number::NumberFormatter::withLocale(locale).unit(unit);
  if (name == "acct") f = f.sign(UNUM_SIGN_ACCOUNTING);
  if (name == "cash") f = f.precision(icu::number::Precision::currency(UCURR_USAGE_CASH));
  const icu::UnicodeString text = f.formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) return "(ICU error)";
  std::string out;
  text.toUTF8String(out);
  return out;
}

// ICU's text of a value through one of its default formatters of a locale.
std::string icu_text(const char* tag, const char* format, double value, std::string_view currency) {
  const std::string name = format;
  if (name != "dec" && name != "pct") return icu_money(tag, format, value, currency);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  std::unique_ptr<icu::NumberFormat> f;
  if (name == "dec") {
    f.reset(icu::NumberFormat::createInstance(locale, status));
  } else {
    f.reset(icu::NumberFormat::createPercentInstance(locale, status));
  }
  if (U_FAILURE(status) || !f) return "(ICU error)";
  // CLDR's minimumGroupingDigits, which the legacy formatter leaves at 1 unless asked.
  if (auto* d = dynamic_cast<icu::DecimalFormat*>(f.get())) {
    d->setAttribute(UNUM_MINIMUM_GROUPING_DIGITS, UNUM_MINIMUM_GROUPING_DIGITS_AUTO, status);
  }
  icu::UnicodeString text;
  f->format(value, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The sweep: seeded values through every locale of the pack and its four formats; prints the
// locale and format pairs whose texts differ, with the count and the first such value.
int sweep(int per_format) {
  std::uint64_t state = 20261214;
  const auto next = [&state] {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  };
  const char* const builtin[] = {"ar", "de", "en", "es", "fr", "ru", "zh", "quv"};
  int same = 0, differ = 0, pairs = 0;
  for (const std::string_view tag_view : maskfmt::Locale::available()) {
    const std::string tag(tag_view);
    bool is_builtin = false;
    for (const char* b : builtin) is_builtin = is_builtin || tag == b;
    if (is_builtin) continue;
    const maskfmt::Locale locale = maskfmt::Locale::get(tag);
    for (const char* format : {"dec", "pct", "std", "acct"}) {
      int count = 0;
      std::string first;
      for (int i = 0; i < per_format; ++i) {
        // Values of up to eight digits at magnitudes 10^-6 to 10^12, either sign; a few fixed
        // ones: a tie, a negative value that rounds to zero, a float of 17 digits.
        double value = static_cast<double>(next() % 100000000) / 1000.0 *
                       std::pow(10.0, static_cast<int>(next() % 16) - 6);
        if (next() % 2 != 0) value = -value;
        const double fixed[] = {0.5, -0.0005, 39023.895, 66536017000000.01};
        if (i < 4) value = fixed[i];
        std::string ours;
        try {
          ours = locale.format(maskfmt::Number(value), format);
        } catch (const maskfmt::Error& e) {
          ours = "(error: " + e.message() + ")";
        }
        const std::string theirs = icu_text(tag.c_str(), format, value, locale.currency());
        if (ours == theirs) {
          ++same;
          continue;
        }
        ++differ;
        if (count++ == 0) {
          char shown[32];
          std::snprintf(shown, sizeof shown, "%.17g", value);
          first = std::string(shown) + "\tours «" + ours + "»\tICU «" + theirs + "»";
        }
      }
      if (count > 0) {
        ++pairs;
        std::printf("%s\t%s\t%d\t%s\n", tag.c_str(), format, count, first.c_str());
      }
    }
  }
  std::printf("%d texts agree, %d differ, in %d locale and format pairs\n", same, differ, pairs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--sweep") return sweep(std::atoi(argv[2]));
  const char* const tags[] = {
      "de-CH", "de-AT", "fr-CH", "fr-CA", "pt-BR", "pt-PT", "es-MX", "es-419", "it", "nl", "sv",
      "nb", "da", "fi", "pl", "cs", "hu", "tr", "el", "ja", "ko", "hi-IN", "en-IN", "en-GB", "bn",
      "th", "he", "fa", "uk", "sr-Latn", "sr", "vi", "id", "sw", "zh-Hant-TW", "ar-SA", "mr", "ta",
      "my", "ne",
      // Explicit negative currency patterns: "¤-#,##0.00", "¤-\u00A0#,##0.00", "¤ #,##0.00-",
      // and accounting brackets after a bidi mark.
      "en-CH", "it-CH", "luy", "fy", "es-CL", "es-PY", "lo", "fa-AF", "pt-CV"};
  const char* const formats[] = {"dec", "pct", "std", "acct"};
  const double values[] = {0, 1234.5, -1234567.891, 0.256, 1000000, -0.001};
  int same = 0, differ = 0, unread = 0;
  // Every text ours writes through a named format reads back to a value that writes it again.
  const auto read_back = [&unread](const maskfmt::Locale& locale, const char* tag,
                                   const char* format, const std::string& text) {
    try {
      maskfmt::ParseOptions strict;
      strict.strict = true;
      if (locale.format(maskfmt::parse(text, format, tag, strict), format) == text) return;
    } catch (const maskfmt::Error&) {
    }
    ++unread;
    std::printf("%s\t%s\tours «%s» does not read back\n", tag, format, text.c_str());
  };
  for (const char* tag : tags) {
    const maskfmt::Locale locale = maskfmt::Locale::get(tag);
    for (const char* format : formats) {
      for (const double value : values) {
        std::string ours;
        try {
          ours = locale.format(maskfmt::Number(value), format);
        } catch (const maskfmt::Error& e) {
          ours = "(error: " + e.message() + ")";
        }
        const std::string theirs = icu_text(tag, format, value, locale.currency());
        read_back(locale, tag, format, ours);
        if (ours == theirs) {
          ++same;
        } else {
          ++differ;
          std::printf("%s\t%s\t%.10g\tours «%s»\tICU «%s»\n", tag, format, value, ours.c_str(),
                      theirs.c_str());
        }
      }
    }
  }
  // Amounts in currencies other than the locale's own: their digits, spacing and separators,
  // and the patterns and separators of currencies that CLDR gives their own (pt-CV and kea CVE,
  // en-150 EUR, tr TRY), which stand for those of every currency in a locale whose own
  // currency it is. A locale without region has the currency of its likely region in the
  // pack: ICU is given that region (kea-CV, tr-TR), since it gives a bare language none.
  struct Money {
    const char* tag;
    const char* format;
    const char* code;
    double value;
    const char* icu_tag = nullptr;
  };
  const Money amounts[] = {
      {"ja", "std", "EUR", 1234.5},
      {"bg", "std", "JPY", 1234},
      {"es-MX", "std", "EUR", 1234.5},
      {"de-CH", "std", "EUR", 1234.5},
      {"de-CH", "std", "JPY", 1234.5},
      {"en-IN", "std", "BHD", 1234.5},
      {"fr-CA", "std", "USD", -1234.5},
      {"ko", "std", "USD", 1234.5},
      {"id", "std", "USD", 1234.5},
      {"sr-Latn", "std", "KWD", 2},
      {"de-CH", "std", "EUR", -1234.5},
      {"en-CH", "std", "JPY", -1234.5},
      {"luy", "std", "USD", -1234.5},
      {"fy", "std", "USD", -1234.5},
      {"de-CH", "cash", "CHF", 1234.567},
      {"de-CH", "cash", "EUR", -1234.567},
      {"pt-CV", "std", "CVE", 12345.5},
      {"pt-CV", "std", "CVE", -12345.5},
      {"pt-CV", "acct", "CVE", -1234567.891},
      {"pt-CV", "std", "EUR", 12345.5},
      {"pt-CV", "acct", "EUR", -1234567.891},
      {"pt-CV", "std", "USD", -12345.5},
      {"pt-CV", "acct", "USD", 12345.5},
      {"pt-PT", "acct", "EUR", -1234567.891},
      {"pt-PT", "std", "CVE", 12345.5},
      {"kea", "std", "CVE", 12345.5, "kea-CV"},
      {"kea", "acct", "CVE", -1234567.891, "kea-CV"},
      {"kea", "acct", "EUR", -1234567.891, "kea-CV"},
      {"kea", "std", "USD", 12345.5, "kea-CV"},
      {"en-150", "std", "EUR", 12345.5},
      {"en-150", "acct", "EUR", -12345.5},
      {"en-150", "std", "USD", 12345.5},
      {"en-150", "acct", "CHF", -12345.5},
      {"en-DE", "std", "USD", 12345.5},
      {"en-DE", "acct", "EUR", -12345.5},
      {"en-IE", "acct", "USD", -12345.5},
      {"tr", "acct", "TRY", -1234567.891, "tr-TR"},
      {"tr", "acct", "USD", -1234567.891, "tr-TR"},
      {"tr", "std", "EUR", 12345.5, "tr-TR"},
      {"el", "acct", "EUR", -12345.5, "el-GR"},
      {"ca", "acct", "EUR", -12345.5, "ca-ES"},
  };
  for (const Money& a : amounts) {
    const maskfmt::Locale locale = maskfmt::Locale::get(a.tag);
    const auto units = static_cast<std::int64_t>(a.value * 100000);
    std::string ours;
    try {
      ours = locale.format(maskfmt::Number(maskfmt::Money(units, a.code)), a.format);
    } catch (const maskfmt::Error& e) {
      ours = "(error: " + e.message() + ")";
    }
    const std::string theirs =
        icu_money(a.icu_tag != nullptr ? a.icu_tag : a.tag, a.format, a.value, a.code);
    read_back(locale, a.tag, a.format, ours);
    if (ours == theirs) {
      ++same;
    } else {
      ++differ;
      std::printf("%s\t%s\t%s$%.10g\tours «%s»\tICU «%s»\n", a.tag, a.format, a.code, a.value,
                  ours.c_str(), theirs.c_str());
    }
  }
  std::printf("%d texts agree, %d differ; %d of ours do not read back\n", same, differ, unread);
  return 0;
}
