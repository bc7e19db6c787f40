#include "game/ui/window/DialogParts.h"

#include "game/conf/GameConfig.h"
#include "game/helper/DisplayObjectHelper.h"

namespace pairora::dialog {

eng::TexturePtr backTexture(int w, int h) {
  return DisplayObjectHelper::makeRoundRectTexture(w, h, 0xFFFFFF, 1, CORNER, OUTLINE_COLOR,
                                                   OUTLINE);
}

eng::TextFieldPtr message(int w, int h, const std::string& text) {
  const float boxWidth = float(w) * 0.8f;
  const float boxHeight = float(h) * 0.5f;
  auto field = std::make_shared<eng::TextField>(boxWidth, boxHeight, text, "num_2", 30,
                                                GameConfig::TEXT_COLOR);
  field->setHAlign(eng::HAlign::Center);
  field->setVAlign(eng::VAlign::Center);
  field->setTouchable(false);
  field->setPosition((float(w) - boxWidth) / 2, float(h) * 0.1f);
  return field;
}

}  // namespace pairora::dialog
