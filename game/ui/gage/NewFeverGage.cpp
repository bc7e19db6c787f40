#include "game/ui/gage/NewFeverGage.h"

#include <algorithm>

#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

NewFeverGage::NewFeverGage(int width, int height, AssetHelper* assetHelper, int capacity)
    : DrawnGage(width, height), assetHelper_(assetHelper), capacity_(capacity) {}

float NewFeverGage::wordFillWidth(float wordWidth, int feverCount) {
  const int fifths = std::clamp(feverCount, 0, FEVERS_FOR_FULL_WORD);
  return wordWidth * float(fifths) / float(FEVERS_FOR_FULL_WORD);
}

float NewFeverGage::barWidth() const { return clipWidth(barClip_); }

float NewFeverGage::colouredWordWidth() const { return clipWidth(wordClip_); }

void NewFeverGage::build() {
  const int w = declaredWidth();
  const int h = declaredHeight();
  addChild(std::make_shared<eng::Image>(ownRoundRect(w, h, 0x000000, 0.7, 30)));
  barClip_ = addChild(std::make_shared<eng::Sprite>());
  barClip_->addChild(std::make_shared<eng::Image>(ownRoundRect(w, h, BAR_COLOR, 0.7, 30)));

  wordClip_ = std::make_shared<eng::Sprite>();
  wordWidth_ = 0;
  if (!assetHelper_) return;
  const eng::TexturePtr gray = assetHelper_->getTexture("feverGray.png");
  const eng::TexturePtr colour = assetHelper_->getTexture("feverColor.png");
  if (gray) {
    auto grayWord = addChild(std::make_shared<eng::Image>(gray));
    grayWord->setPosition((float(w) - gray->width()) / 2, (float(h) - gray->height()) / 2);
  }
  if (colour) {
    wordWidth_ = colour->width();
    wordClip_->setPosition((float(w) - colour->width()) / 2, (float(h) - colour->height()) / 2);
    wordClip_->addChild(std::make_shared<eng::Image>(colour));
    addChild(wordClip_);
  }
}

void NewFeverGage::draw() {
  clipToShare(*barClip_, showingValue, capacity_, float(declaredWidth()), float(declaredHeight()));
  wordClip_->setClipRect(
      eng::Rect(0, 0, wordFillWidth(wordWidth_, feverCount_), float(WORD_HEIGHT)));
}

}  // namespace pairora
