#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/app/DriverProtocol.h"

namespace eng::driver {
namespace {

TEST(DriverProtocolTest, ParsesEveryCommand) {
  auto cmd = [](const char* line) {
    auto r = parseCommand(line);
    EXPECT_TRUE(std::holds_alternative<Command>(r)) << line << ": " << std::get<std::string>(r);
    return std::get<Command>(r);
  };
  EXPECT_EQ(std::get<Advance>(cmd(R"({"cmd":"advance","frames":3})")).frames, 3);
  EXPECT_EQ(std::get<Advance>(cmd(R"({"cmd":"advance","seconds":0.5})")).frames, 30);
  EXPECT_EQ(std::get<Advance>(cmd(R"({"cmd":"advance","seconds":2})")).frames, 120);
  EXPECT_EQ(std::get<Advance>(cmd(R"({"cmd":"advance","frames":0})")).frames, 0);
  const Tap tap = std::get<Tap>(cmd(R"({"cmd":"tap","x":640,"y":360.5})"));
  EXPECT_EQ(tap.x, 640);
  EXPECT_EQ(tap.y, 360.5);
  const TouchAt t = std::get<TouchAt>(cmd(R"({"cmd":"touch","phase":"moved","x":1,"y":2})"));
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(std::get<Key>(cmd(R"({"cmd":"key","code":16777238})")).code, 16777238u);
  EXPECT_EQ(std::get<Shot>(cmd(R"({"cmd":"shot","path":"/tmp/a.png"})")).path, "/tmp/a.png");
  EXPECT_TRUE(std::holds_alternative<Tree>(cmd(R"({"cmd":"tree"})")));
  EXPECT_TRUE(std::holds_alternative<TraceDrain>(cmd(R"({"cmd":"trace","extra":1})")));
  EXPECT_TRUE(std::holds_alternative<Quit>(cmd(R"( {"cmd":"quit"} )")));
}

TEST(DriverProtocolTest, BadLinesGetAnErrorText) {
  const char* bad[] = {
      "",
      "not json",
      "[1,2]",
      R"({"command":"tree"})",
      R"({"cmd":7})",
      R"({"cmd":"dance"})",
      R"({"cmd":"advance"})",
      R"({"cmd":"advance","frames":2,"seconds":1})",
      R"({"cmd":"advance","frames":-1})",
      R"({"cmd":"advance","frames":1.5})",
      R"({"cmd":"advance","seconds":"1"})",
      R"({"cmd":"advance","seconds":1e12})",
      R"({"cmd":"tap","x":1})",
      R"({"cmd":"tap","x":"1","y":2})",
      R"({"cmd":"touch","phase":"hover","x":1,"y":2})",
      R"({"cmd":"touch","x":1,"y":2})",
      R"({"cmd":"key","code":-3})",
      R"({"cmd":"key","code":1.5})",
      R"({"cmd":"key","code":99999999999})",
      R"({"cmd":"shot"})",
      R"({"cmd":"shot","path":""})",
      R"({"cmd":"shot","path":"/tmp/a\u0000b.png"})",
      R"({"cmd":"tap","x":1e300,"y":2})",
      R"({"cmd":"tap","x":1,"y":-1000001})",
      R"({"cmd":"touch","phase":"began","x":3e38,"y":2})",
      R"({"cmd":"advance","frames":36001})",
      R"({"cmd":"advance","seconds":600.01})",
      R"({"cmd":"advance","seconds":1e308})",
  };
  for (const char* line : bad) {
    auto r = parseCommand(line);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << line;
    EXPECT_FALSE(std::get<std::string>(r).empty()) << line;
  }
}

TEST(DriverProtocolTest, TheLimitsHoldAtTheirEdges) {
  // The largest advance and the farthest point are still commands.
  auto r = parseCommand(R"({"cmd":"advance","seconds":600})");
  ASSERT_TRUE(std::holds_alternative<Command>(r));
  EXPECT_EQ(std::get<Advance>(std::get<Command>(r)).frames, kMaxAdvanceFrames);
  EXPECT_TRUE(std::holds_alternative<Command>(parseCommand(R"({"cmd":"tap","x":-1e6,"y":1e6})")));

  // A raw NUL would end the text for the parser; a line over the limit is not read at all.
  const std::string withNul = std::string(R"({"cmd":"tree"})") + '\0' + "junk";
  EXPECT_TRUE(std::holds_alternative<std::string>(parseCommand(withNul)));
  const std::string longLine = R"({"cmd":"tree","pad":")" + std::string(kMaxLineBytes, 'x') + "\"}";
  EXPECT_EQ(std::get<std::string>(parseCommand(longLine)), lineTooLongError());

  // An unknown command is named by a short prefix, never echoed whole.
  const std::string name = "ê°" + std::string(5000, 'q');
  const auto unknown = parseCommand(R"({"cmd":")" + name + "\"}");
  const std::string& error = std::get<std::string>(unknown);
  EXPECT_LT(error.size(), 80u) << error;
  EXPECT_NE(error.find("unknown command \"ê°qqq"), std::string::npos) << error;
  EXPECT_EQ(shortPrefix(std::string(39, 'a') + "ê°"), std::string(39, 'a') + "...");
  EXPECT_EQ(shortPrefix("short"), "short");
}

TEST(DriverProtocolTest, AnswersAreOneLineEvenWithBrokenText) {
  nlohmann::json a{{"ok", true}, {"text", "line\nbreak \xFF"}};
  const std::string out = encodeAnswer(a);
  EXPECT_EQ(out.find('\n'), std::string::npos);
  EXPECT_TRUE(nlohmann::json::accept(out));
  EXPECT_EQ(encodeAnswer(errorAnswer("nope")), R"({"error":"nope","ok":false})");
}

}  // namespace
}  // namespace eng::driver
