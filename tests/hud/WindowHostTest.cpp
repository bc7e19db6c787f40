// A window asks the screen it is shown on, through its host, for the canvas its backdrop covers,
// the click of its buttons and the progress window; the screen manager is one such host.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/display/Sprite.h"
#include "engine/display/TouchEvent.h"
#include "game/ui/window/ErrorWindow.h"
#include "game/ui/window/IWindowHost.h"

namespace pairora {
namespace {

// A screen of its own with a taller canvas than the viewport's shape.
struct TallScreen : IWindowHost {
  int gameHeight() const override { return 800; }
  void onButtonTouchBegan(eng::TouchEvent& touchEvent) override {
    ++clicks;
    touchEvent.stopPropagation();
  }
  void showProgress(bool show) override { progress.push_back(show); }

  void open(const WindowPtr& window) {
    window->setHost(this);
    layer->addChild(window);
  }

  std::shared_ptr<eng::Sprite> layer = std::make_shared<eng::Sprite>();
  int clicks = 0;
  std::vector<bool> progress;
};

class WindowHostTest : public hud::HudTest {};

TEST_F(WindowHostTest, AWindowAsksItsOwnHost) {
  TallScreen screen;
  stage->addChild(screen.layer);
  auto error = std::make_shared<ErrorWindow>();
  screen.open(error);
  ASSERT_TRUE(error->black());
  EXPECT_EQ(error->black()->height(), 800) << "the host's canvas";

  tapOn(*error->getChildByName("closeButton"));
  EXPECT_EQ(screen.clicks, 1);
  EXPECT_EQ(screen.progress, std::vector<bool>{false});
  EXPECT_TRUE(error->closing());
}

TEST_F(WindowHostTest, AWindowWithoutAHostFollowsTheViewportAndStillAnswers) {
  auto error = std::make_shared<ErrorWindow>();
  stage->addChild(error);
  ASSERT_TRUE(error->black());
  EXPECT_EQ(error->black()->width(), 1280);
  EXPECT_EQ(error->black()->height(), 720);  // the test viewport is 1280 x 720
  tapOn(*error->getChildByName("closeButton"));
  EXPECT_TRUE(error->closing());
}

TEST_F(WindowHostTest, AControlKeptPastItsWindowAnswersNothing) {
  TallScreen screen;
  stage->addChild(screen.layer);
  auto error = std::make_shared<ErrorWindow>();
  screen.open(error);
  const eng::DisplayObjectPtr close = error->getChildByName("closeButton");
  ASSERT_NE(close, nullptr);
  close->removeFromParent();  // someone holds on to the button
  error->removeFromParent();
  error.reset();
  close->dispatchEventWith(eng::Event::TRIGGERED, true);
  EXPECT_TRUE(screen.progress.empty()) << "the window's wiring ended with its stay on the stage";
}

}  // namespace
}  // namespace pairora
