#pragma once
// Heart gifts to friends through the backend: sending one ("sendHeart") and learning when the
// player last gave each friend a heart, as the backend recorded it ("heartGiftTimes"). The
// device remembers the time of the last gift per friend (the local store's
// "last_message_sent_at"); it is written only from the backend's answers, so a gift the
// backend refused is never taken for sent, and a device that lost its store learns the times
// again.
//
// A request's answer runs only while the connection it returned is held.
#include <functional>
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

  // parse may be null (no backend: every request fails at once).
  explicit HeartGifts(ParseManager* parse) : parse_(parse) {}

  // Sends the player's heart to the friend's record.
  [[nodiscard]] eng::Connection send(const FacebookMe& me, const FacebookGameFriendPtr& friendRow,
                                     Done done);
  // Asks the backend for the player's last gifts and makes the device's times follow them for
  // every friend row with a record; done(true) once they do.
  [[nodiscard]] eng::Connection syncTimes(const std::shared_ptr<FacebookMe>& me,
                                          std::function<void(bool)> done);

 private:
  ParseManager* parse_;
};

}  // namespace pairora
