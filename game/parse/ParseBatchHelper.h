#pragma once
// Turns saveable records into batch operations and writes the ids of created ones back.
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/parse/IParseLoggable.h"
#include "game/parse/ParseBatchObject.h"

namespace pairora {

struct ParseBatchHelper {
  // POST /1/classes/<className> for a record without id, PUT .../<id> otherwise; the body is
  // toObj() (toUpdateObj() for an update) without "id", plus a "player" pointer when the record
  // carries a "pID" member.
  static ParseBatchObject convertLogToBatchObj(const IParseLoggable& record);
  // For result i: a "success" with an "objectId" becomes the id of record i. Anything else
  // (updates, errors, missing results) changes nothing.
  static void applyResults(const std::vector<std::shared_ptr<IParseLoggable>>& records,
                           const nlohmann::json& results);
  // For every operation i that succeeded: record i is told the body it stored.
  static void applyStored(const std::vector<std::shared_ptr<IParseLoggable>>& records,
                          const nlohmann::json& requests, const nlohmann::json& results);
};

}  // namespace pairora
