#include "game/ui/panel/PreparePanel.h"

#include "engine/display/Image.h"
#include "game/data/Item.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/lobby/Upgrades.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/panel/LobbyServices.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

namespace {

constexpr float UPGRADE_TOP = 20, UPGRADE_HEIGHT = 190;
constexpr float ITEMS_TOP = 220;
constexpr float GRID_X = 35, GRID_Y = 272;
constexpr float TOTAL_Y = 556;
constexpr float DETAIL_Y = 596;

eng::TextFieldPtr text(float w, float h, const std::string& s, const std::string& font, float size,
                       std::uint32_t color, eng::HAlign align) {
  auto field = std::make_shared<eng::TextField>(w, h, s, font, size, color);
  field->setHAlign(align);
  field->setVAlign(eng::VAlign::Center);
  field->setTouchable(false);
  return field;
}

}  // namespace

PreparePanel::PreparePanel(int w, int h, const LobbyServices& services)
    : Panel(w, h), services_(services) {}

void PreparePanel::addedToStage() {
  Panel::addedToStage();
  buildUpgrades();
  buildItems();
  showSum();
}

void PreparePanel::buildUpgrades() {
  const float w = float(declaredWidth());
  AssetHelper* assets = services_.assets;
  textures_.push_back(DisplayObjectHelper::makeRoundRectTexture(int(w - 40), int(UPGRADE_HEIGHT),
                                                                0x000000, 0.55, 40));
  auto back = addChild(std::make_shared<eng::Image>(textures_.back()));
  back->setPosition(20, UPGRADE_TOP);
  if (eng::TexturePtr header =
          assets ? assets->getTexture("ready_player_upgrade_header") : nullptr) {
    auto image = addChild(std::make_shared<eng::Image>(header));
    image->setPosition((w - image->width()) / 2, 2);
    image->setTouchable(false);
  }
  const float step = (w - 40) / 4;
  for (int i = 0; i < 4; ++i) {
    const float centre = 20 + step * (float(i) + 0.5f);
    if (i > 0) {
      if (eng::TexturePtr divider = assets ? assets->getTexture("ready_item_divider") : nullptr) {
        auto image = addChild(std::make_shared<eng::Image>(divider));
        image->setPosition(20 + step * float(i) - image->width() / 2, 80);
        image->setTouchable(false);
      }
    }
    auto symbol = addChild(std::make_shared<PlayerPropSymbol>(
        PropertyUpgrade::WORDS[i], assets, [this](PlayerPropSymbol& s) { touchProperty(s); },
        services_.click));
    symbol->setPosition(centre - PlayerPropSymbol::WIDTH / 2.0f, 58);
    showProperty(*symbol);
    propSymbols_.push_back(symbol);
  }
}

void PreparePanel::buildItems() {
  const float w = float(declaredWidth());
  AssetHelper* assets = services_.assets;
  textures_.push_back(DisplayObjectHelper::makeRoundRectTexture(
      int(w - 40), int(declaredHeight() - ITEMS_TOP - 2), 0x000000, 0.55, 40));
  auto back = addChild(std::make_shared<eng::Image>(textures_.back()));
  back->setPosition(20, ITEMS_TOP);
  if (eng::TexturePtr header =
          assets ? assets->getTexture("ready_item_purchase_header") : nullptr) {
    auto image = addChild(std::make_shared<eng::Image>(header));
    image->setPosition((w - image->width()) / 2, ITEMS_TOP - 6);
    image->setTouchable(false);
  }

  player_ = services_.me();
  choice_ = std::make_unique<ItemChoice>(Item::sellings(), player_.get());
  grid_ = addChild(std::make_shared<ListSymbolContainer>(ListSymbolContainer::VERTICAL, 4, 10, 10));
  grid_->setPosition(GRID_X, GRID_Y);
  for (std::size_t i = 0; i < choice_->size(); ++i) {
    auto symbol = ItemSymbol::make(
        *choice_->items()[i], choice_->selected(i), choice_->heldQty(i), assets,
        services_.itemAssets, [this](ItemSymbol& s) { selectItemSymbol(s); }, services_.click);
    itemSymbols_.push_back(symbol);
    grid_->addSymbol(symbol);
  }

  auto total = addChild(text(100, 32, tr("Total"), "num_2", 27, 0xFFFFFF, eng::HAlign::Right));
  total->setPosition(330, TOTAL_Y);
  if (eng::TexturePtr coin = assets ? assets->getTexture("ready_item_symbol_coin") : nullptr) {
    auto icon = addChild(std::make_shared<eng::Image>(coin));
    icon->alignPivot();
    icon->setPosition(460, TOTAL_Y + 16);
    icon->setTouchable(false);
  }
  sumText_ = addChild(text(160, 32, "0", "stroke", 27, 0xFFFFFF, eng::HAlign::Left));
  sumText_->setPosition(482, TOTAL_Y);

  textures_.push_back(
      DisplayObjectHelper::makeRoundRectTexture(int(w - 40), 40, 0x000000, 0.6, 20));
  auto strip = addChild(std::make_shared<eng::Image>(textures_.back()));
  strip->setPosition(20, DETAIL_Y);
  detailText_ = addChild(text(640, 40, tr(FIRST_DETAIL), "kor", 24, 0xFFFFFF, eng::HAlign::Center));
  detailText_->setPosition((w - 640) / 2, DETAIL_Y);
}

void PreparePanel::selectItemSymbol(ItemSymbol& symbol) {
  if (!choice_) return;
  std::size_t index = 0;
  while (index < itemSymbols_.size() && itemSymbols_[index].get() != &symbol) ++index;
  if (index == itemSymbols_.size()) return;
  if (choice_->toggle(index) == ItemChoice::Toggle::TooMany) {
    if (services_.openWindow)
      services_.openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::TOO_MANY_ITEMS)));
    return;
  }
  symbol.setSelected(choice_->selected(index));
  if (detailText_) detailText_->setText(tr(symbol.item().detail()));
  showSum();
  SoundManager::current().playEffect("selectItemBtn");
}

void PreparePanel::showSum() {
  if (!choice_ || !sumText_) return;
  for (std::size_t i = 0; i < itemSymbols_.size(); ++i) itemSymbols_[i]->show(choice_->heldQty(i));
  sumText_->setText(choice_->sumText());
  sumText_->setColor(choice_->unaffordable() ? SUM_RED : 0xFFFFFF);
}

void PreparePanel::showProperty(PlayerPropSymbol& symbol) {
  const auto me = services_.me();
  symbol.show(PropertyUpgrade::level(me.get(), symbol.propName()),
              PropertyUpgrade::locked(me.get(), symbol.propName()));
}

void PreparePanel::touchProperty(PlayerPropSymbol& symbol) {
  const auto me = services_.me();
  if (!me || PropertyUpgrade::locked(me.get(), symbol.propName()) || !services_.openPlayerUpgrade)
    return;
  const int level = PropertyUpgrade::level(me.get(), symbol.propName());
  const int price = PropertyUpgrade::price(level);
  const std::string field = PropertyUpgrade::levelField(symbol.propName());
  const std::weak_ptr<PlayerPropSymbol> shown =
      std::static_pointer_cast<PlayerPropSymbol>(symbol.ptr());
  const std::weak_ptr<FacebookMe> player = me;
  const LobbyServices* services = &services_;
  // The level-up action: the record pays and saves; once saved the symbol and the top bar show
  // the new level and coins (while they are still shown).
  auto levelUp = [player, field, price, shown, services] {
    const auto p = player.lock();
    if (!p) return;
    p->upgrade(
        [shown, services, p] {
          if (auto s = shown.lock(); s && s->stage()) {
            s->show(PropertyUpgrade::level(p.get(), s->propName()),
                    PropertyUpgrade::locked(p.get(), s->propName()));
            if (services->refreshGages) services->refreshGages();
          }
        },
        field, price);
  };
  eng::TexturePtr icon =
      services_.assets ? services_.assets->getTexture(symbol.propName() + "Icon") : nullptr;
  services_.openPlayerUpgrade(level, icon, PropertyUpgrade::upgradeText(symbol.propName()), price,
                              std::move(levelUp));
}

void PreparePanel::removedFromStage() {
  itemSymbols_.clear();
  propSymbols_.clear();
  grid_.reset();
  sumText_.reset();
  detailText_.reset();
  choice_.reset();
  player_.reset();
  Panel::removedFromStage();
  for (auto& t : textures_) t->dispose();
  textures_.clear();
}

}  // namespace pairora
