// The ready page and its panels on a stage with the built package: the top bar from the record,
// the two modes and the back key, the start's questions, the prepare panel's choice and
// upgrades, the panel stack's tabs and badge, the ranking's rows, waits and season, the inbox's
// rows, and the character panel, on the virtual clocks.
#include "engine/display/KeyboardEvent.h"
#include "game/data/Item.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/WindowTexts.h"
#include "tests/lobby/LobbyFixture.h"

namespace pairora::test {
namespace {

class LobbyPage : public LobbyFixture {};

TEST_F(LobbyPage, TheTopBarShowsTheRecord) {
  signIn();
  me->setCoin(1234567);
  me->setRuby(23);
  me->set_exp(1500);
  me->set_heart(3);
  me->set_heart_regen_starts_at(NOW - 10);
  open();
  EXPECT_EQ(page_->coinGage()->shownText(), "1,234,567") << "set at once, no count";
  EXPECT_EQ(page_->rubyGage()->shownText(), "23");
  frames(30);
  EXPECT_EQ(page_->xpGage()->levelText(), "2");
  EXPECT_EQ(page_->xpGage()->percentText(), "25%");
  EXPECT_FLOAT_EQ(page_->xpGage()->barEnd(), 40 + 140 * 0.25f);

  const auto& hearts = page_->heartPanel();
  EXPECT_EQ(hearts->fullHearts(), 3);
  EXPECT_EQ(hearts->emptyHearts(), 2);
  EXPECT_EQ(hearts->timeText(), "04:50");
  seconds(10);
  EXPECT_EQ(hearts->timeText(), "04:40") << "ticked by the game clock";
  seconds(280);
  EXPECT_EQ(hearts->fullHearts(), 4);
  EXPECT_EQ(hearts->timeText(), "05:00");

  // A change of the record reaches the counters through refreshGages, with a count.
  me->setCoin(0);
  page_->refreshGages();
  frames(3);
  EXPECT_NE(page_->coinGage()->shownText(), "0");
  frames(30);
  EXPECT_EQ(page_->coinGage()->shownText(), "0");

  tapOn(page_->coinGage()->chargeButton());
  tapOn(page_->rubyGage()->chargeButton());
  tapOn(hearts->chargeButton());
  EXPECT_EQ(shops, (std::vector<std::string>{"coinShop", "rubyShop", "heartShop"}));
  const auto played = sounds();
  EXPECT_NE(std::find(played.begin(), played.end(), "popup"), played.end());
  EXPECT_NE(std::find(played.begin(), played.end(), "click"), played.end());
}

TEST_F(LobbyPage, WithoutAPlayerTheShopsAskForASignIn) {
  open();
  EXPECT_EQ(page_->coinGage()->shownText(), "0");
  EXPECT_EQ(page_->heartPanel()->timeText(), "MAX");
  EXPECT_EQ(page_->heartPanel()->fullHearts(), 5);
  tapOn(page_->coinGage()->chargeButton());
  tapOn(page_->heartPanel()->chargeButton());
  page_->panelStack()->chooseMessages();
  EXPECT_EQ(guestAlerts, 3);
  EXPECT_TRUE(shops.empty());
  EXPECT_EQ(page_->panelStack()->selected(), page_->panelStack()->rankingButton());
}

TEST_F(LobbyPage, TwoModesAndTheBackKey) {
  signIn();
  open();
  EXPECT_FALSE(page_->preparing());
  EXPECT_TRUE(page_->readyBtn()->visible());
  EXPECT_FALSE(page_->startBtn()->visible());
  EXPECT_TRUE(page_->panelStack()->visible());
  tapOn(page_->readyBtn());
  EXPECT_TRUE(page_->preparing());
  EXPECT_TRUE(page_->startBtn()->visible());
  EXPECT_TRUE(page_->rankingBtn()->visible());
  EXPECT_FALSE(page_->panelStack()->visible());

  auto back = [&] {
    eng::KeyboardEvent key(eng::Event::KEY_DOWN, eng::key::BACK);
    stage_->dispatchEvent(key);
    return key.isDefaultPrevented();
  };
  EXPECT_TRUE(back());
  EXPECT_FALSE(page_->preparing()) << "the back key closes the prepare panel";
  EXPECT_TRUE(manager_.windows.empty()) << "and asks nothing";
  EXPECT_TRUE(back());
  EXPECT_EQ(manager_.lastWindowText(), WindowTexts::EXIT_GAME);
  std::dynamic_pointer_cast<NewConfirmWindow>(manager_.windows.back())->chooseYes();
  EXPECT_EQ(exits, 1);

  tapOn(page_->selectCharacterBtn());
  EXPECT_EQ(characterWindows, 1);
  // The shop-menu tab opens the prepare panel; the ranking button comes back to the same tab.
  page_->panelStack()->chooseMessages();
  const auto tab = page_->panelStack()->selected();
  tapOn(page_->panelStack()->shopMenuButton());
  EXPECT_TRUE(page_->preparing());
  tapOn(page_->rankingBtn());
  EXPECT_FALSE(page_->preparing());
  EXPECT_EQ(page_->panelStack()->selected(), tab);
  tapOn(page_->panelStack()->settingButton());
  EXPECT_EQ(settingWindows, 1);
}

TEST_F(LobbyPage, OpensInPreparationWhenAsked) {
  signIn();
  page_->setPreparePanelOpened(true);
  open();
  EXPECT_TRUE(page_->preparing());
}

TEST_F(LobbyPage, TheStartAsksForCoinsFirstThenForAHeart) {
  signIn();
  me->setCoin(500);
  me->set_heart(0);
  open();
  tapOn(page_->readyBtn());
  const auto& items = page_->preparePanel()->itemSymbols();
  tapOn(items[1]);  // 300 coins
  tapOn(items[2]);  // 600 coins
  EXPECT_EQ(page_->preparePanel()->sumText(), "-900");
  EXPECT_EQ(page_->preparePanel()->sumColor(), PreparePanel::SUM_RED);
  tapOn(page_->startBtn());
  EXPECT_EQ(manager_.lastWindowText(), WindowTexts::NOT_ENOUGH_COINS);
  std::dynamic_pointer_cast<NewConfirmWindow>(manager_.windows.back())->chooseYes();
  EXPECT_EQ(shops, (std::vector<std::string>{"coinShop"}));
  EXPECT_EQ(manager_.progressShown, 0);

  tapOn(items[2]);  // only the 300 one left: affordable, but no heart
  EXPECT_EQ(page_->preparePanel()->sumColor(), 0xFFFFFFu);
  tapOn(page_->startBtn());
  EXPECT_EQ(manager_.lastWindowText(), WindowTexts::NOT_ENOUGH_HEARTS);
  EXPECT_EQ(me->coin(), 500);
  EXPECT_EQ(me->heart(), 0);
  EXPECT_TRUE(manager_.pages.empty());
}

TEST_F(LobbyPage, AGuestStartsAtOnce) {
  open();
  tapOn(page_->readyBtn());
  tapOn(page_->startBtn());
  EXPECT_EQ(manager_.pages.size(), 1u);
  EXPECT_TRUE(manager_.progress);
}

TEST_F(LobbyPage, ThePreparePanelChoosesAtMostThreeItems) {
  signIn();
  me->itemLogIndex().add(std::make_shared<ItemLog>(104, 2));
  open();
  tapOn(page_->readyBtn());
  const auto& panel = page_->preparePanel();
  const auto& items = panel->itemSymbols();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0]->y(), items[3]->y());
  EXPECT_GT(items[4]->y(), items[0]->y()) << "four then three";
  EXPECT_EQ(panel->detailText(), PreparePanel::FIRST_DETAIL);
  EXPECT_TRUE(items[3]->qtyText()->parent()->visible()) << "2 held";
  EXPECT_FALSE(items[0]->qtyText()->parent()->visible());
  sounds();
  tapOn(items[3]);
  EXPECT_EQ(panel->sumText(), "0") << "a held item is free";
  EXPECT_EQ(panel->detailText(), Item::find(104)->detail());
  EXPECT_EQ(sounds().back(), "selectItemBtn");
  tapOn(items[0]);
  tapOn(items[1]);
  EXPECT_EQ(panel->sumText(), "-900");
  EXPECT_TRUE(items[0]->selected());
  tapOn(items[2]);
  EXPECT_EQ(manager_.lastWindowText(), WindowTexts::TOO_MANY_ITEMS);
  EXPECT_FALSE(items[2]->selected());
  EXPECT_EQ(me->equippedItemLogs.size(), 3u);
  tapOn(items[0]);
  EXPECT_FALSE(items[0]->selected()) << "a chosen one goes";
  EXPECT_EQ(panel->sumText(), "-300");
}

TEST_F(LobbyPage, PropertiesAreLockedAboveThePlayersLevelAndUpgradedThroughTheWindow) {
  signIn();
  me->set_exp(3000);  // level 3
  me->setTimeLv(3);
  me->setHintLv(4);
  open();
  tapOn(page_->readyBtn());
  const auto& props = page_->preparePanel()->propSymbols();
  ASSERT_EQ(props.size(), 4u);
  EXPECT_EQ(props[0]->propName(), "time");
  EXPECT_EQ(props[0]->levelText()->text(), "Lv.3");
  EXPECT_FALSE(props[0]->lockBadge()->visible());
  EXPECT_TRUE(props[1]->lockBadge()->visible()) << "hint 4 above level 3";
  tapOn(props[1]->icon());
  EXPECT_FALSE(upgrade) << "a locked property does nothing";
  tapOn(props[0]->icon());
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->level, 3);
  EXPECT_EQ(upgrade->price, 3000);
  EXPECT_EQ(upgrade->text, "Playtime +1 Sec.");
  // Without coins the record refuses: nothing changes.
  upgrade->yes();
  EXPECT_EQ(me->timeLv(), 3);
}

TEST_F(LobbyPage, TheBadgeCountsTheInbox) {
  signIn();
  open();
  const auto& stack = page_->panelStack();
  const auto badge = stack->messageButton()->getChildByName("messageBadge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(stack->badgeText(), "");
  EXPECT_FALSE(badge->visible()) << "no disc without a message";
  me->messages.assign(5, "x");
  stack->showMsgNum();
  EXPECT_EQ(stack->badgeText(), "5");
  EXPECT_TRUE(badge->visible());
  // A disc on the button's top right corner, big enough to read at a glance.
  const eng::Rect button = stack->messageButton()->getBounds(stack.get());
  const eng::Rect disc = badge->getBounds(stack.get());
  EXPECT_GE(disc.width, 0.8f * PanelStack::BADGE_SIZE * PanelStack::TAB_SCALE);
  EXPECT_GT(disc.x + disc.width / 2, button.x + button.width * 0.75f);
  EXPECT_LT(disc.y + disc.height / 2, button.y + button.height * 0.25f);
  me->messages.assign(150, "x");
  stack->showMsgNum();
  EXPECT_EQ(stack->badgeText(), "99");
  me->messages.clear();
  stack->showMsgNum();
  EXPECT_FALSE(badge->visible());
}

TEST_F(LobbyPage, TheInvitationWaitsForTheDialog) {
  signIn("");
  open();
  page_->panelStack()->invite();
  EXPECT_EQ(manager_.progressShown, 0) << "no record id: no dialog";
  page_->close();

  signIn();
  std::function<void()> ended;
  auto lobby = services();
  lobby.invite = [&](const std::string& message, const std::string& title,
                     std::function<void()> done) {
    EXPECT_EQ(message, "Play my game");
    EXPECT_EQ(title, "Won't you play with me?");
    ended = std::move(done);
    return eng::Connection();
  };
  page_->setServices(std::move(lobby), nullptr);
  open();
  const auto tab = page_->panelStack()->selected();
  tapOn(page_->panelStack()->inviteButton());
  EXPECT_TRUE(manager_.progress);
  ASSERT_TRUE(ended);
  ended();
  EXPECT_FALSE(manager_.progress);
  EXPECT_EQ(page_->panelStack()->selected(), tab);
}

TEST_F(LobbyPage, RankingRowsInSeasonOrder) {
  signIn();
  me->set_season_score(900);
  me->facebookGameFriend()->set_season_score(900);
  addFriend("a", 500);
  addFriend("b", 1200);
  addFriend("c", 800);
  addFriend("d", 1234567)->set_public_data({{"characterID", 3}});
  open();
  const auto& ranking = page_->panelStack()->rankingPanel();
  ASSERT_TRUE(ranking->stage());
  const auto& rows = ranking->rows();
  ASSERT_EQ(rows.size(), 5u);
  std::vector<std::string> scores;
  for (const auto& r : rows) scores.push_back(r->scoreText()->text());
  EXPECT_EQ(scores, (std::vector<std::string>{"1,234,567", "1,200", "900", "800", "500"}));
  EXPECT_EQ(rows[2]->kakaoGameFriend()->user_id(), "u-me");
  EXPECT_FALSE(rows[2]->sendButton()) << "no heart to oneself";
  EXPECT_TRUE(rows[1]->sendButton()->enabled());
  // Pressing the ranking tab again rebuilds nothing.
  const auto first = rows[0];
  tapOn(page_->panelStack()->rankingButton());
  EXPECT_EQ(ranking->rows()[0], first);
}

TEST_F(LobbyPage, AFriendWhoDoesNotPlayIsInvitedInsteadOfSentAHeart) {
  signIn();
  addFriend("player", 10);
  auto newcomer = addFriend("newcomer", 0);
  newcomer->set_installed(false);
  addFriend("zero", 0);
  std::vector<std::string> invited;
  std::function<void()> ended;
  auto lobby = services();
  lobby.inviteFriend = [&](const std::string& userId, const std::string& message,
                           std::function<void()> done) {
    invited.push_back(userId + ": " + message);
    ended = std::move(done);
    return eng::Connection();
  };
  page_->setServices(std::move(lobby), nullptr);
  open();
  const auto& rows = page_->panelStack()->rankingPanel()->rows();
  ASSERT_EQ(rows.size(), 4u);
  // The friends who play by score, then the one who does not, without a rank or a score.
  const auto& last = rows.back();
  EXPECT_EQ(last->kakaoGameFriend(), newcomer);
  EXPECT_EQ(last->rank(), 0);
  EXPECT_EQ(rows[2]->rank(), 3);
  EXPECT_EQ(last->scoreText()->text(), "");
  EXPECT_FALSE(last->sendButton()) << "no heart that cannot be delivered";
  ASSERT_TRUE(last->inviteButton());
  EXPECT_TRUE(rows[0]->sendButton());
  EXPECT_FALSE(rows[0]->inviteButton());
  tapOn(last->inviteButton());
  EXPECT_EQ(invited, (std::vector<std::string>{"newcomer: Play my game"}));
  EXPECT_TRUE(manager_.progress);
  ASSERT_TRUE(ended);
  ended();
  EXPECT_FALSE(manager_.progress);
}

TEST_F(LobbyPage, TheSeasonCountdownLiesInsideTheRankingsField) {
  signIn();
  open();
  const auto& ranking = page_->panelStack()->rankingPanel();
  const auto box = ranking->getChildByName("seasonBox");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->visible());
  // The stack's white field: 30 units in from the left, top and right edges.
  const eng::Rect r = box->getBounds(ranking.get());
  EXPECT_GE(r.x, 30);
  EXPECT_GE(r.y, 30);
  EXPECT_LE(r.x + r.width, ranking->width() - 30);
  EXPECT_LE(r.y + r.height, RankingPanel::SCROLLER_Y) << "above the first row";
  page_->close();
  me.reset();
  open();
  EXPECT_FALSE(page_->panelStack()->rankingPanel()->getChildByName("seasonBox")->visible())
      << "a guest has no ranking and no countdown";
}

TEST_F(LobbyPage, TheHeartButtonWaitsSixHoursAfterAGift) {
  signIn();
  auto friendRow = addFriend("wait", 10);
  friendRow->recordMessageSent(NOW);
  auto blocked = addFriend("blocks", 5, true);
  open();
  const auto& rows = page_->panelStack()->rankingPanel()->rows();
  ASSERT_EQ(rows.size(), 3u);
  const auto& row = rows[0];
  ASSERT_EQ(row->kakaoGameFriend(), friendRow);
  seconds(1);
  EXPECT_FALSE(row->sendButton()->enabled());
  EXPECT_EQ(row->waitText()->text(), "05:59:59");
  setClock(NOW + 21599);
  seconds(1);
  EXPECT_EQ(row->waitText()->text(), "") << "hidden at 21600 s";
  EXPECT_FALSE(row->sendButton()->enabled());
  seconds(1);
  EXPECT_TRUE(row->sendButton()->enabled()) << "one second later";
  EXPECT_TRUE(rows[1]->blockedImage()) << "a friend who takes no hearts";
  EXPECT_FALSE(rows[1]->sendButton());
  friendRow->forgetMessageSent();
  (void)blocked;
}

TEST_F(LobbyPage, ARowOutOfViewCatchesUpWithTheClockAsItComesIntoView) {
  signIn();
  for (int i = 0; i < 7; ++i) addFriend("f" + std::to_string(i), 1000 - i);
  auto last = addFriend("last", 1);
  last->recordMessageSent(NOW);
  open();
  const auto& ranking = page_->panelStack()->rankingPanel();
  const auto& rows = ranking->rows();
  const auto row = rows[rows.size() - 2];  // above the player's own row (score 0)
  ASSERT_EQ(row->kakaoGameFriend(), last);
  EXPECT_FALSE(row->visible());
  seconds(60);
  const auto& scroller = ranking->scroller();
  scroller->content()->setY(scroller->viewPort().height - scroller->content()->height());
  scroller->hideOutSymbols();
  EXPECT_TRUE(row->visible());
  EXPECT_EQ(row->waitText()->text(), "05:59:00");
  last->forgetMessageSent();
}

TEST_F(LobbyPage, TheSeasonStartsOverAtItsEndWithoutARestart) {
  constexpr long long WEEK = GameInfo::SECONDS_PER_WEEK;
  const long long end = WEEK * 2900;
  setClock(end - 3);
  signIn();
  me->set_season(2899);
  me->set_season_score(900);
  me->facebookGameFriend()->set_season_score(900);
  addFriend("f", 1200);
  open();
  const auto& ranking = page_->panelStack()->rankingPanel();
  seconds(1);
  EXPECT_EQ(ranking->seasonText(), "2s left");
  EXPECT_EQ(ranking->rows()[0]->scoreText()->text(), "1,200");
  seconds(2);
  EXPECT_EQ(ranking->seasonText(), "7d left");
  ASSERT_EQ(ranking->rows().size(), 2u);
  EXPECT_EQ(ranking->rows()[0]->scoreText()->text(), "0");
  EXPECT_EQ(ranking->rows()[1]->scoreText()->text(), "0");
  EXPECT_EQ(me->season(), 2900);
  EXPECT_EQ(me->season_score(), 0);
  EXPECT_EQ(me->last_season_score(), 900);
  seconds(1);
  EXPECT_EQ(ranking->seasonText(), "6d left");
}

TEST_F(LobbyPage, InboxRowsKeepTheirPlaces) {
  signIn();
  addFriend("A", 1);
  addFriend("B", 2);
  me->messages = {"A", "X", "B", "A"};
  open();
  page_->panelStack()->chooseMessages();
  const auto& inbox = page_->panelStack()->messagePanel();
  ASSERT_TRUE(inbox->stage());
  const auto& rows = inbox->rows();
  ASSERT_EQ(rows.size(), 3u) << "an unknown sender gets no row";
  std::vector<int> idx;
  std::vector<std::string> senders;
  for (const auto& r : rows) {
    idx.push_back(r->kakaoGameMessage().idx);
    senders.push_back(r->kakaoGameMessage().sender_id);
  }
  EXPECT_EQ(idx, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(senders, (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(page_->panelStack()->badgeText(), "4") << "the badge counts every entry";
  // Without a backend nothing is received: the connection alert, nothing changes.
  tapOn(rows[1]->receiveButton());
  EXPECT_EQ(manager_.lastWindowText(), WindowTexts::HEART_NOT_RECEIVED);
  EXPECT_EQ(me->messages.size(), 4u);
  EXPECT_EQ(me->heart(), 5);
}

TEST_F(LobbyPage, TheCharacterPanelShowsTheCharacterAndItsLevel) {
  signIn();
  me->characterLog()->setLv(19);
  open();
  const auto& panel = page_->characterPanel();
  frames(5);
  EXPECT_TRUE(panel->animation()) << "the character's own atlas loaded";
  EXPECT_EQ(panel->levelGage()->shownText(), "Lv.19/20");
  tapOn(panel->levelUpButton());
  ASSERT_TRUE(characterUpgrade) << "the upgrade window below the highest level";
  EXPECT_EQ(characterUpgradeLog, me->characterLog());
  me->setCoin(19000);
  characterUpgrade();
  EXPECT_EQ(me->characterLog()->lv(), 20);
  EXPECT_EQ(me->coin(), 0);
  characterUpgrade = nullptr;
  tapOn(panel->levelUpButton());
  EXPECT_FALSE(characterUpgrade);
  EXPECT_EQ(manager_.lastWindowText(), WindowTexts::CHARACTER_MAX_LEVEL);

  // Another character: its animation and level; the same one changes nothing.
  auto kemi = std::make_shared<CharacterLog>(2, 4);
  me->characterLogIndex().add(kemi);
  const auto before = panel->animation();
  panel->reset(kemi);
  frames(5);
  EXPECT_EQ(panel->levelGage()->shownText(), "Lv.4/20");
  ASSERT_TRUE(panel->animation());
  EXPECT_NE(panel->animation(), before);
  const auto shown = panel->animation();
  panel->reset(kemi);
  frames(5);
  EXPECT_EQ(panel->animation(), shown);
}

}  // namespace
}  // namespace pairora::test
