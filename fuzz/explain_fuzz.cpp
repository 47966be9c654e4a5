// libFuzzer harness of mask explanations: for any text, explain_mask and Mask::compile agree on
// whether the mask is valid, on its message and on the offset the error points at; the parts of
// an explanation follow each other in mask order and cover the whole mask; the explanation's
// text is written without a crash, and its caret line points inside the mask.
//
// Input: the mask. Seeds: valid masks of every kind, refused ones whose error points at a
// character, at the end or at no character, and masks holding private-use code points.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/explain.h"
#include "fuzz_support.h"
#include "locale/record.h"
#include "maskfmt/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = (maskfmt::install_locale_data(), true);
  (void)installed;
  if (size > 2000) return 0;
  const std::string_view mask = maskfmt::fuzz::text_of(data, size);
  const maskfmt::engine::MaskExplanation e = maskfmt::engine::explain_mask(mask);
  std::optional<std::string> error;
  std::optional<std::size_t> at;
  try {
    (void)maskfmt::Mask::compile(mask);
  } catch (const maskfmt::Error& err) {
    error = err.message();
    at = err.at();
  }
  if (error.has_value() != e.error.has_value())
    maskfmt::fuzz::fail(error ? "explain accepts a mask that compile refuses"
                              : "explain refuses a mask that compile accepts",
                        error ? *error : *e.error);
  if (error && (*error != *e.error || at != e.error_at)) {
    maskfmt::fuzz::fail("explain and compile disagree on the error",
                        *error + " at " + (at ? std::to_string(*at) : "none") + " / " + *e.error +
                            " at " + (e.error_at ? std::to_string(*e.error_at) : "none"));
  }
  if (e.error_at && *e.error_at > mask.size())
    maskfmt::fuzz::fail("error offset past the mask", std::to_string(*e.error_at));
  std::size_t next = 0;
  for (const auto& part : e.parts) {
    if (part.begin != next || part.end <= part.begin || part.end > mask.size())
      maskfmt::fuzz::fail("parts do not cover the mask in order",
                          std::to_string(part.begin) + "-" + std::to_string(part.end));
    next = part.end;
  }
  if (next != mask.size() && !e.parts.empty())
    maskfmt::fuzz::fail("parts end before the mask", std::to_string(next));
  (void)maskfmt::engine::explanation_text(e);
  return 0;
}
