#pragma once
// A texture drawn at its size (its untrimmed frame when it has one), tinted by color().
#include <memory>

#include "engine/display/Quad.h"
#include "engine/render/Texture.h"

namespace eng {

class Image : public Quad {
 public:
  explicit Image(TexturePtr texture);

  const TexturePtr& texture() const { return texture_; }
  // Keeps the current content size; call readjustSize() to take the new texture's size.
  void setTexture(TexturePtr texture);
  using Quad::readjustSize;
  // The texture's size (0 x 0 without one).
  void readjustSize();

  // Linear filtering when scaled (default); off gives nearest-pixel sampling.
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool on);

  void render(Painter& painter) override;
  void dispose() override;

 protected:
  TexturePtr texture_;
  bool smoothing_ = true;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace eng
