// One card: the flip, its ease, the wink and the selection blink, the pop, the bonus icon and
// what a card made from the pool starts with.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/display/DisplayTweens.h"
#include "game/helper/NewCircEase.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/symbol/CardSymbol.h"

namespace pairora::test {
namespace {

class CardSymbolTest : public CardAtlasTest {
 protected:
  CardSymbolPtr onStage(int idx, bool opened = false) {
    auto card = CardSymbol::make(Card::find(idx));
    card->setOpened(opened);
    stage_->addChild(card);
    return card;
  }
};

TEST(NewCircEaseTest, RunsAtConstantSpeed) {
  const eng::Ease ease = NewCircEase::ease;
  for (double p : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0}) EXPECT_DOUBLE_EQ(ease(p), p);
  EXPECT_DOUBLE_EQ(ease(1.5), 0.5);  // 1 - |1 - p|
}

TEST_F(CardSymbolTest, TheFlipTurnsBothSidesAtConstantSpeedInTheFlipTime) {
  auto card = onStage(3);
  EXPECT_FALSE(card->opened());
  EXPECT_EQ(card->face()->alpha(), 0);
  EXPECT_EQ(card->back()->alpha(), 1);
  EXPECT_EQ(card->back()->texture()->name(), "enabledCardBack");
  EXPECT_EQ(card->face()->texture()->name().rfind("card_3_mc", 0), 0u);
  EXPECT_EQ(card->face()->numFrames(), 6);

  card->open(true);
  EXPECT_TRUE(card->opened());
  EXPECT_FLOAT_EQ(card->face()->scaleX(), 0.05f);
  run(GameConfig::CARD_FLIP_TIME / 2);
  EXPECT_NEAR(card->face()->scaleX(), 0.525, 1e-4);
  EXPECT_NEAR(card->face()->alpha(), 0.5, 1e-4);
  EXPECT_NEAR(card->back()->scaleX(), 0.525, 1e-4);
  EXPECT_NEAR(card->back()->alpha(), 0.5, 1e-4);
  run(GameConfig::CARD_FLIP_TIME / 2);
  EXPECT_FLOAT_EQ(card->face()->scaleX(), 1);
  EXPECT_FLOAT_EQ(card->face()->alpha(), 1);
  EXPECT_FLOAT_EQ(card->back()->scaleX(), 0.05f);
  EXPECT_FLOAT_EQ(card->back()->alpha(), 0);
}

TEST_F(CardSymbolTest, OpeningTheSideShownDoesNothing) {
  auto card = onStage(4, true);
  // Dealt face up: the face shows at once, without a flip.
  EXPECT_EQ(card->face()->alpha(), 1);
  EXPECT_EQ(card->back()->alpha(), 0);
  EXPECT_FALSE(eng::dtween::isTweening(card->face().get()));
  card->addBonusGain("coin");
  card->bonusIcon()->setVisible(false);  // a state that must survive the no-op
  card->open(true);
  EXPECT_FALSE(eng::dtween::isTweening(card->face().get()));
  EXPECT_FALSE(eng::dtween::isTweening(card->back().get()));
  EXPECT_FALSE(card->bonusIcon()->visible());
}

TEST_F(CardSymbolTest, TheBonusIconShowsWhenAddedAndThenFollowsTheSide) {
  auto card = onStage(5);
  card->addBonusGain("coin");
  ASSERT_TRUE(card->bonusIcon());
  EXPECT_TRUE(card->bonusIcon()->visible());  // on the back too
  EXPECT_FLOAT_EQ(card->bonusIcon()->scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(card->bonusIcon()->x(), 90);
  EXPECT_FLOAT_EQ(card->bonusIcon()->y(), 103.5f);
  card->open(true);
  EXPECT_TRUE(card->bonusIcon()->visible());
  card->open(false);
  EXPECT_FALSE(card->bonusIcon()->visible());
  card->open(true);
  EXPECT_TRUE(card->bonusIcon()->visible());
  card->removeBonusGain();
  EXPECT_EQ(card->bonusGain(), "");
  EXPECT_EQ(card->bonusIcon(), nullptr);
}

TEST_F(CardSymbolTest, ACardFromThePoolStartsFaceDownWithoutBonusWhateverItWasBefore) {
  auto card = onStage(6, true);
  card->addBonusGain("coin");
  card->showCardSelected(true);
  card->pop();
  card->removeFromParent();  // back to the pool, last in
  auto again = CardSymbol::make(Card::find(7));
  EXPECT_EQ(again, card);
  EXPECT_FALSE(again->opened());
  EXPECT_EQ(again->bonusGain(), "");
  EXPECT_FALSE(again->popped());
  EXPECT_FALSE(again->isSelected());
  EXPECT_FALSE(again->blinkTimer().running());
  stage_->addChild(again);
  EXPECT_EQ(again->idx(), 7);
  EXPECT_EQ(again->bonusIcon(), nullptr);
  EXPECT_TRUE(again->visible());
  EXPECT_EQ(again->alpha(), 1);
  EXPECT_TRUE(again->touchable());
  EXPECT_EQ(again->face()->alpha(), 0);
  EXPECT_FALSE(again->selectionMark()->visible());
}

TEST_F(CardSymbolTest, ThePopStopsTouchesAtOnceAndHidesTheCardAfterItsFade) {
  auto card = onStage(8, true);
  card->showCardSelected(true);
  card->pop();
  EXPECT_FALSE(card->touchable());
  EXPECT_FALSE(card->blinkTimer().running());
  run(0.05);
  EXPECT_GT(card->alpha(), 0);
  EXPECT_LT(card->alpha(), 1);
  EXPECT_TRUE(card->visible());
  run(0.05);
  EXPECT_FALSE(card->visible());
  EXPECT_EQ(card->parent(), stage_.get());  // it stays until the next deal
}

TEST_F(CardSymbolTest, ASelectedCardWinksEveryHalfSecond) {
  auto card = onStage(9, true);
  card->showCardSelected(true);
  EXPECT_TRUE(card->selectionMark()->visible());
  EXPECT_FALSE(card->face()->isPlaying());
  run(0.499);
  EXPECT_FALSE(card->face()->isPlaying());
  run(0.001);
  EXPECT_TRUE(card->face()->isPlaying());
  // A wink plays the six frames once at 6 per second and goes back to the first.
  run(0.5);
  EXPECT_EQ(card->face()->currentFrame(), 3);
  card->showCardSelected(false);
  EXPECT_FALSE(card->selectionMark()->visible());
  run(0.5);  // the face clock moves the wink to its end; no new wink starts
  run(0.01);
  EXPECT_FALSE(card->face()->isPlaying());
  EXPECT_EQ(card->face()->currentFrame(), 0);
  run(1);
  EXPECT_FALSE(card->face()->isPlaying());
}

TEST_F(CardSymbolTest, AKindlessCardShowsTheDisabledBackAndTakesNoTouches) {
  auto card = CardSymbol::make(nullptr);
  stage_->addChild(card);
  EXPECT_EQ(card->idx(), 0);
  EXPECT_EQ(card->back()->texture()->name(), "disabledCardBack");
  EXPECT_FALSE(card->touchable());
}

}  // namespace
}  // namespace pairora::test
