#include "game/core/object/Model.h"

namespace pairora {

nlohmann::json Model::toObj() const { return {{"id", id_}}; }

}  // namespace pairora
