#include "game/ui/window/ShopSymbol.h"

#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/conf/GameConfig.h"
#include "game/data/Item.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/lang/Translations.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

namespace {

constexpr int CORNER = 40;
constexpr int OUTLINE = 4;
constexpr std::uint32_t OUTLINE_COLOR = 0xCCCCCC;
constexpr float ICON_X = 70;
constexpr float QUANTITY_X = 140;
constexpr float QUANTITY_WIDTH = 200;
constexpr float BUTTON_MARGIN = 20;

}  // namespace

std::shared_ptr<ShopSymbol> ShopSymbol::make(int w, int h, AssetHelper& assetHelper,
                                             AssetHelper& itemAssetHelper, const Sale& sale,
                                             BuyFunc onBuy, PressFunc onPress) {
  return std::make_shared<ShopSymbol>(w, h, assetHelper, itemAssetHelper, sale, std::move(onBuy),
                                      std::move(onPress));
}

ShopSymbol::ShopSymbol(int w, int h, AssetHelper& assetHelper, AssetHelper& itemAssetHelper,
                       Sale sale, BuyFunc onBuy, PressFunc onPress)
    : ListSymbol(w, h),
      assetHelper_(assetHelper),
      itemAssetHelper_(itemAssetHelper),
      sale_(std::move(sale)),
      onBuy_(std::move(onBuy)),
      onPress_(std::move(onPress)) {
  setName("ShopSymbol");
}

ShopSymbol::~ShopSymbol() {
  for (const eng::TexturePtr& texture : ownTextures_) texture->dispose();
}

std::string ShopSymbol::quantityText(const Sale& sale) { return "X" + std::to_string(sale.qty()); }

void ShopSymbol::addedToStage() {
  ListSymbol::addedToStage();
  const int w = declaredWidth();
  const int h = declaredHeight();
  auto back = ownTextures_.emplace_back(
      DisplayObjectHelper::makeRoundRectTexture(w, h, 0xFFFFFF, 1, CORNER, OUTLINE_COLOR, OUTLINE));
  addChild(std::make_shared<eng::Image>(back))->setTouchable(false);

  const Item* item = sale_.item();
  if (eng::TexturePtr icon = item ? itemAssetHelper_.getTexture(item->tKey()) : nullptr) {
    auto image = addChild(std::make_shared<eng::Image>(icon));
    image->setName(item->tKey());
    image->alignPivot();
    image->setPosition(ICON_X, float(h) / 2);
    image->setTouchable(false);
  }
  auto quantity = addChild(std::make_shared<eng::TextField>(
      QUANTITY_WIDTH, float(h), quantityText(sale_), "num_2", 48, 0x000000));
  quantity->setName("quantity");
  quantity->setHAlign(eng::HAlign::Left);
  quantity->setVAlign(eng::VAlign::Center);
  quantity->setX(QUANTITY_X);
  quantity->setTouchable(false);

  // The price on the button: the cost's item and amount, or for an offer without one (a ruby
  // pack: this game takes no payment for it) the word saying so.
  eng::TexturePtr face =
      sale_.hasPrice()
          ? DisplayObjectHelper::makeCostBtnTexture(assetHelper_, BUY_BUTTON, sale_.cost(),
                                                    &itemAssetHelper_)
          : DisplayObjectHelper::makeLabelBtnTexture(assetHelper_, BUY_BUTTON, tr("FREE"));
  if (face) {
    ownTextures_.push_back(face);
    buyBtn_ = std::make_shared<eng::Button>(face);
  } else {
    // Without the picture the offer can still be bought.
    auto plain = ownTextures_.emplace_back(
        DisplayObjectHelper::makeRoundRectTexture(200, 76, 0x44AA44, 1, 40));
    buyBtn_ = std::make_shared<eng::Button>(plain, tr("BUY"));
  }
  buyBtn_->setName("buyBtn");
  buyBtn_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  buyBtn_->alignPivot();
  buyBtn_->setPosition(float(w) - buyBtn_->faceWidth() / 2 - BUTTON_MARGIN, float(h) / 2);
  addChild(buyBtn_);
  // The wiring ends as the row leaves the stage.
  EventManager::current().addTouchEvent_3(
      whileOnStage(), *buyBtn_,
      [this](eng::Event&) {
        const auto keep = ptr();  // a buyer that empties the list keeps this row alive meanwhile
        if (auto buy = onBuy_) buy(sale_);
      },
      [this](eng::TouchEvent& e) {
        if (onPress_)
          onPress_(e);
        else
          e.stopPropagation();
      });
}

void ShopSymbol::removedFromStage() {
  buyBtn_.reset();
  ListSymbol::removedFromStage();
  for (const eng::TexturePtr& texture : ownTextures_) texture->dispose();
  ownTextures_.clear();
}

}  // namespace pairora
