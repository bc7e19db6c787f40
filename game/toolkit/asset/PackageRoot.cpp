#include "game/toolkit/asset/PackageRoot.h"

#include <filesystem>
#include <system_error>

#include "engine/asset/Package.h"
#include "engine/core/Log.h"

namespace pairora {

namespace {

std::filesystem::path builtInRoot() {
#ifdef PAIRORA_INSTALLED_PACKAGE
  // Installed, <prefix>/bin/pairora reads <prefix>/share/pairora/package, wherever the prefix
  // was moved to.
  if (const auto exe = eng::package::executableFolder(); !exe.empty()) {
    auto installed = (exe / PAIRORA_INSTALLED_PACKAGE).lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed / "manifest.json", ec)) return installed;
  }
#endif
#ifdef PAIRORA_DEFAULT_PACKAGE_DIR
  // Run from its build tree: the folder the build draws the package into.
  return PAIRORA_DEFAULT_PACKAGE_DIR;
#else
  return {};
#endif
}

}  // namespace

void PackageRoot::ensureDefault() {
  static const bool done = [] {
    const auto root = builtInRoot();
    eng::package::setDefaultRoot(root);
    eng::log::info("built-in asset package: " + root.string());
    return true;
  }();
  (void)done;
}

}  // namespace pairora
