#pragma once
// An icon with an amount beside it (prices, gains). netWidth tells how wide icon and drawn text
// are together, so that a caller can centre both.
#include <string>

#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/toolkit/Panel.h"

namespace pairora {

class CostSymbol : public Panel {
 public:
  static constexpr int TEXT_GAP = 10;  // between the icon's right edge and the text

  CostSymbol(int newWidth, int newHeight, eng::ImagePtr iconImg, const std::string& text,
             float size);

  // The x of the text plus the width of the drawn text.
  float netWidth() const;
  const eng::ImagePtr& icon() const { return icon_; }
  const eng::TextFieldPtr& textField() const { return text_; }

 private:
  eng::ImagePtr icon_;
  eng::TextFieldPtr text_;
};

}  // namespace pairora
