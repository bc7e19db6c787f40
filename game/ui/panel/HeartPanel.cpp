#include "game/ui/panel/HeartPanel.h"

#include <algorithm>

#include "game/conf/GameConfig.h"
#include "game/core/manager/Ticker.h"
#include "game/data/Sale.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/lobby/HeartDisplay.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/panel/LobbyServices.h"

namespace pairora {

namespace {

// Colour taken out: the luminance of each pixel, alpha kept.
constexpr std::array<float, 20> GREY = {0.299f, 0.587f, 0.114f, 0, 0, 0.299f, 0.587f, 0.114f, 0, 0,
                                        0.299f, 0.587f, 0.114f, 0, 0, 0,      0,      0,      1, 0};

}  // namespace

HeartPanel::HeartPanel(const LobbyServices& services) : Panel(WIDTH, HEIGHT), services_(services) {}

void HeartPanel::addedToStage() {
  Panel::addedToStage();
  AssetHelper* assets = services_.assets;
  heart_ = assets ? assets->getTexture("heartIcon.png") : nullptr;
  if (heart_) greyHeart_ = DisplayObjectHelper::makeColorMatrixTexture(*heart_, GREY, " grey");
  const int limit = PlayerEconomy::HeartRefill::current().limit;
  for (int i = 0; i < limit; ++i) {
    auto icon = addChild(std::make_shared<eng::Image>(heart_));
    icon->setName("heart");
    icon->alignPivot();
    icon->setScale(HEART_SCALE);
    icon->setPosition(FIRST_HEART + HEART_GAP * float(i), HEIGHT / 2.0f);
    icon->setTouchable(false);
    hearts_.push_back(icon);
  }
  box_ = DisplayObjectHelper::makeRoundRectTexture(BOX_WIDTH, HEIGHT, 0x000000, 0.6, HEIGHT);
  auto box = addChild(std::make_shared<eng::Image>(box_));
  box->setX(BOX_X);
  timeText_ = addChild(std::make_shared<eng::TextField>(100, HEIGHT, "", "stroke", 24, 0xFFFFFF));
  timeText_->setHAlign(eng::HAlign::Center);
  timeText_->setVAlign(eng::VAlign::Center);
  timeText_->setTouchable(false);
  timeText_->setX(BOX_X + (BOX_WIDTH - 100) / 2.0f - 8);
  chargeButton_ = addChild(
      std::make_shared<eng::Button>(assets ? assets->getTexture("chargeBtn.png") : nullptr));
  chargeButton_->setName("chargeButton");
  chargeButton_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  chargeButton_->setPivot(chargeButton_->faceWidth() / 2, chargeButton_->faceHeight() / 2);
  chargeButton_->setScale(0.9f);
  chargeButton_->setPosition(CHARGE_X, HEIGHT / 2.0f);
  EventManager::current().addTouchEvent_3(
      whileOnStage(), *chargeButton_,
      [this](eng::Event&) {
        if (!services_.me()) {
          if (services_.openGuestAlert) services_.openGuestAlert();
          return;
        }
        SoundManager::current().playEffect("popup");
        if (services_.openShop) services_.openShop("heartShop", Sale::forHeartShop());
      },
      services_.click);
  // Ticked at once, then once a second of the game clock.
  ticking_ = Ticker::current().add(this);
}

void HeartPanel::refresh() {
  if (!timeText_) return;
  const auto me = services_.me();
  const HeartDisplay shown = HeartDisplay::at(me.get(), Ticker::current().currentTime());
  full_ = std::min<int>(shown.full, int(hearts_.size()));
  for (std::size_t i = 0; i < hearts_.size(); ++i)
    hearts_[i]->setTexture(int(i) < shown.full ? heart_ : greyHeart_);
  timeText_->setText(shown.text);
}

void HeartPanel::removedFromStage() {
  ticking_.reset();
  hearts_.clear();
  timeText_.reset();
  chargeButton_.reset();
  Panel::removedFromStage();
  if (greyHeart_) greyHeart_->dispose();
  if (box_) box_->dispose();
  greyHeart_.reset();
  box_.reset();
  heart_.reset();
}

}  // namespace pairora
