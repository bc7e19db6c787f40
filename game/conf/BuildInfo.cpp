#include "game/conf/BuildInfo.h"

namespace pairora {
const char* buildVersion() { return "0.1"; }
}  // namespace pairora
