#include "game/kakao/FacebookGameFriend.h"

#include <climits>
#include <cstdint>

#include "engine/store/LocalStore.h"
#include "game/conf/GameConfig.h"
#include "game/conf/StoreKeys.h"
#include "game/core/object/JsonReader.h"
#include "game/data/GameInfo.h"

namespace pairora {

namespace {

// Looked up once: the ranking rows read it every tick.
eng::LocalStore& store() {
  static eng::LocalStore& game = eng::LocalStore::named(GameConfig::GAME_KEY);
  return game;
}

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
  JsonReader read(record, "a ranking row");
  const JsonReader publicData = read.objectOr("public_data");
  auto f = std::make_shared<FacebookGameFriend>(
      read.textOr("user_id", ""), read.integerOr("rank", 0), read.integerOr("best_score", 0LL),
      read.textOr("nickname", ""), read.flagOr("message_blocked", false), 0,
      read.integerOr("season_score", 0LL), read.integerOr("last_season_score", 0LL),
      read.integerOr("exp", 0LL), publicData.json(), read.flagOr("supported_device", true));
  f->setId(read.textOr("objectId", read.textOr("id", "")));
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
  JsonReader read(public_data(), "a friend's public data");
  return read.integerOr("characterID", 1);
}

long long FacebookGameFriend::last_message_sent_at() const {
  // Read where it is kept, without a copy of the whole map: the rows ask every tick. A whole
  // number is taken as it is; anything else goes through the typed reader.
  const nlohmann::json& data = store().data();
  const auto kept = data.find(StoreKeys::LAST_MESSAGE_SENT_AT);
  if (kept == data.end() || !kept->is_object()) return StoreKeys::DEFAULT_LAST_MESSAGE_SENT_AT;
  const auto it = kept->find(user_id_);
  if (it == kept->end()) return StoreKeys::DEFAULT_LAST_MESSAGE_SENT_AT;
  if (it->is_number_integer() &&
      (!it->is_number_unsigned() || it->get<std::uint64_t>() <= std::uint64_t(LLONG_MAX)))
    return it->get<long long>();
  JsonReader read(*kept, "the stored heart gift times");
  return read.integerOr(user_id_.c_str(),
                        static_cast<long long>(StoreKeys::DEFAULT_LAST_MESSAGE_SENT_AT));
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
