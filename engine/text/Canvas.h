#pragma once
// A CPU pixel buffer that text is rasterised into: RGBA8, premultiplied alpha while drawing
// (compositing is then one multiply-add), converted to straight alpha for upload.
#include <cstdint>
#include <vector>

#include "engine/render/Pixels.h"

namespace eng {

// 0xRRGGBB, as text colours are given.
using Rgb = std::uint32_t;

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  // Premultiplied RGBA, rows top to bottom.
  const std::vector<std::uint8_t>& pixels() const { return px_; }
  std::vector<std::uint8_t>& pixels() { return px_; }

  // Puts a premultiplied colour over the pixel at (x, y); outside the canvas nothing happens.
  void blend(int x, int y, float r, float g, float b, float a);
  struct Extent {
    int x = 0, y = 0, width = 0, height = 0;
  };
  // The smallest rectangle holding every pixel that is not fully transparent (0 x 0 if none).
  Extent inkExtent() const;
  Canvas cropped(int x, int y, int width, int height) const;
  // Makes the canvas width x height and fully transparent, keeping the memory it had.
  void reset(int width, int height);
  // Keeps only the part [x, x + width) x [y, y + height), which must lie inside the canvas,
  // in place.
  void crop(int x, int y, int width, int height);

  // Straight-alpha RGBA of the whole canvas (what textures are made from).
  Pixels toPixels() const;
  // The same into `out`, reusing the memory it had.
  void toPixels(Pixels& out) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> px_;
};

// A coverage-and-colour image, premultiplied RGBA8: bitmap font pages and rendered glyphs.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // premultiplied

  // Bilinear sample at (x, y) in pixel coordinates (pixel centres at +0.5), as premultiplied
  // floats in [0, 1]; outside the image is transparent.
  void sample(double x, double y, float out[4]) const;
};

// Draws src[sx, sy, sw, sh] scaled to the rectangle (dx, dy, dw, dh) of dst (fractional
// positions allowed), tinted by `tint`, with alpha multiplied by `alpha`.
void drawBitmap(Canvas& dst, const Bitmap& src, int sx, int sy, int sw, int sh, double dx,
                double dy, double dw, double dh, Rgb tint, float alpha = 1.0f);

}  // namespace eng
