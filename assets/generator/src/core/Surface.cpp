#include "core/Surface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gen {

Surface::Surface(int width, int height)
    : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), w_(width), h_(height) {
  if (cairo_surface_status(s_.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot create a surface of " + std::to_string(width) + "x" +
                             std::to_string(height));
}

uint32_t* Surface::row(int y) {
  cairo_surface_flush(s_.get());
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s_.get()) +
                                     static_cast<size_t>(y) * stride());
}

const uint32_t* Surface::row(int y) const {
  cairo_surface_flush(s_.get());
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s_.get()) +
                                           static_cast<size_t>(y) * stride());
}

int Surface::stride() const { return cairo_image_surface_get_stride(s_.get()); }

Surface Surface::copy() const {
  Surface r(w_, h_);
  for (int y = 0; y < h_; ++y) std::memcpy(r.row(y), row(y), static_cast<size_t>(w_) * 4);
  cairo_surface_mark_dirty(r.get());
  return r;
}

std::vector<uint8_t> Surface::straightRgba() const {
  std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
  for (int y = 0; y < h_; ++y) {
    const uint32_t* p = row(y);
    uint8_t* o = out.data() + static_cast<size_t>(y) * w_ * 4;
    for (int x = 0; x < w_; ++x) {
      uint32_t v = p[x];
      unsigned a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
      if (a == 0) {
        r = g = b = 0;
      } else if (a < 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      o[x * 4 + 0] = static_cast<uint8_t>(r);
      o[x * 4 + 1] = static_cast<uint8_t>(g);
      o[x * 4 + 2] = static_cast<uint8_t>(b);
      o[x * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

bool Surface::opaqueBounds(int& bx, int& by, int& bw, int& bh) const {
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = 0; y < h_; ++y) {
    const uint32_t* p = row(y);
    for (int x = 0; x < w_; ++x) {
      if ((p[x] >> 24) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return false;
  bx = x0;
  by = y0;
  bw = x1 - x0 + 1;
  bh = y1 - y0 + 1;
  return true;
}

uint64_t Surface::pixelHash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  mix(static_cast<uint64_t>(w_));
  mix(static_cast<uint64_t>(h_));
  for (int y = 0; y < h_; ++y) {
    const uint32_t* p = row(y);
    for (int x = 0; x < w_; ++x) mix(p[x]);
  }
  return h;
}

bool Surface::samePixels(const Surface& o) const {
  if (w_ != o.w_ || h_ != o.h_) return false;
  for (int y = 0; y < h_; ++y)
    if (std::memcmp(row(y), o.row(y), static_cast<size_t>(w_) * 4) != 0) return false;
  return true;
}

Context::Context(Surface& s) : c_(cairo_create(s.get())) {}

namespace {
// One horizontal or vertical box pass over premultiplied ARGB; sums per channel.
void boxPass(std::vector<uint32_t>& px, int w, int h, int r, bool horizontal) {
  int n = horizontal ? w : h, lines = horizontal ? h : w;
  std::vector<uint32_t> line(static_cast<size_t>(n));
  int win = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> uint32_t& {
      return horizontal ? px[static_cast<size_t>(l) * w + i] : px[static_cast<size_t>(i) * w + l];
    };
    for (int i = 0; i < n; ++i) line[static_cast<size_t>(i)] = at(i);
    uint32_t s[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
      if (i < 0 || i >= n) return;
      uint32_t v = line[static_cast<size_t>(i)];
      for (int c = 0; c < 4; ++c) s[c] += static_cast<uint32_t>(sign) * ((v >> (8 * c)) & 255);
    };
    for (int i = -r; i <= r; ++i) add(i, 1);
    for (int i = 0; i < n; ++i) {
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c)
        v |= ((s[c] + static_cast<uint32_t>(win) / 2) / static_cast<uint32_t>(win)) << (8 * c);
      at(i) = v;
      add(i - r, -1);
      add(i + r + 1, 1);
    }
  }
}
}  // namespace

void blur(Surface& s, int radius) {
  if (radius <= 0) return;
  int w = s.width(), h = s.height();
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&px[static_cast<size_t>(y) * w], s.row(y), static_cast<size_t>(w) * 4);
  int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(px, w, h, r, true);
    boxPass(px, w, h, r, false);
  }
  for (int y = 0; y < h; ++y)
    std::memcpy(s.row(y), &px[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4);
  cairo_surface_mark_dirty(s.get());
}

void paintSurface(cairo_t* cr, const Surface& src, double x, double y, double scale, double alpha) {
  Saved keep(cr);
  cairo_translate(cr, x, y);
  if (scale != 1.0) cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, src.get(), 0, 0);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
}

Surface shadowOf(const Surface& src, int blurRadius, double r, double g, double b, double a) {
  int pad = blurRadius * 2;
  Surface out(src.width() + pad * 2, src.height() + pad * 2);
  {
    Context c(out);
    cairo_set_source_rgba(c, r, g, b, a);
    cairo_mask_surface(c, src.get(), pad, pad);
  }
  blur(out, blurRadius);
  // Cut the padding back off so the shadow lines up with the source.
  Surface cut(src.width(), src.height());
  {
    Context c(cut);
    cairo_set_source_surface(c, out.get(), -pad, -pad);
    cairo_paint(c);
  }
  return cut;
}

void writePng(const Surface& s, const std::string& path) {
  cairo_surface_flush(s.get());
  if (cairo_surface_write_to_png(s.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace gen
