// The small controls used inside windows: the header strip, the on/off toggle and the cost label.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HudFixture.h"
#include "engine/display/Image.h"
#include "engine/text/FontRegistry.h"
#include "game/ui/window/CostSymbol.h"
#include "game/ui/window/PanelHeader.h"
#include "game/ui/window/ToggleButton.h"

namespace pairora {
namespace {

class WindowPartsTest : public hud::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    load(atlas, {"popUpWindow.png"});
  }
  void TearDown() override {
    atlas.dispose();
    HudTest::TearDown();
  }
  AssetHelper atlas{1};
};

TEST_F(WindowPartsTest, HeaderMiddlePiecesOverlapByTwoAndStopBeforeTheRightCap) {
  struct Case {
    int width, left, mid, right;
    std::vector<int> starts;
  };
  const Case cases[] = {
      {200, 48, 32, 48, {46, 76, 106, 136}},  // 136 < 152, 166 is not
      {94, 48, 32, 48, {}},                   // the caps overlap: no middle at all
      {96, 48, 32, 48, {46}},
      {100, 10, 2, 10, {}},  // a piece no wider than the overlap is never repeated
  };
  for (const Case& c : cases)
    EXPECT_EQ(PanelHeader::middlePositions(c.width, c.left, c.mid, c.right), c.starts) << c.width;
  EXPECT_EQ(PanelHeader::middlePositions(720, 48, 32, 48).size(), 21u);
}

TEST_F(WindowPartsTest, HeaderDrawsCapsMiddleAndLabelIntoOnePicture) {
  const auto pixelOf = [&](const char* name) { return atlas.getTexture(name)->pixels().at(5, 5); };
  auto header = std::make_shared<PanelHeader>(
      720, atlas, "confirmWindowHeaderLeft.png", "confirmWindowHeaderMid.png",
      "confirmWindowHeaderRight.png", "confirmWindowHeaderLabel.png", "anyName");
  const eng::Pixels strip = header->texture()->pixels();
  ASSERT_EQ(strip.width, 720);
  ASSERT_EQ(strip.height, 68);
  EXPECT_EQ(strip.at(5, 60), pixelOf("confirmWindowHeaderLeft.png"));
  EXPECT_EQ(strip.at(60, 60), pixelOf("confirmWindowHeaderMid.png"));
  EXPECT_EQ(strip.at(719, 60), pixelOf("confirmWindowHeaderRight.png"));
  EXPECT_EQ(strip.at(360, 5), pixelOf("confirmWindowHeaderLabel.png"));  // centred, at the top
  EXPECT_EQ(strip.at(360, 62), pixelOf("confirmWindowHeaderMid.png"));   // below the 58-high label

  ASSERT_TRUE(header->closeBtn());  // always the picture "closeBtn"
  EXPECT_EQ(header->closeBtn()->x(), 720 - 58 - 20);
  EXPECT_EQ(header->closeBtn()->y(), 5);
  const eng::TexturePtr picture = header->texture();
  header->dispose();
  EXPECT_TRUE(picture->disposed());

  auto plain = std::make_shared<PanelHeader>(300, atlas, "confirmWindowHeaderLeft.png",
                                             "confirmWindowHeaderMid.png",
                                             "confirmWindowHeaderRight.png", "", "");
  EXPECT_FALSE(plain->closeBtn());
  EXPECT_EQ(plain->texture()->pixels().at(150, 5), pixelOf("confirmWindowHeaderMid.png"));
}

TEST_F(WindowPartsTest, ToggleFlipsRunsItsFuncThenLetsTheTriggerTravelOn) {
  auto on = std::make_shared<eng::Button>(atlas.getTexture("yesBtn"));
  auto off = std::make_shared<eng::Button>(atlas.getTexture("noBtn"));
  std::vector<bool> told;
  auto toggle = std::make_shared<ToggleButton>(on, off, [&](bool state) { told.push_back(state); });
  EXPECT_EQ(toggle->width(), 220);
  toggle->setBool(false);  // written off the stage
  auto holder = stage->addChild(std::make_shared<eng::Sprite>());
  std::vector<bool> seenAbove;
  const eng::Connection above = holder->connect(
      eng::Event::TRIGGERED, [&](eng::Event&) { seenAbove.push_back(toggle->getBool()); });
  holder->addChild(toggle);
  EXPECT_FALSE(on->visible());
  EXPECT_TRUE(off->visible());
  EXPECT_EQ(off->scaleWhenDown(), 1.05f);

  tapOn(*off);
  tapOn(*on);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_EQ(seenAbove, (std::vector<bool>{true, false}));  // after the change
  EXPECT_FALSE(toggle->getBool());

  toggle->setEnabled(false);
  tapOn(*off);
  EXPECT_EQ(told.size(), 2u);

  // Off the stage and back: the same buttons, still wired.
  toggle->removeFromParent();
  EXPECT_FALSE(off->isDisposed());
  toggle->setEnabled(true);
  holder->addChild(toggle);
  tapOn(*off);
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

TEST_F(WindowPartsTest, CostSymbolPutsTheTextBesideTheIcon) {
  // A face for "plain", so that the text has a width.
  ASSERT_TRUE(eng::fonts().addTrueType("plain", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"));
  struct FontGuard {
    ~FontGuard() { eng::fonts().remove("plain"); }
  } guard;
  auto icon = std::make_shared<eng::Image>(atlas.getTexture("closeBtn"));  // 58 wide
  auto cost = std::make_shared<CostSymbol>(200, 60, icon, "1,000", 30);
  EXPECT_EQ(icon->pivotX(), 29);
  EXPECT_EQ(icon->x(), 29);
  EXPECT_EQ(icon->y(), 30);
  EXPECT_EQ(cost->textField()->x(), 68);
  // The box ends with the drawn text, within the room beside the icon.
  EXPECT_FLOAT_EQ(cost->textField()->boxWidth(),
                  std::ceil(cost->textField()->textBounds().right()));
  EXPECT_LE(cost->textField()->boxWidth(), 142);
  EXPECT_GT(cost->netWidth(), 68);
  EXPECT_FLOAT_EQ(cost->netWidth(), 68 + cost->textField()->textBounds().width);
  auto empty = std::make_shared<CostSymbol>(
      200, 60, std::make_shared<eng::Image>(atlas.getTexture("closeBtn")), "", 30);
  EXPECT_FLOAT_EQ(empty->netWidth(), 68);
}

}  // namespace
}  // namespace pairora
