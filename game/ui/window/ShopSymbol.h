#pragma once
// One offer of the shop: the gained item's icon, "X" and the quantity, and a buy button with the
// price printed on it (a plain face for an offer without a price). The row only shows the offer;
// triggering the buy button hands it to onBuy, and a touch that begins on the button goes no
// further than onPress (which plays the click and stops it).
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/TouchEvent.h"
#include "engine/render/Texture.h"
#include "game/data/Sale.h"
#include "game/toolkit/ListSymbol.h"

namespace pairora {

class AssetHelper;

class ShopSymbol : public ListSymbol {
 public:
  static constexpr int WIDTH = 580;
  static constexpr int HEIGHT = 160;
  static constexpr const char* BUY_BUTTON = "buyBtn_new.png";

  using BuyFunc = std::function<void(const Sale& sale)>;
  using PressFunc = std::function<void(eng::TouchEvent& touch)>;

  // assetHelper holds the button face (the shop's atlas), itemAssetHelper the item pictures; both
  // outlive the row while it is shown.
  static std::shared_ptr<ShopSymbol> make(int w, int h, AssetHelper& assetHelper,
                                          AssetHelper& itemAssetHelper, const Sale& sale,
                                          BuyFunc onBuy, PressFunc onPress = nullptr);
  ShopSymbol(int w, int h, AssetHelper& assetHelper, AssetHelper& itemAssetHelper, Sale sale,
             BuyFunc onBuy, PressFunc onPress);
  ~ShopSymbol() override;

  const Sale& sale() const { return sale_; }
  // The buy button while the row is on the stage, else null.
  const eng::ButtonPtr& buyBtn() const { return buyBtn_; }
  // "X" and the quantity in plain digits (X40000).
  static std::string quantityText(const Sale& sale);

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  AssetHelper& assetHelper_;
  AssetHelper& itemAssetHelper_;
  Sale sale_;
  BuyFunc onBuy_;
  PressFunc onPress_;
  eng::ButtonPtr buyBtn_;
  std::vector<eng::TexturePtr> ownTextures_;  // generated here, disposed as the row leaves
};

using ShopSymbolPtr = std::shared_ptr<ShopSymbol>;

}  // namespace pairora
