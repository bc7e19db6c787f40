#pragma once
// A user's identity on the social network.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace pairora {

class FacebookUser {
 public:
  static constexpr std::size_t MAX_SHOWN_NAME_LENGTH = 20;
  // The user id of every guest's record (PlayerAccount::GUEST_USER_ID): nobody on the social
  // network, so nothing the network or the backend knows by it.
  static constexpr const char* GUEST_USER_ID = "guest";
  // A user id that names nobody on the network: empty, or the guest's.
  static bool isNetworkUser(const std::string& userId);

  FacebookUser() = default;
  FacebookUser(std::string user_id, std::string nickname, bool message_blocked = false);
  virtual ~FacebookUser() = default;

  // From an object with "user_id", "nickname" and "message_blocked".
  static std::shared_ptr<FacebookUser> create(const nlohmann::json& record);

  const std::string& user_id() const { return user_id_; }
  void set_user_id(const std::string& v) { user_id_ = v; }
  const std::string& nickname() const { return nickname_; }
  void set_nickname(const std::string& v) { nickname_ = v; }
  bool message_blocked() const { return message_blocked_; }
  void set_message_blocked(bool v) { message_blocked_ = v; }

  std::string key() const { return user_id_; }
  // The Graph endpoint (a setting), "/", the user id, "/picture?type=square"; empty for a user
  // who is nobody on the network (the guest), who has no picture to ask for.
  std::string profile_image_url() const;
  // The nickname when at most 20 characters long, otherwise the text before its first space.
  std::string showingName() const;
  // The same rule for any text (characters, not bytes, are counted).
  static std::string showingNameOf(const std::string& nickname);

 protected:
  std::string user_id_;
  std::string nickname_;
  bool message_blocked_ = false;
};

}  // namespace pairora
