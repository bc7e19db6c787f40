#pragma once
// Heart gifts to friends through the backend: sending one ("sendHeart") and learning when the
// player last gave each friend a heart, as the backend recorded it ("heartGiftTimes"). The
// device remembers the time of the last gift per friend (the local store's
// "last_message_sent_at"); it is written only from the backend's answers, so a gift the
// backend refused is never taken for sent, and a device that lost its store learns the times
// again.
//
// A gift carries a request id that it keeps until the backend has answered it: a gift sent again
// after a lost answer (the player taps again) goes with the same id, and the backend answers it
// with its first answer, so a gift that was delivered is told as delivered, once.
//
// A request's answer runs only while the connection it returned is held.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Connection.h"
#include "game/kakao/FacebookGameFriend.h"

namespace pairora {

class ParseManager;
class FacebookMe;

class HeartGifts {
 public:
  enum class Outcome {
    Sent,      // the backend filed the gift; its time is remembered
    TooEarly,  // the last gift is less than the interval old (its time is remembered)
    Blocked,   // the friend takes no gifts (the row is marked so)
    Unknown,   // the backend knows no such friend, or not the player
    Failed,    // no usable answer (the connection); nothing is remembered
  };
  using Done = std::function<void(Outcome)>;

  // parse may be null (no backend: every request fails at once). requestIds makes a new
  // request id.
  explicit HeartGifts(ParseManager* parse, std::function<std::string()> requestIds = {});

  // Sends the player's heart to the friend's record.
  [[nodiscard]] eng::Connection send(const FacebookMe& me, const FacebookGameFriendPtr& friendRow,
                                     Done done);
  // Asks the backend for the player's last gifts and makes the device's times follow them for
  // every friend row with a record; done(true) once they do.
  [[nodiscard]] eng::Connection syncTimes(const std::shared_ptr<FacebookMe>& me,
                                          std::function<void(bool)> done);

  // Gifts sent without an answer, by the friend's record id: their request ids (for tests).
  const std::map<std::string, std::string>& unanswered() const { return *unanswered_; }

 private:
  ParseManager* parse_;
  std::function<std::string()> requestIds_;
  // Shared with the answers on their way, which may come after this object has gone.
  std::shared_ptr<std::map<std::string, std::string>> unanswered_ =
      std::make_shared<std::map<std::string, std::string>>();
};

}  // namespace pairora
