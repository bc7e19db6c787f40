#include "game/kakao/FacebookUser.h"

#include "game/conf/Settings.h"
#include "game/core/object/JsonReader.h"

namespace pairora {

namespace {

// Code points of a UTF-8 text (continuation bytes are not counted).
std::size_t characterCount(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

FacebookUser::FacebookUser(std::string user_id, std::string nickname, bool message_blocked)
    : user_id_(std::move(user_id)),
      nickname_(std::move(nickname)),
      message_blocked_(message_blocked) {}

std::shared_ptr<FacebookUser> FacebookUser::create(const nlohmann::json& record) {
  JsonReader read(record, "a user");
  return std::make_shared<FacebookUser>(read.textOr("user_id", ""), read.textOr("nickname", ""),
                                        read.flagOr("message_blocked", false));
}

bool FacebookUser::isNetworkUser(const std::string& userId) {
  return !userId.empty() && userId != GUEST_USER_ID;
}

std::string FacebookUser::profile_image_url() const {
  if (!isNetworkUser(user_id_)) return {};
  std::string base = Settings::current().graph_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + user_id_ + "/picture?type=square";
}

std::string FacebookUser::showingNameOf(const std::string& nickname) {
  if (characterCount(nickname) <= MAX_SHOWN_NAME_LENGTH) return nickname;
  return nickname.substr(0, nickname.find(' '));
}

std::string FacebookUser::showingName() const { return showingNameOf(nickname_); }

}  // namespace pairora
