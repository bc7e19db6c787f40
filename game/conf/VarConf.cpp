#include "game/conf/VarConf.h"

#include "game/conf/Settings.h"

namespace pairora {

const std::string& VarConf::APP_ID() { return Settings::current().facebook_app_id; }

}  // namespace pairora
