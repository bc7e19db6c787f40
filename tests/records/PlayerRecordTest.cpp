#include <gtest/gtest.h>

#include "game/core/manager/Ticker.h"
#include "game/data/GameInfo.h"
#include "game/data/Item.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerHooks.h"
#include "game/parse/ParseManager.h"

namespace pairora {
namespace {

class PlayerRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    GameInfo::make();
    ParseManager::destroy();
    me = FacebookMe::makeFirstRun();
  }
  void TearDown() override {
    PlayerHooks::openLevelUpWindow() = nullptr;
    PlayerHooks::refreshGages() = nullptr;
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

TEST_F(PlayerRecord, HeartsAvailableNow) {
  struct Case {
    int heart;
    long long startedAgo;
    int total;
  };
  const Case cases[] = {
      {3, 650, 5},                   // 3 + 2 refilled
      {3, 299, 3},                   // not yet one interval
      {3, 300, 4},    {4, 3600, 5},  // the refill counts only up to 5
      {8, 100000, 8},                // gifts above the limit stay
      {5, 10000, 5},  {2, -1, 2},    // clock stopped (0)
      {1, -2, 1},                    // refill start in the future: nothing refilled
  };
  const long long now = 1400000000;
  for (const auto& c : cases) {
    me->set_heart(c.heart);
    long long start =
        c.startedAgo == -1 ? 0 : (c.startedAgo == -2 ? now + 5000 : now - c.startedAgo);
    me->set_heart_regen_starts_at(start);
    EXPECT_EQ(me->totalHeartAt(now), c.total) << c.heart << " started " << c.startedAgo << " s ago";
  }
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

TEST_F(PlayerRecord, PropertyValues) {
  me->setFeverLv(1);
  EXPECT_DOUBLE_EQ(me->feverVal(), 1.0);
  me->setFeverLv(6);
  EXPECT_DOUBLE_EQ(me->feverVal(), 1.5);
  me->setComboLv(11);
  EXPECT_NEAR(me->comboVal(), 3.0, 1e-12);
  me->setTimeLv(50);
  EXPECT_EQ(me->timeVal(), 79);
  me->setHintLv(3);
  EXPECT_EQ(me->hintVal(), 3);
}

TEST_F(PlayerRecord, ApplyItemLogs) {
  me->setCoin(0);
  me->setRuby(12);
  auto touched = me->applyItemLogs({{1, 5000}, {2, -10}});
  EXPECT_EQ(me->coin(), 5000);
  EXPECT_EQ(me->ruby(), 2);
  ASSERT_EQ(touched.size(), 2u);
  EXPECT_EQ(touched[0], me->coinLog());
  EXPECT_EQ(touched[1], me->rubyLog());

  auto added = me->applyItemLogs({{103, 2}});
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(me->itemLogIndex().findByKey(103), added[0]);
  EXPECT_EQ(added[0]->qty(), 2);
  EXPECT_EQ(me->itemLogIndex().size(), 4u);
}

TEST_F(PlayerRecord, ApplyEquippedItemsUsesHeldAndPaysTheRest) {
  me->setCoin(5000);
  auto held = me->applyItemLogs({{102, 1}})[0];
  me->equippedItemLogs = {held, std::make_shared<ItemLog>(101, 0),
                          std::make_shared<ItemLog>(104, 0)};
  me->applyEquippedItems();
  EXPECT_EQ(held->qty(), 0);
  EXPECT_EQ(me->coin(), 5000 - 600 - 1000);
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

TEST_F(PlayerRecord, GameResultAppliesGainsAndNotesALevelRise) {
  me->set_user_id("u1");
  me->set_exp(900);
  me->set_season_score(50000);
  me->set_best_score(60000);
  me->appFriendIndex.add(std::make_shared<FacebookGameFriend>("u1", 0, 0, "me"));
  me->earnedXp = 200;
  me->earnedCoin = 340;
  me->earnedScore = 20000;
  me->updateGameResult(nullptr);
  EXPECT_TRUE(me->levelUpFlag());
  EXPECT_EQ(me->exp(), 1100);
  EXPECT_EQ(me->coin(), 340);
  EXPECT_EQ(me->season_score(), 50000);
  EXPECT_EQ(me->best_score(), 60000);
  EXPECT_EQ(me->facebookGameFriend()->season_score(), 50000);
  EXPECT_EQ(me->earnedXp + me->earnedCoin + me->earnedScore, 0)
      << "a second call must not apply them again";

  me->earnedScore = 55000;
  me->earnedXp = 55;
  me->updateGameResult(nullptr);
  EXPECT_FALSE(me->levelUpFlag());
  EXPECT_EQ(me->season_score(), 55000);
  EXPECT_EQ(me->best_score(), 60000);
  EXPECT_EQ(me->facebookGameFriend()->season_score(), 55000);
  EXPECT_EQ(me->facebookGameFriend()->best_score(), 60000);
}

TEST_F(PlayerRecord, CheckLevelUpOpensTheWindowOnlyAfterARise) {
  int opened = 0, continued = 0;
  PlayerHooks::openLevelUpWindow() = [&](std::function<void()> next) {
    ++opened;
    next();
  };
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
  EXPECT_EQ(keys,
            (std::vector<std::string>{"best_score", "exp", "heart", "heart_regen_starts_at", "id",
                                      "message_blocked", "messages", "nickname", "private_data",
                                      "public_data", "season_score", "user_id"}));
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
