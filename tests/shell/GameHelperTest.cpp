#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/store/LocalStore.h"
#include "game/conf/StoreKeys.h"
#include "game/helper/GameHelper.h"
#include "game/kakao/FacebookGameFriend.h"

namespace pairora {
namespace {

struct Spot {
  double px, py;
  double x() const { return px; }
  double y() const { return py; }
  void setX(double v) { px = v; }
  void setY(double v) { py = v; }
};

TEST(GameHelperTest, PickRandomIntegersGivesDistinctValuesInRange) {
  struct Case {
    int min, max, num;
  };
  const Case cases[] = {{0, 3, 2}, {0, 3, 4}, {5, 5, 1}, {-3, 3, 7}, {1, 24, 12}, {0, 3, 0}};
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    eng::Random::app().seed(seed);
    for (const Case& c : cases) {
      const auto values = GameHelper::pickRandomIntegers(c.min, c.max, c.num);
      ASSERT_EQ(values.size(), static_cast<std::size_t>(c.num));
      const std::set<int> distinct(values.begin(), values.end());
      EXPECT_EQ(distinct.size(), values.size());
      for (int v : values) {
        EXPECT_GE(v, c.min);
        EXPECT_LE(v, c.max);
      }
    }
  }
  EXPECT_THROW(GameHelper::pickRandomIntegers(0, 3, 5), std::invalid_argument);
  EXPECT_THROW(GameHelper::pickRandomIntegers(3, 0, 1), std::invalid_argument);
}

TEST(GameHelperTest, PickRandomIntegersFollowsTheDrawFormula) {
  eng::Random::app().seed(7);
  std::vector<int> expected;
  while (expected.size() < 3) {
    const auto k = static_cast<long long>(std::floor(eng::random() * 2147483647.0));
    const int v = static_cast<int>(k % 10 + 10);
    if (std::find(expected.begin(), expected.end(), v) == expected.end()) expected.push_back(v);
  }
  eng::Random::app().seed(7);
  EXPECT_EQ(GameHelper::pickRandomIntegers(10, 19, 3), expected);
}

TEST(GameHelperTest, ShuffleMovesPositionsOnlyAndKeepsTheirSet) {
  std::vector<std::unique_ptr<Spot>> one;
  one.push_back(std::make_unique<Spot>(Spot{5, 6}));
  GameHelper::shuffle(one);
  EXPECT_EQ(one[0]->x(), 5);
  EXPECT_EQ(one[0]->y(), 6);

  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    eng::Random::app().seed(seed);
    std::vector<std::unique_ptr<Spot>> spots;
    std::multiset<std::pair<double, double>> before;
    for (int i = 0; i < 24; ++i) {
      spots.push_back(std::make_unique<Spot>(Spot{i % 6 * 130.0, i / 6 * 150.0}));
      before.insert({spots.back()->x(), spots.back()->y()});
    }
    std::vector<Spot*> order;
    for (auto& s : spots) order.push_back(s.get());
    GameHelper::shuffle(spots);
    std::multiset<std::pair<double, double>> after;
    for (std::size_t i = 0; i < spots.size(); ++i) {
      EXPECT_EQ(spots[i].get(), order[i]);  // the list keeps its order
      after.insert({spots[i]->x(), spots[i]->y()});
    }
    EXPECT_EQ(before, after);
  }
}

TEST(GameHelperTest, StoreReadersSupplyTheirDefaults) {
  auto& store = GameHelper::getLocalStore();
  EXPECT_EQ(&store, &GameHelper::getLocalStore());
  EXPECT_EQ(store.name(), "com.lumo.pairora");
  for (const char* key : {StoreKeys::BGM_VOLUME, StoreKeys::SOUND_EFFECT_VOLUME,
                          StoreKeys::VIBRATION, StoreKeys::ID, StoreKeys::LAST_MESSAGE_SENT_AT}) {
    store.remove(key);
  }
  EXPECT_EQ(GameHelper::bgmVolume(), 1);
  EXPECT_EQ(GameHelper::soundEffectVolume(), 1);
  EXPECT_EQ(GameHelper::vibration(), 1);
  EXPECT_FALSE(GameHelper::storedId().has_value());
  EXPECT_EQ(FacebookGameFriend("u1", 0, 0, "").last_message_sent_at(), 0);

  store.set(StoreKeys::BGM_VOLUME, "loud");  // a broken value reads as absent
  EXPECT_EQ(GameHelper::bgmVolume(), 1);
  GameHelper::writeSetting(StoreKeys::BGM_VOLUME, 0);
  EXPECT_EQ(GameHelper::bgmVolume(), 0);
  EXPECT_FALSE(store.dirty());  // saved at once

  FacebookGameFriend("u1", 0, 0, "").recordMessageSent(12345);
  EXPECT_EQ(FacebookGameFriend("u1", 0, 0, "").last_message_sent_at(), 12345);
  GameHelper::writeId("");  // a guest: the key is present with an empty id
  ASSERT_TRUE(GameHelper::storedId().has_value());
  EXPECT_EQ(*GameHelper::storedId(), "");
  EXPECT_EQ(FacebookGameFriend("u1", 0, 0, "").last_message_sent_at(),
            0);  // writing the id starts the sent times afresh
  EXPECT_EQ(store.get(StoreKeys::LAST_MESSAGE_SENT_AT), nlohmann::json::object());
}

}  // namespace
}  // namespace pairora
