// The score amounts of matches close in time and place: each keeps its place and timing while
// it is alone, and one that would cross an amount still shown is nudged clear of it, so no two
// ever overlap as they rise and fade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/ui/page/GainEffects.h"
#include "game/ui/panel/CardSymbolPanel.h"

namespace pairora::test {
namespace {

class GainEffectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The amounts' bitmap font, as the game draws them.
    auto stage = std::make_shared<eng::Stage>(1280, 720);
    bool loaded = false;
    GameAssetManager::current().loadFonts([&loaded] { loaded = true; });
    for (int i = 0; i < 10 && !loaded; ++i) step(*stage, 0);
  }
  void SetUp() override {
    eng::tweens().killAll();
    stage_ = std::make_shared<eng::Stage>(1280, 720);
    layer_ = std::make_shared<eng::Sprite>();
    stage_->addChild(layer_);
    effects_ = std::make_shared<GainEffects>(nullptr, 1.0);
    stage_->addChild(effects_);
  }
  void TearDown() override { eng::tweens().killAll(); }

  // The lines of every amount shown and not transparent, in the pop layer.
  std::vector<eng::Rect> visibleLines() const {
    std::vector<eng::Rect> out;
    for (const auto& text : effects_->shownScores()) {
      if (text->alpha() <= 0) continue;
      eng::Rect r = text->textBounds();
      r.x += text->x();
      r.y += text->y();
      out.push_back(r);
    }
    return out;
  }

  std::shared_ptr<eng::Stage> stage_;
  std::shared_ptr<eng::Sprite> layer_;
  std::shared_ptr<GainEffects> effects_;
};

// A cell's place in the pop layer: column and row of the 4 x 6 board.
float cellX(int column) { return column * CardSymbolPanel::STEP_X; }
float cellY(int row) { return row * CardSymbolPanel::STEP_Y; }

TEST_F(GainEffectsTest, AmountsCloseInTimeAndPlaceNeverOverlap) {
  struct Match {
    double at;  // seconds after the first
    long long amount;
    int column, row;
  };
  struct Case {
    const char* what;
    std::vector<Match> matches;
  };
  const std::vector<Case> cases = {
      {"the same cell", {{0, 700, 2, 2}, {0.3, 700, 2, 2}}},
      {"neighbours in a row, long amounts", {{0, 7000, 2, 1}, {0.5, 4000, 3, 1}}},
      {"the top row, no room above", {{0, 7000, 1, 0}, {0.4, 4000, 1, 0}}},
      {"three in a quick chain", {{0, 2000, 3, 2}, {0.4, 4000, 3, 2}, {0.8, 8000, 2, 2}}},
      {"just as the first fades out", {{0, 3000, 4, 3}, {1.05, 6000, 4, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::tweens().killAll();
    layer_->removeChildren(0, -1, true);
    std::size_t next = 0;
    int overlaps = 0;
    for (double t = 0; t < 3.5; t += 1.0 / 60) {
      while (next < c.matches.size() && c.matches[next].at <= t + 1e-9) {
        const Match& m = c.matches[next++];
        effects_->showScore(*layer_, m.amount, cellX(m.column), cellY(m.row));
      }
      const auto lines = visibleLines();
      for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j)
          overlaps += lines[i].intersects(lines[j]) ? 1 : 0;
      step(*stage_, 1.0 / 60);
    }
    EXPECT_EQ(overlaps, 0) << "frames with two amounts crossing";
    EXPECT_TRUE(effects_->shownScores().empty()) << "every amount is removed in the end";
  }
}

TEST_F(GainEffectsTest, AnAmountAloneKeepsItsPlaceAndTiming) {
  // One over a cell, and another far away at the same time: neither moves aside.
  effects_->showScore(*layer_, 300, cellX(0), cellY(3));
  effects_->showScore(*layer_, 300, cellX(5), cellY(0));
  const auto shown = effects_->shownScores();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FLOAT_EQ(shown[0]->y(), cellY(3));
  EXPECT_FLOAT_EQ(shown[1]->y(), cellY(0));
  // Fading in from 0.1 s while rising 15, out from 1 s while rising 15 more, gone at 1.2 s.
  step(*stage_, 0.1);
  EXPECT_FLOAT_EQ(shown[0]->alpha(), 0);
  step(*stage_, 0.2);
  EXPECT_FLOAT_EQ(shown[0]->alpha(), 1);
  EXPECT_FLOAT_EQ(shown[0]->y(), cellY(3) - 15);
  step(*stage_, 0.9);
  EXPECT_FLOAT_EQ(shown[0]->y(), cellY(3) - 30);
  EXPECT_EQ(shown[0]->parent(), nullptr);
}

}  // namespace
}  // namespace pairora::test
