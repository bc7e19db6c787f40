#pragma once
// Where the game reads its asset package: the folder given with --package (eng::package::
// setRoot, done by main), else the environment variable PAIRORA_PACKAGE_DIR, else the default
// set here: the installed package beside the executable (<bindir>/../share/pairora/package),
// else the folder the build generated it into.

namespace pairora {

struct PackageRoot {
  // Makes sure the built-in default is known; every loader calls it, so nothing depends on
  // start-up having run first.
  static void ensureDefault();
};

}  // namespace pairora
