#include <gtest/gtest.h>

#include "game/conf/GameConfig.h"
#include "game/core/helper/StringHelper.h"
#include "game/helper/StringHelper.h"

namespace pairora {
namespace {

TEST(StringHelperTest, DigitStringGroupsFromTheRightNeverAfterTheSign) {
  struct Case {
    long long value;
    int digit;
    const char* expected;
  };
  const Case cases[] = {
      {1234567, 3, "1,234,567"},
      {100, 3, "100"},
      {-1234, 3, "-1,234"},
      {-123, 3, "-123"},
      {0, 3, "0"},
      {1000, 3, "1,000"},
      {-100000, 3, "-100,000"},
      {123456, 2, "12,34,56"},
      {10000, 4, "1,0000"},
      {42, 0, "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(core::StringHelper::getDigitString(c.value, c.digit), c.expected);
    EXPECT_EQ(StringHelper::getDigitString(static_cast<double>(c.value), c.digit), c.expected);
  }
}

TEST(StringHelperTest, CountdownWithDelimiters) {
  const std::string colon = GameConfig::TIME_DELIMETER;
  const std::string korean = GameConfig::KOR_TIME_DELIMETER;
  struct Case {
    int time;
    const std::string& delimiters;
    bool useD, useH;
    const char* expected;
  };
  const Case cases[] = {
      {299, colon, false, false, "04:59"},
      {0, colon, false, false, ""},
      {-5, colon, true, true, ""},
      {3600, colon, false, false, ""},  // an hour left, hours not wanted: nothing at all
      {3600, colon, true, true, "01:"},
      {90061, colon, true, true, "1:"},  // days alone, nothing else added
      {90061, colon, false, true, ""},
      {59, colon, true, true, "00:59"},
      {3599, korean, true, true, "59분 59초 "},
      {86400 * 3, korean, true, true, "3일 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(StringHelper::getTimeString(c.time, c.delimiters, c.useD, c.useH), c.expected);
  }
  EXPECT_EQ(StringHelper::getTimeString(125, colon, true, true, true, false), "02:");
  EXPECT_EQ(StringHelper::getTimeString(125, colon, true, true, false, true), "05");
}

TEST(StringHelperTest, LargestUnitOnly) {
  struct Case {
    int time;
    const char* expected;
  };
  const Case cases[] = {{90061, "1d"}, {3599, "59m"}, {59, "59s"},
                        {0, "0s"},     {7200, "2h"},  {3600 * 23 + 59, "23h"}};
  for (const Case& c : cases)
    EXPECT_EQ(StringHelper::getTimeString_2(c.time), c.expected) << c.time;
  EXPECT_EQ(StringHelper::getScoreResetTimeString(7200), "2h left");
}

}  // namespace
}  // namespace pairora
