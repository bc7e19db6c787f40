#pragma once
// Constants that differ per deployment.
#include <string>

namespace pairora {

struct VarConf {
  // The Facebook application id (15 digits), from the deployment settings; empty when none.
  static const std::string& APP_ID();
};

}  // namespace pairora
