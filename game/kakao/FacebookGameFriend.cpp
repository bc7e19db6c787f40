#include "game/kakao/FacebookGameFriend.h"

#include "engine/store/LocalStore.h"
#include "game/conf/GameConfig.h"
#include "game/conf/StoreKeys.h"
#include "game/core/object/ObjRead.h"
#include "game/data/GameInfo.h"

namespace pairora {

namespace {

eng::LocalStore& store() { return eng::LocalStore::named(GameConfig::GAME_KEY); }

}  // namespace

FacebookGameFriend::FacebookGameFriend(std::string user_id, int rank, long long best_score,
                                       std::string nickname, bool message_blocked,
                                       long long last_message_time, long long season_score,
                                       long long last_season_score, long long exp)
    : FacebookGameFriend(std::move(user_id), rank, best_score, std::move(nickname), message_blocked,
                         last_message_time, season_score, last_season_score, exp, nullptr) {}

FacebookGameFriend::FacebookGameFriend(std::string user_id, int rank, long long best_score,
                                       std::string nickname, bool message_blocked,
                                       long long /*last_message_time*/, long long season_score,
                                       long long last_season_score, long long exp,
                                       nlohmann::json public_data, bool supported_device)
    : FacebookFriend(std::move(user_id), std::move(nickname), message_blocked, supported_device),
      exp_(exp),
      rank_(rank),
      best_score_(best_score),
      season_score_(season_score),
      last_season_score_(last_season_score) {
  set_public_data(std::move(public_data));
}

std::shared_ptr<FacebookGameFriend> FacebookGameFriend::create(const nlohmann::json& record) {
  auto f = std::make_shared<FacebookGameFriend>(
      obj::readString(record, "user_id"), obj::readInt(record, "rank"),
      obj::readLong(record, "best_score"), obj::readString(record, "nickname"),
      obj::readBool(record, "message_blocked"), 0, obj::readLong(record, "season_score"),
      obj::readLong(record, "last_season_score"), obj::readLong(record, "exp"),
      obj::readObject(record, "public_data"), obj::readBool(record, "supported_device", true));
  f->setId(obj::readString(record, "objectId", obj::readString(record, "id")));
  return f;
}

const nlohmann::json& FacebookGameFriend::public_data() const {
  static const nlohmann::json none;
  return public_data_ ? *public_data_ : none;
}

void FacebookGameFriend::set_public_data(nlohmann::json v) {
  public_data_ = v.is_null() ? nullptr : std::make_shared<const nlohmann::json>(std::move(v));
}

int FacebookGameFriend::characterID() const {
  if (!public_data().is_object()) return 1;
  return obj::readInt(public_data(), "characterID", 1);
}

long long FacebookGameFriend::last_message_sent_at() const {
  const nlohmann::json sent = store().get(StoreKeys::LAST_MESSAGE_SENT_AT);
  if (!sent.is_object()) return StoreKeys::DEFAULT_LAST_MESSAGE_SENT_AT;
  const auto it = sent.find(user_id_);
  if (it == sent.end() || !it->is_number()) return StoreKeys::DEFAULT_LAST_MESSAGE_SENT_AT;
  return it->get<long long>();
}

void FacebookGameFriend::recordMessageSent(long long now) const {
  auto& local = store();
  nlohmann::json sent = local.get(StoreKeys::LAST_MESSAGE_SENT_AT);
  if (!sent.is_object()) sent = nlohmann::json::object();
  sent[user_id_] = now;
  local.set(StoreKeys::LAST_MESSAGE_SENT_AT, std::move(sent));
}

void FacebookGameFriend::forgetMessageSent() const {
  auto& local = store();
  nlohmann::json sent = local.get(StoreKeys::LAST_MESSAGE_SENT_AT);
  if (!sent.is_object() || !sent.contains(user_id_)) return;
  sent.erase(user_id_);
  local.set(StoreKeys::LAST_MESSAGE_SENT_AT, std::move(sent));
}

bool FacebookGameFriend::canSendHeartAt(long long now) const {
  const GameInfo* info = GameInfo::current();
  long long interval = info ? info->game_message_interval() : GameInfo::GAME_MESSAGE_INTERVAL;
  return last_message_sent_at() + interval < now;
}

}  // namespace pairora
