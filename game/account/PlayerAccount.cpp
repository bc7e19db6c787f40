#include "game/account/PlayerAccount.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "game/conf/StoreKeys.h"
#include "game/core/object/JsonReader.h"

namespace pairora {

namespace {

// A version-4 UUID from the system's entropy: it is what the guest signs in with, so nobody may
// guess it.
std::string newDeviceUserId() {
  std::random_device entropy;
  std::array<std::uint8_t, 16> b{};
  for (std::size_t i = 0; i < b.size(); i += 4) {
    const std::uint32_t v = entropy();
    for (std::size_t k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
  std::string out;
  char hex[3];
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    std::snprintf(hex, sizeof hex, "%02x", b[i]);
    out += hex;
  }
  return out;
}

std::string storedDeviceUserId(const nlohmann::json& kept) {
  JsonReader read(kept, "the device's sign-in");
  const std::string id = read.object("anonymous").text("id").value_or("");
  if (!read.ok() && !kept.is_null()) eng::log::warn("player account: " + read.failure());
  return read.ok() ? id : std::string();
}

}  // namespace

PlayerAccount::PlayerAccount(eng::LocalStore& store) : store_(store) {}

bool PlayerAccount::hasDeviceRecord() const { return store_.has(StoreKeys::ID); }

std::string PlayerAccount::deviceRecordId() const {
  const nlohmann::json value = store_.get(StoreKeys::ID);
  // A value of another type still says a record was made; it names none.
  return JsonReader(value, "the stored record id").asText().value_or("");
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

// The session stays while it is still the identity's backend user (the bridge compares).
void PlayerAccount::signInAsGuest() {
  kind_ = Kind::Guest;
  userId_ = GUEST_USER_ID;
  nickname_.clear();
  recordId_.clear();
}

void PlayerAccount::signInWithNetwork(std::string userId, std::string nickname) {
  if (kind_ != Kind::Network || userId != userId_) recordId_.clear();
  kind_ = Kind::Network;
  userId_ = std::move(userId);
  nickname_ = std::move(nickname);
}

void PlayerAccount::signOut() {
  kind_ = Kind::None;
  userId_.clear();
  nickname_.clear();
  recordId_.clear();
  forgetSession();
}

std::string PlayerAccount::deviceUserId() {
  std::string id = storedDeviceUserId(store_.get(DEVICE_SIGN_IN_KEY));
  if (!id.empty()) return id;
  id = newDeviceUserId();
  store_.set(DEVICE_SIGN_IN_KEY, {{"anonymous", {{"id", id}}}});
  // Kept in memory for this run even when the disk refuses it; a later flush may still write it.
  if (!store_.flush()) eng::log::warn("player account: the device's sign-in could not be saved");
  return id;
}

std::string PlayerAccount::backendUser() const {
  return kind_ == Kind::Network ? "network:" + userId_ : std::string(DEVICE_USER);
}

void PlayerAccount::setSession(std::string backendUser, std::string token,
                               std::string userObjectId) {
  sessionUser_ = std::move(backendUser);
  sessionToken_ = std::move(token);
  sessionObjectId_ = std::move(userObjectId);
}

void PlayerAccount::forgetSession() {
  sessionToken_.clear();
  sessionUser_.clear();
  sessionObjectId_.clear();
}

bool PlayerAccount::isGuestUserId(const std::string& userId) {
  return userId.empty() || userId == GUEST_USER_ID;
}

}  // namespace pairora
