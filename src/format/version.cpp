// The library's version, fixed when the library is built.
#include "maskfmt/version.h"

namespace maskfmt {

std::string_view version() {
  return MASKFMT_VERSION;
}

}  // namespace maskfmt
