#pragma once
// A texture that display objects are drawn into; usable as any other texture (images, buttons,
// sub-textures). Its content lives on the GPU and survives a change of renderer.
#include <cstdint>
#include <memory>

#include "engine/geom/Matrix.h"
#include "engine/render/Texture.h"

namespace eng {

class Drawable;
class RenderTexture;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

class RenderTexture : public Texture {
 public:
  static RenderTexturePtr make(int width, int height, std::string name = "");

  // Draws `object` (and its subtree) into the texture. The object's own transform and alpha
  // apply, in the texture's pixel space, unless `matrix` is given, which then replaces the
  // object's transform. `alpha` multiplies the object's own.
  void draw(Drawable& object, const Matrix* matrix = nullptr, float alpha = 1.0f);
  // Fills the whole texture with 0xRRGGBB at `alpha` (default: fully transparent).
  void clear(std::uint32_t rgb = 0, float alpha = 0);

  int pixelWidth() const;
  int pixelHeight() const;

  RenderTexture(const std::shared_ptr<TextureData>& data, std::string name);  // use make()
};

}  // namespace eng
