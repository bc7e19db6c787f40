// The character window: the cards' states by player level and ownership, buying for 7 rubies,
// choosing, what closing saves, and taps against drags.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowsFixture.h"
#include "engine/display/Juggler.h"
#include "game/data/Character.h"
#include "game/manager/GameManager.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/CharacterSymbol.h"
#include "game/ui/window/CharacterWindow.h"
#include "game/ui/window/ConfirmWindow.h"
#include "game/ui/window/ShopWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora::windows_test {
namespace {

using Status = CharacterSymbol::Status;

class CharacterWindowTest : public WindowsTest {
 protected:
  CharacterWindow& open() {
    ui.openCharacterWindow();
    run(0.1);  // its atlases
    return *ui.characterWindow();
  }
  CharacterSymbol& card(int characterID) {
    auto found = ui.characterWindow()->scroller()->findSymbolAt(characterID - 1);
    return *std::static_pointer_cast<CharacterSymbol>(found);
  }
  bool onLayer(const Window& window) const { return window.parent() == ui.windowContainer().get(); }
  // A player of level 3 (3000 experience) who owns characters 1 and 2.
  std::shared_ptr<FacebookMe> levelThreeOwningTwo() {
    signIn()->set_exp(3000);
    me->characterLogIndex().add(std::make_shared<CharacterLog>(2, 6));
    return me;
  }
  eng::Juggler& clock() { return GameManager::current().animationClock(); }
};

TEST_F(CharacterWindowTest, AtPlayerLevelThreeTheLastTwoAreLockedWithTheirLevels) {
  levelThreeOwningTwo();
  open();
  struct Expected {
    Status status;
    bool mark, select, buy, lock;
  };
  const std::vector<Expected> expected = {{Status::Selected, true, false, false, false},
                                          {Status::Owned, false, true, false, false},
                                          {Status::Buyable, false, false, true, false},
                                          {Status::Locked, false, false, false, true},
                                          {Status::Locked, false, false, false, true}};
  for (int id = 1; id <= 5; ++id) {
    const CharacterSymbol& c = card(id);
    const Expected& e = expected[std::size_t(id - 1)];
    EXPECT_EQ(c.status(), e.status) << id;
    EXPECT_EQ(c.selectedMark()->visible(), e.mark) << id;
    EXPECT_EQ(c.selectBtn()->visible(), e.select) << id;
    EXPECT_EQ(c.buyBtn()->visible(), e.buy) << id;
    EXPECT_EQ(c.lockText()->visible(), e.lock) << id;
    EXPECT_EQ(c.lockImage()->visible(), e.lock) << id;
  }
  run(0.3);
  shot("character_window");
  EXPECT_EQ(card(4).lockText()->text(), "Level 4 and up");
  EXPECT_EQ(card(5).lockText()->text(), "Level 5 and up");
  // What each character gives at the player's level of it (the first while not owned).
  EXPECT_EQ(card(1).effects()->text(), "Playtime : +0 sec.");
  EXPECT_EQ(card(2).effects()->text(), "Bonus XP : +5%");
  EXPECT_EQ(card(5).effects()->text(), "Bonus score : +0%\nBonus coins : +0%");
  // The owned one shows its level; the selected one's animation runs, the others stand.
  ASSERT_TRUE(card(2).levelBadge());
  EXPECT_EQ(dynamic_cast<eng::TextField*>(find(*card(2).levelBadge(), "level"))->text(), "6");
  EXPECT_FALSE(card(1).levelBadge());
  EXPECT_TRUE(clock().contains(card(1).animation().get()));
  EXPECT_FALSE(clock().contains(card(2).animation().get()));
}

TEST_F(CharacterWindowTest, SevenRubiesBuyACharacterAtOnceAndLeaveNone) {
  levelThreeOwningTwo()->setRuby(7);
  open();
  tapOn(*card(3).buyBtn());
  EXPECT_EQ(me->ruby(), 0);
  ASSERT_TRUE(me->characterLogIndex().findByKey(3));
  EXPECT_EQ(me->characterLogIndex().findByKey(3)->lv(), 1);
  EXPECT_EQ(me->characterID(), 1) << "buying does not choose";
  EXPECT_TRUE(progressShown());
  ASSERT_EQ(client->unanswered(), 1u);
  client->succeed();
  EXPECT_FALSE(progressShown());
  EXPECT_EQ(card(3).status(), Status::Owned);
  EXPECT_TRUE(card(3).selectBtn()->visible());
  EXPECT_TRUE(card(3).levelBadge());
}

TEST_F(CharacterWindowTest, SixRubiesAreAskedToTheRubyShopAndBuyNothing) {
  levelThreeOwningTwo()->setRuby(6);
  open();
  tapOn(*card(3).buyBtn());
  run(0.3);
  shot("character_not_enough_rubies");
  auto* question = top<ConfirmWindow>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->windowType(), ConfirmWindow::CONFIRM);
  EXPECT_EQ(question->title(), WindowTexts::BUY_CHARACTER_TITLE);
  EXPECT_EQ(question->detail(), "You need 7 rubies\nto buy this character right away.");
  EXPECT_EQ(me->ruby(), 6);
  EXPECT_FALSE(me->characterLogIndex().findByKey(3));
  EXPECT_TRUE(client->sent.empty());
  // No closes the question; yes opens the ruby shop over the character window.
  tapOn(*find(*question, "noBtn"));
  run(0.3);
  EXPECT_EQ(top<ConfirmWindow>(), nullptr);
  EXPECT_EQ(top<ShopWindow>(), nullptr);
  tapOn(*card(3).buyBtn());
  run(0.3);
  tapOn(*find(*top<ConfirmWindow>(), "yesBtn"));
  run(0.8);
  ASSERT_NE(top<ShopWindow>(), nullptr);
  EXPECT_EQ(top<ShopWindow>()->shopName(), ShopWindow::RUBY_SHOP);
  const auto open = windows();
  EXPECT_TRUE(std::any_of(open.begin(), open.end(), [](Window* w) {
    return dynamic_cast<CharacterWindow*>(w) != nullptr;
  })) << "the character window stays beneath";
}

TEST_F(CharacterWindowTest, ClosingSavesOnlyAChangedChoice) {
  levelThreeOwningTwo();
  CharacterWindow& window = open();
  // Open and close: nothing saved, the window goes at once.
  window.close();
  EXPECT_FALSE(onLayer(window));
  EXPECT_TRUE(client->sent.empty());

  // Choosing another and the first again: nothing saved either.
  open();
  tapOn(*card(2).selectBtn());
  EXPECT_EQ(me->characterID(), 2);
  EXPECT_TRUE(card(1).selectBtn()->visible());
  EXPECT_TRUE(card(2).selectedMark()->visible());
  EXPECT_TRUE(clock().contains(card(2).animation().get()));
  tapOn(*card(1).selectBtn());
  window.close();
  EXPECT_FALSE(onLayer(window));
  EXPECT_TRUE(client->sent.empty());

  // A changed choice is saved first; the window finishes when the save has completed.
  open();
  tapOn(*card(2).selectBtn());
  tapOn(*find(window, "closeBtn"));
  ASSERT_EQ(client->unanswered(), 1u);
  EXPECT_EQ(client->lastBody()["public_data"]["characterID"], 2);
  EXPECT_TRUE(onLayer(window));
  EXPECT_FALSE(progressShown());
  tapOn(*card(1).selectBtn());  // nothing changes while it finishes
  EXPECT_EQ(me->characterID(), 2);
  client->succeed();
  EXPECT_FALSE(onLayer(window));
  EXPECT_EQ(me->characterLog()->characterID(), 2);
}

TEST_F(CharacterWindowTest, AFailedSaveOfTheChoiceStillClosesAndKeepsTheChoice) {
  levelThreeOwningTwo();
  CharacterWindow& window = open();
  tapOn(*card(2).selectBtn());
  window.close();
  client->fail();
  EXPECT_FALSE(onLayer(window));
  ASSERT_NE(top<AlertWindow>(), nullptr);
  EXPECT_EQ(top<AlertWindow>()->shownText(), WindowTexts::CHANGE_NOT_SAVED);
  EXPECT_EQ(me->characterID(), 2) << "sent with the next save";
}

TEST_F(CharacterWindowTest, ATapPlaysTheSoundAndTheAnimationOnceButADragNeither) {
  levelThreeOwningTwo();
  open();
  effects();
  // The selected character: its sound, and its running animation goes on where it was.
  const eng::Rect tobo = card(1).getBounds(nullptr);
  const float y = tobo.y + tobo.height * 0.4f;
  const eng::MovieClipPtr running = card(1).animation();
  run(0.2);
  const int frame = running->currentFrame();
  ASSERT_GT(frame, 0);
  tap(tobo.x + tobo.width / 2, y);
  EXPECT_EQ(effects(), std::vector<std::string>{"selectTobo"});
  EXPECT_EQ(running->currentFrame(), frame);
  EXPECT_TRUE(running->loop());

  // A drag across the cards that ends on Kemi's card.
  const eng::Rect kemi = card(2).getBounds(nullptr);
  drag(kemi.x + kemi.width / 2 + 200, y, kemi.x + kemi.width / 2, y);
  EXPECT_TRUE(ui.characterWindow()->scroller()->scrolled());
  EXPECT_TRUE(effects().empty());
  EXPECT_FALSE(clock().contains(card(2).animation().get()));
  run(0.6);  // the fling ends

  const eng::Rect kemiNow = card(2).getBounds(nullptr);
  tap(kemiNow.x + kemiNow.width / 2, y);
  EXPECT_EQ(effects(), std::vector<std::string>{"selectKemi"});
  const eng::MovieClipPtr animation = card(2).animation();
  EXPECT_TRUE(clock().contains(animation.get()));
  run(double(animation->numFrames()) / CharacterSymbol::FPS + 0.1);
  EXPECT_FALSE(clock().contains(animation.get())) << "once through its frames";
  EXPECT_EQ(animation->currentFrame(), 0);
}

TEST_F(CharacterWindowTest, AButtonTouchNeitherDragsNorTaps) {
  levelThreeOwningTwo();
  open();
  effects();
  const eng::Rect button = card(2).selectBtn()->getBounds(nullptr);
  const float x = button.x + button.width / 2;
  const float y = button.y + button.height / 2;
  drag(x, y, x - 250, y);
  EXPECT_FALSE(ui.characterWindow()->scroller()->scrolled());
  EXPECT_EQ(me->characterID(), 1) << "dragged off, it did not trigger";
  EXPECT_EQ(effects(), std::vector<std::string>{"click"});
}

TEST_F(CharacterWindowTest, TheLobbysCharacterPanelFollowsTheChoice) {
  levelThreeOwningTwo();
  ui.openPage(ui.readyPage());
  for (int i = 0; i < 200 && ui.currentPage() != ui.readyPage(); ++i) step(1.0 / 60);
  ASSERT_EQ(ui.currentPage(), ui.readyPage());
  run(0.5);
  const auto& panel = ui.readyPage()->characterPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->characterLog()->characterID(), 1);

  CharacterWindow& window = open();
  tapOn(*card(2).selectBtn());
  window.close();
  EXPECT_EQ(panel->characterLog()->characterID(), 1) << "not before the choice is saved";
  client->succeed();
  EXPECT_EQ(panel->characterLog()->characterID(), 2);
  EXPECT_EQ(panel->characterLog()->lv(), 6);
}

}  // namespace
}  // namespace pairora::windows_test
