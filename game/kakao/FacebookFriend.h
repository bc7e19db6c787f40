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

 protected:
  bool supported_device_ = true;
};

using FacebookFriendPtr = std::shared_ptr<FacebookFriend>;

}  // namespace pairora
