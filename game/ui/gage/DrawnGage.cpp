#include "game/ui/gage/DrawnGage.h"

#include <algorithm>

#include "game/helper/DisplayObjectHelper.h"

namespace pairora {

void DrawnGage::addedToStage() {
  Gage::addedToStage();
  build();
  built_ = true;
  draw();
}

void DrawnGage::removedFromStage() {
  built_ = false;
  for (const eng::TexturePtr& texture : textures_) texture->dispose();
  textures_.clear();
  Gage::removedFromStage();
}

void DrawnGage::update() {
  if (built_) draw();
}

eng::TexturePtr DrawnGage::ownRoundRect(int w, int h, std::uint32_t col, double alpha,
                                        double rounded, std::uint32_t lineCol, int lineThickness) {
  eng::TexturePtr texture =
      DisplayObjectHelper::makeRoundRectTexture(w, h, col, alpha, rounded, lineCol, lineThickness);
  textures_.push_back(texture);
  return texture;
}

eng::TextFieldPtr DrawnGage::makeText(float w, float h, const std::string& text,
                                      const std::string& font, float size, std::uint32_t color,
                                      eng::HAlign hAlign, eng::VAlign vAlign) {
  auto field = std::make_shared<eng::TextField>(w, h, text, font, size, color);
  field->setHAlign(hAlign);
  field->setVAlign(vAlign);
  field->setTouchable(false);
  return field;
}

void DrawnGage::clipToShare(eng::Sprite& clip, double value, double full, float w, float h) {
  // The bar never grows past its back nor below nothing.
  const double ratio = full > 0 ? std::clamp(value / full, 0.0, 1.0) : 0.0;
  clip.setClipRect(eng::Rect(0, 0, float(double(w) * ratio), h));
}

float DrawnGage::clipWidth(const eng::SpritePtr& clip) {
  return clip && clip->clipRect() ? clip->clipRect()->width : 0;
}

}  // namespace pairora
