#pragma once
// Pixel loops of the software painter: pictures copied or blended straight into the window's
// pixels (32-bit words 0x??RRGGBB), and turned pictures mapped and blended there in one pass.
// Straight alpha, as SDL's software blitters blend, to within a level or two per channel. For
// the painter (Painter.cpp).
//
// The loops run 8 pixels at a time with AVX2 where the processor has it, 4 at a time with SSE2
// (every x86-64 has it), else one at a time; every width gives the same pixels, bit for bit.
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

// A picture (RGBA texels) carried onto the target by an affine map, sampled at the nearest
// texel. Target pixel (x0 + i, y0 + j) takes the texel at (s, t) = (s00 + i*dsx + j*dsy,
// t00 + i*dtx + j*dty); along a row, texels step in 16.16 fixed point from the first pixel of
// the row whose texel can lie inside the picture, so that a part of the box samples exactly
// what the whole box would. Texels outside the picture are transparent.
struct Mapping {
  const std::uint8_t* texels = nullptr;  // the picture's top-left texel
  int stride = 0;                        // texels per row
  int w = 0, h = 0;                      // the picture's size in texels
  int x0 = 0, y0 = 0, boxW = 0;          // the box (target pixels) the map is stated for
  double s00 = 0, t00 = 0, dsx = 0, dsy = 0, dtx = 0, dty = 0;
  std::int32_t stepS = 0, stepT = 0;  // dsx, dtx in 16.16 fixed point (setSteps)
  bool ok() const { return texels != nullptr; }
  void setSteps();
};

// The texels of `m` that fall on the target rectangle (x, y, w, h), blended onto it by their
// alpha, with colour (r, g, b) and alpha `a` multiplied in. The rectangle lies inside m's box.
void drawMapped(const Target& dst, int x, int y, int w, int h, const Mapping& m, std::uint8_t r,
                std::uint8_t g, std::uint8_t b, std::uint8_t a);

// Row [i0, i1) of the box's row j: the columns whose texels can lie inside the picture (every
// other one is transparent), and the fixed-point texel position at i0.
struct MappedRow {
  int i0 = 0, i1 = 0;
  std::int32_t s = 0, t = 0;
};
MappedRow mappedRow(const Mapping& m, int j);
// False when the map's steps are too large for fixed point (the caller draws another way).
bool mappable(const Mapping& m);

// How wide the loops run; tests compare the widths. Use picks the widest the processor has at
// most as wide as asked for.
enum class Width : std::uint8_t { One, Four, Eight };
Width width();
void useWidth(Width w);

}  // namespace eng::blend
