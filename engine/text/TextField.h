#pragma once
// A box of text on the display list: a font from the registry (FontRegistry.h) at a size,
// colour and weight, aligned in the box horizontally and vertically, over several lines (line
// breaks in the text and word wrap within the width), with automatic sizing where asked.
//
// Caching: the laid-out text is drawn once into a texture, white, and reused until the text,
// font, size, weight, box, alignment or sizing change; colour is a tint applied when drawing,
// so an unchanged field, or one that only changes colour, costs one draw call per frame and no
// new drawing of its text. The texture is drawn at the field's scale on screen in steps
// (never below one pixel per unit), so scaled-up text stays sharp while transient scales
// (pressed buttons, tweens down to zero) do not redraw it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/render/Pixels.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLayout.h"

namespace eng {

class TextField : public DisplayObject {
 public:
  TextField(float width, float height, std::string text = "", std::string fontName = "",
            float fontSize = 12, std::uint32_t color = 0x000000, bool bold = false);
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // A name in fonts(); an unknown name draws with the registry's fallback face.
  const std::string& fontName() const { return fontName_; }
  void setFontName(std::string name);
  float fontSize() const { return fontSize_; }
  void setFontSize(float size);
  std::uint32_t color() const { return color_; }  // 0xRRGGBB
  void setColor(std::uint32_t rgb);
  bool bold() const { return bold_; }
  void setBold(bool on);
  HAlign hAlign() const { return hAlign_; }
  void setHAlign(HAlign a);
  VAlign vAlign() const { return vAlign_; }
  void setVAlign(VAlign a);
  AutoSize autoSize() const { return autoSize_; }
  void setAutoSize(AutoSize a);

  // The box in local coordinates, after automatic sizing.
  float boxWidth() const;
  float boxHeight() const;
  // Setting width or height sets the box (divided by the scale), not the scale.
  void setWidth(float w) override;
  void setHeight(float h) override;
  // The area the lines take in the box, in local coordinates (for centring things on the
  // drawn text). Empty text: a zero-size rectangle at the alignment point.
  Rect textBounds() const;
  int lineCount() const;

  Rect getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;
  void dispose() override;

  // How many times this field has drawn its text into its texture (tests of the cache).
  int rasterizations() const { return rasterizations_; }

  // Makes buttons with a text show it in a centred text field of the face's size.
  static void installButtonLabels(std::string fontName = "", float fontSize = 0,
                                  std::uint32_t color = 0x000000);

 private:
  void changed();
  void ensureLayout() const;
  void rasterize(double resolution);
  TextStyle style() const;

  std::string text_;
  std::string fontName_;
  float fontSize_;
  std::uint32_t color_;
  bool bold_;
  HAlign hAlign_ = HAlign::Center;
  VAlign vAlign_ = VAlign::Center;
  AutoSize autoSize_ = AutoSize::None;
  float width_;
  float height_;

  mutable TextLayout layout_;
  mutable bool layoutDirty_ = true;
  mutable std::uint64_t layoutGeneration_ = 0;
  mutable bool rasterDirty_ = true;
  double rasterResolution_ = 0;
  TexturePtr texture_;
  Pixels spare_;      // the texture's previous pixels, whose memory the next change reuses
  Rect textureRect_;  // where the texture sits in local coordinates
  int rasterizations_ = 0;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace eng
