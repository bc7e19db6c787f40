#include "game/core/helper/ObjectHelper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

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

std::string ObjectHelper::shortName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string full = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
  // A template's arguments carry name spaces of their own; the type's own name ends before them.
  const auto open = full.find('<');
  const std::string head = open == std::string::npos ? full : full.substr(0, open);
  const auto sep = head.rfind("::");
  return sep == std::string::npos ? full : full.substr(sep + 2);
}

}  // namespace pairora
