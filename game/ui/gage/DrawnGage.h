#pragma once
// A gauge that builds its pictures when it enters the stage and draws its value into them.
// Values set while it is off the stage are kept and drawn once it is built; the textures it
// generates are its own and are disposed when it leaves.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/TextField.h"
#include "game/toolkit/Gage.h"

namespace pairora {

class DrawnGage : public Gage {
 public:
  using Gage::Gage;

  // The text the gauge shows its value with ("" before the gauge is built).
  std::string shownText() const { return valueText_ ? valueText_->text() : ""; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;
  void update() override;

  // Builds the pictures (the gauge is empty when it runs).
  virtual void build() = 0;
  // Draws showingValue into what build() made.
  virtual void draw() = 0;
  bool built() const { return built_; }
  // Set by build(): the text that draw() writes the value into.
  eng::TextFieldPtr valueText_;

  // A rounded rectangle texture owned by this gauge until it leaves the stage.
  eng::TexturePtr ownRoundRect(int w, int h, std::uint32_t col, double alpha, double rounded,
                               std::uint32_t lineCol = 0, int lineThickness = 0);
  // A text box of the gauges' kind: no touches, one line, aligned as asked.
  static eng::TextFieldPtr makeText(float w, float h, const std::string& text,
                                    const std::string& font, float size, std::uint32_t color,
                                    eng::HAlign hAlign = eng::HAlign::Center,
                                    eng::VAlign vAlign = eng::VAlign::Center);
  // A bar drawn through a clip: the clip shows the share value / full (0..1) of its w × h
  // picture, nothing when full is 0 or less.
  static void clipToShare(eng::Sprite& clip, double value, double full, float w, float h);
  // The visible width of such a clip (0 without one or before its first share).
  static float clipWidth(const eng::SpritePtr& clip);

 private:
  std::vector<eng::TexturePtr> textures_;
  bool built_ = false;
};

}  // namespace pairora
