#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/manager/Ticker.h"
#include "game/data/GameInfo.h"
#include "game/data/Item.h"
#include "game/log/FacebookMe.h"
#include "game/parse/SaveQueue.h"

namespace pairora {
namespace {

class PlayerRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    GameInfo::make();
    me = FacebookMe::makeFirstRun();
  }
  std::shared_ptr<FacebookMe> me;
};

TEST_F(PlayerRecord, FirstRunState) {
  EXPECT_EQ(me->heart(), 5);
  EXPECT_EQ(me->heart_regen_starts_at(), 0);
  ASSERT_EQ(me->itemLogIndex().size(), 3u);
  EXPECT_EQ(me->itemLogIndex().all()[0]->toObj(), (nlohmann::json{{"itemID", 2}, {"qty", 5}}));
  EXPECT_EQ(me->itemLogIndex().all()[1]->toObj(), (nlohmann::json{{"itemID", 5}, {"qty", 0}}));
  EXPECT_EQ(me->itemLogIndex().all()[2]->toObj(), (nlohmann::json{{"itemID", 1}, {"qty", 0}}));
  EXPECT_EQ(me->characterID(), 1);
  ASSERT_NE(me->characterLog(), nullptr);
  EXPECT_EQ(me->characterLog()->lv(), 1);
  EXPECT_EQ(me->timeLv() + me->hintLv() + me->feverLv() + me->comboLv(), 4);
  EXPECT_EQ(me->ruby(), 5);
  EXPECT_EQ(me->coin(), 0);
  EXPECT_EQ(me->lv(), 1);

  auto fresh = FacebookMe::make("abc");
  EXPECT_EQ(fresh->id(), "abc");
  EXPECT_EQ(fresh->pID(), "abc");
  EXPECT_EQ(fresh->timeLv(), 1);
  EXPECT_EQ(fresh->hintLv(), 1);
  EXPECT_EQ(fresh->feverLv(), 0);
  EXPECT_EQ(fresh->comboLv(), 0);
  EXPECT_EQ(fresh->itemLogIndex().size(), 0u);
}

TEST_F(PlayerRecord, HeartsAndSeasonEndFollowTheGameClock) {
  Ticker::current().setInitialTime(604800 * 2900 - 2);
  me->set_heart(3);
  me->set_heart_regen_starts_at(604800 * 2900 - 2 - 650);
  EXPECT_EQ(me->totalHeart(), 5);
  EXPECT_EQ(GameInfo::current()->next_score_reset_timestamp(), 604800LL * 2900);
  Ticker::current().setElapsedTime(2.5);
  EXPECT_EQ(GameInfo::current()->next_score_reset_timestamp(), 604800LL * 2901)
      << "computed at every read";
}

TEST_F(PlayerRecord, UpgradeRefusedWithoutEnoughCoinsOrForAnUnknownField) {
  bool completed = false;
  me->setCoin(999);
  EXPECT_FALSE(me->upgrade([&] { completed = true; }, "timeLv", 1000));
  EXPECT_FALSE(me->upgrade([&] { completed = true; }, "speedLv", 10));
  EXPECT_EQ(me->timeLv(), 1);
  EXPECT_EQ(me->coin(), 999);
  EXPECT_FALSE(completed);
}

TEST_F(PlayerRecord, CheckLevelUpOpensTheWindowOnlyAfterARise) {
  int opened = 0, continued = 0;
  me->setHooks(
      {.refreshGages = nullptr, .openLevelUpWindow = [&](const std::function<void()>& next) {
         ++opened;
         next();
       }});
  me->checkLevelUp([&] { ++continued; });
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(continued, 1);
  me->earnedXp = 1000;
  me->updateGameResult(nullptr);
  me->checkLevelUp([&] { ++continued; });
  me->checkLevelUp([&] { ++continued; });
  EXPECT_EQ(opened, 2) << "the flag is not cleared by the check";
  EXPECT_EQ(continued, 3);
}

TEST_F(PlayerRecord, SavesGoThroughTheQueueHandedIn) {
  int completed = 0, failed = 0;
  auto save = [&] {
    me->earnedCoin = 10;
    me->updateGameResult([&] { ++completed; }, [&](const ParseFailure&) { ++failed; });
  };
  save();
  EXPECT_EQ(failed, 0) << "no queue: nothing is sent";
  EXPECT_EQ(me->coin(), 10) << "the change stays in memory";

  // A queue whose backend client is gone fails every save at once, to the save's own handler.
  auto queue = std::make_shared<SaveQueue>(std::weak_ptr<BatchClient>{});
  me->setSaveQueue(queue);
  EXPECT_EQ(me->saveQueue(), queue);
  save();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(me->coin(), 20);

  queue.reset();
  EXPECT_EQ(me->saveQueue(), nullptr) << "held weakly";
  save();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(me->coin(), 30);
}

TEST_F(PlayerRecord, StoredFormHasExactlyTheStoredMembers) {
  me->set_user_id("10001");
  me->set_nickname("Kim");
  me->setId("obj1");
  me->messages = {"a", "b"};
  me->earnedXp = 9;
  me->equippedItemLogs.push_back(me->coinLog());
  nlohmann::json o = me->toObj();
  std::vector<std::string> keys;
  for (auto& [k, v] : o.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"best_score", "exp", "heart", "heart_regen_starts_at",
                                            "hearts_received", "id", "message_blocked", "messages",
                                            "nickname", "private_data", "public_data",
                                            "season_score", "user_id"}));
  EXPECT_EQ(o["id"], "obj1");
  EXPECT_EQ(o["public_data"], (nlohmann::json{{"characterID", 1}}));
  const nlohmann::json& p = o["private_data"];
  EXPECT_EQ(p["itemLogs"], (nlohmann::json::array({{{"itemID", 2}, {"qty", 5}},
                                                   {{"itemID", 5}, {"qty", 0}},
                                                   {{"itemID", 1}, {"qty", 0}}})));
  EXPECT_EQ(p["characterLogs"], (nlohmann::json::array({{{"characterID", 1}, {"lv", 1}}})));
  EXPECT_EQ(p.size(), 6u);
  EXPECT_EQ(p["feverLv"], 1);
  EXPECT_EQ(o["messages"], (nlohmann::json::array({"a", "b"})));
}

TEST_F(PlayerRecord, InitLoadsAStoredObject) {
  auto loaded = FacebookMe::make("id9");
  loaded->set_user_id("fb1");
  loaded->init(
      {{"user_id", "other"},
       {"nickname", "other"},
       {"objectId", "zzz"},
       {"exp", 3000},
       {"heart", 2},
       {"heart_regen_starts_at", 1400000000},
       {"best_score", 9},
       {"season_score", 8},
       {"season", 2900},
       {"last_season_score", 70},
       {"hearts_received", 4},
       {"message_blocked", true},
       {"messages", {"f1", 3, "f2"}},
       {"public_data", {{"characterID", 3}}},
       {"private_data",
        {{"itemLogs", {{{"itemID", 1}, {"qty", 700}}, {{"itemID", 2}, {"qty", 1}}}},
         {"characterLogs", {{{"characterID", 1}, {"lv", 2}}, {{"characterID", 3}, {"lv", 5}}}},
         {"timeLv", 4},
         {"hintLv", 2},
         {"feverLv", 3},
         {"comboLv", 6}}}});
  EXPECT_EQ(loaded->user_id(), "fb1");
  EXPECT_EQ(loaded->nickname(), "");
  EXPECT_EQ(loaded->id(), "id9");
  EXPECT_EQ(loaded->lv(), 3);
  EXPECT_EQ(loaded->heart(), 2);
  EXPECT_EQ(loaded->season(), 2900);
  EXPECT_EQ(loaded->last_season_score(), 70);
  EXPECT_EQ(loaded->hearts_received(), 4);
  EXPECT_TRUE(loaded->message_blocked());
  EXPECT_EQ(loaded->messages, (std::vector<std::string>{"f1", "f2"}));
  EXPECT_EQ(loaded->characterID(), 3);
  EXPECT_EQ(loaded->characterLog()->lv(), 5);
  EXPECT_EQ(loaded->coin(), 700);
  EXPECT_EQ(loaded->comboLv(), 6);
  EXPECT_EQ(loaded->feverLv(), 3);

  // A stored object without item logs keeps the logs already held.
  loaded->init({{"private_data", {{"timeLv", 5}}}, {"exp", 0}});
  EXPECT_EQ(loaded->coin(), 700);
  EXPECT_EQ(loaded->itemLogIndex().size(), 2u);
  EXPECT_EQ(loaded->timeLv(), 5);
  EXPECT_EQ(loaded->characterID(), 3) << "public data kept from the last load";

  // The error object of a missing record changes nothing.
  loaded->init({{"code", 101}, {"error", "Object not found."}});
  EXPECT_EQ(loaded->coin(), 700);
  EXPECT_EQ(loaded->heart(), 2);
  loaded->init(nullptr);
  EXPECT_EQ(loaded->heart(), 2);
}

TEST_F(PlayerRecord, OwnRowFoundByUserIdAndKept) {
  me->set_user_id("u2");
  EXPECT_EQ(me->facebookGameFriend(), nullptr);
  auto other = std::make_shared<FacebookGameFriend>("u1", 0, 0, "a");
  auto own = std::make_shared<FacebookGameFriend>("u2", 0, 0, "b");
  me->appFriendIndex.add(other);
  me->appFriendIndex.add(own);
  EXPECT_EQ(me->facebookGameFriend(), own);
  me->appFriendIndex.remove(own);
  EXPECT_EQ(me->facebookGameFriend(), own) << "kept once found";
}

}  // namespace
}  // namespace pairora
