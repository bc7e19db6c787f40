#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/app/AppOptions.h"
#include "engine/app/KeyMapping.h"
#include "engine/app/MouseTouch.h"
#include "engine/app/TypeName.h"

namespace eng {
namespace {

TEST(OptionsTest, ReadsEngineOptionsAndKeepsTheRestInOrder) {
  const AppOptions o =
      parseOptions({"--open", "game", "--headless", "--seed", "42", "--size=800x600", "--package",
                    "/tmp/p", "--fullscreen", "-v"});
  ASSERT_TRUE(o.ok()) << o.error;
  EXPECT_TRUE(o.headless);
  EXPECT_FALSE(o.driver);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.rest, (std::vector<std::string>{"--open", "game", "--package", "/tmp/p", "-v"}));
  EXPECT_EQ(o.value("--open"), "game");
  EXPECT_EQ(o.value("--package"), "/tmp/p");
  EXPECT_FALSE(o.value("--missing"));
  EXPECT_TRUE(o.has("-v"));

  const AppOptions d = parseOptions({"--driver", "--open=title"});
  EXPECT_TRUE(d.driver);
  EXPECT_TRUE(d.headless);  // the driver implies headless
  EXPECT_EQ(d.width, 1280);
  EXPECT_EQ(d.height, 720);
  EXPECT_FALSE(d.seed);
  EXPECT_EQ(d.value("--open"), "title");
}

TEST(OptionsTest, RefusesMalformedEngineOptions) {
  const std::vector<std::vector<std::string>> bad = {
      {"--seed"},          {"--seed", "-1"},
      {"--seed", "12x"},   {"--seed", "18446744073709551616"},
      {"--size", "1280"},  {"--size", "0x720"},
      {"--size", "1280x"}, {"--size", "99999x100"},
      {"--size"},
  };
  for (const auto& args : bad) {
    const AppOptions o = parseOptions(args);
    EXPECT_FALSE(o.ok()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
  EXPECT_EQ(parseOptions({"--seed", "18446744073709551615"}).seed, 18446744073709551615ull);
}

TEST(KeyMappingTest, DesktopKeysBecomeTheApplicationsCodes) {
  const std::pair<SDL_Keycode, std::uint32_t> cases[] = {
      {SDLK_ESCAPE, 16777238},
      {SDLK_AC_BACK, 16777238},
      {SDLK_BACKSPACE, 8},
      {SDLK_RETURN, 13},
      {SDLK_a, 65},
      {SDLK_z, 90},
      {SDLK_5, 53},
      {SDLK_LEFT, 37},
      {SDLK_F1, 112},
      {SDLK_SPACE, 32},
  };
  for (const auto& [sdl, code] : cases) EXPECT_EQ(keyCodeFromSdl(sdl), code) << sdl;
}

TEST(MouseTouchTest, TheMouseIsOneTouchThatRestsWhenStill) {
  std::vector<std::pair<TouchPhase, float>> seen;
  MouseTouch mouse([&](TouchPhase p, float x, float) { seen.emplace_back(p, x); });
  mouse.motion(5, 5);  // not held: nothing
  mouse.buttonDown(10, 10);
  mouse.endOfFrameInput();  // began this frame: not stationary
  mouse.endOfFrameInput();  // still: stationary
  mouse.motion(10, 10);     // no movement: nothing
  mouse.motion(20, 10);
  mouse.endOfFrameInput();   // moved this frame
  mouse.buttonDown(30, 30);  // a second button press while held is ignored
  mouse.buttonUp(25, 10);    // the last move is reported before the end
  mouse.endOfFrameInput();
  const std::vector<std::pair<TouchPhase, float>> expected = {{TouchPhase::Began, 10},
                                                              {TouchPhase::Stationary, 10},
                                                              {TouchPhase::Moved, 20},
                                                              {TouchPhase::Moved, 25},
                                                              {TouchPhase::Ended, 25}};
  EXPECT_EQ(seen, expected);
}

namespace probe {
template <class T>
struct Holder {};
struct Inner {};
}  // namespace probe

TEST(TypeNameTest, ShowsThePlainClassName) {
  struct Local {};
  EXPECT_EQ(plainTypeName(typeid(probe::Inner)), "Inner");
  EXPECT_EQ(plainTypeName(typeid(probe::Holder<probe::Inner>)), "Holder");
  EXPECT_EQ(plainTypeName(std::string("pairora::CardSymbol")), "CardSymbol");
  EXPECT_EQ(plainTypeName(std::string("(anonymous namespace)::ScoreGage")), "ScoreGage");
  EXPECT_EQ(plainTypeName(std::string("eng::Tweened<std::map<int, a::b> >")), "Tweened");
}

}  // namespace
}  // namespace eng
