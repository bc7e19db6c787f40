#include "game/core/helper/ObjectHelper.h"

#include <nlohmann/json.hpp>

#include "engine/app/TypeName.h"

namespace pairora {

nlohmann::json& ObjectHelper::mergeObjects(nlohmann::json& origin, const nlohmann::json& merged,
                                           bool ignoreOrigin) {
  if (!origin.is_object()) origin = nlohmann::json::object();
  if (!merged.is_object()) return origin;
  for (auto it = merged.begin(); it != merged.end(); ++it) {
    if (ignoreOrigin && origin.contains(it.key())) continue;
    origin[it.key()] = it.value();
  }
  return origin;
}

std::string ObjectHelper::shortName(const std::type_info& type) { return eng::plainTypeName(type); }

}  // namespace pairora
