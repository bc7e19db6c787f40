#include "game/toolkit/asset/PackageRoot.h"

#include "engine/asset/Package.h"

namespace pairora {

void PackageRoot::ensureDefault() {
  static const bool done = [] {
#ifdef PAIRORA_DEFAULT_PACKAGE_DIR
    eng::package::setDefaultRoot(PAIRORA_DEFAULT_PACKAGE_DIR);
#endif
    return true;
  }();
  (void)done;
}

}  // namespace pairora
