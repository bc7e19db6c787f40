#pragma once
// A friend as the social network lists them.
#include "game/kakao/FacebookUser.h"

namespace pairora {

class FacebookFriend : public FacebookUser {
 public:
  FacebookFriend() = default;
  FacebookFriend(std::string user_id, std::string nickname, bool message_blocked = false,
                 bool supported_device = true);

  // From an object with "user_id", "nickname", "message_blocked" and "supported_device"
  // (true when absent).
  static std::shared_ptr<FacebookFriend> create(const nlohmann::json& record);

  bool supported_device() const { return supported_device_; }
  void set_supported_device(bool v) { supported_device_ = v; }
  // Whether the friend plays the game too (the social network's "installed"); a friend the
  // network does not say it of counts as one who plays.
  bool installed() const { return installed_; }
  void set_installed(bool v) { installed_ = v; }

 protected:
  bool supported_device_ = true;
  bool installed_ = true;
};

using FacebookFriendPtr = std::shared_ptr<FacebookFriend>;

}  // namespace pairora
