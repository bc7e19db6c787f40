#pragma once
// What the save queue needs of the backend client: a batch request sent with its retries, and
// the client's own failure hook for failed saves that nobody handed in a handler for.
#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "game/parse/ParseFailure.h"

namespace pairora {

class BatchClient {
 public:
  using Answer = std::function<void(const nlohmann::json& answer)>;

  virtual ~BatchClient() = default;
  // POST /1/batch/ with {"requests": requests}. Exactly one of answered (with the answer as
  // it came) and failed runs, unless the client is destroyed first.
  virtual void sendBatch(const nlohmann::json& requests, Answer answered, ParseFailFunc failed) = 0;
  virtual void reportUnhandled(const ParseFailure& failure) = 0;
};

}  // namespace pairora
