// Formats the same values through the named formats of CLDR locales of the locale pack and
// through ICU's default formatters of the same locales, and prints every text that differs.
// ICU is a benchmark-only dependency; the differences are explained in docs/locales.md.
//
// usage: cldr_vs_icu            exit status 0; one line per difference, then a summary
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

// ICU's text of a value through one of its default formatters of a locale.
std::string icu_text(const char* tag, const char* format, double value, std::string_view currency) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  std::unique_ptr<icu::NumberFormat> f;
  const std::string name = format;
  if (name == "dec") {
    f.reset(icu::NumberFormat::createInstance(locale, status));
  } else if (name == "pct") {
    f.reset(icu::NumberFormat::createPercentInstance(locale, status));
  } else if (name == "acct") {
    f.reset(icu::NumberFormat::createInstance(locale, UNUM_CURRENCY_ACCOUNTING, status));
  } else {
    f.reset(icu::NumberFormat::createCurrencyInstance(locale, status));
  }
  if (U_FAILURE(status) || !f) return "(ICU error)";
  // CLDR's minimumGroupingDigits, which the legacy formatter leaves at 1 unless asked.
  if (auto* d = dynamic_cast<icu::DecimalFormat*>(f.get())) {
    d->setAttribute(UNUM_MINIMUM_GROUPING_DIGITS, UNUM_MINIMUM_GROUPING_DIGITS_AUTO, status);
  }
  // The currency of the locale as the pack has it: ICU's legacy formatter of a language
  // without region has none.
  if (name == "std" || name == "acct") {
    icu::UnicodeString code = icu::UnicodeString::fromUTF8(
        icu::StringPiece(currency.data(), static_cast<int32_t>(currency.size())));
    f->setCurrency(code.getTerminatedBuffer(), status);
  }
  icu::UnicodeString text;
  f->format(value, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

int main() {
  const char* const tags[] = {
      "de-CH", "de-AT", "fr-CH", "fr-CA", "pt-BR", "pt-PT", "es-MX", "es-419", "it", "nl", "sv",
      "nb", "da", "fi", "pl", "cs", "hu", "tr", "el", "ja", "ko", "hi-IN", "en-IN", "en-GB", "bn",
      "th", "he", "fa", "uk", "sr-Latn", "sr", "vi", "id", "sw", "zh-Hant-TW", "ar-SA", "mr", "ta",
      "my", "ne",
      // Explicit negative currency patterns: "¤-#,##0.00", "¤-\u00A0#,##0.00", "¤ #,##0.00-",
      // and accounting brackets after a bidi mark.
      "en-CH", "it-CH", "luy", "fy", "es-CL", "es-PY", "lo", "fa-AF", "pt-CV"};
  const char* const formats[] = {"dec", "pct", "std", "acct"};
  const double values[] = {0, 1234.5, -1234567.891, 0.256, 1000000};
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
  // Amounts in currencies other than the locale's own: their digits, spacing and separators.
  struct Money {
    const char* tag;
    const char* code;
    double value;
  };
  const Money amounts[] = {
      {"ja", "EUR", 1234.5},     {"bg", "JPY", 1234},       {"es-MX", "EUR", 1234.5},
      {"de-CH", "EUR", 1234.5},  {"de-CH", "JPY", 1234.5},  {"en-IN", "BHD", 1234.5},
      {"fr-CA", "USD", -1234.5}, {"pt-CV", "CVE", 12345.5}, {"pt-CV", "EUR", 12345.5},
      {"ko", "USD", 1234.5},     {"id", "USD", 1234.5},     {"sr-Latn", "KWD", 2},
      {"de-CH", "EUR", -1234.5}, {"en-CH", "JPY", -1234.5}, {"pt-CV", "CVE", -12345.5},
      {"luy", "USD", -1234.5},   {"fy", "USD", -1234.5}};
  for (const Money& a : amounts) {
    const maskfmt::Locale locale = maskfmt::Locale::get(a.tag);
    const auto units = static_cast<std::int64_t>(a.value * 100000);
    std::string ours;
    try {
      ours = locale.format(maskfmt::Number(maskfmt::Money(units, a.code)), "std");
    } catch (const maskfmt::Error& e) {
      ours = "(error: " + e.message() + ")";
    }
    const std::string theirs = icu_text(a.tag, "std", a.value, a.code);
    read_back(locale, a.tag, "std", ours);
    if (ours == theirs) {
      ++same;
    } else {
      ++differ;
      std::printf("%s\tstd\t%s$%.10g\tours «%s»\tICU «%s»\n", a.tag, a.code, a.value, ours.c_str(),
                  theirs.c_str());
    }
  }
  std::printf("%d texts agree, %d differ; %d of ours do not read back\n", same, differ, unread);
  return 0;
}
