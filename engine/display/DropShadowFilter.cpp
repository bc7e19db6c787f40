#include "engine/display/DropShadowFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// One box-blur pass of radius r along rows (stride 1) or columns (stride w); outside is 0.
void boxPass(std::vector<float>& v, std::vector<float>& tmp, int w, int h, int r, bool rows) {
  const int len = rows ? w : h, lines = rows ? h : w;
  const int step = rows ? 1 : w, lineStep = rows ? w : 1;
  const float norm = 1.0f / float(2 * r + 1);
  tmp.assign(std::size_t(len), 0);
  for (int line = 0; line < lines; ++line) {
    float* base = v.data() + std::ptrdiff_t(line) * lineStep;
    for (int i = 0; i < len; ++i) tmp[std::size_t(i)] = base[std::ptrdiff_t(i) * step];
    float sum = 0;
    for (int i = 0; i <= r && i < len; ++i) sum += tmp[std::size_t(i)];
    for (int i = 0; i < len; ++i) {
      base[std::ptrdiff_t(i) * step] = sum * norm;
      const int add = i + r + 1, sub = i - r;
      if (add < len) sum += tmp[std::size_t(add)];
      if (sub >= 0) sum -= tmp[std::size_t(sub)];
    }
  }
}

}  // namespace

DropShadowFilter::DropShadowFilter(float distance, float angle, std::uint32_t color, float alpha,
                                   float blur)
    : distance_(distance), angle_(angle), color_(color & 0xFFFFFF), alpha_(alpha), blur_(blur) {}

float DropShadowFilter::padding() const {
  return std::fabs(distance_) + std::max(0.0f, blur_) * 2 + 1;
}

void DropShadowFilter::process(Pixels& picture, float scale) {
  const int w = picture.width, h = picture.height;
  if (w <= 0 || h <= 0) return;
  std::vector<float> shadow(std::size_t(w) * std::size_t(h));
  const int dx = int(std::lround(std::cos(angle_) * distance_ * scale));
  const int dy = int(std::lround(std::sin(angle_) * distance_ * scale));
  // The silhouette, moved by the offset.
  for (int y = 0; y < h; ++y) {
    const int sy = y - dy;
    if (sy < 0 || sy >= h) continue;
    for (int x = 0; x < w; ++x) {
      const int sx = x - dx;
      if (sx < 0 || sx >= w) continue;
      shadow[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
          float(picture.data[(std::size_t(sy) * std::size_t(w) + std::size_t(sx)) * 4 + 3]) /
          255.0f;
    }
  }
  // Three box passes each way approximate a gaussian.
  const int r = int(std::lround(std::max(0.0f, blur_) * scale / 2));
  if (r > 0) {
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
      boxPass(shadow, tmp, w, h, r, true);
      boxPass(shadow, tmp, w, h, r, false);
    }
  }
  const float sr = float((color_ >> 16) & 0xFF), sg = float((color_ >> 8) & 0xFF),
              sb = float(color_ & 0xFF);
  const float strength = std::clamp(alpha_, 0.0f, 1.0f);
  std::uint8_t* d = picture.data.data();
  for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i) {
    std::uint8_t* p = d + i * 4;
    const float a = float(p[3]) / 255.0f;
    const float sa = std::clamp(shadow[i], 0.0f, 1.0f) * strength * (1 - a);
    const float outA = a + sa;
    if (outA <= 0) {
      p[0] = p[1] = p[2] = p[3] = 0;
      continue;
    }
    p[0] = std::uint8_t(std::lround((float(p[0]) * a + sr * sa) / outA));
    p[1] = std::uint8_t(std::lround((float(p[1]) * a + sg * sa) / outA));
    p[2] = std::uint8_t(std::lround((float(p[2]) * a + sb * sa) / outA));
    p[3] = std::uint8_t(std::lround(outA * 255.0f));
  }
}

}  // namespace eng
