#pragma once
// JSON text of a value for a request. Invalid UTF-8 in a text (a name from elsewhere) is
// replaced instead of throwing.
#include <nlohmann/json.hpp>
#include <string>

namespace pairora {

inline std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pairora
