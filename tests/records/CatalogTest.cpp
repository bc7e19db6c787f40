#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/data/Character.h"
#include "game/data/GameInfo.h"
#include "game/data/Item.h"
#include "game/data/Level.h"
#include "game/data/Sale.h"
#include "game/lang/Translations.h"
#include "game/log/CharacterLog.h"
#include "tests/lang/SpeakScope.h"

namespace pairora {
namespace {

TEST(Character, FindsOnlyTheFiveIds) {
  EXPECT_EQ(Character::find(0), nullptr);
  EXPECT_EQ(Character::find(6), nullptr);
  const Character* wela = Character::find(5);
  ASSERT_NE(wela, nullptr);
  EXPECT_EQ(wela->name, "Wela");
  EXPECT_EQ(wela->effectNames(), (std::vector<std::string>{"scoreBonus", "coinBonus"}));
  ASSERT_EQ(Character::all().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Character::all()[i].id, static_cast<int>(i) + 1);
    EXPECT_EQ(Character::all()[i].unlockLevel(), static_cast<int>(i) + 1);
    EXPECT_EQ(Character::all()[i].ava, 1);
  }
  EXPECT_EQ(Character::find(3)->selectSound(), "selectRapa");
}

TEST(Character, LockTextAndUnlockCost) {
  EXPECT_EQ(Character::find(4)->lockStr(), "Level 4 and up");
  {
    test::SpeakScope korean("ko");
    EXPECT_EQ(Character::find(4)->lockStr(), "Level 4부터");
  }
  EXPECT_EQ(Character::find(1)->unlockCost(), (ItemQty{Item::RUBY_ID, 7}));
}

TEST(Character, EffectValuesByLevel) {
  struct Case {
    int id;
    std::size_t effect;
    int lv;
    double game;
    double window;
  };
  // The level-up window shows what the level-up buys: the value at the next level.
  const Case cases[] = {
      {1, 0, 1, 0, 1},    {1, 0, 19, 18, 19}, {5, 0, 19, 18, 19},
      {5, 1, 19, 18, 19}, {5, 1, 1, 0, 1},    {3, 0, 7, 6, 7},
  };
  for (const auto& c : cases) {
    const Character* ch = Character::find(c.id);
    EXPECT_DOUBLE_EQ(ch->effectValue(c.effect, c.lv), c.game) << c.id << " lv " << c.lv;
    EXPECT_DOUBLE_EQ(ch->effectValueOnLevelUpWindow(c.effect, c.lv), c.window)
        << c.id << " lv " << c.lv;
  }
  EXPECT_DOUBLE_EQ(Character::find(1)->effectValue(5, 3), 0) << "an effect the character lacks";
}

TEST(Character, LevelUpPriceIsLevelTimesThousand) {
  const std::pair<int, long long> cases[] = {{1, 1000}, {7, 7000}, {19, 19000}};
  for (auto [lv, coins] : cases) EXPECT_EQ(CharacterLog(2, lv).calcLevelUpCoin(), coins) << lv;
  long long total = 0;
  for (int lv = 1; lv < 20; ++lv) total += CharacterLog(1, lv).calcLevelUpCoin();
  EXPECT_EQ(total, 190000);
  EXPECT_EQ(CharacterLog(9, 3).calcLevelUpCoin(), 0) << "unknown character";
}

TEST(CharacterEffect, LabelsByName) {
  ASSERT_NE(CharacterEffect::find("feverDuration"), nullptr);
  EXPECT_EQ(CharacterEffect::find("feverDuration")->text(), "Fever time");
  EXPECT_EQ(CharacterEffect::find("playDuration")->text(), "Playtime");
  test::SpeakScope korean("ko");
  EXPECT_EQ(tr(CharacterEffect::find("feverDuration")->text()), "피버지속");
  EXPECT_EQ(tr(CharacterEffect::find("xpBonus")->text()), "보너스 경험치");
  EXPECT_EQ(CharacterEffect::find("xp"), nullptr);
  EXPECT_EQ(CharacterEffect::find(""), nullptr);
}

TEST(Item, TableAndSellings) {
  EXPECT_EQ(Item::find(4), nullptr);
  EXPECT_EQ(Item::find(100), nullptr);
  ASSERT_NE(Item::find(107), nullptr);
  EXPECT_EQ(Item::find(107)->name, "판도라 상자");
  EXPECT_EQ(Item::all().size(), 11u);
  const auto& s = Item::sellings();
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s.front()->id, 101);
  EXPECT_EQ(s.back()->id, 107);
  EXPECT_EQ(&Item::sellings(), &s);
}

TEST(Item, CreateFromObjectToleratesMissingMembers) {
  Item made = Item::create(
      {{"id", 102}, {"name", "x"}, {"tKey", "scopeItem"}, {"price", 300}, {"detail", "d"}});
  EXPECT_EQ(made.id, 102);
  EXPECT_EQ(made.tKey(), "scopeItem");
  EXPECT_EQ(made.price(), 300);
  Item odd = Item::create({{"id", "7"}, {"price", 2.0}});
  EXPECT_EQ(odd.id, 0);
  EXPECT_EQ(odd.price(), 2);
  EXPECT_EQ(odd.name, "");
}

TEST(Sale, OffersAndTheirPairs) {
  const auto& coin = Sale::forCoinShop();
  ASSERT_EQ(coin.size(), 5u);
  EXPECT_EQ(coin[2].cost(), (ItemQty{2, -50}));
  EXPECT_EQ(coin[2].gain(), (ItemQty{1, 20000}));
  EXPECT_EQ(&Sale::forCoinShop(), &coin);
  EXPECT_EQ(Sale::forHeartShop()[4].gain(), (ItemQty{3, 56}));
  EXPECT_EQ(Sale::forHeartShop()[4].cost(), (ItemQty{2, -40}));
  for (const Sale& s : Sale::forRubyShop()) {
    EXPECT_FALSE(s.hasPrice());
    EXPECT_EQ(s.priceItem(), nullptr);
    EXPECT_EQ(s.itemID(), Item::RUBY_ID);
    EXPECT_EQ(s.id, 0);
  }
  EXPECT_EQ(ItemQty({3, 5}).key(), "3");
  EXPECT_EQ(ItemQty({3, 5}).toObj(), (nlohmann::json{{"itemID", 3}, {"qty", 5}}));
}

TEST(Level, CalcLevelAtTheBoundaries) {
  const std::pair<long long, int> cases[] = {
      {0, 1},        {999, 1},      {1000, 2},     {2999, 2},      {3000, 3},
      {4850999, 98}, {4851000, 99}, {4950000, 99}, {10000000, 99}, {-1, 0}};
  for (auto [xp, lv] : cases) EXPECT_EQ(Level::calcLevel(xp), lv) << xp;
  const std::pair<int, long long> starts[] = {{1, 0},        {2, 1000},     {10, 45000},
                                              {50, 1225000}, {99, 4851000}, {100, 4950000},
                                              {0, 0},        {101, 0}};
  for (auto [lv, xp] : starts) EXPECT_EQ(Level::findStartXp(lv), xp) << lv;
  EXPECT_EQ(Level::levels().size(), 101u);
  EXPECT_DOUBLE_EQ(Level::progress(2000), 0.5);
  EXPECT_DOUBLE_EQ(Level::progress(99999999), 1);
}

TEST(GameInfo, SettingsAndSeasonEnd) {
  GameInfo::make();
  const GameInfo* info = GameInfo::current();
  ASSERT_NE(info, nullptr);
  GameInfo::make();
  EXPECT_EQ(GameInfo::current(), info) << "made once";
  EXPECT_EQ(info->game_message_interval(), 21600);
  EXPECT_EQ(info->rechargeable_heart(), 5);
  EXPECT_EQ(info->heart_regen_interval(), 300);
  const long long week = GameInfo::SECONDS_PER_WEEK;
  EXPECT_EQ(GameInfo::nextScoreResetAt(week * 2900 - 1), week * 2900);
  EXPECT_EQ(GameInfo::nextScoreResetAt(week * 2900), week * 2901);
  EXPECT_EQ(GameInfo::nextScoreResetAt(0), week);
}

}  // namespace
}  // namespace pairora
