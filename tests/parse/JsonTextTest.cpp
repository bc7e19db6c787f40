// The request text of a value is byte for byte what nlohmann writes with invalid UTF-8 replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/parse/JsonText.h"

namespace pairora {
namespace {

std::string nlohmannText(const nlohmann::json& v) {
  return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonText, WritesWhatNlohmannWrites) {
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  const nlohmann::json values[] = {
      nullptr,
      true,
      false,
      0,
      -1,
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::uint64_t>::max(),
      1.5,
      -0.0,
      1e300,
      0.1,
      "",
      "plain text",
      "quote \" backslash \\ slash / del \x7f",
      controls,
      "\xed\x95\x9c\xea\xb8\x80 and \xf0\x9f\x83\x8f",
      "broken \xff\xfe and cut \xe2\x82",
      nlohmann::json::array(),
      nlohmann::json::object(),
      nlohmann::json::binary({1, 2, 3}),
      {{"requests",
        {{{"method", "PUT"},
          {"path", "/1/classes/FacebookMe/Ab3"},
          {"body",
           {{"exp", 110}, {"nickname", "N\xc3\xa9\n"}, {"private_data", {{"l", {1, 2}}}}}}}}},
       {"where", "{\"a\":1}"},
       {"\xe2\x82\xac key \"", {nullptr, 2.25, "x"}}},
  };
  for (const auto& v : values) EXPECT_EQ(jsonText(v), nlohmannText(v)) << nlohmannText(v);

  std::string out = "[";
  appendJsonText(out, values[12]);
  EXPECT_EQ(out, "[\"plain text\"") << "appended after what was there";
}

}  // namespace
}  // namespace pairora
