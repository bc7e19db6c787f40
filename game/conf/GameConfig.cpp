#include "game/conf/GameConfig.h"

#include "game/conf/Settings.h"

namespace pairora {

const std::string& GameConfig::PARSE_APP_ID() { return Settings::current().parse_app_id; }
const std::string& GameConfig::PARSE_API_KEY() { return Settings::current().parse_rest_key; }

}  // namespace pairora
