#pragma once
// What the batch save needs of a record: its backend id (empty until first stored), the id of
// the player it belongs to, the backend class and the members to store.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/core/object/IModel.h"

namespace pairora {

class IParseLoggable : public virtual IModel {
 public:
  virtual std::string pID() const = 0;
  virtual std::string className() const = 0;
  // The members sent when an already stored object is updated; by default the whole stored form.
  virtual nlohmann::json toUpdateObj() const;
  // Told once the backend has stored `sent` (the body of its create or update) for this record.
  virtual void stored(const nlohmann::json& sent);
};

// The save queue holds records by identity while they are saved.
using LoggablePtr = std::shared_ptr<IParseLoggable>;
using LoggableList = std::vector<LoggablePtr>;

}  // namespace pairora
