#pragma once
// The SDL state of one texture (colour and alpha mod, blend mode, scale mode), set only when it
// changes. For the render code.
#include <cstdint>

struct SDL_Texture;

namespace eng {

struct TextureMods {
  int r = -1, g = -1, b = -1, a = -1, blend = -1, scale = -1;  // -1: unknown

  // blend false: copied as it is. scaleMode -1 leaves the scale mode alone.
  void apply(SDL_Texture* texture, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
             bool blend, int scaleMode = -1);
  void forget() { *this = TextureMods{}; }
};

}  // namespace eng
