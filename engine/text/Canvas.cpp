/*
 * Holds a premultiplied RGBA8 pixel buffer, composites pictures into it and converts the result to
 * straight alpha. drawBitmap clips a source rectangle, takes either a direct pixel copy or
 * bilinear sampling, and hands each visible pixel to Canvas::blend, which does the compositing. A
 * finished canvas can be cut down to its ink with inkExtent and crop, then exported with toPixels.
 * Canvas and Bitmap both store four bytes per pixel in rows without padding, so a pixel starts at
 * (y * width + x) * 4.
 */
#include "engine/text/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

// Negative sizes become 0, and the byte count is multiplied in size_t so that a large canvas does
// not overflow int.
Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      px_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

void Canvas::blend(int x, int y, float r, float g, float b, float a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || a <= 0.0f) return;
  std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) *
                         4];
  // Source-over on premultiplied values: the source is added whole and the old pixel is kept by 1
  // - a, alpha included. Half-transparent white (0.5 in all four) over opaque black gives 127.5
  // per colour channel, stored as 128, while alpha stays 255.
  const float keep = 1.0f - a;
  const float src[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i) {
    const float v = src[i] * 255.0f + static_cast<float>(p[i]) * keep;
    // Clamped before the cast, because converting a float outside the byte range is undefined;
    // full alpha reaches 255.5 here.
    p[i] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
  }
}

Canvas::Extent Canvas::inkExtent() const {
  // The bounds start inverted, so the first inked pixel sets all four; x1 still at -1 afterwards
  // means there was no ink.
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row =
        &px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4];
    for (int x = 0; x < width_; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  // x1 and y1 are inclusive, hence the + 1: ink in columns 3 to 7 is 5 wide.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The rectangle may reach past this canvas; the parts outside keep the transparent zeros that the
// new canvas starts with.
Canvas Canvas::cropped(int x, int y, int width, int height) const {
  Canvas out(width, height);
  for (int row = 0; row < out.height_; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= height_) continue;
    for (int col = 0; col < out.width_; ++col) {
      const int sx = x + col;
      if (sx < 0 || sx >= width_) continue;
      const std::size_t from = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(sx)) *
                               4;
      const std::size_t to = (static_cast<std::size_t>(row) * static_cast<std::size_t>(out.width_) +
                              static_cast<std::size_t>(col)) *
                             4;
      for (int c = 0; c < 4; ++c)
        out.px_[to + static_cast<std::size_t>(c)] = px_[from + static_cast<std::size_t>(c)];
    }
  }
  return out;
}

void Canvas::reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // assign overwrites the old pixels with zeros, where resize would leave earlier ink in place.
  px_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

void Canvas::crop(int x, int y, int width, int height) {
  // An empty rectangle, or one that sticks out, cannot be moved in place, so it goes through
  // cropped, which pads with transparency.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > width_ || y + height > height_) {
    *this = cropped(x, y, width, height);
    return;
  }
  // Row by row towards the front: each row lands at or before where it was read.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row) {
    const std::size_t from = (static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(x)) *
                             4;
    // Source and destination may overlap, so memcpy would not do: with a 10 pixel wide canvas
    // cropped to x = 2, width = 6, row 0 moves 24 bytes from offset 8 to 0.
    std::memmove(px_.data() + static_cast<std::size_t>(row) * rowBytes, px_.data() + from,
                 rowBytes);
  }
  // Set only after the loop, which needs the old width to find the source rows.
  width_ = width;
  height_ = height;
  px_.resize(static_cast<std::size_t>(height) * rowBytes);
}

Pixels Canvas::toPixels() const {
  Pixels pixels;
  toPixels(pixels);
  return pixels;
}

void Canvas::toPixels(Pixels& pixels) const {
  pixels.width = width_;
  pixels.height = height_;
  // Every byte is written below.
  pixels.data.resize(px_.size());
  std::vector<std::uint8_t>& out = pixels.data;
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    const unsigned a = px_[i + 3];
    out[i + 3] = static_cast<std::uint8_t>(a);
    // Zero alpha carries no colour and would divide by zero below.
    if (a == 0) {
      out[i] = out[i + 1] = out[i + 2] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      // Adding a / 2 rounds to nearest: a colour of 64 at alpha 128 becomes 128. The min covers a
      // colour byte larger than its alpha.
      out[i + c] = static_cast<std::uint8_t>(std::min(255u, (px_[i + c] * 255u + a / 2) / a));
    }
  }
}

void Bitmap::sample(double x, double y, float out[4]) const {
  // Moves pixel centres onto whole numbers: x = 2.5 reads pixel 2 alone, while x = 2.0 mixes
  // pixels 1 and 2 equally.
  const double fx = x - 0.5, fy = y - 0.5;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = static_cast<float>(fx - x0), ty = static_cast<float>(fy - y0);
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  const float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  const int xs[4] = {x0, x0 + 1, x0, x0 + 1};
  const int ys[4] = {y0, y0, y0 + 1, y0 + 1};
  for (int k = 0; k < 4; ++k) {
    // Neighbours outside the image are skipped and their weight is not shared out, so edges fade:
    // at x = 0.25 a quarter of the weight is lost.
    if (w[k] <= 0.0f || xs[k] < 0 || ys[k] < 0 || xs[k] >= width || ys[k] >= height) continue;
    const std::uint8_t* p =
        &rgba[(static_cast<std::size_t>(ys[k]) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(xs[k])) *
              4];
    for (int c = 0; c < 4; ++c) out[c] += w[k] * static_cast<float>(p[c]) * (1.0f / 255.0f);
  }
}

void drawBitmap(Canvas& dst, const Bitmap& src, int sx, int sy, int sw, int sh, double dx,
                double dy, double dw, double dh, Rgb tint, float alpha) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dst.empty()) return;
  // NaN passes the <= 0 tests above, so finiteness needs its own check.
  if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dw) || !std::isfinite(dh)) return;
  // Only the part of the source inside the picture can show (outside it is transparent): clip
  // the source to it, and the destination with it, so no size or coordinate from a malformed
  // font can overflow or ask for a huge buffer.
  {
    // Worked out in long long so that sx + sw cannot overflow int.
    const long long cx0 = std::max<long long>(sx, 0), cy0 = std::max<long long>(sy, 0);
    const long long cx1 = std::min<long long>(static_cast<long long>(sx) + sw, src.width);
    const long long cy1 = std::min<long long>(static_cast<long long>(sy) + sh, src.height);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    if (cx0 != sx || cy0 != sy || cx1 - cx0 != sw || cy1 - cy0 != sh) {
      // The scale is taken before the sizes change, so the remaining part keeps its place: sx =
      // -2, sw = 10, dx = 0, dw = 20 becomes sx = 0, sw = 8, dx = 4, dw = 16.
      const double perX = dw / sw, perY = dh / sh;
      dx += static_cast<double>(cx0 - sx) * perX;
      dy += static_cast<double>(cy0 - sy) * perY;
      dw = static_cast<double>(cx1 - cx0) * perX;
      dh = static_cast<double>(cy1 - cy0) * perY;
      sx = static_cast<int>(cx0);
      sy = static_cast<int>(cy0);
      sw = static_cast<int>(cx1 - cx0);
      sh = static_cast<int>(cy1 - cy0);
    }
  }
  const float tr = static_cast<float>((tint >> 16) & 0xFF) / 255.0f;
  const float tg = static_cast<float>((tint >> 8) & 0xFF) / 255.0f;
  const float tb = static_cast<float>(tint & 0xFF) / 255.0f;
  // Clamps while the value is still a double, which keeps the cast to int in range for far-off
  // coordinates.
  const auto within = [](double v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
  };
  // Floor and ceil take in partly covered pixels: dx = 1.5 with dw = 3 visits columns 1 to 4, x1 =
  // 5 being exclusive.
  const int x0 = within(std::floor(dx), dst.width());
  const int y0 = within(std::floor(dy), dst.height());
  const int x1 = within(std::ceil(dx + dw), dst.width());
  const int y1 = within(std::ceil(dy + dh), dst.height());
  // Source pixels per destination pixel. When both are 1 and the position is whole, pixels map one
  // to one and need no sampling.
  const double kx = sw / dw, ky = sh / dh;
  const bool unscaled = std::abs(kx - 1.0) < 1e-9 && std::abs(ky - 1.0) < 1e-9 &&
                        dx == std::floor(dx) && dy == std::floor(dy);
  // Samples are clamped to the glyph's own rectangle so neighbours on the page never bleed in.
  Bitmap clip;
  const Bitmap* from = &src;
  if (!unscaled) {
    // Copying the rectangle out makes its edge the image's edge, so sample meets transparency
    // there instead of the next glyph.
    clip.width = sw;
    clip.height = sh;
    clip.rgba.assign(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4, 0);
    for (int row = 0; row < sh; ++row) {
      const int yy = sy + row;
      if (yy < 0 || yy >= src.height) continue;
      for (int col = 0; col < sw; ++col) {
        const int xx = sx + col;
        if (xx < 0 || xx >= src.width) continue;
        for (int c = 0; c < 4; ++c) {
          clip.rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(sw) +
                     static_cast<std::size_t>(col)) *
                        4 +
                    static_cast<std::size_t>(c)] =
              src.rgba[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(src.width) +
                        static_cast<std::size_t>(xx)) *
                           4 +
                       static_cast<std::size_t>(c)];
        }
      }
    }
    from = &clip;
  }
  float s[4];
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (unscaled) {
        const int px = sx + (x - static_cast<int>(dx));
        const int py = sy + (y - static_cast<int>(dy));
        if (px < sx || py < sy || px >= sx + sw || py >= sy + sh || px < 0 || py < 0 ||
            px >= src.width || py >= src.height) {
          continue;
        }
        const std::uint8_t* p =
            &src.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(src.width) +
                       static_cast<std::size_t>(px)) *
                      4];
        for (int c = 0; c < 4; ++c) s[c] = static_cast<float>(p[c]) * (1.0f / 255.0f);
      } else {
        // Maps the centre of the destination pixel into the source: with kx = 0.5 and dx = 0,
        // column 3 samples at 1.75.
        from->sample((x + 0.5 - dx) * kx, (y + 0.5 - dy) * ky, s);
      }
      if (s[3] <= 0.0f) continue;
      // The tint scales only the colour channels, so white takes the tint and black stays black;
      // alpha scales all four to keep the result premultiplied.
      dst.blend(x, y, s[0] * tr * alpha, s[1] * tg * alpha, s[2] * tb * alpha, s[3] * alpha);
    }
  }
}

}  // namespace eng
