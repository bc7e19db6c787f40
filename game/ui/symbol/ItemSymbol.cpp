#include "game/ui/symbol/ItemSymbol.h"

#include "engine/display/Image.h"
#include "game/data/Item.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

namespace {

eng::TextFieldPtr text(float w, float h, const std::string& s, std::uint32_t color,
                       eng::HAlign align) {
  auto field = std::make_shared<eng::TextField>(w, h, s, "num_2", 24, color);
  field->setHAlign(align);
  field->setVAlign(eng::VAlign::Center);
  field->setTouchable(false);
  return field;
}

}  // namespace

std::shared_ptr<ItemSymbol> ItemSymbol::make(const Item& item, bool selected, int logQty,
                                             AssetHelper* readyAssets, AssetHelper* itemAssets,
                                             Select select, EventManager::TouchFunc click) {
  return std::make_shared<ItemSymbol>(item, selected, logQty, readyAssets, itemAssets,
                                      std::move(select), std::move(click));
}

ItemSymbol::ItemSymbol(const Item& item, bool selected, int logQty, AssetHelper* readyAssets,
                       AssetHelper* itemAssets, Select select, EventManager::TouchFunc click)
    : ListSymbol(WIDTH, HEIGHT),
      item_(&item),
      selected_(selected),
      logQty_(logQty),
      readyAssets_(readyAssets),
      itemAssets_(itemAssets),
      select_(std::move(select)),
      click_(std::move(click)) {}

void ItemSymbol::addedToStage() {
  ListSymbol::addedToStage();
  white_ = DisplayObjectHelper::makeRoundRectTexture(WIDTH, HEIGHT, CARD, 1, 30, 0xCCCCCC, 4);
  yellow_ = DisplayObjectHelper::makeRoundRectTexture(WIDTH, HEIGHT, CHOSEN, 1, 30, 0xE0A800, 4);
  card_ = addChild(std::make_shared<eng::Button>(selected_ ? yellow_ : white_));
  card_->setName("itemCard");
  card_->setScaleWhenDown(1);
  if (eng::TexturePtr picture = itemAssets_ ? itemAssets_->getTexture(item_->tKey()) : nullptr) {
    auto image = card_->addChild(std::make_shared<eng::Image>(picture));
    image->alignPivot();
    image->setPosition(WIDTH / 2.0f, 58);
    image->setTouchable(false);
  }
  if (eng::TexturePtr coin =
          readyAssets_ ? readyAssets_->getTexture("ready_item_symbol_coin.png") : nullptr) {
    auto icon = card_->addChild(std::make_shared<eng::Image>(coin));
    icon->alignPivot();
    icon->setPosition(42, HEIGHT - 20);
    icon->setTouchable(false);
  }
  auto price =
      card_->addChild(text(80, 30, std::to_string(item_->price()), 0x333333, eng::HAlign::Left));
  price->setPosition(62, HEIGHT - 35);
  badge_ = DisplayObjectHelper::makeRoundRectTexture(44, 30, 0x333333, 0.85, 30);
  qtyBadge_ = card_->addChild(std::make_shared<eng::Sprite>());
  qtyBadge_->setPosition(WIDTH - 52, 8);
  qtyBadge_->setTouchable(false);
  qtyBadge_->addChild(std::make_shared<eng::Image>(badge_));
  qtyText_ = qtyBadge_->addChild(text(44, 30, "", 0xFFFFFF, eng::HAlign::Center));
  show(logQty_);
  EventManager::current().addTouchEvent_3(
      whileOnStage(), *card_, [this](eng::Event&) { tap(); }, click_);
}

void ItemSymbol::tap() {
  if (select_) select_(*this);
}

void ItemSymbol::setSelected(bool on) {
  selected_ = on;
  if (card_) card_->setUpState(on ? yellow_ : white_);
}

void ItemSymbol::show(int logQty) {
  logQty_ = logQty;
  if (!qtyText_) return;
  qtyText_->setText(std::to_string(logQty_));
  showQty(logQty_ > 0);
}

void ItemSymbol::showQty(bool shown) {
  if (qtyBadge_) qtyBadge_->setVisible(shown);
}

void ItemSymbol::removedFromStage() {
  card_.reset();
  qtyBadge_.reset();
  qtyText_.reset();
  ListSymbol::removedFromStage();
  for (eng::TexturePtr* t : {&white_, &yellow_, &badge_}) {
    if (*t) (*t)->dispose();
    t->reset();
  }
}

}  // namespace pairora
