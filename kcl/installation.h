#pragma once
// Where the tools and the runtime are: found from the driver's own
// executable, so the same lookups work in the build tree and in any install
// prefix, with nothing absolute compiled in.
//
//   install:     <prefix>/bin/kcl, <prefix>/bin/kcc, ... and <prefix>/lib/kestrel
//   build tree:  build/kcl/kcl, build/kcc/kcc, ...   and build/lib/kestrel
#include <optional>
#include <string>

namespace kcl {

struct Installation {
  std::string kcc;
  std::string kasm;
  std::string kil;
  std::string runtimeRoot;  // <root>/include and <root>/<cpu>/<model>/*.klb; may not exist
};

// Looks for each tool beside the driver (<dir>/kcc), then in the build-tree
// layout (<dir>/../kcc/kcc). On failure `problem` says which tool is missing.
std::optional<Installation> locateInstallation(std::string& problem);

}  // namespace kcl
