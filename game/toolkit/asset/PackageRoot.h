#pragma once
// Where the game reads its asset package: the folder given with --package, else the
// environment variable PAIRORA_PACKAGE_DIR, else the folder the build generated it into.
#include <optional>
#include <string>

namespace pairora {

struct PackageRoot {
  // Called once at start-up with the value of --package (none when not given).
  static void configure(const std::optional<std::string>& optionDir);
  // Makes sure the built-in default is known; every loader calls it, so nothing depends on
  // start-up having run first.
  static void ensureDefault();
};

}  // namespace pairora
