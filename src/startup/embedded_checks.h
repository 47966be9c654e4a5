// The modules' load-time test lists (checks/*.checks), embedded into the binary at build time
// by cmake/embed_checks.cmake. The files stay the source; the build regenerates the table.
#pragma once

#include <span>
#include <string_view>

namespace maskfmt::app {

struct EmbeddedChecks {
  std::string_view name;  // file name without folder and extension: "trace"
  std::string_view text;  // the file's content, byte for byte
};

// Every embedded test list, sorted by name.
std::span<const EmbeddedChecks> embedded_checks_files();

// The text of checks/<name>.checks; nullptr when no such file was embedded.
const std::string_view* find_embedded_checks(std::string_view name);

}  // namespace maskfmt::app
