// The popup window family on the screen manager's window layer, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/display/Sprite.h"
#include "game/manager/UIManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/ConfirmWindow.h"
#include "game/ui/window/ErrorWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/PanelHeader.h"
#include "game/ui/window/PauseWindow.h"
#include "game/ui/window/ProgressWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {
namespace {

class WindowTest : public hud::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    ui.reset();
    main = stage->addChild(std::make_shared<eng::Sprite>());
    // Something below the windows that would notice a touch.
    ground = main->addChild(std::make_shared<eng::Quad>(1280, 720));
    groundTouch = ground->connect(eng::Event::TOUCH, [this](eng::Event&) { ++groundTouches; });
    ui.start(*main);
    load(GameAssetManager::current().defaultAsset(), {"default_asset.png"});
  }

  const std::shared_ptr<Container>& layer() const { return ui.windowContainer(); }
  static eng::DisplayObject& control(const Window& window, const std::string& name) {
    auto found = window.getChildByName(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  static bool controlsHidden(const Window& window) {
    for (const auto& child : window.children())
      if (child != window.black() && child->visible()) return false;
    return true;
  }

  UIManager& ui = UIManager::current();
  std::shared_ptr<eng::Sprite> main;
  std::shared_ptr<eng::Quad> ground;
  eng::Connection groundTouch;
  int groundTouches = 0;
};

TEST_F(WindowTest, BackdropsStackBlockWhatIsBelowAndOutliveTheWindowAboveThem) {
  int lowerYes = 0;
  auto lower = std::make_shared<NewConfirmWindow>("lower", [&] { ++lowerYes; });
  auto upper = std::make_shared<Window>(640, 360);  // a window with nothing on it but its backdrop
  ui.openWindow(lower);

  // The canvas-sized backdrop, centred on the window, under everything, fading in.
  ASSERT_TRUE(lower->black());
  EXPECT_EQ(lower->getChildAt(0), lower->black());
  EXPECT_EQ(lower->black()->getBounds(nullptr), eng::Rect(0, 0, 1280, 720));
  EXPECT_EQ(lower->black()->alpha(), 0);
  EXPECT_EQ(hitAt(5, 5), lower->black().get());  // takes touches while still transparent
  frame(0.1);
  EXPECT_FLOAT_EQ(lower->black()->alpha(), 0.3f);
  frame(0.1);
  EXPECT_FLOAT_EQ(lower->black()->alpha(), 0.6f);

  ui.openWindow(upper);
  frame(0.2);
  EXPECT_EQ(layer()->numChildren(), 2);  // two backdrops darken the screen twice
  tap(5, 5);
  tapOn(control(*lower, "yes_btn"));  // lies under the upper window's backdrop
  EXPECT_EQ(lowerYes, 0);
  EXPECT_EQ(groundTouches, 0);

  upper->close();
  EXPECT_TRUE(controlsHidden(*upper));
  frame(0.1);
  EXPECT_FLOAT_EQ(upper->black()->alpha(), 0.3f);
  EXPECT_EQ(upper->parent(), layer().get());  // still blocking while it fades
  EXPECT_EQ(hitAt(5, 5), upper->black().get());
  frame(0.1);
  EXPECT_EQ(upper->parent(), nullptr);
  EXPECT_EQ(upper->numChildren(), 0);
  EXPECT_FLOAT_EQ(lower->black()->alpha(), 0.6f);  // the lower one stays dark...
  EXPECT_EQ(hitAt(5, 5), lower->black().get());
  tapOn(control(*lower, "yes_btn"));  // ...and answers again
  EXPECT_EQ(lowerYes, 1);
  EXPECT_EQ(groundTouches, 0);
}

TEST_F(WindowTest, YesAnswersBeforeTheCloseAndASecondTapDuringTheFadeIsImpossible) {
  std::vector<std::string> log;
  std::shared_ptr<NewConfirmWindow> question;
  auto follow = std::make_shared<AlertWindow>("next");
  question = std::make_shared<NewConfirmWindow>("Exit the game?", [&] {
    log.push_back(question->closing() ? "yes after close" : "yes before close");
    ui.openWindow(follow);
  });
  ui.openWindow(question);
  auto& yes = control(*question, "yes_btn");
  auto& no = control(*question, "no_btn");
  EXPECT_EQ(eng::Point(yes.x(), yes.y()), eng::Point(420, 280));
  EXPECT_EQ(eng::Point(no.x(), no.y()), eng::Point(220, 280));
  frame(0.2);

  const eng::Rect yesBounds = yes.getBounds(nullptr);
  tapOn(yes);
  EXPECT_EQ(log, (std::vector<std::string>{"yes before close"}));
  EXPECT_TRUE(question->closing());
  EXPECT_EQ(layer()->getChildAt(-1), follow);  // on top while the first still fades
  EXPECT_EQ(question->parent(), layer().get());

  follow->close();  // out of the way: the question's own backdrop is what is hit now
  frame(0.2);
  tap(yesBounds.x + yesBounds.width / 2, yesBounds.y + yesBounds.height / 2);
  EXPECT_EQ(log.size(), 1u);

  // No only closes.
  auto other = std::make_shared<NewConfirmWindow>("?", [&] { log.push_back("other yes"); });
  ui.openWindow(other);
  tapOn(control(*other, "no_btn"));
  frame(0.2);
  EXPECT_EQ(other->parent(), nullptr);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(WindowTest, AnAnswerThatRemovesItsOwnWindowAtOnceIsSafe) {
  // Opening a page from the answer takes every window off at once, this one included.
  auto alone = std::make_shared<NewConfirmWindow>("go", [this] {
    while (layer()->numChildren() > 0) layer()->removeChildAt(0);
  });
  std::weak_ptr<NewConfirmWindow> weak = alone;
  ui.openWindow(std::move(alone));
  tapOn(control(*weak.lock(), "yes_btn"));
  EXPECT_TRUE(weak.expired());
  frame(0.2);
  EXPECT_EQ(layer()->numChildren(), 0);

  // Held by the window layer alone, a window ends with its own fade.
  auto alert = std::make_shared<AlertWindow>("bye");
  std::weak_ptr<AlertWindow> weakAlert = alert;
  ui.openWindow(std::move(alert));
  tapOn(control(*weakAlert.lock(), "ok_btn"));
  EXPECT_FALSE(weakAlert.expired());
  frame(0.2);
  EXPECT_TRUE(weakAlert.expired());
}

TEST_F(WindowTest, ConfirmWindowDecidesItsLayoutAtEveryOpening) {
  auto& confirm = ui.confirmWindow();
  std::vector<std::string> calls;
  struct Case {
    int type;
    const char* tap;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {ConfirmWindow::ALERT, "okBtn", {}},
      {ConfirmWindow::CONFIRM, "yesBtn", {"yes"}},
      {ConfirmWindow::CONFIRM, "noBtn", {"no"}},
      {7, "okBtn", {}},  // any other type is an alert
  };
  std::weak_ptr<eng::DisplayObject> previous;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap);
    calls.clear();
    confirm->reset(
        c.type, "Not enough rubies. Move to the ruby store?", "루비 7개가 필요합니다",
        [&] { calls.push_back("yes"); }, [&] { calls.push_back("no"); });
    ui.openWindow(confirm);
    EXPECT_EQ(confirm->numChildren(), 1);  // the backdrop while the atlas loads
    frames(3, 0);
    const bool isConfirm = c.type == ConfirmWindow::CONFIRM;
    EXPECT_EQ(control(*confirm, "yesBtn").visible(), isConfirm);
    EXPECT_EQ(control(*confirm, "noBtn").visible(), isConfirm);
    EXPECT_EQ(control(*confirm, "okBtn").visible(), !isConfirm);
    EXPECT_EQ(control(*confirm, "okBtn").y(), 384);
    EXPECT_EQ(control(*confirm, "yesBtn").x(), 180);
    EXPECT_EQ(control(*confirm, "noBtn").x(), 540);
    if (auto old = previous.lock()) {
      EXPECT_TRUE(old->isDisposed());  // built afresh
    }
    previous = confirm->getChildByName("okBtn");

    tapOn(control(*confirm, c.tap));
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(confirm->closing());
    frame(0.2);
    EXPECT_EQ(confirm->parent(), nullptr);
  }

  // The callbacks are optional, and the header's close button stays hidden.
  confirm->reset(ConfirmWindow::CONFIRM, "t", "d");
  ui.openWindow(confirm);
  frames(3, 0);
  std::shared_ptr<PanelHeader> header;
  for (const auto& child : confirm->children())
    if (auto h = std::dynamic_pointer_cast<PanelHeader>(child)) header = h;
  ASSERT_TRUE(header && header->closeBtn());
  EXPECT_FALSE(header->closeBtn()->visible());
  tapOn(control(*confirm, "noBtn"));
  EXPECT_TRUE(confirm->closing());
}

TEST_F(WindowTest, AlertRunsItsCloseFuncOnceAfterClosing) {
  auto alert = std::make_shared<AlertWindow>("하트가 부족합니다");
  std::vector<bool> closingWhenRun;
  alert->setCloseFunc([&] { closingWhenRun.push_back(alert->closing()); });
  for (int opening = 0; opening < 2; ++opening) {
    ui.openWindow(alert);
    EXPECT_EQ(control(*alert, "ok_btn").x(), 320);
    tapOn(control(*alert, "ok_btn"));
    frame(0.2);
    EXPECT_EQ(alert->parent(), nullptr);
  }
  EXPECT_EQ(closingWhenRun, (std::vector<bool>{true}));
  EXPECT_FALSE(alert->closeFunc());

  // A callback may set the next one.
  int second = 0;
  alert->setCloseFunc([&] { alert->setCloseFunc([&] { ++second; }); });
  for (int opening = 0; opening < 2; ++opening) {
    ui.openWindow(alert);
    tapOn(control(*alert, "ok_btn"));
    frame(0.2);
  }
  EXPECT_EQ(second, 1);
}

TEST_F(WindowTest, ProgressDotsStepEvery250Milliseconds) {
  ui.showProgress(true);
  auto& progress = ui.progressWindow();
  ASSERT_EQ(progress->parent(), layer().get());
  const auto& dots = progress->dots();
  ASSERT_TRUE(dots[0] && dots[1] && dots[2]);
  EXPECT_EQ(eng::Point(dots[0]->x(), dots[0]->y()), eng::Point(590, 360));
  EXPECT_EQ(eng::Point(dots[2]->x(), dots[2]->y()), eng::Point(690, 360));
  auto alphas = [&] {
    return std::vector<float>{dots[0]->alpha(), dots[1]->alpha(), dots[2]->alpha()};
  };
  const std::vector<std::vector<float>> steps = {
      {1, 0, 0}, {0.6f, 0.2f, 1}, {0.2f, 1, 0.6f}, {1, 0.6f, 0.2f}, {0.6f, 0.2f, 1}};
  EXPECT_EQ(alphas(), steps[0]);
  frame(0.249);
  EXPECT_EQ(alphas(), steps[0]);
  frame(0.001);
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(alphas(), steps[i]) << i;
    frame(0.25);
  }
  EXPECT_EQ(hitAt(640, 360), progress->black().get());  // blocks every touch

  ui.showProgress(false);
  ui.showProgress(false);  // closing already: nothing more happens
  frame(0.2);
  EXPECT_EQ(progress->parent(), nullptr);
  EXPECT_EQ(progress->numChildren(), 0);
  frame(0.4);  // the timer stopped with the window
  ui.showProgress(true);
  EXPECT_EQ(progress->phases(), (std::array<int, 3>{0, 1, 2}));
  EXPECT_EQ(alphas(), steps[0]);
}

TEST_F(WindowTest, ErrorWindowCloseAlsoClosesTheProgressWindow) {
  ui.showProgress(true);
  auto error = std::make_shared<ErrorWindow>();
  ui.openWindow(error);
  // The message above, the button centred where the dialogs have theirs.
  EXPECT_EQ(error->shownText(), WindowTexts::SERVER_ERROR);
  auto& close = control(*error, "closeButton");
  EXPECT_EQ(close.getBounds(error.get()), eng::Rect(140, 230, 360, 100));
  tapOn(close);
  EXPECT_TRUE(error->closing());
  EXPECT_TRUE(ui.progressWindow()->closing());
  frame(0.2);
  EXPECT_EQ(layer()->numChildren(), 0);
}

TEST_F(WindowTest, RemovalMidFadeForgetsTheFadeAndAReopenedWindowStays) {
  auto alert = std::make_shared<AlertWindow>("x");
  ui.openWindow(alert);
  alert->close();
  frame(0.1);
  layer()->removeChildAt(0);  // a page opens: windows go at once, without their fade
  EXPECT_FALSE(alert->closing());
  EXPECT_EQ(alert->numChildren(), 0);
  ui.openWindow(alert);
  frame(0.3);
  EXPECT_EQ(alert->parent(), layer().get());  // the old fade does not take the new opening
  EXPECT_FLOAT_EQ(alert->black()->alpha(), 0.6f);
  EXPECT_FALSE(controlsHidden(*alert));
}

TEST_F(WindowTest, WithoutABackdropAWindowGoesAtOnce) {
  struct Bare : Window {
    Bare() : Window(200, 100, std::nullopt, false) {}
  };
  auto bare = std::make_shared<Bare>();
  ui.openWindow(bare);
  EXPECT_FALSE(bare->black());
  bare->close();
  EXPECT_EQ(bare->parent(), nullptr);
}

TEST_F(WindowTest, WithoutTheSharedAtlasADialogCanStillBeAnswered) {
  GameAssetManager::current().defaultAsset().dispose();
  int yes = 0;
  auto question = std::make_shared<NewConfirmWindow>("?", [&] { ++yes; });
  ui.openWindow(question);
  auto& button = control(*question, "yes_btn");
  EXPECT_EQ(button.width(), 180);
  EXPECT_EQ(button.height(), 84);
  tapOn(button);
  EXPECT_EQ(yes, 1);
  frame(0.2);
  EXPECT_EQ(question->parent(), nullptr);
}

TEST_F(WindowTest, CancelCloseBringsAClosingWindowBack) {
  ui.showProgress(true);
  auto& progress = ui.progressWindow();
  frame(0.2);
  ui.showProgress(false);
  frame(0.1);
  progress->cancelClose();  // shown again while it faded
  EXPECT_FALSE(progress->closing());
  EXPECT_FALSE(controlsHidden(*progress));
  frame(0.1);
  EXPECT_FLOAT_EQ(progress->black()->alpha(), 0.6f);
  frame(0.3);
  EXPECT_EQ(progress->parent(), layer().get());
}

TEST_F(WindowTest, ShowAfterDelayShowsTheBackdropFirst) {
  auto alert = std::make_shared<AlertWindow>("later");
  ui.openWindow(alert);
  alert->showAfterDelay(0.5);
  EXPECT_TRUE(controlsHidden(*alert));
  EXPECT_TRUE(alert->black()->visible());
  frame(0.49);
  EXPECT_TRUE(controlsHidden(*alert));
  frame(0.01);
  EXPECT_FALSE(controlsHidden(*alert));

  // Closed before the delay ends: the content stays hidden.
  auto shop = std::make_shared<AlertWindow>("shop");
  ui.openWindow(shop);
  shop->showAfterDelay(0.5);
  shop->close();
  frame(0.1);
  frame(0.4);
  EXPECT_EQ(shop->parent(), nullptr);
}

TEST_F(WindowTest, PauseWindowRunsItsChoiceThenCloses) {
  auto& pause = ui.pauseWindow();
  std::vector<std::string> calls;
  pause->setResumeFunc([&] { calls.push_back(pause->closing() ? "resume late" : "resume"); });
  pause->setMainFunc([&] { calls.push_back(pause->closing() ? "main late" : "main"); });
  for (const char* button : {"pauseWindowResumeBtn", "pauseWindowMainBtn"}) {
    ui.openWindow(pause);
    frames(3, 0);
    EXPECT_EQ(control(*pause, "pauseWindowResumeBtn").y(), 180);
    EXPECT_EQ(control(*pause, "pauseWindowMainBtn").x(), 74);
    tapOn(control(*pause, button));
    EXPECT_TRUE(pause->closing());
    frame(0.2);
    EXPECT_EQ(pause->parent(), nullptr);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"resume", "main"}));
}

}  // namespace
}  // namespace pairora
