#pragma once
// Pixel loops of the software painter: pictures copied or blended straight into the window's
// pixels (32-bit words 0x??RRGGBB). Straight alpha, as SDL's software blitters blend, to within
// a level or two per channel; the loops have no branches, so compilers vectorise them. For the
// painter (Painter.cpp).
#include <cstdint>

namespace eng::blend {

// How a source picture's pixels are laid out.
enum class Order : std::uint8_t {
  RGBA,  // bytes R, G, B, A (the pixels of a texture)
  ARGB,  // 32-bit words 0xAARRGGBB
  XRGB,  // 32-bit words 0x??RRGGBB, all opaque
};

struct Source {
  const std::uint8_t* pixels = nullptr;  // the top-left pixel of the picture
  int pitch = 0;                         // bytes per row
  Order order = Order::RGBA;
};

struct Target {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;       // bytes per row
  bool alpha = false;  // the words carry alpha (0xAARRGGBB) that must be kept right
};

// Draws the w x h pixels of `src` at (sx, sy) onto `dst` at (dx, dy): copied (blend false) or
// blended by their alpha, with colour (r, g, b) and alpha `a` multiplied in as SDL's texture
// mods are.
void draw(const Target& dst, int dx, int dy, const Source& src, int sx, int sy, int w, int h,
          bool blend, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// Fills a rectangle with an opaque colour 0xRRGGBB.
void fill(const Target& dst, int x, int y, int w, int h, std::uint32_t rgb);

}  // namespace eng::blend
