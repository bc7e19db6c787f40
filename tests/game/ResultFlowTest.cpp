// The screens after a card game on the screen manager, with the built package, on the virtual
// clock: the result window 2 s after time-over, OK through the level-up window to the ready
// page, a failed save confirmed again, Bonus through the bonus game and its result, the back key
// in the bonus game's pause, and a guest's result. Saves go through the real save queue over a
// backend client the test answers by hand.
#include <gtest/gtest.h>

#include "engine/display/KeyboardEvent.h"
#include "engine/display/Stage.h"
#include "game/manager/GameManager.h"
#include "game/manager/UIManager.h"
#include "game/toolkit/Viewport.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/page/BonusGamePage.h"
#include "game/ui/page/GamePage.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/BonusGameResultWindow.h"
#include "game/ui/window/GameResultWindow.h"
#include "game/ui/window/LevelUpWindow.h"
#include "game/ui/window/PauseWindow.h"
#include "game/ui/window/ProgressWindow.h"
#include "game/ui/window/WindowTexts.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ResultFixture.h"

namespace pairora::test {
namespace {

constexpr double FRAME = 1.0 / 60;

class ResultFlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto stage = std::make_shared<eng::Stage>(1280, 720);
    bool loaded = false;
    GameAssetManager::current().loadFonts([] {});
    GameAssetManager::current().loadAssets([&loaded] { loaded = true; });
    GameAssetManager::current().loadBG_2();
    for (int i = 0; i < 20 && !loaded; ++i) step(*stage, 0);
    ASSERT_TRUE(loaded);
  }

  void SetUp() override {
    eng::tweens().killAll();
    eng::Random::app().seed(20240501);
    GameManager::current().pendingResults().clear();
    Viewport::set(1280, 720);
    ui.reset();
    stage = std::make_shared<eng::Stage>(1280, 720);
    main = stage->addChild(std::make_shared<eng::Sprite>());
    ui.start(*main);
    // The first page opens after the start-up delay; the tests open theirs after it.
    step(*stage, UIManager::TITLE_DELAY);
    for (int i = 0; i < 50 && !ui.currentPage(); ++i) step(*stage, 0);
  }
  void TearDown() override {
    ui.reset();
    GameManager::current().setMe(nullptr);
    GameManager::current().pendingResults().clear();
    eng::tweens().killAll();
  }

  // Signs in a stored record saving through the test's queue, as the game manager hands it its
  // hooks (the level-up window among them).
  std::shared_ptr<FacebookMe> signIn(long long exp = 0, int hearts = 3) {
    auto me = FacebookMe::makeFirstRun("Stored01");
    me->set_exp(exp);
    me->set_heart(hearts);
    GameManager::current().setMe(me);
    me->setSaveQueue(queue);
    return me;
  }

  void frames(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += FRAME) step(*stage, FRAME);
  }
  void open(const std::shared_ptr<Page>& page) {
    ui.openPage(page);
    for (int i = 0; i < 50 && ui.currentPage() != page; ++i) step(*stage, 0);
    ASSERT_EQ(ui.currentPage(), page);
  }
  // Plays a game that scores nothing, to 2 s after time-over (the result window is open).
  void playToResult(long long score = 0, long long coin = 0) {
    open(ui.gamePage());
    frames(4.03);
    ui.gamePage()->setScore(score);
    ui.gamePage()->setCoin(coin);
    frames(ui.gamePage()->playDuration());
    ASSERT_TRUE(ui.gamePage()->timeIsOver());
    frames(GamePage::RESULT_AFTER + FRAME);
  }
  template <class W>
  std::shared_ptr<W> window() const {
    std::shared_ptr<W> found;
    for (const auto& child : ui.windowContainer()->children())
      if (auto w = std::dynamic_pointer_cast<W>(child); w && !w->closing()) found = w;
    return found;
  }
  bool progressShown() const {
    return ui.progressWindow()->stage() != nullptr && !ui.progressWindow()->closing();
  }
  void tap(const eng::DisplayObject& object) {
    const eng::Rect b = object.getBounds(nullptr);
    stage->processTouch(1, eng::TouchPhase::Began, b.x + b.width / 2, b.y + b.height / 2);
    stage->processTouch(1, eng::TouchPhase::Ended, b.x + b.width / 2, b.y + b.height / 2);
    step(*stage, FRAME);
  }
  void backKey() {
    stage->processKey(eng::key::BACK);
    step(*stage, FRAME);
  }
  static std::string textOf(const eng::DisplayObjectContainer& window, const std::string& name) {
    auto field = std::dynamic_pointer_cast<eng::TextField>(window.getChildByName(name));
    return field ? field->text() : "(none)";
  }
  // Answers every jump of the bonus game's current sequence right (or wrong at `wrongAt`).
  void answerSequence(BonusGamePage& page, int wrongAt = -1) {
    const std::vector<int> sequence = page.game()->sequence();
    for (std::size_t i = 0; i < sequence.size(); ++i) {
      int p = sequence[i];
      if (static_cast<int>(i) == wrongAt) p = (p + 1) % BonusGame::POSITIONS;
      tap(*page.targets()[static_cast<std::size_t>(p)]);
      if (static_cast<int>(i) == wrongAt) return;
    }
  }
  // From the bonus game's introduction to the answering of its first sequence.
  void toAnswering(BonusGamePage& page) {
    frames(BonusGamePage::TITLE_AFTER + BonusGamePage::TITLE_GROW + FRAME);
    ASSERT_TRUE(page.okButton()->visible());
    tap(*page.okButton());
    frames(3);
    waitForAnswering(page);
  }
  void waitForAnswering(BonusGamePage& page) {
    for (int i = 0; i < 600 && page.game()->phase() != BonusGame::Phase::Answering; ++i)
      frames(FRAME);
    ASSERT_EQ(page.game()->phase(), BonusGame::Phase::Answering);
  }

  UIManager& ui = UIManager::current();
  std::shared_ptr<HeldBatches> client = std::make_shared<HeldBatches>();
  std::shared_ptr<SaveQueue> queue = std::make_shared<SaveQueue>(client);
  std::shared_ptr<eng::Stage> stage;
  std::shared_ptr<eng::Sprite> main;
};

TEST_F(ResultFlowTest, OkSavesOnceThenTheLevelUpWindowPaysItsRewardAndLeadsToTheReadyPage) {
  auto me = signIn(/*exp=*/990, /*hearts=*/3);
  me->set_best_score(50000);
  me->set_season_score(4000);
  open(ui.gamePage());
  frames(4.03);
  ui.gamePage()->setScore(12500);
  ui.gamePage()->setCoin(340);
  frames(ui.gamePage()->playDuration());
  // Not before 2 s after time-over; the back key and the pause button do nothing meanwhile.
  frames(1.9);
  EXPECT_FALSE(window<GameResultWindow>());
  backKey();
  backKey();
  EXPECT_EQ(ui.currentPage(), ui.gamePage());
  EXPECT_FALSE(ui.gamePage()->pauseButton()->enabled());
  frames(0.2);
  auto result = window<GameResultWindow>();
  ASSERT_TRUE(result);
  EXPECT_EQ(textOf(*result, "score"), "12,500");
  EXPECT_EQ(textOf(*result, "bestScore"), "50,000");
  EXPECT_EQ(textOf(*result, "seasonScore"), "4,000");
  EXPECT_EQ(textOf(*result, "xp"), "+ 12");
  EXPECT_EQ(textOf(*result, "coin"), "+ 340");
  EXPECT_EQ(me->earnedScore, 12500);
  EXPECT_TRUE(GameManager::current().pendingResults().read());

  tap(*result->okButton());
  EXPECT_TRUE(progressShown());
  EXPECT_FALSE(result->bonusButton()->enabled()) << "OK chosen: no bonus after it";
  ASSERT_EQ(client->unanswered(), 1u);
  EXPECT_EQ(client->nextBody()["exp"], 1002);
  EXPECT_EQ(client->nextBody()["season_score"], 12500);
  EXPECT_EQ(client->nextBody()["best_score"], 50000);
  client->store();
  frames(0.3);
  EXPECT_FALSE(progressShown());

  // 990 + 12 crosses 1000: the level-up window, its reward paid at once, its OK hidden until
  // its own save has completed.
  auto levelUp = window<LevelUpWindow>();
  ASSERT_TRUE(levelUp);
  EXPECT_EQ(me->ruby(), 6);
  EXPECT_EQ(me->heart(), 5);
  ASSERT_TRUE(levelUp->yesBtn());
  EXPECT_FALSE(levelUp->yesBtn()->visible());
  tap(*levelUp->yesBtn());
  EXPECT_EQ(ui.currentPage(), ui.gamePage()) << "OK cannot be pressed before the save";
  ASSERT_EQ(client->unanswered(), 1u);
  EXPECT_EQ(client->nextBody()["heart"], 5);
  EXPECT_TRUE(GameManager::current().pendingResults().read()) << "the reward is still owed";
  client->store();
  EXPECT_TRUE(levelUp->yesBtn()->visible());
  EXPECT_FALSE(GameManager::current().pendingResults().read());
  tap(*levelUp->yesBtn());
  frames(0.1);
  EXPECT_EQ(ui.currentPage(), ui.readyPage());
  EXPECT_EQ(me->ruby(), 6) << "one ruby per level-up window";
  EXPECT_EQ(me->exp(), 1002);
  EXPECT_EQ(client->sent.size(), 2u);
}

TEST_F(ResultFlowTest, AFailedSaveIsToldAndOkConfirmsAgainWithoutPayingTwice) {
  auto me = signIn(/*exp=*/0);
  playToResult(5400, 120);
  auto result = window<GameResultWindow>();
  ASSERT_TRUE(result);
  tap(*result->okButton());
  client->refuse();
  frames(0.3);
  EXPECT_FALSE(progressShown()) << "not stuck behind the progress window";
  auto alert = window<AlertWindow>();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->text(), WindowTexts::SAVE_FAILED_RETRY);
  EXPECT_EQ(me->exp(), 5);
  EXPECT_TRUE(GameManager::current().pendingResults().read());
  tap(*alert->getChildByName("ok_btn"));
  frames(0.3);

  tap(*result->okButton());
  ASSERT_EQ(client->unanswered(), 1u);
  EXPECT_EQ(client->nextBody()["exp"], 5);
  client->store();
  frames(0.1);
  EXPECT_EQ(ui.currentPage(), ui.readyPage());
  EXPECT_EQ(me->exp(), 5);
  EXPECT_EQ(me->coin(), 120);
  EXPECT_FALSE(GameManager::current().pendingResults().read());
}

TEST_F(ResultFlowTest, TheLevelUpWindowsFailedSaveShowsOkWhichSavesAgainBeforeGoingOn) {
  auto me = signIn(/*exp=*/995, /*hearts=*/7);
  playToResult(5000, 0);
  tap(*window<GameResultWindow>()->okButton());
  client->store();
  auto levelUp = window<LevelUpWindow>();
  ASSERT_TRUE(levelUp);
  EXPECT_EQ(me->heart(), 7) << "gifts above five stay";
  client->refuse();
  frames(0.3);
  ASSERT_TRUE(window<AlertWindow>());
  EXPECT_TRUE(levelUp->yesBtn()->visible()) << "not stuck behind a hidden OK";
  tap(*window<AlertWindow>()->getChildByName("ok_btn"));
  frames(0.3);
  tap(*levelUp->yesBtn());
  EXPECT_TRUE(progressShown());
  EXPECT_EQ(ui.currentPage(), ui.gamePage());
  client->store();
  frames(0.1);
  EXPECT_EQ(ui.currentPage(), ui.readyPage());
  EXPECT_EQ(me->ruby(), 6);
}

TEST_F(ResultFlowTest, BonusPlaysTheBonusGameWhoseResultSavesBothTogether) {
  auto me = signIn(/*exp=*/0);
  me->set_best_score(30000);
  playToResult(12500, 340);
  auto result = window<GameResultWindow>();
  ASSERT_TRUE(result);
  tap(*result->bonusButton());
  EXPECT_TRUE(client->sent.empty()) << "Bonus saves nothing";
  for (int i = 0; i < 50 && ui.currentPage() != ui.bounsGamePage(); ++i) step(*stage, 0);
  auto bonus = ui.bounsGamePage();
  ASSERT_EQ(ui.currentPage(), bonus);
  EXPECT_EQ(bonus->cardResult()->cardScore(), 12500);
  EXPECT_TRUE(GameManager::current().pendingResults().read()) << "kept while the bonus plays";

  toAnswering(*bonus);
  answerSequence(*bonus);
  EXPECT_EQ(bonus->score(), 3000);
  frames(1);
  waitForAnswering(*bonus);
  answerSequence(*bonus);
  EXPECT_EQ(bonus->score(), 8000);
  frames(1);
  waitForAnswering(*bonus);
  answerSequence(*bonus, /*wrongAt=*/0);
  frames(0.9);
  EXPECT_FALSE(window<BonusGameResultWindow>());
  frames(0.2);
  auto bonusResult = window<BonusGameResultWindow>();
  ASSERT_TRUE(bonusResult);
  EXPECT_EQ(textOf(*bonusResult, "score"), "20,500");
  EXPECT_EQ(textOf(*bonusResult, "xp"), "+ 20");
  EXPECT_EQ(textOf(*bonusResult, "coin"), "+ 340");
  EXPECT_EQ(textOf(*bonusResult, "bestScore"), "30,000");
  EXPECT_EQ(GameManager::current().pendingResults().read()->score, 20500);

  tap(*bonusResult->okButton());
  ASSERT_EQ(client->unanswered(), 1u);
  EXPECT_EQ(client->nextBody()["exp"], 20);
  EXPECT_EQ(client->nextBody()["best_score"], 30000);
  EXPECT_EQ(client->nextBody()["season_score"], 20500);
  client->store();
  frames(0.1);
  EXPECT_EQ(ui.currentPage(), ui.readyPage());
  EXPECT_TRUE(ui.readyPage()->isPreparePanelOpened());
  EXPECT_FALSE(GameManager::current().pendingResults().read());

  // A second bonus game in the same run starts from 0, without the first one's card result.
  open(bonus);
  EXPECT_EQ(bonus->score(), 0);
  EXPECT_EQ(bonus->cardResult()->cardScore(), 0);
  EXPECT_FALSE(bonus->cardResult()->player());
}

TEST_F(ResultFlowTest, TheBackKeyInTheBonusPauseSavesWhatWasWonBeforeLeaving) {
  auto me = signIn(/*exp=*/0);
  playToResult(4000, 30);
  tap(*window<GameResultWindow>()->bonusButton());
  for (int i = 0; i < 50 && ui.currentPage() != ui.bounsGamePage(); ++i) step(*stage, 0);
  auto bonus = ui.bounsGamePage();
  toAnswering(*bonus);
  answerSequence(*bonus);
  ASSERT_EQ(bonus->score(), 3000);

  // The pause window holds the game: nothing ends it behind the window.
  frames(1);
  waitForAnswering(*bonus);
  backKey();
  ASSERT_TRUE(window<PauseWindow>());
  EXPECT_TRUE(bonus->game()->isPaused());
  frames(30);
  EXPECT_EQ(bonus->game()->phase(), BonusGame::Phase::Answering);

  // The second back key leaves, keeping the card game's earnings and the bonus score.
  backKey();
  EXPECT_TRUE(progressShown());
  ASSERT_EQ(client->unanswered(), 1u);
  EXPECT_EQ(client->nextBody()["exp"], 7);
  EXPECT_EQ(client->nextBody()["season_score"], 7000);
  client->store();
  frames(0.3);
  EXPECT_EQ(ui.currentPage(), ui.readyPage());
  EXPECT_EQ(me->coin(), 30);
}

TEST_F(ResultFlowTest, AGuestsResultShowsTheEarningsAndOkReturnsWithoutSaving) {
  playToResult(2500, 100);
  auto result = window<GameResultWindow>();
  ASSERT_TRUE(result);
  EXPECT_EQ(textOf(*result, "score"), "2,500");
  EXPECT_EQ(textOf(*result, "xp"), "+ 2");
  EXPECT_EQ(textOf(*result, "bestScore"), "0");
  EXPECT_FALSE(GameManager::current().pendingResults().read());
  tap(*result->okButton());
  frames(0.1);
  EXPECT_EQ(ui.currentPage(), ui.readyPage());
  EXPECT_TRUE(client->sent.empty());
}

}  // namespace
}  // namespace pairora::test
