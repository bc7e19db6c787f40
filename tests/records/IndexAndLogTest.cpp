#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/index/KeyIndex.h"
#include "game/kakao/FacebookGameFriend.h"
#include "game/log/CharacterLog.h"
#include "game/log/ItemLog.h"

namespace pairora {
namespace {

TEST(KeyIndex, SecondLogWithTheSameItemLeavesTheFirst) {
  KeyIndex<ItemLog> index;
  auto first = std::make_shared<ItemLog>(2, 5);
  index.add(first);
  index.add(std::make_shared<ItemLog>(2, 99));
  index.addUnique(std::make_shared<ItemLog>(2, 7));
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index.findByKey(2), first);
  EXPECT_EQ(index.findByKey("2")->qty(), 5);
}

TEST(KeyIndex, EmptyUserIdIsNeverAdmitted) {
  KeyIndex<FacebookGameFriend> friends;
  friends.add(std::make_shared<FacebookGameFriend>("", 0, 100, "nobody"));
  friends.createAndAdd({{"user_id", ""}, {"nickname", "x"}});
  EXPECT_EQ(friends.size(), 0u);
  friends.createAndAdd({{"user_id", "42"}, {"nickname", "Ann"}, {"season_score", 7}});
  ASSERT_EQ(friends.size(), 1u);
  EXPECT_EQ(friends.findByKey(42)->season_score(), 7);
}

TEST(KeyIndex, ResetConsumesTheCallersList) {
  KeyIndex<ItemLog> index;
  std::vector<nlohmann::json> list{
      {{"itemID", 1}, {"qty", 10}}, {{"itemID", 2}, {"qty", 5}}, {{"itemID", 101}, {"qty", 1}}};
  index.reset(list);
  EXPECT_EQ(index.size(), 3u);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(index.all()[2]->itemID(), 101);

  std::vector<nlohmann::json> again{{{"itemID", 2}, {"qty", 50}}, {{"itemID", 3}, {"qty", 4}}};
  index.reset(again);
  EXPECT_EQ(index.size(), 4u) << "a held key keeps the held log";
  EXPECT_EQ(index.findByKey(2)->qty(), 5);

  nlohmann::json arr = nlohmann::json::array({{{"itemID", 5}, {"qty", 0}}});
  index.reset(arr, true);
  EXPECT_EQ(index.size(), 1u);
  EXPECT_TRUE(arr.empty());
  EXPECT_EQ(index.findByKey(2), nullptr);
}

TEST(KeyIndex, RemoveDropsTheKeySoItCanBeAddedAgain) {
  KeyIndex<CharacterLog> index;
  auto a = std::make_shared<CharacterLog>(1, 3);
  auto b = std::make_shared<CharacterLog>(2, 1);
  index.add(a);
  index.add(b);
  index.remove(a);
  EXPECT_EQ(index.size(), 1u);
  EXPECT_EQ(index.findByKey(1), nullptr);
  index.add(std::make_shared<CharacterLog>(1, 9));
  EXPECT_EQ(index.findByKey(1)->lv(), 9);
  index.remove(nullptr);
  index.clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.findByKey(2), nullptr);
}

TEST(Index, MapsById) {
  Index<ItemLog> index;
  auto coins = std::make_shared<ItemLog>(1, 3);
  index.add(coins);
  index.add(std::make_shared<ItemLog>(1, 4));
  EXPECT_EQ(index.size(), 1u);
  EXPECT_EQ(index.find("1"), coins);
  index.remove(coins);
  EXPECT_EQ(index.find("1"), nullptr);
  EXPECT_EQ(index.size(), 0u);
}

TEST(Logs, StoredFormsHoldExactlyTheirMembers) {
  ItemLog rubies(2, 5);
  EXPECT_EQ(rubies.toObj(), (nlohmann::json{{"itemID", 2}, {"qty", 5}}));
  EXPECT_EQ(rubies.id(), "2");
  EXPECT_EQ(rubies.key(), "2");
  EXPECT_EQ(rubies.className(), "ItemLog");
  CharacterLog tobo(1, 4);
  EXPECT_EQ(tobo.toObj(), (nlohmann::json{{"characterID", 1}, {"lv", 4}}));
  EXPECT_EQ(tobo.id(), "");
  EXPECT_EQ(tobo.key(), "1");
  EXPECT_EQ(tobo.className(), "CharacterLog");
  auto made = ItemLog::create({{"itemID", 103}, {"qty", -2}});
  EXPECT_EQ(made->qty(), -2);
  auto broken = CharacterLog::create({{"characterID", "x"}});
  EXPECT_EQ(broken->characterID(), 0);
  EXPECT_EQ(broken->lv(), 1);
}

}  // namespace
}  // namespace pairora
