#pragma once
// Receiving the heart gifts of the player's inbox through the backend ("acceptHeart"): the
// backend takes the first gift of the sender out of the record's "messages" and adds its heart
// in one step, once per claim. The record then takes the backend's inbox and adds the hearts
// the backend credited since its own count (PlayerEconomy::creditReceivedHearts), and is saved.
//
// One claim is in flight at a time (a second receive meanwhile is refused). A claim that ended
// without an answer it could use is sent again, with the same claim id (also its request id), by
// the next receive of a gift of that sender: if the first one reached the backend, the heart is
// not added twice. A refusal of the backend settles the claim.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Connection.h"

namespace pairora {

class ParseManager;
class FacebookMe;

class HeartInbox {
 public:
  enum class Outcome {
    Received,  // the gift became a heart
    Gone,      // the backend's inbox held no gift of that sender (taken elsewhere)
    Failed,    // no usable answer: nothing changed here
  };
  using Done = std::function<void(Outcome)>;
  using ClaimIds = std::function<std::string()>;

  // parse may be null (no backend: nothing can be received). claimIds makes a new claim id.
  explicit HeartInbox(ParseManager* parse, ClaimIds claimIds = {});

  // Claims one gift of sender for the player; done runs on a later frame, only while `answer`
  // (the connection it is given) is held. False, without calling done, while a claim is in
  // flight, without a backend or without a stored record.
  bool receive(const std::shared_ptr<FacebookMe>& me, const std::string& sender, Done done,
               eng::Connection& answer);
  bool busy() const { return inFlight_ != nullptr && *inFlight_; }
  // Claims sent without an answer, by sender (for tests).
  const std::map<std::string, std::string>& unsettled() const { return unsettled_; }

 private:
  ParseManager* parse_;
  ClaimIds claimIds_;
  std::map<std::string, std::string> unsettled_;
  std::shared_ptr<bool> inFlight_ = std::make_shared<bool>(false);
};

}  // namespace pairora
