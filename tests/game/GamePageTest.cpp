// The game page as the view of its game: the gauges, sounds, pictures and skies follow what the
// game tells, item symbols show their use, and a coin shows on its gauge when its icon lands.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"
#include "engine/asset/Package.h"
#include "game/ui/gage/GameCoinGage.h"
#include "game/ui/gage/MaxComboGage.h"
#include "game/ui/gage/NewFeverGage.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/page/FeverScene.h"
#include "game/ui/symbol/EquippedItemSymbol.h"

namespace pairora::test {
namespace {

constexpr double E = 0.0005;

class GamePageTest : public GameFixture {
 protected:
  // Matches pairs `gap` seconds apart (from one resolve to the next, the next set's deal
  // included) until `done` holds after a match.
  template <class Done>
  void playQuickly(Done done, double gap = 0.2, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (liveCards().empty()) nextSet();
      matchPair();
      if (done()) return;
      run(gap - FLIP - (liveCards().empty() ? CardGame::NEXT_SET_DELAY : 0));
    }
    FAIL() << "not done after " << limit << " matches";
  }
  bool hasSound(const std::vector<std::string>& sounds, const std::string& name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
  }
  // Checks the effects played when the sound library is part of the package.
  void expectSounds(const std::vector<std::string>& played, const std::vector<std::string>& present,
                    const std::vector<std::string>& absent = {}) {
    if (!soundsLoaded()) {
      // Only a package without its sound library may skip this.
      const auto library = eng::package::resolve("/sound/sounds");
      ASSERT_FALSE(library && std::filesystem::exists(*library))
          << "the sound library did not load";
      return;
    }
    for (const auto& n : present) EXPECT_TRUE(hasSound(played, n)) << n << " did not play";
    for (const auto& n : absent) EXPECT_FALSE(hasSound(played, n)) << n << " played";
  }
};

TEST_F(GamePageTest, MatchesCombosAndMissesShowOnTheGaugesAndSound) {
  openAndGo();
  drainSounds();
  matchPair();
  EXPECT_EQ(page().scoreGage()->currentValue(), 100);
  expectSounds(drainSounds(), {"selectCard", "matchSuccess"});
  run(1 - FLIP);
  matchPair();  // combo 1
  EXPECT_EQ(page().scoreGage()->currentValue(), 200);
  EXPECT_EQ(page().feverGage()->currentValue(), 1);
  EXPECT_EQ(page().maxComboGage()->currentValue(), 1);
  expectSounds(drainSounds(), {"matchSuccess"}, {"combo_1", "combo_2", "combo_3"});
  run(1 - FLIP);
  ASSERT_EQ(page().setNumber(), 2);
  matchPair();  // combo 2: the first combo sound
  EXPECT_EQ(page().scoreGage()->currentValue(), 200 + 400);
  EXPECT_EQ(page().feverGage()->currentValue(), 2);
  EXPECT_EQ(page().maxComboGage()->currentValue(), 2);
  expectSounds(drainSounds(), {"combo_1"}, {"combo_2"});

  // A miss empties the gauge at once; its sound comes two flips later.
  auto [a, b] = findMismatch();
  ASSERT_TRUE(a && b);
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  EXPECT_EQ(page().feverGage()->currentValue(), 0);
  run(2 * FLIP - E);
  expectSounds(drainSounds(), {}, {"matchFail"});
  run(E);
  expectSounds(drainSounds(), {"matchFail"});
  // The end of the combo empties the gauge too.
  matchPair();
  EXPECT_EQ(page().feverGage()->currentValue(), 1);
  run(2);
  EXPECT_EQ(page().feverGage()->currentValue(), 0);
}

TEST_F(GamePageTest, AGaugeFeverShowsItsCountAndItsSceneUntilItEnds) {
  openAndGo();
  int matches = 0;
  drainSounds();
  playQuickly([&] { return ++matches == 9; });
  ASSERT_TRUE(page().feverFlag());
  EXPECT_EQ(page().feverGage()->feverCount(), 1);
  EXPECT_TRUE(page().feverBackground()->visible());
  expectSounds(drainSounds(), {"fever"});
  for (const auto& c : page().dealtCards()) EXPECT_TRUE(c->opened() || c->popped());
  runFrames(1);  // the fever duration of a guest
  EXPECT_FALSE(page().feverRunning());
  EXPECT_EQ(page().effectLayer()->numChildren(), 0);
  EXPECT_EQ(page().feverGage()->currentValue(), 0);
  for (const auto& c : page().dealtCards()) {
    if (!c->popped()) {
      EXPECT_EQ(c->opened(), !page().isClosing(c.get()));
    }
  }
}

TEST_F(GamePageTest, AFeverShowsTheNightSkyWithFallingStarsAndAFlicker) {
  signIn({106});
  openAndGo();
  const auto& day = page().normalBackground();
  const auto& night = page().feverBackground();
  ASSERT_TRUE(day && night) << "the background skeletons are missing from the package";
  EXPECT_TRUE(day->visible() && day->isPlaying());
  EXPECT_FALSE(night->visible());
  page().useItem(*page().itemSymbols()[0]);
  EXPECT_TRUE(page().feverRunning());
  EXPECT_FALSE(page().feverFlag());
  EXPECT_FALSE(day->visible() || day->isPlaying());
  EXPECT_TRUE(night->visible() && night->isPlaying());
  EXPECT_DOUBLE_EQ(night->timeScale(), 10);
  // Every second frame a star; every second star the sky brightens, then darkens again.
  runFrames(1.0 / 60);
  EXPECT_EQ(page().effectLayer()->numChildren(), 0);
  runFrames(1.0 / 60);
  EXPECT_EQ(page().effectLayer()->numChildren(), 1);
  EXPECT_FALSE(page().brightnessOn());
  runFrames(2.0 / 60);
  EXPECT_EQ(page().effectLayer()->numChildren(), 2);
  EXPECT_TRUE(page().brightnessOn());
  runFrames(2.0 / 60);
  EXPECT_FALSE(page().brightnessOn());
  // Pausing stops the sky that shows, resuming lets it go on at its speed.
  page().pause(true);
  EXPECT_DOUBLE_EQ(night->timeScale(), 0);
  page().pause(false);
  EXPECT_DOUBLE_EQ(night->timeScale(), 10);
  for (const auto& star : page().effectLayer()->children()) {
    EXPECT_LT(star->x(), 1920);  // began at a multiple of 40 below 1920 and moves left
    EXPECT_GE(star->y(), 0);
  }
  runFrames(1);
  EXPECT_GT(page().effectLayer()->numChildren(), 0);
  runFrames(2);  // the item's fever lasts 3 s
  EXPECT_FALSE(page().feverRunning());
  EXPECT_EQ(page().effectLayer()->numChildren(), 0);
  EXPECT_FALSE(page().brightnessOn());
  EXPECT_TRUE(day->visible() && day->isPlaying());
  EXPECT_FALSE(night->visible() || night->isPlaying());
}

TEST_F(GamePageTest, TheFifthGaugeFeverPutsABonusCoinIconOnEveryCard) {
  openAndGo();
  bool sawFourth = false, checkedFifth = false;
  int lastCount = 0;
  playQuickly(
      [&] {
        if (page().feverCount() != lastCount) {
          lastCount = page().feverCount();
          bool anyBonus = false, allBonus = true;
          for (const auto& c : page().dealtCards()) {
            anyBonus = anyBonus || !c->bonusGain().empty() || c->bonusIcon();
            allBonus = allBonus && c->bonusGain() == "coin" && c->bonusIcon() != nullptr;
          }
          if (lastCount == 4) {
            sawFourth = true;
            EXPECT_FALSE(anyBonus) << "bonus coins at the fourth fever";
          }
          if (lastCount == 5) {
            EXPECT_TRUE(page().superFever());
            EXPECT_TRUE(allBonus) << "no bonus coin on some card at the fifth fever";
            checkedFifth = true;
          }
        }
        return checkedFifth;
      },
      0.15, 400);
  ASSERT_TRUE(sawFourth);
  ASSERT_TRUE(checkedFifth);
  // A set dealt while the super fever lasts carries the bonus without the icon; a matched pair
  // pays its bonus coin once (50), besides its own gain.
  if (liveCards().empty()) {
    nextSet();
    for (const auto& c : page().dealtCards()) {
      EXPECT_EQ(c->bonusGain(), "coin");
      EXPECT_EQ(c->bonusIcon(), nullptr);
    }
  }
  auto [a, b] = findPlainPair();
  ASSERT_TRUE(a && b);
  const long long coins = page().coin();
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(FLIP);
  EXPECT_EQ(page().coin(), coins + 50 + (a->card()->gain() == "coin" ? 100 : 0));
}

TEST_F(GamePageTest, ACoinShowsOnTheGaugeWhenItsIconArrives) {
  page().setKindsFunc([](int) {
    std::vector<CardPtr> kinds{Card::find(Card::COIN_KIND)};
    for (int idx = 1; idx <= 11; ++idx) kinds.push_back(Card::find(idx));
    return kinds;
  });
  openAndGo();
  auto [a, b] = findPair("coin", false);
  ASSERT_TRUE(a);
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(FLIP);
  EXPECT_EQ(page().coin(), 100);
  EXPECT_EQ(page().coinGage()->currentValue(), 0);
  run(0.1);
  EXPECT_EQ(page().coinGage()->currentValue(), 0);
  run(1.7);  // the longest flight is 1.5 s (the board's diagonal) after 0.1 s of growing
  EXPECT_EQ(page().coinGage()->currentValue(), 100);
}

TEST_F(GamePageTest, UsedItemsAndSpentHintsShowOnTheirButtons) {
  signIn({105, 107});
  openAndGo();
  const auto& items = page().itemSymbols();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(page().hintButton()->enabled());
  page().useItem(*items[0]);  // 105 takes a hint and the hint button
  EXPECT_FLOAT_EQ(items[0]->alpha(), 0.5f);
  EXPECT_FALSE(items[0]->touchable());
  EXPECT_FALSE(page().hintButton()->enabled());
  EXPECT_EQ(page().hintCount(), 0);
  page().useItem(*items[1]);  // 107: only its symbol is disabled
  EXPECT_FALSE(items[1]->isEnabled());
  EXPECT_FLOAT_EQ(items[1]->alpha(), 0.5f);
}

TEST_F(GamePageTest, ASignCaughtByThePauseHidesUntilTheGameGoesOn) {
  // "go" shows 4.03 s after opening, grows for 0.2 s, stays 0.5 s and fades out in 0.2 s.
  openAndGo(4.03, 0.2 + 0.5 + 0.1);
  ASSERT_EQ(shown("gameGo"), 1) << "fading out";
  page().openPausePanel();
  EXPECT_EQ(shown("gameGo"), 0) << "not behind the pause panel's veil";
  run(1);
  EXPECT_EQ(shown("gameGo"), 0);
  page().pause(false);
  EXPECT_EQ(shown("gameGo"), 1) << "its fade goes on";
  run(0.1 + E);
  EXPECT_EQ(shown("gameGo"), 0) << "and ends as before";
}

TEST_F(GamePageTest, TheHintCountSitsOnADarkBadge) {
  signIn();
  openAndGo();
  const auto& badge = page().hintBadge();
  const auto& count = page().hintCountText();
  ASSERT_TRUE(badge && count);
  ASSERT_TRUE(badge->texture());
  EXPECT_EQ(count->text(), "1");
  // The digits' lines lie inside the badge, which lies on the button.
  const eng::Rect lines =
      count->getTransformationMatrix(badge.get()).transformRect(count->textBounds());
  EXPECT_GE(lines.x, 0);
  EXPECT_GE(lines.y, 0);
  EXPECT_LE(lines.right(), badge->width() / badge->scaleX());
  EXPECT_LE(lines.bottom(), badge->height() / badge->scaleY());
  EXPECT_EQ(badge->parent(), page().hintButton().get());
  // Dark and nearly opaque under the white digits: the middle of the badge.
  const eng::Pixels pixels = badge->texture()->pixels();
  const std::uint32_t middle = pixels.at(pixels.width / 2, pixels.height / 2);
  const int r = int(middle >> 24), g = int((middle >> 16) & 0xFF), b = int((middle >> 8) & 0xFF);
  EXPECT_LT(r + g + b, 3 * 80);
  EXPECT_GE(int(middle & 0xFF), 200);
}

}  // namespace
}  // namespace pairora::test
