#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "game/core/helper/ApplicationHelper.h"
#include "game/core/helper/ListHelper.h"
#include "game/core/helper/ObjectHelper.h"
#include "game/core/helper/ObjectPool.h"

namespace pairora {

namespace sample {
struct ItemLog {
  virtual ~ItemLog() = default;
};
struct CharacterLogRecord : ItemLog {};
}  // namespace sample
using sample::CharacterLogRecord;
using sample::ItemLog;

namespace {

TEST(ListHelperTest, AppliesInOrderAndRefusesWhatIsNotAList) {
  std::vector<int> seen;
  std::vector<int> empty;
  ListHelper::applyFunc(empty, [&](int v) { seen.push_back(v); });
  EXPECT_TRUE(seen.empty());

  nlohmann::json list = {3, 1, 2};
  ListHelper::applyFunc(list, [&](const nlohmann::json& v) { seen.push_back(v.get<int>()); });
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));

  nlohmann::json notList = {{"a", 1}};
  try {
    ListHelper::applyFunc(notList, [](const nlohmann::json&) {});
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "obj is Array or Vector ");
  }
}

TEST(ObjectHelperTest, MergeKeepsOrOverwritesOriginMembers) {
  nlohmann::json origin = {{"id", 1}};
  const nlohmann::json merged = {{"id", 2}, {"pID", 7}};
  nlohmann::json& result = ObjectHelper::mergeObjects(origin, merged);
  EXPECT_EQ(&result, &origin);
  EXPECT_EQ(origin, (nlohmann::json{{"id", 1}, {"pID", 7}}));
  ObjectHelper::mergeObjects(origin, merged, false);
  EXPECT_EQ(origin, (nlohmann::json{{"id", 2}, {"pID", 7}}));
}

TEST(ObjectHelperTest, ShortClassNameIsTheDynamicTypeWithoutNameSpaces) {
  ItemLog log;
  CharacterLogRecord derived;
  const ItemLog& asBase = derived;
  EXPECT_EQ(ObjectHelper::getShortClassName(log), "ItemLog");
  EXPECT_EQ(ObjectHelper::getShortClassName(asBase), "CharacterLogRecord");
}

TEST(ObjectPoolTest, LastInFirstOutAndMakesMoreWhenEmpty) {
  int made = 0;
  ObjectPool<std::shared_ptr<int>> pool(2, [&] { return std::make_shared<int>(++made); });
  EXPECT_EQ(pool.size(), 2u);
  auto first = pool.getObj();
  auto second = pool.getObj();
  auto third = pool.getObj();  // pool empty: a new one
  EXPECT_EQ(*third, 3);
  EXPECT_EQ(pool.size(), 0u);
  pool.dispose(first);
  pool.dispose(third);
  EXPECT_EQ(pool.getObj(), third);
  EXPECT_EQ(pool.getObj(), first);
  EXPECT_EQ(made, 3);
}

TEST(ApplicationHelperTest, WindowsIsToldFromTheSystemName) {
  EXPECT_TRUE(ApplicationHelper::isWindowsName("Windows 10"));
  EXPECT_FALSE(ApplicationHelper::isWindowsName("Linux 6.1"));
  EXPECT_FALSE(ApplicationHelper::isWindowsName("windows"));
}

}  // namespace
}  // namespace pairora
