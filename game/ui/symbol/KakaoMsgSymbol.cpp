#include "game/ui/symbol/KakaoMsgSymbol.h"

#include "engine/display/Quad.h"
#include "game/conf/GameConfig.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/symbol/ProfileSymbol.h"

namespace pairora {

namespace {
void stopTouch(eng::TouchEvent& e) { e.stopImmediatePropagation(); }
}  // namespace

std::shared_ptr<KakaoMsgSymbol> KakaoMsgSymbol::make(const Context& context,
                                                     KakaoGameMessage message, int row) {
  return std::make_shared<KakaoMsgSymbol>(context, std::move(message), row);
}

KakaoMsgSymbol::KakaoMsgSymbol(Context context, KakaoGameMessage message, int row)
    : ListSymbol(WIDTH, HEIGHT),
      context_(std::move(context)),
      message_(std::move(message)),
      row_(row) {}

void KakaoMsgSymbol::addedToStage() {
  ListSymbol::addedToStage();
  auto back =
      addChild(std::make_shared<eng::Quad>(WIDTH, HEIGHT, row_ % 2 == 0 ? GREEN_ROW : GREY_ROW));
  back->setName("rowBackground");
  auto frame = addChild(std::make_shared<eng::Quad>(90, 90, 0xFFFFFF));
  frame->setPosition(25, 15);
  profile_ = addChild(std::make_shared<ProfileSymbol>(80, 80, message_.sender_profile_image_url,
                                                      context_.pictures));
  profile_->setPosition(30, 20);
  nameText_ = addChild(
      std::make_shared<eng::TextField>(300, 40, message_.sender_nickname, "num_2", 24, 0x333333));
  nameText_->setVAlign(eng::VAlign::Center);
  nameText_->setTouchable(false);
  nameText_->setPosition(140, 40);
  receiveButton_ = addChild(std::make_shared<eng::Button>(
      context_.assets ? context_.assets->getTexture("receiveBtn") : nullptr));
  receiveButton_->setName("receiveButton");
  receiveButton_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  receiveButton_->setPivot(receiveButton_->faceWidth() / 2, receiveButton_->faceHeight() / 2);
  receiveButton_->setPosition(WIDTH - 90, HEIGHT / 2.0f);
  EventManager::current().addTouchEvent_3(
      whileOnStage(), *receiveButton_,
      [this](eng::Event&) {
        if (context_.receive) context_.receive(*this);
      },
      context_.click, stopTouch, stopTouch);
}

void KakaoMsgSymbol::load() {
  if (profile_) profile_->load();
}

void KakaoMsgSymbol::removedFromStage() {
  receiveButton_.reset();
  nameText_.reset();
  profile_.reset();
  ListSymbol::removedFromStage();
}

}  // namespace pairora
