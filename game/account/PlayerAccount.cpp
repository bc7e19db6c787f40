#include "game/account/PlayerAccount.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "game/conf/StoreKeys.h"

namespace pairora {

PlayerAccount::PlayerAccount(eng::LocalStore& store) : store_(store) {}

bool PlayerAccount::hasDeviceRecord() const { return store_.has(StoreKeys::ID); }

std::string PlayerAccount::deviceRecordId() const {
  const nlohmann::json value = store_.get(StoreKeys::ID);
  // A value of another type still says a record was made; it names none.
  return value.is_string() ? value.get<std::string>() : std::string();
}

void PlayerAccount::setDeviceRecord(const std::string& id) {
  store_.set(StoreKeys::ID, id);
  store_.set(StoreKeys::LAST_MESSAGE_SENT_AT, nlohmann::json::object());
  if (!store_.flush()) eng::log::warn("player account: the device's record id could not be saved");
}

void PlayerAccount::forgetDeviceRecord() {
  store_.remove(StoreKeys::ID);
  store_.remove(StoreKeys::LAST_MESSAGE_SENT_AT);
  if (!store_.flush()) eng::log::warn("player account: the local store could not be saved");
}

void PlayerAccount::signInAsGuest() {
  kind_ = Kind::Guest;
  userId_ = GUEST_USER_ID;
  nickname_.clear();
  recordId_.clear();
  sessionToken_.clear();
}

void PlayerAccount::signInWithNetwork(std::string userId, std::string nickname) {
  if (kind_ != Kind::Network || userId != userId_) {
    recordId_.clear();
    sessionToken_.clear();
  }
  kind_ = Kind::Network;
  userId_ = std::move(userId);
  nickname_ = std::move(nickname);
}

void PlayerAccount::signOut() {
  kind_ = Kind::None;
  userId_.clear();
  nickname_.clear();
  recordId_.clear();
  sessionToken_.clear();
}

bool PlayerAccount::isGuestUserId(const std::string& userId) {
  return userId.empty() || userId == GUEST_USER_ID;
}

}  // namespace pairora
