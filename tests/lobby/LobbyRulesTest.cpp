// The lobby's rules as tables: the start (coins first, then a heart, then the items and the
// heart spent), the hearts panel's texts, the ranking's order, rows and waits, the season
// countdown, the items of the next game, the upgrades and the experience gauge.
#include <gtest/gtest.h>

#include "game/data/GameInfo.h"
#include "game/data/Item.h"
#include "game/lobby/HeartDisplay.h"
#include "game/lobby/ItemChoice.h"
#include "game/lobby/RankingRules.h"
#include "game/lobby/StartSequence.h"
#include "game/lobby/Upgrades.h"
#include "game/log/FacebookMe.h"

namespace pairora {
namespace {

constexpr PlayerEconomy::HeartRefill REFILL{5, 300};
constexpr long long NOW = 1700000000;

class LobbyRules : public ::testing::Test {
 protected:
  void SetUp() override {
    GameInfo::make();
    me = FacebookMe::makeFirstRun("me1");
    me->set_user_id("u-me");
  }
  std::shared_ptr<FacebookMe> me;
};

TEST_F(LobbyRules, StartSpendsOneHeartByTheRefillRules) {
  struct Case {
    const char* name;
    int heart;
    long long startedAgo;  // -1: the refill clock stopped
    StartSequence::Outcome outcome;
    int heartAfter;
    long long startedAgoAfter;  // -1: stopped
    int totalAfter;
  };
  using O = StartSequence::Outcome;
  const Case cases[] = {
      {"5, clock stopped: 4 and a fresh interval", 5, -1, O::Started, 4, 0, 4},
      {"7: 6 and the clock stopped", 7, 120, O::Started, 6, -1, 6},
      {"2, 650 s ago: 3, 50 s into the interval", 2, 650, O::Started, 3, 50, 3},
      {"4, 350 s ago: 4 and a fresh interval", 4, 350, O::Started, 4, 0, 4},
      {"2, exactly 600 s ago: 3 at the start of an interval", 2, 600, O::Started, 3, 0, 3},
      {"no heart", 0, 100, O::NotEnoughHearts, 0, 100, 0},
      {"no heart, clock stopped", 0, -1, O::NotEnoughHearts, 0, -1, 0},
  };
  for (const auto& c : cases) {
    auto player = FacebookMe::makeFirstRun("p");
    player->setCoin(100);
    player->set_heart(c.heart);
    player->set_heart_regen_starts_at(c.startedAgo < 0 ? 0 : NOW - c.startedAgo);
    EXPECT_EQ(StartSequence::start(player.get(), 0, NOW, REFILL), c.outcome) << c.name;
    EXPECT_EQ(player->heart(), c.heartAfter) << c.name;
    EXPECT_EQ(player->heart_regen_starts_at(), c.startedAgoAfter < 0 ? 0 : NOW - c.startedAgoAfter)
        << c.name;
    EXPECT_EQ(player->totalHeartAt(NOW), c.totalAfter) << c.name;
    EXPECT_EQ(player->coin(), 100) << c.name;
  }
}

TEST_F(LobbyRules, TheCoinsForTheItemsComeFirst) {
  // 500 coins, items of 300 and 600 chosen, neither held: the coin question, nothing spent.
  ItemChoice choice(Item::sellings(), me.get());
  me->setCoin(500);
  ASSERT_EQ(choice.toggle(1), ItemChoice::Toggle::Selected);  // 102, 300 coins
  ASSERT_EQ(choice.toggle(2), ItemChoice::Toggle::Selected);  // 103, 600 coins
  ASSERT_EQ(choice.sum(), 900);
  EXPECT_EQ(StartSequence::start(me.get(), choice.sum(), NOW, REFILL),
            StartSequence::Outcome::NotEnoughCoins);
  EXPECT_EQ(me->heart(), 5);
  EXPECT_EQ(me->coin(), 500);
  // Too few coins and no heart at once: the coins are told first.
  me->set_heart(0);
  EXPECT_EQ(StartSequence::start(me.get(), choice.sum(), NOW, REFILL),
            StartSequence::Outcome::NotEnoughCoins);

  // The 600-coin item held: the start costs 300 coins and one of the held item.
  me->set_heart(5);
  me->itemLogIndex().findByKey(103)->setQty(1);
  ItemChoice again(Item::sellings(), me.get());
  EXPECT_EQ(again.sum(), 300);
  EXPECT_EQ(StartSequence::start(me.get(), again.sum(), NOW, REFILL),
            StartSequence::Outcome::Started);
  EXPECT_EQ(me->coin(), 200);
  EXPECT_EQ(me->itemLogIndex().findByKey(103)->qty(), 0);
  EXPECT_EQ(me->heart(), 4);

  // Without a player: the game opens as a guest, unless items are chosen (no coins).
  EXPECT_EQ(StartSequence::start(nullptr, 0, NOW, REFILL), StartSequence::Outcome::GuestGame);
  EXPECT_EQ(StartSequence::start(nullptr, 300, NOW, REFILL),
            StartSequence::Outcome::NotEnoughCoins);
}

TEST_F(LobbyRules, HeartsPanelTexts) {
  struct Case {
    const char* name;
    int heart;
    long long startedAgo;  // -1: stopped
    int full, empty;
    const char* text;
  };
  const Case cases[] = {
      {"3, started 10 s ago", 3, 10, 3, 2, "04:50"},
      {"5, clock running", 5, 10, 5, 0, "MAX"},
      {"8, clock stopped", 8, -1, 5, 0, "+3"},
      {"5, clock stopped", 5, -1, 5, 0, "MAX"},
      {"0, clock running", 0, 1, 0, 5, "04:59"},
      {"4, one interval run: refilled", 4, 300, 5, 0, "MAX"},
      {"2, one interval and 1 s run", 2, 301, 3, 2, "04:59"},
      {"3, at the end of an interval", 3, 599, 4, 1, "00:01"},
  };
  for (const auto& c : cases) {
    me->set_heart(c.heart);
    me->set_heart_regen_starts_at(c.startedAgo < 0 ? 0 : NOW - c.startedAgo);
    const HeartDisplay shown = HeartDisplay::at(me.get(), NOW, REFILL);
    EXPECT_EQ(shown.full, c.full) << c.name;
    EXPECT_EQ(shown.empty, c.empty) << c.name;
    EXPECT_EQ(shown.text, c.text) << c.name;
  }
  // The next tick after the last second of an interval: one more heart, a full interval again.
  // (And "MAX" once the refillable count is reached.)
  me->set_heart(2);
  me->set_heart_regen_starts_at(NOW - 599);
  EXPECT_EQ(HeartDisplay::at(me.get(), NOW, REFILL).full, 3);
  EXPECT_EQ(HeartDisplay::at(me.get(), NOW + 1, REFILL).full, 4);
  EXPECT_EQ(HeartDisplay::at(me.get(), NOW + 1, REFILL).text, "05:00");
  me->set_heart(3);
  EXPECT_EQ(HeartDisplay::at(me.get(), NOW + 1, REFILL).text, "MAX");
  // No player: every heart coloured, "MAX".
  const HeartDisplay guest = HeartDisplay::at(nullptr, NOW, REFILL);
  EXPECT_EQ(guest.full, 5);
  EXPECT_EQ(guest.text, "MAX");
}

TEST_F(LobbyRules, RankingOrderRowsAndPictures) {
  auto add = [&](const std::string& id, long long score) {
    me->appFriendIndex.add(std::make_shared<FacebookGameFriend>(id, 0, 0, id, false, 0, score));
  };
  add("a", 500);
  add("b", 1200);
  add("c", 800);
  add("u-me", 900);
  RankingRules::order(me->appFriendIndex);
  std::vector<std::string> order;
  for (const auto& r : me->appFriendIndex.all()) order.push_back(r->user_id());
  EXPECT_EQ(order, (std::vector<std::string>{"b", "u-me", "c", "a"}));
  EXPECT_EQ(RankingRules::rankPicture(1), "rank_1_new.png");
  EXPECT_EQ(RankingRules::rankPicture(3), "rank_3_new.png");
  EXPECT_EQ(RankingRules::rankPicture(4), "");
  EXPECT_EQ(RankingRules::background(2, true), RankingRules::OWN_ROW);
  EXPECT_EQ(RankingRules::background(1, false), RankingRules::ODD_ROW);
  EXPECT_EQ(RankingRules::background(3, false), RankingRules::ODD_ROW);
  EXPECT_EQ(RankingRules::background(4, false), RankingRules::EVEN_ROW);
}

TEST_F(LobbyRules, AHeartWaitsSixHours) {
  const long long interval = GameInfo::GAME_MESSAGE_INTERVAL;
  FacebookGameFriend row("f-wait", 0, 0, "Friend");
  row.forgetMessageSent();
  using G = RankingRules::Gift;
  EXPECT_EQ(RankingRules::gift(row, "u-me", NOW, interval), G::Enabled) << "never sent";
  EXPECT_EQ(RankingRules::waitText(row, NOW, interval), "");
  row.recordMessageSent(NOW);
  struct Case {
    long long after;
    G gift;
    const char* wait;
  };
  const Case cases[] = {
      {1, G::Waiting, "05:59:59"}, {3600, G::Waiting, "05:00:00"}, {21599, G::Waiting, "00:00:01"},
      {21600, G::Waiting, ""},  // the wait is over, the button not yet back
      {21601, G::Enabled, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RankingRules::gift(row, "u-me", NOW + c.after, interval), c.gift) << c.after;
    EXPECT_EQ(RankingRules::waitText(row, NOW + c.after, interval), c.wait) << c.after;
  }
  FacebookGameFriend blocked("f-blocked", 0, 0, "B", true);
  EXPECT_EQ(RankingRules::gift(blocked, "u-me", NOW, interval), G::Blocked);
  FacebookGameFriend own("u-me", 0, 0, "Me");
  EXPECT_EQ(RankingRules::gift(own, "u-me", NOW, interval), G::None);
  row.forgetMessageSent();
}

TEST_F(LobbyRules, SeasonCountdownAroundItsEnd) {
  constexpr long long WEEK = GameInfo::SECONDS_PER_WEEK;
  const long long end = WEEK * 2900;
  EXPECT_EQ(RankingRules::seasonLeft(end - 2), "2s left");
  EXPECT_EQ(RankingRules::seasonLeft(end - 59), "59s left");
  EXPECT_EQ(RankingRules::seasonLeft(end - 3600 * 5), "5h left");
  EXPECT_EQ(RankingRules::seasonLeft(end), "7d left");
  EXPECT_EQ(RankingRules::seasonLeft(end + 1), "6d left");
}

TEST_F(LobbyRules, ThreeItemsAtMostAndTheirCost) {
  me->setCoin(500);
  me->itemLogIndex().add(std::make_shared<ItemLog>(101, 2));
  ItemChoice choice(Item::sellings(), me.get());
  ASSERT_EQ(choice.size(), 7u);
  EXPECT_EQ(choice.heldQty(0), 2);
  EXPECT_EQ(choice.sumText(), "0");
  EXPECT_EQ(choice.toggle(0), ItemChoice::Toggle::Selected);
  EXPECT_EQ(choice.sum(), 0) << "a held item costs nothing";
  EXPECT_EQ(choice.toggle(1), ItemChoice::Toggle::Selected);  // 300
  EXPECT_EQ(choice.toggle(2), ItemChoice::Toggle::Selected);  // 600
  EXPECT_EQ(choice.sumText(), "-900");
  EXPECT_TRUE(choice.unaffordable());
  EXPECT_FALSE(choice.isItemEquipAva());
  EXPECT_EQ(choice.toggle(3), ItemChoice::Toggle::TooMany);
  EXPECT_FALSE(choice.selected(3));
  ASSERT_EQ(me->equippedItemLogs.size(), 3u);
  EXPECT_EQ(me->equippedItemLogs[1]->itemID(), 102);
  EXPECT_EQ(me->equippedItemLogs[1]->qty(), 0)
      << "a log for an item not held, so the game finds it";
  EXPECT_EQ(choice.toggle(0), ItemChoice::Toggle::Deselected) << "a chosen one can go";
  EXPECT_EQ(choice.toggle(3), ItemChoice::Toggle::Selected);
  // The choice survives: a new panel starts with the same items chosen.
  ItemChoice reopened(Item::sellings(), me.get());
  EXPECT_TRUE(reopened.selected(1) && reopened.selected(2) && reopened.selected(3));
  EXPECT_FALSE(reopened.selected(0));
  for (std::size_t i : {1, 2, 3}) reopened.toggle(i);
  EXPECT_EQ(reopened.sumText(), "0");
  EXPECT_TRUE(me->equippedItemLogs.empty());
  // Without a player the coins count as 1000.
  ItemChoice guest(Item::sellings(), nullptr);
  guest.toggle(3);  // 1000
  EXPECT_FALSE(guest.unaffordable());
  guest.toggle(1);
  EXPECT_TRUE(guest.unaffordable());
}

TEST_F(LobbyRules, PropertyLocksAndPrices) {
  me->setTimeLv(3);
  me->set_exp(1000);  // level 2
  EXPECT_TRUE(PropertyUpgrade::locked(me.get(), "time"));
  me->set_exp(3000);  // level 3
  EXPECT_FALSE(PropertyUpgrade::locked(me.get(), "time"));
  EXPECT_EQ(PropertyUpgrade::price(PropertyUpgrade::level(me.get(), "time")), 3000);
  EXPECT_TRUE(PropertyUpgrade::locked(nullptr, "time"));
  EXPECT_EQ(PropertyUpgrade::level(nullptr, "fever"), 1);
  EXPECT_EQ(PropertyUpgrade::upgradeText("combo"), "Combo Time + 0.1 Sec");
  // An upgrade of fever from level 1 costs 1000 coins.
  me->setCoin(1500);
  ASSERT_EQ(PropertyUpgrade::level(me.get(), "fever"), 1);
  EXPECT_TRUE(PlayerEconomy::buyUpgrade(*me, PropertyUpgrade::levelField("fever"),
                                        PropertyUpgrade::price(1)));
  EXPECT_EQ(me->feverLv(), 2);
  EXPECT_EQ(me->coin(), 500);
}

TEST_F(LobbyRules, CharacterLevelsUpToTheMaximum) {
  auto log = me->characterLog();
  log->setLv(3);
  me->setCoin(3000);
  EXPECT_TRUE(CharacterUpgrade::levelUp(*me, *log));
  EXPECT_EQ(log->lv(), 4);
  EXPECT_EQ(me->coin(), 0) << "1000 x the level it had";
  EXPECT_FALSE(CharacterUpgrade::levelUp(*me, *log)) << "too few coins";
  log->setLv(19);
  me->setCoin(19000);
  EXPECT_TRUE(CharacterUpgrade::canLevelUp(*log));
  EXPECT_TRUE(CharacterUpgrade::levelUp(*me, *log));
  EXPECT_EQ(log->lv(), 20);
  EXPECT_FALSE(CharacterUpgrade::canLevelUp(*log));
  me->setCoin(100000);
  EXPECT_FALSE(CharacterUpgrade::levelUp(*me, *log));
  EXPECT_EQ(log->lv(), 20);
}

TEST_F(LobbyRules, ExperienceGaugeAndBadge) {
  struct Case {
    long long xp;
    int level, percent;
  };
  const Case cases[] = {{0, 1, 0}, {1000, 2, 0}, {1500, 2, 25}, {2999, 2, 99}, {4950000, 99, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(XpProgress::of(c.xp).level, c.level) << c.xp;
    EXPECT_EQ(XpProgress::of(c.xp).percent, c.percent) << c.xp;
  }
  EXPECT_EQ(messageBadgeText(0), "");
  EXPECT_EQ(messageBadgeText(5), "5");
  EXPECT_EQ(messageBadgeText(99), "99");
  EXPECT_EQ(messageBadgeText(150), "99");
}

}  // namespace
}  // namespace pairora
