#include "game/log/Log.h"

namespace pairora {

nlohmann::json Log::toObj() const {
  nlohmann::json o = Model::toObj();
  o["pID"] = pID_;
  return o;
}

}  // namespace pairora
