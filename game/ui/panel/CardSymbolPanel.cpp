#include "game/ui/panel/CardSymbolPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/asset/PictureCache.h"
#include "engine/display/Image.h"
#include "game/helper/DisplayObjectHelper.h"

namespace pairora {
namespace {

// Lays `top` over `base` at (x, y), straight alpha, "over" compositing.
void drawOver(eng::Pixels& base, const eng::Pixels& top, int x0, int y0) {
  for (int y = 0; y < top.height; ++y) {
    for (int x = 0; x < top.width; ++x) {
      const int bx = x0 + x, by = y0 + y;
      if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
      const std::uint8_t* t =
          &top.data[(std::size_t(y) * std::size_t(top.width) + std::size_t(x)) * 4];
      std::uint8_t* b =
          &base.data[(std::size_t(by) * std::size_t(base.width) + std::size_t(bx)) * 4];
      const double ta = t[3] / 255.0, ba = b[3] / 255.0;
      const double oa = ta + ba * (1 - ta);
      if (oa <= 0) continue;
      for (int c = 0; c < 3; ++c)
        b[c] = static_cast<std::uint8_t>(std::lround((t[c] * ta + b[c] * ba * (1 - ta)) / oa));
      b[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
    }
  }
}

}  // namespace

CardSymbolPanel::CardSymbolPanel(int width, int height, SkeletonHelper* effectHelper,
                                 SelectFunc selectFunc)
    : Panel(width, height), effectHelper_(effectHelper), selectFunc_(std::move(selectFunc)) {}

CardSymbolPanel::~CardSymbolPanel() = default;

const std::vector<int>& CardSymbolPanel::layoutCells(int setNumber) {
  return CardDealer::layoutCells(setNumber);
}

eng::Point CardSymbolPanel::cellPosition(int cell) { return CardDealer::cellPosition(cell); }

void CardSymbolPanel::addedToStage() {
  Panel::addedToStage();
  // The 24 empty slots are drawn into the board's back: one picture instead of 25 on screen,
  // drawn once and kept across games (the shared picture cache).
  std::string key =
      "cardBoardBack " + std::to_string(declaredWidth()) + "x" + std::to_string(declaredHeight());
  for (int cell = 0; cell < CARD_ROW_NUM * CARD_COL_NUM; ++cell) {
    const eng::Point at = cellPosition(cell);
    key += " " + std::to_string(at.x) + "," + std::to_string(at.y);
  }
  backTexture_ = eng::asset::PictureCache::shared().made(key, [this] {
    eng::Pixels back =
        DisplayObjectHelper::roundRectPixels(declaredWidth(), declaredHeight(), 0x000000, 0.7, 40);
    const eng::Pixels slot =
        DisplayObjectHelper::roundRectPixels(SLOT_WIDTH, SLOT_HEIGHT, 0x000000, 0.25, 20);
    for (int cell = 0; cell < CARD_ROW_NUM * CARD_COL_NUM; ++cell) {
      const eng::Point at = cellPosition(cell);
      drawOver(back, slot, static_cast<int>(70 + at.x) - SLOT_WIDTH / 2,
               static_cast<int>(79 + at.y) - SLOT_HEIGHT / 2);
    }
    return eng::Texture::fromPixels(std::move(back), "cardBoardBack");
  });
  addChild(std::make_shared<eng::Image>(backTexture_));

  symbolContainer_ = addChild(std::make_shared<eng::Sprite>());
  symbolContainer_->setPosition(70, 79);
  touches_ = symbolContainer_->connect<eng::TouchEvent>(eng::Event::TOUCH,
                                                        [this](eng::TouchEvent& e) { onTouch(e); });

  popContainer_ = addChild(std::make_shared<eng::Sprite>());
  popContainer_->setPosition(10, 10);
  popContainer_->setTouchable(false);
}

void CardSymbolPanel::removedFromStage() {
  // The cards go back to the pool rather than being disposed with the layer.
  removeCards();
  touches_.reset();
  Panel::removedFromStage();
  symbolContainer_.reset();
  popContainer_.reset();
  if (backTexture_) backTexture_->dispose();
  backTexture_.reset();
}

void CardSymbolPanel::onTouch(eng::TouchEvent& event) {
  if (event.touches().size() != 1) return;
  const eng::Touch& touch = event.touches().front();
  if (touch.phase != eng::TouchPhase::Began) return;
  for (eng::DisplayObject* o = touch.target(); o && o != symbolContainer_.get(); o = o->parent()) {
    if (auto* card = dynamic_cast<CardSymbol*>(o)) {
      if (card->idx() > 0 && selectFunc_)
        selectFunc_(std::static_pointer_cast<CardSymbol>(card->ptr()));
      return;
    }
  }
}

std::vector<CardSymbolPtr> CardSymbolPanel::deal(int setNumber, bool opened,
                                                 const std::string& bonusGain) {
  if (!symbolContainer_) return {};
  return showCards(CardDealer::deal(setNumber, Card::drawKinds(setNumber), opened, bonusGain));
}

std::vector<CardSymbolPtr> CardSymbolPanel::showCards(const std::vector<DealtCardPtr>& cards) {
  std::vector<CardSymbolPtr> shown;
  if (!symbolContainer_) return shown;
  for (const auto& card : cards) {
    CardSymbolPtr symbol = CardSymbol::make(card->card());
    symbol->setOpened(card->opened);
    symbol->setBonusGain(card->bonusGain);
    symbol->setPosition(card->x(), card->y());
    symbolContainer_->addChild(symbol);
    shown.push_back(std::move(symbol));
  }
  symbolContainer_->sortChildren([](const eng::DisplayObject& a, const eng::DisplayObject& b) {
    return CardDealer::boardKey(a.x(), a.y()) > CardDealer::boardKey(b.x(), b.y());
  });
  return shown;
}

void CardSymbolPanel::removeCards() {
  if (!symbolContainer_) return;
  while (symbolContainer_->numChildren() > 0)
    symbolContainer_->removeChildAt(symbolContainer_->numChildren() - 1);
}

std::vector<CardSymbolPtr> CardSymbolPanel::boardCards() const {
  std::vector<CardSymbolPtr> cards;
  if (!symbolContainer_) return cards;
  for (const auto& child : symbolContainer_->children()) {
    if (auto card = std::dynamic_pointer_cast<CardSymbol>(child)) cards.push_back(card);
  }
  return cards;
}

std::vector<CardSymbolPtr> CardSymbolPanel::makeClosingCards_4x6(int setNumber) const {
  const std::vector<CardSymbolPtr> cards = boardCards();
  std::vector<eng::Point> places;
  for (const auto& card : cards) places.emplace_back(card->x(), card->y());
  std::vector<CardSymbolPtr> out;
  for (std::size_t k : CardDealer::closingPlaces(setNumber, places)) out.push_back(cards[k]);
  return out;
}

void CardSymbolPanel::addBonusGains(const std::string& gain) {
  for (const auto& card : boardCards()) card->addBonusGain(gain);
}

}  // namespace pairora
