#pragma once
// The messenger extension as the bridge reaches it: operations called by name with arguments,
// answered by status events that carry a code and a JSON text. An operation is answered by the
// status of its own name; a general failure carries the member "status" -500 in its payload.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Connection.h"

namespace pairora {

struct MessengerStatus {
  std::string code;
  std::string text;  // JSON
};

class IMessengerExtension {
 public:
  virtual ~IMessengerExtension() = default;
  // Calls an operation; its answer comes as a status on a later frame (some, such as "toast",
  // have none). args is a JSON array.
  virtual void call(const std::string& name, const nlohmann::json& args) = 0;
  // Every status the extension sends, for as long as the connection is held.
  virtual eng::Connection listen(std::function<void(const MessengerStatus&)> listener) = 0;
};

}  // namespace pairora
