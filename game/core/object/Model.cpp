#include "game/core/object/Model.h"

#include <nlohmann/json.hpp>

namespace pairora {

nlohmann::json Model::toObj() const { return {{"id", id_}}; }

}  // namespace pairora
