// The in-game gauges: what each draws from its value, on the virtual clock.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/anim/Tween.h"
#include "engine/asset/PictureCache.h"
#include "game/conf/GameConfig.h"
#include "game/ui/gage/GameCoinGage.h"
#include "game/ui/gage/MaxComboGage.h"
#include "game/ui/gage/NewFeverGage.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/gage/TimeGage.h"

namespace pairora {
namespace {

class GageTest : public hud::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    load(atlas, {"game_new.png"});
  }
  void TearDown() override {
    atlas.dispose();
    HudTest::TearDown();
  }
  AssetHelper atlas{1};
};

TEST_F(GageTest, TimeGaugeBarAndSeconds) {
  struct Case {
    int maxValue;
    double value;
    float bar;  // of a 200-unit gauge
    const char* text;
  };
  const Case cases[] = {
      {30, 15, 100, "15"},
      {30, 0, 0, "0"},
      {30, 30, 200, "30"},
      {30, 29.5, 196.666672f, "30"},
      {30, 29.0005, 193.336670f, "29"},
      {30, 0.0005, 0.00333333f, "0"},
      {30, 45, 200, "45"},  // never past its back
      {0, 12, 0, "12"},     // no maximum yet: an empty bar, not a division by zero
  };
  auto gage = stage->addChild(std::make_shared<TimeGage>(200, 70));
  for (const Case& c : cases) {
    gage->setMaxValue(c.maxValue);
    gage->reset(c.value, false);
    EXPECT_NEAR(gage->barWidth(), c.bar, 1e-3) << c.value;
    EXPECT_EQ(gage->shownText(), c.text) << c.value;
  }
  EXPECT_EQ(TimeGage::secondsText(-0.7), 0);
}

TEST_F(GageTest, TimeGaugeCountsDownEveryFrameAndRunsUpOnAnimatedResets) {
  auto gage = stage->addChild(std::make_shared<TimeGage>(200, 70));
  gage->setMaxValue(30);
  gage->reset(30, false);
  gage->reset(28.25, false);
  EXPECT_EQ(gage->shownText(), "29");
  gage->setMaxValue(40);  // item 103: a longer game, animated to its new length
  gage->reset(40);
  frame(0.1);
  EXPECT_DOUBLE_EQ(gage->showingValue, 34.125);
  EXPECT_EQ(gage->shownText(), "35");
  frame(0.1);
  EXPECT_EQ(gage->barWidth(), 200);
}

TEST_F(GageTest, FeverGaugeIsFullByItsStoredValue) {
  auto gage =
      stage->addChild(std::make_shared<NewFeverGage>(300, 60, &atlas, GameConfig::POINT_FOR_FEVER));
  gage->reset(7);
  frame(0.2);
  EXPECT_FALSE(gage->isFull());
  EXPECT_NEAR(gage->barWidth(), 300 * 7 / 8.0, 1e-4);
  gage->reset(8);
  EXPECT_TRUE(gage->isFull());  // at once, though the bar is still moving
  EXPECT_LT(gage->showingValue, 8);
  frame(0.1);
  EXPECT_NEAR(gage->barWidth(), 300 * 7.5 / 8.0, 1e-4);
  gage->reset(0);  // a miss empties it
  EXPECT_FALSE(gage->isFull());
  frame(0.2);
  EXPECT_EQ(gage->barWidth(), 0);
}

TEST_F(GageTest, FeverWordColoursAFifthPerFeverFromTheNextRedraw) {
  auto gage = stage->addChild(std::make_shared<NewFeverGage>(300, 60, &atlas, 8));
  EXPECT_EQ(gage->colouredWordWidth(), 0);  // grey until the first fever
  const std::pair<int, float> cases[] = {{1, 44}, {3, 132}, {4, 176}, {5, 220}, {7, 220}, {0, 0}};
  for (const auto& [count, width] : cases) {
    gage->setFeverCount(count);
    EXPECT_EQ(gage->feverCount(), count);
    gage->reset(0, false);
    EXPECT_FLOAT_EQ(gage->colouredWordWidth(), width) << count;
  }
  gage->setFeverCount(2);  // not drawn until the gauge redraws
  EXPECT_EQ(gage->colouredWordWidth(), 0);
  gage->reset(3);
  frame(1.0 / 60);
  EXPECT_FLOAT_EQ(gage->colouredWordWidth(), 88);
}

TEST_F(GageTest, CoinIconPulsesOnEveryResetWithOrWithoutATween) {
  auto gage = stage->addChild(std::make_shared<GameCoinGage>(140, 40, &atlas));
  ASSERT_TRUE(gage->icon());
  EXPECT_EQ(gage->icon()->scaleX(), GameCoinGage::ICON_SCALE);
  EXPECT_EQ(gage->icon()->x(), 0);
  EXPECT_EQ(gage->icon()->y(), 20);
  for (bool useTween : {false, true}) {
    gage->reset(useTween ? 1250 : 100, useTween);
    frame(0.1);
    EXPECT_FLOAT_EQ(gage->icon()->scaleY(), 0.9f) << useTween;
    frame(0.1);
    EXPECT_FLOAT_EQ(gage->icon()->scaleX(), 0.75f) << useTween;
    frame(0.1);
    EXPECT_FLOAT_EQ(gage->icon()->scaleX(), 0.75f) << useTween;
  }
  EXPECT_EQ(gage->shownText(), "1,250");
}

TEST_F(GageTest, NumbersAreWholeAndGrouped) {
  auto score = stage->addChild(std::make_shared<ScoreGage>(200, 70));
  auto combo = stage->addChild(std::make_shared<MaxComboGage>(80, 40));
  score->reset(1234567.9, false);
  combo->reset(12.9, false);
  EXPECT_EQ(score->shownText(), "1,234,567");
  EXPECT_EQ(combo->shownText(), "12");
  score->reset(0, false);
  score->reset(1000);
  frame(0.1);
  EXPECT_EQ(score->shownText(), "500");
  frame(0.1);
  EXPECT_EQ(score->shownText(), "1,000");
}

TEST_F(GageTest, ValuesSetOffTheStageShowWhenBuiltAndLeavingFreesThePictures) {
  auto time = std::make_shared<TimeGage>(200, 70);
  time->setMaxValue(30);
  time->reset(15, false);
  auto fever = std::make_shared<NewFeverGage>(300, 60, &atlas, 8);
  fever->setFeverCount(3);
  fever->reset(4, false);
  EXPECT_EQ(time->numChildren(), 0);

  stage->addChild(time);
  stage->addChild(fever);
  EXPECT_EQ(time->shownText(), "15");
  EXPECT_EQ(time->barWidth(), 100);
  EXPECT_EQ(fever->barWidth(), 150);
  EXPECT_EQ(fever->colouredWordWidth(), 132);

  auto back = std::dynamic_pointer_cast<eng::Image>(time->getChildAt(0));
  ASSERT_TRUE(back);
  std::weak_ptr<eng::Texture> generated = back->texture();
  back.reset();
  time->removeFromParent();
  EXPECT_EQ(time->numChildren(), 0);
  // The gauge lets go of its picture; the shared picture cache keeps it for the next one
  // until it lets go too.
  eng::asset::PictureCache::shared().clear();
  EXPECT_TRUE(generated.expired());
  time->reset(20);  // off the stage: the value moves, nothing is drawn
  frame(0.2);
  EXPECT_EQ(time->numChildren(), 0);
  stage->addChild(time);
  EXPECT_EQ(time->shownText(), "20");
}

TEST_F(GageTest, WithoutTheAtlasTheGaugesStillCount) {
  auto coin = stage->addChild(std::make_shared<GameCoinGage>(140, 40, nullptr));
  auto fever = stage->addChild(std::make_shared<NewFeverGage>(300, 60, nullptr, 8));
  coin->reset(300, false);
  fever->setFeverCount(5);
  fever->reset(8, false);
  EXPECT_FALSE(coin->icon());
  EXPECT_EQ(coin->shownText(), "300");
  EXPECT_TRUE(fever->isFull());
  EXPECT_EQ(fever->barWidth(), 300);
  EXPECT_EQ(fever->colouredWordWidth(), 0);
}

}  // namespace
}  // namespace pairora
