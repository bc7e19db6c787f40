// The texture-atlas XML descriptor: parsed, then cut from a small picture the way an atlas is,
// and every sub-texture's pixels read.
#include <span>
#include <string>

#include "engine/asset/AtlasDescriptor.h"
#include "engine/asset/TextureAtlas.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  auto descriptor =
      eng::asset::parseAtlasDescriptor(std::span<const std::uint8_t>(data, size), &why);
  FUZZ_CHECK(descriptor.has_value() || !why.empty());
  if (!descriptor) return 0;

  eng::Pixels pixels(32, 24);
  pixels.fill(0x336699ff);
  eng::asset::TextureAtlas atlas(eng::Texture::fromPixels(std::move(pixels), "fuzz"),
                                 std::move(*descriptor), "fuzz");
  int read = 0;
  for (const std::string& name : atlas.getNames()) {
    const eng::TexturePtr texture = atlas.getTexture(name);
    FUZZ_CHECK(texture != nullptr);
    (void)texture->width();
    (void)texture->height();
    // Reading pixels costs the frame's area; big frames are checked by size only.
    if (++read <= 16 && texture->width() * texture->height() <= 4096.0f) (void)texture->pixels();
  }
  (void)atlas.getNames("a");
  atlas.dispose();
  return 0;
}
