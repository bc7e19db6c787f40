// The player's economy rules, driven directly on a record with no store and no clock: hearts
// and their refill, property values and upgrades, items chosen for a game, a game's gains.
#include <gtest/gtest.h>

#include "game/data/GameInfo.h"
#include "game/data/ItemQty.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"

namespace pairora {
namespace {

constexpr PlayerEconomy::HeartRefill REFILL{5, 300};

class PlayerEconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameInfo::make();
    me = FacebookMe::makeFirstRun();
  }
  std::shared_ptr<FacebookMe> me;
};

TEST_F(PlayerEconomyTest, HeartsAvailableNow) {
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
    long long start =
        c.startedAgo == -1 ? 0 : (c.startedAgo == -2 ? now + 5000 : now - c.startedAgo);
    EXPECT_EQ(PlayerEconomy::totalHeart(c.heart, start, now, REFILL), c.total)
        << c.heart << " started " << c.startedAgo << " s ago";
  }
  EXPECT_EQ(PlayerEconomy::HeartRefill::current().limit, 5);
  EXPECT_EQ(PlayerEconomy::HeartRefill::current().interval, 300);
}

TEST_F(PlayerEconomyTest, SpendingAHeartFoldsTheRefillIn) {
  struct Case {
    const char* name;
    int heart;
    long long startedAgo;  // -1: the refill clock stopped
    int heartAfter;
    long long startedAgoAfter;  // -1: stopped
    int totalAfter;
  };
  const Case cases[] = {
      {"full, clock stopped: a fresh interval starts", 5, -1, 4, 0, 4},
      {"above the limit: the clock stops", 7, 120, 6, -1, 6},
      {"two refilled: the part interval run stays", 2, 650, 3, 50, 3},
      {"refilled to the limit: a fresh interval", 4, 350, 4, 0, 4},
      {"exactly two intervals: at the start of one", 2, 600, 3, 0, 3},
      {"one left, nothing refilled", 1, 100, 0, 100, 0},
  };
  const long long now = 1400000000;
  for (const Case& c : cases) {
    me->set_heart(c.heart);
    me->set_heart_regen_starts_at(c.startedAgo < 0 ? 0 : now - c.startedAgo);
    ASSERT_TRUE(PlayerEconomy::spendHeart(*me, now, REFILL)) << c.name;
    EXPECT_EQ(me->heart(), c.heartAfter) << c.name;
    EXPECT_EQ(me->heart_regen_starts_at(), c.startedAgoAfter < 0 ? 0 : now - c.startedAgoAfter)
        << c.name;
    EXPECT_EQ(PlayerEconomy::totalHeart(me->heart(), me->heart_regen_starts_at(), now, REFILL),
              c.totalAfter)
        << c.name;
  }

  me->set_heart(0);
  me->set_heart_regen_starts_at(now - 299);
  EXPECT_FALSE(PlayerEconomy::spendHeart(*me, now, REFILL)) << "no heart: nothing spent";
  EXPECT_EQ(me->heart(), 0);
  EXPECT_EQ(me->heart_regen_starts_at(), now - 299);
}

TEST_F(PlayerEconomyTest, PropertyValues) {
  EXPECT_DOUBLE_EQ(PlayerEconomy::feverVal(1), 1.0);
  EXPECT_DOUBLE_EQ(PlayerEconomy::feverVal(6), 1.5);
  EXPECT_NEAR(PlayerEconomy::comboVal(11), 3.0, 1e-12);
  EXPECT_EQ(PlayerEconomy::timeVal(50), 79);
  EXPECT_EQ(PlayerEconomy::hintVal(3), 3);
  me->setTimeLv(50);
  EXPECT_EQ(me->timeVal(), 79) << "the record gives the rule's value";
}

TEST_F(PlayerEconomyTest, ApplyItemLogs) {
  me->setCoin(0);
  me->setRuby(12);
  auto touched = PlayerEconomy::applyItemLogs(*me, {{1, 5000}, {2, -10}});
  EXPECT_EQ(me->coin(), 5000);
  EXPECT_EQ(me->ruby(), 2);
  ASSERT_EQ(touched.size(), 2u);
  EXPECT_EQ(touched[0], me->coinLog());
  EXPECT_EQ(touched[1], me->rubyLog());

  auto added = PlayerEconomy::applyItemLogs(*me, {{103, 2}});
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(me->itemLogIndex().findByKey(103), added[0]);
  EXPECT_EQ(added[0]->qty(), 2);
  EXPECT_EQ(me->itemLogIndex().size(), 4u);
}

TEST_F(PlayerEconomyTest, ApplyEquippedItemsUsesHeldAndPaysTheRest) {
  me->setCoin(5000);
  auto held = PlayerEconomy::applyItemLogs(*me, {{102, 1}})[0];
  me->equippedItemLogs = {held, std::make_shared<ItemLog>(101, 0),
                          std::make_shared<ItemLog>(104, 0)};
  PlayerEconomy::applyEquippedItems(*me);
  EXPECT_EQ(held->qty(), 0);
  EXPECT_EQ(me->coin(), 5000 - 600 - 1000);
}

TEST_F(PlayerEconomyTest, AnUpgradeIsBoughtOnlyWithTheCoinsForIt) {
  me->setCoin(999);
  EXPECT_FALSE(PlayerEconomy::buyUpgrade(*me, "timeLv", 1000));
  EXPECT_FALSE(PlayerEconomy::buyUpgrade(*me, "speedLv", 10));
  EXPECT_EQ(me->timeLv(), 1);
  EXPECT_EQ(me->coin(), 999);
  EXPECT_TRUE(PlayerEconomy::buyUpgrade(*me, "comboLv", 999));
  EXPECT_EQ(me->comboLv(), 2);
  EXPECT_EQ(me->coin(), 0);
}

TEST_F(PlayerEconomyTest, GameResultAppliesGainsAndNotesALevelRise) {
  me->set_user_id("u1");
  me->set_exp(900);
  me->set_season_score(50000);
  me->set_best_score(60000);
  me->appFriendIndex.add(std::make_shared<FacebookGameFriend>("u1", 0, 0, "me"));
  me->earnedXp = 200;
  me->earnedCoin = 340;
  me->earnedScore = 20000;
  EXPECT_TRUE(PlayerEconomy::applyGameResult(*me));
  EXPECT_EQ(me->exp(), 1100);
  EXPECT_EQ(me->coin(), 340);
  EXPECT_EQ(me->season_score(), 50000);
  EXPECT_EQ(me->best_score(), 60000);
  EXPECT_EQ(me->facebookGameFriend()->season_score(), 50000);
  EXPECT_EQ(me->earnedXp + me->earnedCoin + me->earnedScore, 0)
      << "a second call must not apply them again";

  me->earnedScore = 55000;
  me->earnedXp = 55;
  EXPECT_FALSE(PlayerEconomy::applyGameResult(*me));
  EXPECT_EQ(me->season_score(), 55000);
  EXPECT_EQ(me->best_score(), 60000);
  EXPECT_EQ(me->facebookGameFriend()->season_score(), 55000);
  EXPECT_EQ(me->facebookGameFriend()->best_score(), 60000);
}

}  // namespace
}  // namespace pairora

namespace pairora {
namespace {

TEST_F(PlayerEconomyTest, ASeasonThatEndedIsClosedBeforeTheNextScore) {
  constexpr long long WEEK = GameInfo::SECONDS_PER_WEEK;
  struct Case {
    const char* name;
    int season;  // the record's; 0 unknown
    long long now;
    bool rolled;
    int seasonAfter;
    long long scoreAfter, lastAfter;
  };
  const Case cases[] = {
      {"same season", 2900, WEEK * 2900 + 5, false, 2900, 800, 10},
      {"last second of the season", 2900, WEEK * 2901 - 1, false, 2900, 800, 10},
      {"the next season", 2900, WEEK * 2901, true, 2901, 0, 800},
      {"two seasons on", 2900, WEEK * 2902 + 9, true, 2902, 0, 0},
      {"season not known yet", 0, WEEK * 2901, false, 0, 800, 10},
      {"clock behind the record", 2900, WEEK * 2899, false, 2900, 800, 10},
  };
  for (const auto& c : cases) {
    auto record = FacebookMe::makeFirstRun();
    record->set_user_id("u1");
    record->appFriendIndex.add(
        std::make_shared<FacebookGameFriend>("u1", 0, 0, "me", false, 0, 800));
    record->set_season(c.season);
    record->set_season_score(800);
    record->set_last_season_score(10);
    EXPECT_EQ(PlayerEconomy::rollSeason(*record, c.now), c.rolled) << c.name;
    EXPECT_EQ(record->season(), c.seasonAfter) << c.name;
    EXPECT_EQ(record->season_score(), c.scoreAfter) << c.name;
    EXPECT_EQ(record->last_season_score(), c.lastAfter) << c.name;
    EXPECT_EQ(record->facebookGameFriend()->season_score(), c.scoreAfter) << c.name;
  }
}

TEST_F(PlayerEconomyTest, HeartsCreditedByTheBackendAreAddedOnce) {
  me->set_heart(5);
  me->set_hearts_received(3);
  EXPECT_EQ(PlayerEconomy::creditReceivedHearts(*me, 4), 1);
  EXPECT_EQ(me->heart(), 6);
  EXPECT_EQ(me->hearts_received(), 4);
  EXPECT_EQ(PlayerEconomy::creditReceivedHearts(*me, 4), 0) << "the same answer again";
  EXPECT_EQ(PlayerEconomy::creditReceivedHearts(*me, 2), 0) << "an older answer";
  EXPECT_EQ(me->heart(), 6);
  EXPECT_EQ(PlayerEconomy::creditReceivedHearts(*me, 6), 2) << "two gifts taken elsewhere";
  EXPECT_EQ(me->heart(), 8);
}

}  // namespace
}  // namespace pairora
