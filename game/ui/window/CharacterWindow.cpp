#include "game/ui/window/CharacterWindow.h"

#include <cstdlib>

#include "engine/display/Image.h"
#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/data/Sale.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/ConfirmWindow.h"
#include "game/ui/window/PanelHeader.h"
#include "game/ui/window/PlayerSave.h"
#include "game/ui/window/ShopWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

CharacterWindow::CharacterWindow(int newWidth, int newHeight)
    : Window(newWidth, newHeight,
             std::vector<std::string>{"characterWindow_new.png", "character_all_2.png"}),
      scroller_(std::make_shared<Scroller>(newWidth, newHeight, ScrollerDirection::HORIZONTAL, 1,
                                           GAP, 0, GAP, GAP, GAP, GAP)) {
  scroller_->setPosition(0, SCROLLER_Y);
}

CharacterWindow::~CharacterWindow() = default;

void CharacterWindow::show() {
  if (closing()) return;  // closed while its atlases loaded
  finishing_ = false;
  const int w = declaredWidth();
  const int h = declaredHeight();
  AssetHelper& atlas = assetHelper();
  addChild(std::make_shared<eng::Image>(
      own(DisplayObjectHelper::makeRoundRectTexture(w, h, 0x000000, 0.5, 40))));
  auto header = addChild(
      std::make_shared<PanelHeader>(w, atlas, "characterTitleLeft.png", "characterTitleMid.png",
                                    "characterTitleRight.png", "characterTitleLabel", "closeBtn"));
  if (header->closeBtn()) wire(*header->closeBtn(), [this] { close(); });

  const std::shared_ptr<FacebookMe> me = services_.me();
  previousCharacter_ = me ? me->characterID() : GameConfig::DEFAULT_CHARACTER_ID;

  addChild(scroller_);
  // The cards live only while this window is shown (the scroller is emptied as it leaves), so
  // their actions may reach the window.
  CharacterSymbol::Context context;
  context.atlas = &atlas;
  context.itemAtlas = &GameAssetManager::current().itemAssetHelper();
  context.clock = services_.animationClock;
  context.player = services_.player;
  context.scrolled = [this] { return scroller_->scrolled(); };
  context.select = [this](CharacterSymbol& card) { select(card); };
  context.buy = [this](CharacterSymbol& card) { buy(card); };
  context.press = [this](eng::TouchEvent& e) {
    if (host()) host()->onButtonTouchBegan(e);
  };
  for (const Character& character : Character::all())
    scroller_->addSymbol(CharacterSymbol::make(CARD_WIDTH, h - CARD_MARGIN, context, character));
}

void CharacterWindow::select(CharacterSymbol& card) {
  if (closing() || finishing_) return;
  const std::shared_ptr<FacebookMe> me = services_.me();
  if (!me || !PlayerEconomy::selectCharacter(*me, card.character().id)) return;
  // Nothing is saved yet: the choice goes with the closing.
  scroller_->refresh();
}

void CharacterWindow::buy(CharacterSymbol& card) {
  if (closing() || finishing_) return;
  const std::shared_ptr<FacebookMe> me = services_.me();
  if (!me || card.status() != CharacterSymbol::Status::Buyable) return;
  if (!PlayerEconomy::buyCharacter(*me, card.character())) {
    // Yes opens the ruby shop over this window, which stays for the purchase afterwards.
    auto question = std::make_shared<ConfirmWindow>();
    question->reset(ConfirmWindow::CONFIRM, tr(WindowTexts::BUY_CHARACTER_TITLE),
                    trf(WindowTexts::BUY_CHARACTER_DETAIL,
                        {std::to_string(std::abs(card.character().unlockCost().qty))}),
                    [openShop = services_.openShop] {
                      if (openShop) openShop(ShopWindow::RUBY_SHOP, Sale::forRubyShop());
                    });
    if (host()) host()->openWindow(question);
    return;
  }
  if (services_.refreshGages) services_.refreshGages();
  // The card shows its new state once the purchase is saved, or kept for the next save.
  std::weak_ptr<DisplayObject> weakCard = card.ptr();
  auto rebuild = [weakCard] {
    if (auto shown = std::static_pointer_cast<CharacterSymbol>(weakCard.lock())) shown->refresh();
  };
  saveWhileWaiting(host(), me, rebuild, rebuild);
}

void CharacterWindow::close() {
  if (closing() || finishing_) return;
  const std::shared_ptr<FacebookMe> me = services_.me();
  if (!me || me->characterID() == previousCharacter_ || stage() == nullptr) {
    finish();
    return;
  }
  finishing_ = true;
  std::weak_ptr<DisplayObject> weak = ptr();
  // A choice whose save failed stays in the record and goes with its next save: the window
  // finishes either way.
  auto done = [weak] {
    if (auto self = std::static_pointer_cast<CharacterWindow>(weak.lock())) self->finish();
  };
  saveThen(host(), me, done, done);
}

void CharacterWindow::finish() {
  finishing_ = false;
  if (services_.characterChanged) services_.characterChanged();
  removeFromParent();
}

void CharacterWindow::removedFromStage() {
  finishing_ = false;
  scroller_->clear();
  removeChild(scroller_);
  Window::removedFromStage();
}

}  // namespace pairora
