#pragma once
// Turns saveable records into batch operations and reads the batch's answer entry by entry.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/parse/IParseLoggable.h"
#include "game/parse/ParseBatchObject.h"

namespace pairora {

// What one entry of a batch answer says about its operation.
struct BatchEntryResult {
  enum class Kind {
    Stored,    // created (objectId is the new id) or updated
    Exists,    // a create refused because its proposed object id is taken: an earlier try of
               // this create was stored, and the record is now updated under that id
    Retry,     // refused for load or an internal error (155, 1): a later try can help
    Refused,   // refused for any other reason (code)
    Unusable,  // no entry, or one that says neither success nor error in the expected form
  };
  Kind kind = Kind::Unusable;
  int code = 0;
  std::string objectId;
  std::string message;
};

struct ParseBatchHelper {
  // POST /1/classes/<className> for a record without id, PUT .../<id> otherwise; the body is
  // toObj() (toUpdateObj() for an update) without "id", plus a "player" pointer when the record
  // carries a "pID" member.
  static ParseBatchObject convertLogToBatchObj(const IParseLoggable& record);
  // For result i: a "success" with an "objectId" becomes the id of record i. Anything else
  // (updates, errors, missing results) changes nothing.
  static void applyResults(const std::vector<std::shared_ptr<IParseLoggable>>& records,
                           const nlohmann::json& results);
  // Reads the answer entry of one operation (null when the answer has none). A create is stored
  // only when its entry names the object id; an update only when its entry carries
  // "updatedAt".
  static BatchEntryResult readResult(const nlohmann::json& operation, const nlohmann::json* result);
};

}  // namespace pairora
