#include "game/ui/symbol/CardSymbol.h"

#include "engine/display/DisplayTweens.h"
#include "game/conf/GameConfig.h"
#include "game/helper/NewCircEase.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {
namespace {

const AssetHelper* gAssets = nullptr;
eng::Juggler* gClock = nullptr;

eng::TexturePtr texture(const std::string& name) {
  return gAssets ? gAssets->getTexture(name) : nullptr;
}

// A picture with its pivot at its centre, placed at (x, y) of the card.
eng::ImagePtr centred(eng::TexturePtr tex, float x, float y) {
  auto image = std::make_shared<eng::Image>(std::move(tex));
  image->alignPivot();
  image->setPosition(x, y);
  return image;
}

}  // namespace

ObjectPool<CardSymbolPtr>& CardSymbol::pool() {
  static ObjectPool<CardSymbolPtr> symbols(POOL_SIZE, [] {
    auto symbol = std::make_shared<CardSymbol>();
    symbol->pooled_ = true;
    return symbol;
  });
  return symbols;
}

CardSymbolPtr CardSymbol::make(const CardPtr& card) {
  CardSymbolPtr symbol = pool().getObj();
  symbol->pooled_ = false;
  symbol->removeBonusGain();
  symbol->setCard(card);
  symbol->setOpened(false);
  symbol->selected_ = false;
  symbol->popped_ = false;
  return symbol;
}

void CardSymbol::setAssetHelper(const AssetHelper* assets) { gAssets = assets; }

const AssetHelper* CardSymbol::assetHelper() { return gAssets; }

void CardSymbol::setAnimationClock(eng::Juggler* clock) { gClock = clock; }

CardSymbol::CardSymbol() : Panel(WIDTH, HEIGHT) {
  setPivot(WIDTH / 2.0f, HEIGHT / 2.0f);
  blinkTimer_.onTimer = [this] { wink(); };
}

CardSymbol::~CardSymbol() = default;

void CardSymbol::addedToStage() {
  Panel::addedToStage();
  setAlpha(1);
  setVisible(true);
  const float cx = WIDTH / 2.0f, cy = HEIGHT / 2.0f;

  back_ = addChild(centred(texture(idx() > 0 ? "enabledCardBack" : "disabledCardBack"), cx, cy));

  std::vector<eng::TexturePtr> frames;
  if (gAssets && card_) frames = gAssets->getTextures(card_->faceName());
  face_ = std::make_shared<eng::MovieClip>(std::move(frames), FACE_FPS);
  face_->alignPivot();
  face_->setPosition(cx, cy);
  face_->setLoop(false);
  face_->stop();  // rests on its first frame until it winks
  // At the end of a wink the face goes back to its first frame.
  winkEnd_ = face_->connect(eng::Event::COMPLETE, [this](eng::Event&) {
    if (face_) face_->stop();
  });
  addChild(face_);
  faceClock_ = gClock;
  if (faceClock_) faceClock_->add(face_);

  selectionMark_ = addChild(centred(texture("cardSymbolSelected"), cx, cy));
  selectionMark_->setTouchable(false);
  selectionMark_->setVisible(selected_);

  // An icon given before the card came on stage stays above the new pictures.
  if (bonusIcon_) addChild(bonusIcon_);

  setTouchable(idx() > 0);
  face_->setScaleX(1);
  back_->setScaleX(1);
  face_->setAlpha(opened_ ? 1.0f : 0.0f);
  back_->setAlpha(opened_ ? 0.0f : 1.0f);
}

void CardSymbol::removedFromStage() {
  blinkTimer_.stop();
  tweens_.clear();
  winkEnd_.reset();
  if (face_ && faceClock_) faceClock_->remove(face_.get());
  faceClock_ = nullptr;
  if (!pooled_) {
    pooled_ = true;
    pool().dispose(std::static_pointer_cast<CardSymbol>(ptr()));
  }
  Panel::removedFromStage();
  back_.reset();
  face_.reset();
  selectionMark_.reset();
  bonusIcon_.reset();
}

void CardSymbol::open(bool open) {
  if (opened_ == open) return;
  opened_ = open;
  if (bonusIcon_) bonusIcon_->setVisible(open);
  if (!face_ || !back_) return;
  const eng::DisplayObjectPtr show =
      open ? eng::DisplayObjectPtr(face_) : eng::DisplayObjectPtr(back_);
  const eng::DisplayObjectPtr hide =
      open ? eng::DisplayObjectPtr(back_) : eng::DisplayObjectPtr(face_);
  // A running flip gives way.
  tweens_.killTweensOf(face_.get());
  tweens_.killTweensOf(back_.get());
  show->setScaleX(FLIP_SCALE);
  show->setAlpha(0);
  hide->setScaleX(1);
  hide->setAlpha(1);
  using eng::dtween::Prop;
  eng::dtween::to(show, GameConfig::CARD_FLIP_TIME, {{Prop::ScaleX, 1}, {Prop::Alpha, 1}}, tweens_)
      ->ease(NewCircEase::ease);
  eng::dtween::to(hide, GameConfig::CARD_FLIP_TIME, {{Prop::ScaleX, FLIP_SCALE}, {Prop::Alpha, 0}},
                  tweens_)
      ->ease(NewCircEase::ease);
}

void CardSymbol::wink() {
  if (!face_) return;
  face_->stop();
  face_->play();
}

void CardSymbol::showCardSelected(bool selected) {
  selected_ = selected;
  if (selectionMark_) selectionMark_->setVisible(selected);
  if (selected) {
    blinkTimer_.start();
  } else {
    blinkTimer_.stop();
  }
}

void CardSymbol::pop() {
  popped_ = true;
  setTouchable(false);
  setAlpha(1);
  blinkTimer_.stop();
  auto self = ptr();
  eng::dtween::to(self, GameConfig::CARD_POP_TIME, {{eng::dtween::Prop::Alpha, 0}}, tweens_)
      ->onComplete([this] { setVisible(false); });
}

eng::ImagePtr CardSymbol::makeIcon(const std::string& gain) const {
  auto icon =
      centred(texture(gain + "Icon"), WIDTH / 2.0f + WIDTH / 4.0f, HEIGHT / 2.0f + HEIGHT / 4.0f);
  icon->setScale(0.5f);
  icon->setTouchable(false);
  return icon;
}

void CardSymbol::addBonusGain(const std::string& gain) {
  removeBonusGain();
  bonusGain_ = gain;
  if (gain.empty()) return;
  bonusIcon_ = addChild(makeIcon(gain));
}

void CardSymbol::removeBonusGain() {
  if (bonusIcon_) {
    bonusIcon_->removeFromParent(true);
    bonusIcon_.reset();
  }
  bonusGain_.clear();
}

}  // namespace pairora
