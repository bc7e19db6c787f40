#include "game/log/FacebookMe.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/time/Timer.h"
#include "game/conf/GameConfig.h"
#include "game/core/manager/Ticker.h"
#include "game/core/object/JsonReader.h"
#include "game/data/GameInfo.h"
#include "game/data/Item.h"
#include "game/data/Level.h"
#include "game/log/PlayerEconomy.h"
#include "game/log/PlayerHooks.h"
#include "game/parse/SaveQueue.h"

namespace pairora {

namespace {

constexpr int FIRST_RUN_RUBIES = 5;

}  // namespace

std::shared_ptr<FacebookMe> FacebookMe::make(const std::string& id) {
  auto me = std::make_shared<FacebookMe>();
  me->setId(id);
  return me;
}

std::shared_ptr<FacebookMe> FacebookMe::makeFirstRun(const std::string& id) {
  auto me = make(id);
  me->setFirstRunState();
  return me;
}

std::shared_ptr<FacebookMe> FacebookMe::makeAwaitingLoad(const std::string& id) {
  auto me = make(id);
  me->awaitingLoad_ = true;
  return me;
}

void FacebookMe::setFirstRunState() {
  heart_ = GameConfig::MAX_HEART_NUM;
  heart_regen_starts_at_ = 0;
  itemLogIndex_.add(std::make_shared<ItemLog>(Item::RUBY_ID, FIRST_RUN_RUBIES));
  itemLogIndex_.add(std::make_shared<ItemLog>(Item::XP_ID, 0));
  itemLogIndex_.add(std::make_shared<ItemLog>(Item::COIN_ID, 0));
  characterID_ = GameConfig::DEFAULT_CHARACTER_ID;
  characterLogIndex_.add(std::make_shared<CharacterLog>(GameConfig::DEFAULT_CHARACTER_ID, 1));
  timeLv_ = 1;
  feverLv_ = 1;
  comboLv_ = 1;
  hintLv_ = 1;
}

std::optional<std::string> FacebookMe::problemOf(const nlohmann::json& record) {
  auto check = make();
  return check->init(record);
}

std::optional<std::string> FacebookMe::init(const nlohmann::json& record) {
  JsonReader read(record, "the stored player record");
  if (!read.isObject()) {
    read.fail("it is not an object");
    eng::log::warn("player record: " + read.failure() + "; the record keeps its state");
    return read.failure();
  }
  message_blocked_ = read.flagOr("message_blocked", message_blocked_);
  exp_ = read.integerOr("exp", exp_);
  heart_ = read.integerOr("heart", heart_);
  heart_regen_starts_at_ = read.integerOr("heart_regen_starts_at", heart_regen_starts_at_);
  best_score_ = read.integerOr("best_score", best_score_);
  season_score_ = read.integerOr("season_score", season_score_);
  JsonReader privateData = read.objectOr("private_data");
  JsonReader publicData = read.objectOr("public_data");
  if (read.has("private_data")) set_private_data(privateData.json());
  if (read.has("public_data")) set_public_data(publicData.json());
  if (read.has("messages")) {
    std::vector<std::string> inbox;
    for (JsonReader m : read.list("messages"))
      if (auto sender = m.asText()) inbox.push_back(std::move(*sender));
    messages = std::move(inbox);
  }
  season_ = read.integerOr("season", season_);
  last_season_score_ = read.integerOr("last_season_score", last_season_score_);
  hearts_received_ = read.integerOr("hearts_received", hearts_received_);

  characterID_ = publicData.integerOr("characterID", characterID_);
  // Logs already held keep their place (and their values).
  for (JsonReader log : privateData.listOr("itemLogs")) itemLogIndex_.add(ItemLog::read(log));
  for (JsonReader log : privateData.listOr("characterLogs"))
    characterLogIndex_.add(CharacterLog::read(log));
  timeLv_ = privateData.integerOr("timeLv", timeLv_);
  feverLv_ = privateData.integerOr("feverLv", feverLv_);
  comboLv_ = privateData.integerOr("comboLv", comboLv_);
  hintLv_ = privateData.integerOr("hintLv", hintLv_);
  if (!read.ok()) return read.failure();
  return std::nullopt;
}

// The stored forms are written member by member: a braced list would first build every member
// as a two-element array and then take it apart, for each save.
nlohmann::json FacebookMe::toPrivateObj() const {
  nlohmann::json o = nlohmann::json::object();
  nlohmann::json& itemLogs = o["itemLogs"] = nlohmann::json::array();
  for (const auto& l : itemLogIndex_.all()) itemLogs.push_back(l->toObj());
  nlohmann::json& characterLogs = o["characterLogs"] = nlohmann::json::array();
  for (const auto& l : characterLogIndex_.all()) characterLogs.push_back(l->toObj());
  o["timeLv"] = timeLv_;
  o["hintLv"] = hintLv_;
  o["comboLv"] = comboLv_;
  o["feverLv"] = feverLv_;
  return o;
}

nlohmann::json FacebookMe::toPublicObj() const {
  nlohmann::json o = nlohmann::json::object();
  o["characterID"] = characterID_;
  return o;
}

nlohmann::json FacebookMe::storedObj(bool withMessages) const {
  nlohmann::json o = nlohmann::json::object();
  o["user_id"] = user_id_;
  o["nickname"] = nickname_;
  o["message_blocked"] = message_blocked_;
  o["exp"] = exp_;
  o["heart"] = heart_;
  o["heart_regen_starts_at"] = heart_regen_starts_at_;
  o["best_score"] = best_score_;
  o["season_score"] = season_score_;
  o["private_data"] = toPrivateObj();
  o["public_data"] = toPublicObj();
  if (withMessages) o["messages"] = messages;
  o["hearts_received"] = hearts_received_;
  o["id"] = id_;
  // The season the score belongs to, once known; a new record takes the backend's.
  if (season_ > 0) o["season"] = season_;
  return o;
}

nlohmann::json FacebookMe::toObj() const { return storedObj(true); }

nlohmann::json FacebookMe::toUpdateObj() const { return storedObj(false); }

void FacebookMe::stored(const nlohmann::json&) {
  const long long now = Ticker::current().currentTime();
  if (season_ <= 0 && now > 0) season_ = GameInfo::seasonAt(now);
}

int* FacebookMe::propertyLevel(const std::string& levelName) {
  if (levelName == std::string(TIME) + "Lv") return &timeLv_;
  if (levelName == std::string(HINT) + "Lv") return &hintLv_;
  if (levelName == std::string(FEVER) + "Lv") return &feverLv_;
  if (levelName == std::string(COMBO) + "Lv") return &comboLv_;
  return nullptr;
}

FacebookGameFriendPtr FacebookMe::facebookGameFriend() {
  if (!facebookGameFriend_) {
    for (const auto& row : appFriendIndex.all()) {
      if (row->user_id() == user_id_) {
        facebookGameFriend_ = row;
        break;
      }
    }
  }
  return facebookGameFriend_;
}

int FacebookMe::lv() const { return Level::calcLevel(exp_); }

ItemLogPtr FacebookMe::coinLog() const { return itemLogIndex_.findByKey(Item::COIN_ID); }
ItemLogPtr FacebookMe::rubyLog() const { return itemLogIndex_.findByKey(Item::RUBY_ID); }

int FacebookMe::coin() const {
  auto l = coinLog();
  return l ? l->qty() : 0;
}

void FacebookMe::setItemQty(int itemID, int value) {
  // A record without the log gets one, so the change is not lost.
  if (auto l = itemLogIndex_.findByKey(itemID))
    l->setQty(value);
  else
    itemLogIndex_.add(std::make_shared<ItemLog>(itemID, value));
}

void FacebookMe::setCoin(int value) { setItemQty(Item::COIN_ID, value); }

int FacebookMe::ruby() const {
  auto l = rubyLog();
  return l ? l->qty() : 0;
}

void FacebookMe::setRuby(int value) { setItemQty(Item::RUBY_ID, value); }

CharacterLogPtr FacebookMe::characterLog() const {
  return characterLogIndex_.findByKey(characterID_);
}

int FacebookMe::totalHeart() const { return totalHeartAt(Ticker::current().currentTime()); }

int FacebookMe::totalHeartAt(long long now) const {
  return PlayerEconomy::totalHeart(heart_, heart_regen_starts_at_, now,
                                   PlayerEconomy::HeartRefill::current());
}

int FacebookMe::timeVal() const { return PlayerEconomy::timeVal(timeLv_); }
int FacebookMe::hintVal() const { return PlayerEconomy::hintVal(hintLv_); }
double FacebookMe::feverVal() const { return PlayerEconomy::feverVal(feverLv_); }
double FacebookMe::comboVal() const { return PlayerEconomy::comboVal(comboLv_); }

std::vector<ItemLogPtr> FacebookMe::applyItemLogs(const std::vector<ItemQty>& pairs) {
  return PlayerEconomy::applyItemLogs(*this, pairs);
}

void FacebookMe::applyEquippedItems() { PlayerEconomy::applyEquippedItems(*this); }

bool FacebookMe::upgrade(std::function<void()> completion, const std::string& propertyLevelName,
                         int price) {
  if (!PlayerEconomy::buyUpgrade(*this, propertyLevelName, price)) return false;
  save([refresh = hooks_.refreshGages, completion = std::move(completion)] {
    if (refresh) refresh();
    if (completion) completion();
  });
  return true;
}

void FacebookMe::updateGameResult(std::function<void()> completion, ParseFailFunc onError) {
  PlayerEconomy::rollSeason(*this, Ticker::current().currentTime());
  levelUpFlag_ = PlayerEconomy::applyGameResult(*this);
  save(std::move(completion), std::move(onError));
}

void FacebookMe::checkLevelUp(std::function<void()> next) {
  if (levelUpFlag_) {
    if (const auto& open = hooks_.openLevelUpWindow) {
      open(std::move(next));
      return;
    }
  }
  if (next) next();
}

void FacebookMe::save(std::function<void()> completion, ParseFailFunc onFailure) {
  if (awaitingLoad_) {
    eng::log::info("player record: not loaded from the backend yet; the change is not saved");
    if (onFailure) {
      unsaved_ += eng::delay(0, [onFailure = std::move(onFailure)] {
        ParseFailure failure;
        failure.reason = ParseFailure::Reason::Unreachable;
        failure.message = "the player record has not been loaded from the backend";
        failure.path = std::string("/1/classes/") + CLASS_NAME;
        onFailure(failure);
      });
    }
    return;
  }
  const std::shared_ptr<SaveQueue> queue = saveQueue_.lock();
  auto self = weak_from_this().lock();
  if (!queue || !self) {
    eng::log::info("player record: no save queue; the change stays in memory");
    if (completion) unsaved_ += eng::delay(0, std::move(completion));
    return;
  }
  queue->applyLoggables(std::move(completion), LoggableList{self}, std::move(onFailure));
}

}  // namespace pairora
