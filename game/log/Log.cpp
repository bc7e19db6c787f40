#include "game/log/Log.h"

#include <nlohmann/json.hpp>

namespace pairora {

nlohmann::json Log::toObj() const {
  nlohmann::json o = Model::toObj();
  o["pID"] = pID_;
  return o;
}

}  // namespace pairora
