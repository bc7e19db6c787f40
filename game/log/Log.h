#pragma once
// A saveable record that belongs to a player.
#include <string>

#include "game/core/object/Model.h"
#include "game/parse/IParseLoggable.h"

namespace pairora {

class Log : public Model, public IParseLoggable {
 public:
  std::string pID() const override { return pID_; }
  void setPID(const std::string& pID) { pID_ = pID; }
  // {"id", "pID"}
  nlohmann::json toObj() const override;

 protected:
  std::string pID_;
};

}  // namespace pairora
