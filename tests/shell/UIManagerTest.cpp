#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/asset/BatchLoader.h"
#include "engine/core/Trace.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/time/Timer.h"
#include "game/data/Sale.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/UIManager.h"
#include "game/parse/ParseManager.h"
#include "game/toolkit/Viewport.h"
#include "game/ui/page/BonusGamePage.h"
#include "game/ui/page/GamePage.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/page/TitlePage.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/CharacterWindow.h"
#include "game/ui/window/ConfirmWindow.h"
#include "game/ui/window/ErrorWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/PauseWindow.h"
#include "game/ui/window/ProgressWindow.h"
#include "game/ui/window/ShopWindow.h"
#include "game/ui/window/Window.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {
namespace {

// A window that notes when it leaves the stage.
struct NotingWindow : Window {
  NotingWindow(std::string windowName, std::vector<std::string>& log)
      : Window(640, 360), name_(std::move(windowName)), log_(log) {}
  void removedFromStage() override {
    log_.push_back(name_);
    Window::removedFromStage();
  }
  std::string name_;
  std::vector<std::string>& log_;
};

class UIManagerTest : public ::testing::Test {
 protected:
  void start(int w, int h) {
    Viewport::set(w, h);
    stage = std::make_shared<eng::Stage>(w, h);
    main = stage->addChild(std::make_shared<eng::Sprite>());
    ui.start(*main);
  }
  void SetUp() override { ui.reset(); }
  // Lets the frames run that complete the loading of a page's files (the package's atlases).
  void pumpUntilCurrent(const std::shared_ptr<Page>& page) {
    for (int i = 0; i < 100 && ui.currentPage() != page; ++i) eng::asset::pumpLoads();
  }
  // The title page's timer, then its files.
  void openTitle() {
    eng::timers().advance(2);
    pumpUntilCurrent(ui.titlePage());
  }
  void TearDown() override {
    ui.reset();
    Viewport::set(1280, 720);
  }
  std::vector<std::string> left;  // windows that left the stage, in order
  UIManager& ui = UIManager::current();
  std::shared_ptr<eng::Stage> stage;
  std::shared_ptr<eng::Sprite> main;
};

TEST_F(UIManagerTest, DesignCanvasFollowsTheScreen) {
  // The window layer's canvas is the screen's while that is at least 720 units high; a wider
  // screen gives it 720 units and the width of its shape, so every window fits.
  struct Case {
    int w = 0, h = 0, gameHeight = 0;
    double scale = 0;
    CanvasSize windows;
    double windowScale = 0;
  };
  const Case cases[] = {
      {1920, 1080, 720, 1.5, {1280, 720}, 1.5},         {2560, 1600, 800, 2, {1280, 800}, 2},
      {800, 480, 768, 0.625, {1280, 768}, 0.625},       {2400, 1080, 576, 1.875, {1600, 720}, 1.5},
      {2560, 1080, 540, 2, {1707, 720}, 2560.0 / 1707}, {1280, 720, 720, 1, {1280, 720}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(UIManager::gameHeightFor(c.w, c.h), c.gameHeight);
    ui.reset();
    start(c.w, c.h);
    EXPECT_EQ(ui.gameWidth(), 1280);
    EXPECT_EQ(ui.gameHeight(), c.gameHeight);
    EXPECT_DOUBLE_EQ(ui.scale(), c.scale);
    EXPECT_EQ(ui.windowContainer()->width(), c.w);
    EXPECT_EQ(ui.windowCanvas(), c.windows);
    EXPECT_EQ(ui.windowContainer()->gameWidth(), c.windows.width);
    EXPECT_EQ(ui.windowContainer()->gameHeight(), c.windows.height);
    EXPECT_DOUBLE_EQ(ui.windowContainer()->scale(), c.windowScale);
    // The title, the game and the bonus game are laid out like the windows; the lobby fits
    // its panels to the screen's own canvas.
    for (const Page* page : {static_cast<const Page*>(ui.titlePage().get()),
                             static_cast<const Page*>(ui.gamePage().get()),
                             static_cast<const Page*>(ui.bounsGamePage().get())}) {
      EXPECT_EQ(page->gameWidth(), c.windows.width);
      EXPECT_EQ(page->gameHeight(), c.windows.height);
    }
    EXPECT_EQ(ui.readyPage()->gameWidth(), 1280);
    EXPECT_EQ(ui.readyPage()->gameHeight(), c.gameHeight);
  }
}

TEST_F(UIManagerTest, TheTitlePageOpensTwoSecondsAfterStartAndThePagesAreLinked) {
  start(1920, 1080);
  ASSERT_EQ(main->numChildren(), 2);  // window layer, then the empty layer above it
  EXPECT_EQ(main->getChildAt(0), ui.windowContainer());
  eng::timers().advance(1.99);
  EXPECT_EQ(ui.currentPage(), nullptr);
  eng::timers().advance(0.01);
  pumpUntilCurrent(ui.titlePage());  // its atlas and logo load first
  ASSERT_EQ(ui.currentPage(), ui.titlePage());
  EXPECT_EQ(main->getChildAt(0), ui.titlePage());  // beneath the windows

  EXPECT_EQ(ui.titlePage()->prevPage(), nullptr);
  EXPECT_EQ(ui.titlePage()->nextPage(), ui.readyPage());
  EXPECT_EQ(ui.readyPage()->prevPage(), ui.titlePage());
  EXPECT_EQ(ui.readyPage()->nextPage(), ui.gamePage());
  EXPECT_EQ(ui.gamePage()->prevPage(), ui.readyPage());
  EXPECT_EQ(ui.gamePage()->nextPage(), ui.bounsGamePage());
  EXPECT_EQ(ui.bounsGamePage()->prevPage(), nullptr);
  EXPECT_EQ(ui.bounsGamePage()->nextPage(), nullptr);
  EXPECT_EQ(ui.titlePage()->parentWidth(), 1920);
  EXPECT_EQ(ui.titlePage()->gameHeight(), 720);

  ui.titlePage()->goNext();
  pumpUntilCurrent(ui.readyPage());
  EXPECT_EQ(ui.currentPage(), ui.readyPage());
  ui.bounsGamePage()->setPageManagable(&ui);
  ui.bounsGamePage()->goNext();  // no next page: nothing happens
  EXPECT_EQ(ui.currentPage(), ui.readyPage());
}

TEST_F(UIManagerTest, StartRunsOnceAndAnotherStartPageCanBeChosen) {
  EXPECT_FALSE(ui.setStartPage("lobby"));
  EXPECT_TRUE(ui.setStartPage("bonus"));
  start(1280, 720);
  ui.start(*main);
  EXPECT_EQ(main->numChildren(), 2);
  eng::timers().advance(2);
  pumpUntilCurrent(ui.bounsGamePage());  // the bonus game's atlases load first
  EXPECT_EQ(ui.currentPage(), ui.bounsGamePage());
}

TEST_F(UIManagerTest, OpeningAPageRemovesEveryWindowClosesTheOldPageAndPutsTheNewOneAtTheBottom) {
  start(1920, 1080);
  openTitle();

  ui.openWindow(std::make_shared<NotingWindow>("first", left));
  ui.openWindow(std::make_shared<NotingWindow>("second", left));
  ui.showProgress();
  auto old = ui.titlePage();
  auto oldChild = old->add(std::make_shared<eng::Sprite>());

  // A page without files of its own opens at once.
  auto next = std::make_shared<Page>(1280, 720, 1920, 1080);
  ui.openPage(next);
  EXPECT_EQ(left, (std::vector<std::string>{"first", "second"}));  // bottom first
  EXPECT_EQ(ui.windowContainer()->numChildren(), 0);
  EXPECT_EQ(ui.progressWindow()->parent(), nullptr);
  EXPECT_EQ(old->parent(), nullptr);
  EXPECT_TRUE(oldChild->isDisposed());
  EXPECT_EQ(ui.currentPage(), next);
  EXPECT_EQ(main->getChildAt(0), next);
  EXPECT_EQ(next->pageManagable(), &ui);
}

TEST_F(UIManagerTest, APageWhoseFilesNeverLoadLeavesTheOldPageShown) {
  start(1280, 720);
  openTitle();
  auto never =
      std::make_shared<Page>(1280, 720, 1280, 720, std::vector<std::string>{"missing_atlas.png"});
  ui.openPage(never);
  for (int i = 0; i < 5; ++i) eng::timers().advance(0.1);
  EXPECT_EQ(ui.currentPage(), ui.titlePage());
  EXPECT_NE(ui.titlePage()->parent(), nullptr);
}

TEST_F(UIManagerTest, WindowsAreCentredByDefaultAndMovedToTheTopWhenOpenedAgain) {
  start(1920, 1080);

  auto a = std::make_shared<NotingWindow>("a", left);
  auto b = std::make_shared<NotingWindow>("b", left);
  ui.openWindow(a);
  EXPECT_EQ(a->x(), 960 - 320 * 1.5);
  EXPECT_EQ(a->y(), 540 - 180 * 1.5);
  EXPECT_EQ(a->scaleX(), 1.5f);
  ui.openWindow(b, 0, 0, "left", "top");
  EXPECT_EQ(b->x(), 0);
  ui.openWindow(a);
  EXPECT_EQ(ui.windowContainer()->getChildAt(-1), a);
  EXPECT_TRUE(left.empty());  // moved, not taken off and rebuilt
}

TEST_F(UIManagerTest, ProgressWindowAndReusedWindows) {
  start(1920, 1080);
  ui.showProgress(false);  // not shown: nothing happens
  ui.showProgress(true);
  EXPECT_EQ(ui.progressWindow()->parent(), ui.windowContainer().get());
  EXPECT_EQ(ui.progressWindow()->width(), 1280);
  EXPECT_EQ(ui.progressWindow()->height(), 720);
  ui.showProgress(false);
  eng::tweens().advance(Window::BLACK_DURATION);  // the closing fade
  EXPECT_EQ(ui.progressWindow()->parent(), nullptr);

  // Opened again during its closing fade, it stays.
  ui.showProgress(true);
  ui.showProgress(false);
  ui.showProgress(true);
  eng::tweens().advance(1);
  EXPECT_EQ(ui.progressWindow()->parent(), ui.windowContainer().get());

  EXPECT_EQ(ui.pauseWindow(), ui.pauseWindow());
  EXPECT_EQ(ui.pauseWindow()->width(), 640);
  EXPECT_EQ(ui.pauseWindow()->height(), 360);
  EXPECT_EQ(ui.characterWindow()->width(), 1240);
  EXPECT_EQ(ui.characterWindow()->height(), 680);

  ui.openShopWindow("heartShop", Sale::forHeartShop());
  EXPECT_EQ(ui.shopWindow()->shopName(), "heartShop");
  EXPECT_EQ(ui.shopWindow()->width(), 1220);
  EXPECT_EQ(ui.shopWindow()->parent(), ui.windowContainer().get());
}

TEST_F(UIManagerTest, TheGuestAlertOpensTheTitlePageOnYes) {
  start(1280, 720);
  openTitle();
  ui.openPage(ui.readyPage());
  pumpUntilCurrent(ui.readyPage());
  ui.openGuestAlertWindow();
  auto alert = std::dynamic_pointer_cast<NewConfirmWindow>(ui.windowContainer()->getChildAt(-1));
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->text(), WindowTexts::GUEST_LOGIN);
  alert->chooseYes();
  pumpUntilCurrent(ui.titlePage());
  EXPECT_EQ(ui.currentPage(), ui.titlePage());
}

TEST_F(UIManagerTest, WindowEventsOfTheTraceCarryTheTextTheWindowShows) {
  start(1280, 720);
  eng::trace::setEnabled(true);
  auto question = std::make_shared<NewConfirmWindow>("Exit the game?", [] {});
  auto alert = std::make_shared<AlertWindow>("하트가 부족합니다");
  ui.confirmWindow()->reset(ConfirmWindow::ALERT, "Title", "Detail");
  ui.openWindow(question);
  ui.openWindow(alert);
  ui.openWindow(ui.confirmWindow());
  ui.openWindow(std::make_shared<ErrorWindow>());  // with its default message
  alert->close();
  eng::tweens().advance(Window::BLACK_DURATION);
  const nlohmann::json events = eng::trace::drain();
  eng::trace::setEnabled(false);

  std::vector<std::string> seen;
  for (const auto& e : events) {
    if (e["kind"] != "window") continue;
    seen.push_back(e["action"].get<std::string>() + " " + e["name"].get<std::string>() + ": " +
                   e.value("text", "(none)"));
  }
  const std::vector<std::string> expected = {
      "open NewConfirmWindow: Exit the game?",
      "open AlertWindow: 하트가 부족합니다",
      "open ConfirmWindow: Title\nDetail",
      std::string("open ErrorWindow: ") + WindowTexts::SERVER_ERROR,
      "close AlertWindow: 하트가 부족합니다",
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(UIManagerTest, ButtonTouchDownStopsTheTouch) {
  eng::Connections listeners;
  start(1280, 720);
  auto holder = stage->addChild(std::make_shared<eng::Sprite>());
  auto button = holder->addChild(std::make_shared<eng::Quad>(50, 50));
  int reachedHolder = 0;
  listeners += holder->connect(eng::Event::TOUCH, [&](eng::Event&) { ++reachedHolder; });
  listeners += button->connect<eng::TouchEvent>(
      eng::Event::TOUCH, [&](eng::TouchEvent& e) { ui.onButtonTouchBegan(e); });
  stage->processTouch(1, eng::TouchPhase::Began, 10, 10);
  EXPECT_EQ(reachedHolder, 0);
}

TEST_F(UIManagerTest, ABackendRequestThatFinallyFailsOpensTheErrorWindow) {
  start(1280, 720);
  GameManager::current();  // makes the backend client with its failure hook
  ParseManager* parse = ParseManager::current();
  ASSERT_NE(parse, nullptr);
  ASSERT_TRUE(parse->onFailFunc);
  ui.showProgress(true);
  parse->onFailFunc(ParseFailure{});
  auto error = std::dynamic_pointer_cast<ErrorWindow>(ui.windowContainer()->getChildAt(-1));
  EXPECT_NE(error, nullptr);
}

TEST_F(UIManagerTest, ThePlayerSignedInSavesThroughTheClientsQueueAndReachesTheLobby) {
  start(1280, 720);
  auto& game = GameManager::current();
  ParseManager* parse = ParseManager::current();
  ASSERT_NE(parse, nullptr);
  auto me = FacebookMe::makeFirstRun("p1");
  game.setMe(me);
  // Without a backend endpoint the record keeps its changes in memory (a guest then plays
  // without a failed save after every change).
  EXPECT_EQ(me->saveQueue(), parse->endpoint().empty() ? nullptr : parse->saveQueue());
  EXPECT_TRUE(me->hooks().refreshGages);
  game.logout();
}

}  // namespace
}  // namespace pairora
