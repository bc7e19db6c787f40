#include "game/kakao/FacebookFriend.h"

#include "game/core/object/ObjRead.h"

namespace pairora {

FacebookFriend::FacebookFriend(std::string user_id, std::string nickname, bool message_blocked,
                               bool supported_device)
    : FacebookUser(std::move(user_id), std::move(nickname), message_blocked),
      supported_device_(supported_device) {}

std::shared_ptr<FacebookFriend> FacebookFriend::create(const nlohmann::json& record) {
  return std::make_shared<FacebookFriend>(
      obj::readString(record, "user_id"), obj::readString(record, "nickname"),
      obj::readBool(record, "message_blocked"), obj::readBool(record, "supported_device", true));
}

}  // namespace pairora
