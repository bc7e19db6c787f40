#pragma once
// The signed-in player's record: identity, experience, coins and rubies (item logs), hearts with
// their refill, owned characters, the four player properties, scores, the inbox of received
// hearts and the friends ranking. Stored whole as one object of the backend class "FacebookMe".
// The rules of the economy (hearts, upgrades, chosen items, game results) are PlayerEconomy's;
// the record's operations apply them, then save the record.
//
// Held by shared pointer (the save queue keeps records by identity while they are in flight).
// The record saves through the save queue handed to it (setSaveQueue); it looks none up.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "game/core/index/KeyIndex.h"
#include "game/kakao/FacebookFriend.h"
#include "game/kakao/FacebookGameFriend.h"
#include "game/kakao/FacebookGameUser.h"
#include "game/log/CharacterLog.h"
#include "game/log/ItemLog.h"
#include "game/log/PlayerHooks.h"
#include "game/parse/IParseLoggable.h"
#include "game/parse/ParseFailure.h"

namespace pairora {

class SaveQueue;
struct ItemQty;

class FacebookMe : public FacebookGameUser,
                   public IParseLoggable,
                   public std::enable_shared_from_this<FacebookMe> {
 public:
  static constexpr const char* TIME = "time";
  static constexpr const char* HINT = "hint";
  static constexpr const char* FEVER = "fever";
  static constexpr const char* COMBO = "combo";
  static constexpr const char* CLASS_NAME = "FacebookMe";

  // A record with initial values (no logs; property levels 1, 1, 0, 0) and the given backend id.
  static std::shared_ptr<FacebookMe> make(const std::string& id = "");
  // A record in the first-run state (five hearts, five rubies, character 1 ...).
  static std::shared_ptr<FacebookMe> makeFirstRun(const std::string& id = "");
  // A record that stands in for one not loaded from the backend yet (its id, when the device
  // knows it): it is never saved, so what it holds (initial values) never replaces what the
  // backend has. Its saves fail as a backend that cannot be reached fails them; loading the
  // record makes a new one.
  static std::shared_ptr<FacebookMe> makeAwaitingLoad(const std::string& id = "");
  bool awaitingLoad() const { return awaitingLoad_; }

  // Puts the record into the first-run state, in the fixed order.
  void setFirstRunState();
  // Loads a stored object; user_id, nickname and id are not taken from it. Logs already held
  // keep their place; missing members leave the fields as they are. Returns what is wrong with
  // it (a member of another type than the record writes), none when it was read whole: a record
  // read with a fault is not one to play on and save over the stored one.
  std::optional<std::string> init(const nlohmann::json& record);
  // What init() would find wrong with a stored object, without touching a record.
  static std::optional<std::string> problemOf(const nlohmann::json& record);

  // IParseLoggable
  std::string id() const override { return id_; }
  void setId(const std::string& id) override { id_ = id; }
  std::string pID() const override { return id_; }
  std::string className() const override { return CLASS_NAME; }
  // The stored form plus "id".
  nlohmann::json toObj() const override;
  // An update leaves out "messages": the inbox is the backend's (gifts are filed and taken out
  // there), and sending the list as it was loaded would erase gifts that arrived meanwhile.
  nlohmann::json toUpdateObj() const override;
  // A new record learns its season once stored: the season of the game clock at that time.
  void stored(const nlohmann::json& sent) override;
  nlohmann::json toPrivateObj() const;
  nlohmann::json toPublicObj() const;

  int characterID() const { return characterID_; }
  void setCharacterID(int id) { characterID_ = id; }
  KeyIndex<ItemLog>& itemLogIndex() { return itemLogIndex_; }
  const KeyIndex<ItemLog>& itemLogIndex() const { return itemLogIndex_; }
  KeyIndex<CharacterLog>& characterLogIndex() { return characterLogIndex_; }
  const KeyIndex<CharacterLog>& characterLogIndex() const { return characterLogIndex_; }

  int timeLv() const { return timeLv_; }
  void setTimeLv(int v) { timeLv_ = v; }
  int hintLv() const { return hintLv_; }
  void setHintLv(int v) { hintLv_ = v; }
  int feverLv() const { return feverLv_; }
  void setFeverLv(int v) { feverLv_ = v; }
  int comboLv() const { return comboLv_; }
  void setComboLv(int v) { comboLv_ = v; }
  // The level field named "timeLv", "hintLv", "feverLv" or "comboLv"; null for any other name.
  int* propertyLevel(const std::string& levelName);

  // The items chosen for the next game; in memory only.
  std::vector<ItemLogPtr> equippedItemLogs;
  // Purchases this record holds whose save failed (by the shop's key of the offer), in memory
  // only: tapping one of them again saves the record instead of buying again, so one purchase
  // is one pack and one charge however often its save is tried.
  std::set<std::string> unsavedPurchases;
  // Gains of the finished game waiting to be applied.
  long long earnedXp = 0;
  long long earnedCoin = 0;
  long long earnedScore = 0;
  // User ids of the friends whose heart gifts wait in the inbox, one entry per gift, as the
  // backend last told.
  std::vector<std::string> messages;

  // The weekly season season_score belongs to, as the backend last told (0 while unknown: a new
  // record), and the score of the season before.
  int season() const { return season_; }
  void set_season(int v) { season_ = v; }
  long long last_season_score() const { return last_season_score_; }
  void set_last_season_score(long long v) { last_season_score_ = v; }
  // How many heart gifts of the inbox the backend has turned into hearts, as far as this record
  // knows: saved with "heart", so the backend can add hearts credited since this copy was made.
  long long hearts_received() const { return hearts_received_; }
  void set_hearts_received(long long v) { hearts_received_ = v; }
  // The friends ranking, the player's own row included, and the invitation list.
  KeyIndex<FacebookGameFriend> appFriendIndex;
  KeyIndex<FacebookFriend> friendIndex;
  // The results of the last game, in memory only.
  long long game1Score = 0;
  int game1SetNo = 0;
  int game1MaxComboCount = 0;
  int game1FeverCount = 0;
  long long game1LevelBonus = 0;

  // The player's own row: set explicitly, or the first row of appFriendIndex with the player's
  // user id, found on first use and kept.
  FacebookGameFriendPtr facebookGameFriend();
  void setFacebookGameFriend(FacebookGameFriendPtr row) { facebookGameFriend_ = std::move(row); }

  int lv() const;
  int coin() const;
  void setCoin(int value);
  int ruby() const;
  void setRuby(int value);
  ItemLogPtr coinLog() const;
  ItemLogPtr rubyLog() const;
  CharacterLogPtr characterLog() const;
  // Hearts the player can spend at the game clock's present time.
  int totalHeart() const;
  // The same at the given time (seconds).
  int totalHeartAt(long long now) const;
  int timeVal() const;
  int hintVal() const;
  double feverVal() const;
  double comboVal() const;

  // Applies item-and-quantity pairs to the item logs, adding a log for an item not held; returns
  // the logs touched, in the order of the pairs.
  std::vector<ItemLogPtr> applyItemLogs(const std::vector<ItemQty>& pairs);
  // Uses up one of each chosen item held and charges the coin price of each chosen item not held.
  void applyEquippedItems();
  // Raises a player property when coin >= price and levelName names one: the level rises by 1,
  // the price is paid and the record saved; once saved the lobby's gauges are refreshed, then
  // the completion runs. Otherwise nothing happens. Returns whether the upgrade was made.
  bool upgrade(std::function<void()> completion, const std::string& propertyLevelName, int price);
  // Applies the pending gains (in the season of the game clock: a season that ended meanwhile is
  // closed first), notes a level rise, copies the scores into the own ranking row and saves; once
  // saved the gains are set to 0 and the completion runs. onError is told when the save fails (the
  // gains are then applied in memory and sent whole with the next save).
  void updateGameResult(std::function<void()> completion, ParseFailFunc onError = {});
  // Opens the level-up window continuing with next when the last result raised the level,
  // otherwise calls next at once.
  void checkLevelUp(std::function<void()> next);
  bool levelUpFlag() const { return levelUpFlag_; }

  // The save queue this record saves through, handed in by whoever holds the signed-in player
  // (the game manager hands in its backend client's). Held weakly: the record does not keep the
  // queue alive, and once the queue is gone its changes stay in memory.
  void setSaveQueue(std::weak_ptr<SaveQueue> queue) { saveQueue_ = std::move(queue); }
  std::shared_ptr<SaveQueue> saveQueue() const { return saveQueue_.lock(); }
  // What the record asks of the screens after an upgrade or a game result, handed in likewise.
  void setHooks(PlayerHooks hooks) { hooks_ = std::move(hooks); }
  const PlayerHooks& hooks() const { return hooks_; }

  // Hands the record to its save queue (with a completion: at once; without: gathered for 1 s).
  // Without a queue (a guest with no backend) the change stays in memory and the completion
  // runs on the next frame, as if saved: there is nowhere else to keep it. A record awaiting
  // its load is not saved: onFailure hears so on the next frame.
  void save(std::function<void()> completion = {}, ParseFailFunc onFailure = {});

  FacebookMe() = default;

 private:
  // toObj(), with or without "messages".
  nlohmann::json storedObj(bool withMessages) const;
  // Sets the quantity of the item's log, adding the log when the record has none.
  void setItemQty(int itemID, int value);

  std::string id_;
  int characterID_ = 0;
  KeyIndex<ItemLog> itemLogIndex_;
  KeyIndex<CharacterLog> characterLogIndex_;
  int timeLv_ = 1;
  int hintLv_ = 1;
  int feverLv_ = 0;
  int comboLv_ = 0;
  bool levelUpFlag_ = false;
  FacebookGameFriendPtr facebookGameFriend_;
  std::weak_ptr<SaveQueue> saveQueue_;
  eng::Connections unsaved_;  // completions of saves without a queue, due next frame
  PlayerHooks hooks_;
  bool awaitingLoad_ = false;
  int season_ = 0;
  long long last_season_score_ = 0;
  long long hearts_received_ = 0;
};

using FacebookMePtr = std::shared_ptr<FacebookMe>;

}  // namespace pairora
