#include "game/kakao/FacebookFriend.h"

#include "game/core/object/JsonReader.h"

namespace pairora {

FacebookFriend::FacebookFriend(std::string user_id, std::string nickname, bool message_blocked,
                               bool supported_device)
    : FacebookUser(std::move(user_id), std::move(nickname), message_blocked),
      supported_device_(supported_device) {}

std::shared_ptr<FacebookFriend> FacebookFriend::create(const nlohmann::json& record) {
  JsonReader read(record, "a friend");
  return std::make_shared<FacebookFriend>(read.textOr("user_id", ""), read.textOr("nickname", ""),
                                          read.flagOr("message_blocked", false),
                                          read.flagOr("supported_device", true));
}

}  // namespace pairora
