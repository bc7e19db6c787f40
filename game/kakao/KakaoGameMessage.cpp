#include "game/kakao/KakaoGameMessage.h"

namespace pairora {

std::vector<KakaoGameMessage> KakaoGameMessage::fromMessages(
    const std::vector<std::string>& messages, const KeyIndex<FacebookGameFriend>& friends) {
  std::vector<KakaoGameMessage> list;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    auto sender = friends.findByKey(messages[i]);
    if (!sender) continue;
    KakaoGameMessage m;
    m.idx = static_cast<int>(i);
    m.sender_id = messages[i];
    m.sender_nickname = sender->showingName();
    m.sender_profile_image_url = sender->profile_image_url();
    list.push_back(std::move(m));
  }
  return list;
}

}  // namespace pairora
