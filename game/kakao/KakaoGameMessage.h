#pragma once
// One received heart gift as the inbox shows it.
#include <string>
#include <vector>

#include "game/core/index/KeyIndex.h"
#include "game/kakao/FacebookGameFriend.h"

namespace pairora {

struct KakaoGameMessage {
  int idx = 0;  // position of the gift in the player's messages
  std::string sender_id;
  std::string sender_nickname;
  std::string sender_profile_image_url;
  int heart = 1;
  std::string message;
  std::string data;
  long long sent_at = 0;

  // One message per entry of `messages` whose sender is a row of `friends`; idx counts every
  // entry, skipped ones included.
  static std::vector<KakaoGameMessage> fromMessages(const std::vector<std::string>& messages,
                                                    const KeyIndex<FacebookGameFriend>& friends);
};

}  // namespace pairora
