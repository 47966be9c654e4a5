// The public entries of <maskfmt/info.h>: the explanation text and the locale pack's tags.
#include "maskfmt/info.h"

#include "format/explain.h"
#include "locale/pack.h"

namespace maskfmt {

std::string explain(std::string_view mask_or_name) {
  return engine::explanation_text(engine::explain_format(mask_or_name));
}

std::vector<std::string> locale_tags() {
  std::vector<std::string> out;
  if (const LocalePack* pack = LocalePack::instance()) {
    for (std::string_view tag : pack->tags()) out.emplace_back(tag);
  }
  return out;
}

}  // namespace maskfmt
