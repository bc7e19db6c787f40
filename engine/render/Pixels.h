#pragma once
// A CPU-side picture: RGBA8, straight (not premultiplied) alpha, rows top to bottom, no padding.
#include <cstdint>
#include <vector>

namespace eng {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> data;  // width * height * 4 bytes

  Pixels() = default;
  Pixels(int w, int h)
      : width(w > 0 ? w : 0),
        height(h > 0 ? h : 0),
        data(std::size_t(width) * std::size_t(height) * 4, 0) {}

  bool empty() const { return width <= 0 || height <= 0; }
  // 0xRRGGBBAA of one pixel; 0 outside the picture.
  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = &data[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
  }
  void set(int x, int y, std::uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &data[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    p[0] = std::uint8_t(rgba >> 24);
    p[1] = std::uint8_t(rgba >> 16);
    p[2] = std::uint8_t(rgba >> 8);
    p[3] = std::uint8_t(rgba);
  }
  void fill(std::uint32_t rgba) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) set(x, y, rgba);
  }
};

}  // namespace eng
