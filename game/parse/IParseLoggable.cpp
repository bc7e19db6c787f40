#include "game/parse/IParseLoggable.h"

#include <nlohmann/json.hpp>

namespace pairora {

nlohmann::json IParseLoggable::toUpdateObj() const { return toObj(); }

void IParseLoggable::stored(const nlohmann::json&) {}

}  // namespace pairora
