#include "engine/display/ColorMatrixFilter.h"

#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr float LUMA_R = 0.299f, LUMA_G = 0.587f, LUMA_B = 0.114f;

ColorMatrixFilter::Values identity() {
  return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}

std::uint8_t clampByte(float v) {
  return std::uint8_t(v <= 0 ? 0 : (v >= 255 ? 255 : std::lround(v)));
}

}  // namespace

ColorMatrixFilter::ColorMatrixFilter() : m_(identity()) {}
ColorMatrixFilter::ColorMatrixFilter(const Values& matrix) : m_(matrix) {}

void ColorMatrixFilter::setMatrix(const Values& matrix) {
  m_ = matrix;
  setRequiresRedraw();
}

void ColorMatrixFilter::reset() { setMatrix(identity()); }

void ColorMatrixFilter::concat(const Values& o) {
  // result = o x m (m applies first), both as 5 x 5 matrices with an implied last row 0 0 0 0 1.
  Values r{};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += o[std::size_t(row * 5 + k)] * m_[std::size_t(k * 5 + col)];
      if (col == 4) v += o[std::size_t(row * 5 + 4)];
      r[std::size_t(row * 5 + col)] = v;
    }
  }
  m_ = r;
  setRequiresRedraw();
}

void ColorMatrixFilter::invert() {
  concat({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustSaturation(float sat) {
  sat += 1;
  const float inv = 1 - sat;
  const float r = inv * LUMA_R, g = inv * LUMA_G, b = inv * LUMA_B;
  concat({r + sat, g, b, 0, 0, r, g + sat, b, 0, 0, r, g, b + sat, 0, 0, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustBrightness(float value) {
  value *= 255;
  concat({1, 0, 0, 0, value, 0, 1, 0, 0, value, 0, 0, 1, 0, value, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustContrast(float value) {
  const float s = value + 1;
  const float o = 128 * (1 - s);
  concat({s, 0, 0, 0, o, 0, s, 0, 0, o, 0, 0, s, 0, o, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustHue(float value) {
  value *= std::numbers::pi_v<float>;
  const float c = std::cos(value), s = std::sin(value);
  concat({LUMA_R + c * (1 - LUMA_R) + s * (-LUMA_R),
          LUMA_G + c * (-LUMA_G) + s * (-LUMA_G),
          LUMA_B + c * (-LUMA_B) + s * (1 - LUMA_B),
          0,
          0,
          LUMA_R + c * (-LUMA_R) + s * 0.143f,
          LUMA_G + c * (1 - LUMA_G) + s * 0.14f,
          LUMA_B + c * (-LUMA_B) + s * -0.283f,
          0,
          0,
          LUMA_R + c * (-LUMA_R) + s * (-(1 - LUMA_R)),
          LUMA_G + c * (-LUMA_G) + s * LUMA_G,
          LUMA_B + c * (1 - LUMA_B) + s * LUMA_B,
          0,
          0,
          0,
          0,
          0,
          1,
          0});
}

void ColorMatrixFilter::tint(std::uint32_t rgb, float amount) {
  const float r = float((rgb >> 16) & 0xFF) / 255.0f, g = float((rgb >> 8) & 0xFF) / 255.0f,
              b = float(rgb & 0xFF) / 255.0f;
  const float q = 1 - amount;
  const float rA = amount * r, gA = amount * g, bA = amount * b;
  concat({q + rA * LUMA_R,
          rA * LUMA_G,
          rA * LUMA_B,
          0,
          0,
          gA * LUMA_R,
          q + gA * LUMA_G,
          gA * LUMA_B,
          0,
          0,
          bA * LUMA_R,
          bA * LUMA_G,
          q + bA * LUMA_B,
          0,
          0,
          0,
          0,
          0,
          1,
          0});
}

void ColorMatrixFilter::process(Pixels& picture, float) {
  const Values& m = m_;
  std::uint8_t* d = picture.data.data();
  for (std::size_t i = 0, n = picture.data.size(); i < n; i += 4) {
    if (d[i + 3] == 0 && m[19] <= 0) continue;  // stays transparent (its colour is 0 too)
    const float r = d[i], g = d[i + 1], b = d[i + 2], a = d[i + 3];
    d[i] = clampByte(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4]);
    d[i + 1] = clampByte(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9]);
    d[i + 2] = clampByte(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14]);
    d[i + 3] = clampByte(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19]);
  }
}

}  // namespace eng
