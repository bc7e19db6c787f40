#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/app/AppOptions.h"
#include "engine/app/KeyMapping.h"
#include "engine/app/MouseTouch.h"
#include "engine/app/TypeName.h"

namespace eng {
namespace {

// The options a program adds, as the game declares its own.
const std::vector<OptionSpec> kProgram = {
    {"--open", "PAGE", "the first page"},
    {"--package", "DIR", "the asset package"},
    {"--verbose", "", "more log lines"},
    {"--version", "", "the version"},
};

TEST(OptionsTest, ReadsEngineOptionsAndKeepsTheProgramsInOrder) {
  const AppOptions o =
      parseOptions({"--open", "game", "--headless", "--seed", "42", "--size=800x600", "--package",
                    "/tmp/p", "--fullscreen", "--verbose"},
                   kProgram);
  ASSERT_TRUE(o.ok()) << o.error;
  EXPECT_TRUE(o.headless);
  EXPECT_FALSE(o.driver);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.rest, (std::vector<std::string>{"--open=game", "--package=/tmp/p", "--verbose"}));
  EXPECT_EQ(o.value("--open"), "game");
  EXPECT_EQ(o.value("--package"), "/tmp/p");
  EXPECT_FALSE(o.value("--verbose"));
  EXPECT_TRUE(o.has("--verbose"));
  EXPECT_FALSE(o.has("--version"));

  const AppOptions d = parseOptions({"--driver", "--open=title", "--open", "ready"}, kProgram);
  EXPECT_TRUE(d.driver);
  EXPECT_TRUE(d.headless);  // the driver implies headless
  EXPECT_EQ(d.width, 1280);
  EXPECT_EQ(d.height, 720);
  EXPECT_FALSE(d.seed);
  EXPECT_EQ(d.value("--open"), "ready");  // the last one given wins
  EXPECT_EQ(d.renderer, RendererChoice::Automatic);
  for (auto [value, choice] :
       {std::pair{"auto", RendererChoice::Automatic},
        std::pair{"software", RendererChoice::Software}, std::pair{"gpu", RendererChoice::Gpu}})
    EXPECT_EQ(parseOptions({"--renderer", value}).renderer, choice) << value;
  EXPECT_TRUE(parseOptions({"-h"}).help);
  EXPECT_TRUE(parseOptions({"--seed", "1", "--help"}).help);
}

TEST(OptionsTest, RefusesWhatItDoesNotKnowWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // a piece of the message
  } cases[] = {
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "12x"}, "--seed needs a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--seed", "--headless"}, "--seed needs a value"},
      {{"--size", "1280"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "0x720"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1280x"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "99999x100"}, "--size needs WIDTHxHEIGHT"},
      {{"--size"}, "--size needs a value"},
      {{"--renderer", "fast"}, "--renderer needs auto, software or gpu"},
      {{"--renderer"}, "--renderer needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--verbose=1"}, "--verbose takes no value"},
      {{"--open"}, "--open needs a value: --open PAGE"},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--hepl"}, "(did you mean --help?)"},
      {{"--versoin"}, "(did you mean --version?)"},
      {{"--pack", "/tmp"}, "(did you mean --package?)"},
      {{"--opne=game"}, "unknown option \"--opne\" (did you mean --open?)"},
      {{"-v"}, "unexpected argument \"-v\""},
      {{"game"}, "unexpected argument \"game\""},
      {{"--"}, "unexpected argument \"--\""},
      {{"--" + std::string(500, 'x')}, "..."},  // quoted back cut short
  };
  for (const Case& c : cases) {
    const AppOptions o = parseOptions(c.args, kProgram);
    EXPECT_FALSE(o.ok()) << c.args[0];
    EXPECT_NE(o.error.find(c.error), std::string::npos) << c.args[0] << ": " << o.error;
    EXPECT_LT(o.error.size(), 200u) << c.args[0];
  }
  // Without the program's declarations its options are unknown too.
  EXPECT_FALSE(parseOptions({"--open", "game"}).ok());
  EXPECT_EQ(parseOptions({"--seed", "18446744073709551615"}).seed, 18446744073709551615ull);
}

TEST(OptionsTest, TheUsageListsEveryOptionWithItsValue) {
  const std::string usage = usageText("pairora", kProgram);
  EXPECT_EQ(usage.rfind("Usage: pairora [OPTION]...\n", 0), 0u) << usage;
  for (const char* line : {"  --headless ", "  --driver ", "  --seed N ", "  --size WxH ",
                           "  --fullscreen ", "  --renderer KIND ", "  --help ", "  --open PAGE ",
                           "  --package DIR ", "  --verbose ", "  --version "}) {
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
  EXPECT_NE(usage.find("  --open PAGE      the first page\n"), std::string::npos) << usage;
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
