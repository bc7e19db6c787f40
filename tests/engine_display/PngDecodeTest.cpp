// PNG pictures decoded straight into a texture's pixels: the same pixels SDL_image gives for
// every colour type, and a clear refusal of what is no PNG or claims to be too large.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/PngDecode.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

// A picture with every kind of pixel: opaque, translucent, fully transparent, greys.
Pixels testPicture() {
  Pixels p(7, 5);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const auto v = std::uint32_t(x * 37 + y * 11);
      const std::uint32_t alpha = (x + y) % 3 == 0 ? 255u : (x == 3 ? 0u : 40u * std::uint32_t(y));
      p.set(x, y, ((v & 0xFF) << 24) | (((v * 3) & 0xFF) << 16) | (((v * 7) & 0xFF) << 8) | alpha);
    }
  return p;
}

// The picture written by libpng in `format` (8 bits a channel; a colour map when asked).
std::vector<std::uint8_t> encode(const Pixels& p, png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(p.width);
  image.height = png_uint_32(p.height);
  image.format = PNG_FORMAT_RGBA;
  // Converted to the asked format by writing RGBA into that layout first (libpng reads it back).
  std::vector<std::uint8_t> converted(PNG_IMAGE_SIZE(image));
  std::copy(p.data.begin(), p.data.end(), converted.begin());
  std::vector<std::uint8_t> colormap;
  if (format & PNG_FORMAT_FLAG_COLORMAP) {
    // Each pixel its own entry (35 of them): a palette with transparency (tRNS).
    image.format = format;
    image.colormap_entries = png_uint_32(p.width * p.height);
    colormap = p.data;
    converted.resize(std::size_t(p.width) * std::size_t(p.height));
    for (std::size_t i = 0; i < converted.size(); ++i) converted[i] = std::uint8_t(i);
  } else if (format != PNG_FORMAT_RGBA) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> rgba;
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(image, size, 0, p.data.data(), 0, nullptr);
    rgba.resize(size);
    png_image_write_to_memory(&image, rgba.data(), &size, 0, p.data.data(), 0, nullptr);
    png_image_begin_read_from_memory(&reader, rgba.data(), size);
    reader.format = format;
    converted.assign(PNG_IMAGE_SIZE(reader), 0);
    png_image_finish_read(&reader, nullptr, converted.data(), 0, nullptr);
    png_image_free(&reader);
    image.format = format;
  }
  png_alloc_size_t size = 0;
  png_image_write_get_memory_size(image, size, 0, converted.data(), 0,
                                  colormap.empty() ? nullptr : colormap.data());
  std::vector<std::uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, converted.data(), 0,
                                        colormap.empty() ? nullptr : colormap.data()))
      << image.message;
  bytes.resize(size);
  return bytes;
}

// What SDL_image makes of the bytes, as RGBA bytes.
Pixels bySdlImage(const std::vector<std::uint8_t>& bytes) {
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  if (!s) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  Pixels p(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&p.data[std::size_t(y) * std::size_t(p.width) * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch,
                std::size_t(p.width) * 4);
  SDL_FreeSurface(rgba);
  return p;
}

std::uint32_t crc(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void chunk(std::vector<std::uint8_t>& b, const char* type, const std::vector<std::uint8_t>& data) {
  auto word = [&b](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(std::uint8_t(v >> shift));
  };
  word(std::uint32_t(data.size()));
  const std::size_t start = b.size();
  for (const char* c = type; *c; ++c) b.push_back(std::uint8_t(*c));
  b.insert(b.end(), data.begin(), data.end());
  word(crc(b.data() + start, b.size() - start));
}

// A PNG whose header (with right checksums) claims w x h pixels of RGBA, with no pixel data.
std::vector<std::uint8_t> headerOnly(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(std::uint8_t(v >> shift));
  for (std::uint8_t v : {8, 6, 0, 0, 0}) header.push_back(v);  // 8 bits, RGBA, no interlace
  chunk(b, "IHDR", header);
  chunk(b, "IDAT", {});
  chunk(b, "IEND", {});
  return b;
}

TEST(PngDecodeTest, EveryColourTypeGivesTheSamePixelsAsSdlImage) {
  const Pixels picture = testPicture();
  const std::array<std::pair<const char*, png_uint_32>, 5> formats = {{
      {"RGBA", PNG_FORMAT_RGBA},
      {"RGB", PNG_FORMAT_RGB},
      {"grey and alpha", PNG_FORMAT_GA},
      {"grey", PNG_FORMAT_GRAY},
      {"palette with transparency", PNG_FORMAT_RGBA_COLORMAP},
  }};
  for (const auto& [what, format] : formats) {
    const std::vector<std::uint8_t> bytes = encode(picture, format);
    const Pixels expected = bySdlImage(bytes);
    ASSERT_FALSE(expected.empty()) << what;
    std::string why;
    const std::optional<Pixels> got = decodePng(bytes.data(), bytes.size(), &why);
    ASSERT_TRUE(got) << what << ": " << why;
    EXPECT_EQ(got->width, 7) << what;
    EXPECT_EQ(got->height, 5) << what;
    EXPECT_EQ(got->data, expected.data) << what;
    // A texture made from the bytes holds the same pixels.
    const TexturePtr texture = Texture::fromBytes(bytes.data(), bytes.size(), what);
    ASSERT_NE(texture, nullptr) << what;
    EXPECT_EQ(texture->pixels().data, expected.data) << what;
  }
  // Straight alpha kept as written.
  const std::vector<std::uint8_t> rgba = encode(picture, PNG_FORMAT_RGBA);
  EXPECT_EQ(decodePng(rgba.data(), rgba.size())->data, picture.data);
}

TEST(PngDecodeTest, OnlyTheTopRowsAreKeptWhenAskedForAsTheWholePictureHasThem) {
  // Files read row by row (8 bits a channel) and files decoded whole first (16 bits a channel,
  // written as linear light) alike.
  const Pixels picture = testPicture();
  const std::array<std::pair<const char*, png_uint_32>, 4> formats = {{
      {"RGBA", PNG_FORMAT_RGBA},
      {"grey", PNG_FORMAT_GRAY},
      {"palette with transparency", PNG_FORMAT_RGBA_COLORMAP},
      {"16 bits", PNG_FORMAT_LINEAR_RGB_ALPHA},
  }};
  for (const auto& [what, format] : formats) {
    std::vector<std::uint8_t> bytes;
    if (format == PNG_FORMAT_LINEAR_RGB_ALPHA) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      image.width = 7, image.height = 5, image.format = format;
      std::vector<std::uint16_t> linear(7 * 5 * 4);
      for (std::size_t i = 0; i < linear.size(); ++i) linear[i] = std::uint16_t(i * 1777);
      png_alloc_size_t size = 0;
      png_image_write_get_memory_size(image, size, 0, linear.data(), 0, nullptr);
      bytes.resize(size);
      ASSERT_TRUE(
          png_image_write_to_memory(&image, bytes.data(), &size, 0, linear.data(), 0, nullptr));
      bytes.resize(size);
    } else {
      bytes = encode(picture, format);
    }
    const std::optional<Pixels> whole = decodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(whole) << what;
    for (int rows : {1, 3, 5, 9}) {
      const std::optional<Pixels> top = decodePng(bytes.data(), bytes.size(), nullptr, rows);
      ASSERT_TRUE(top) << what << ", " << rows << " rows";
      const int kept = std::min(rows, 5);
      EXPECT_EQ(top->width, 7) << what;
      EXPECT_EQ(top->height, kept) << what;
      EXPECT_TRUE(std::equal(top->data.begin(), top->data.end(), whole->data.begin()))
          << what << ", " << rows << " rows";
    }
  }
  // A damaged file is refused the same way.
  const std::vector<std::uint8_t> whole = encode(picture, PNG_FORMAT_RGBA);
  const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 60);
  std::string why;
  EXPECT_FALSE(decodePng(cut.data(), cut.size(), &why, 2));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(decodePng(headerOnly(kMaxPngSide + 1, 2).data(), 45, &why, 1));
}

TEST(PngDecodeTest, WhatIsNoReadablePngIsRefusedWithTheReason) {
  const std::vector<std::uint8_t> whole = encode(testPicture(), PNG_FORMAT_RGBA);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool png;
    const char* reason = "";  // a part of the reason given
  };
  const Case cases[] = {
      {"no PNG at all", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, false},
      {"empty", {}, false},
      {"cut short", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 40), true},
      {"a header without pixels", headerOnly(7, 5), true},
      {"too wide", headerOnly(kMaxPngSide + 1, 2), true, "too large"},
      {"too many pixels", headerOnly(16000, 16000), true, "too large"},
      {"no pixels", headerOnly(0, 5), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(looksLikePng(c.bytes.data(), c.bytes.size()), c.png) << c.what;
    std::string why;
    EXPECT_FALSE(decodePng(c.bytes.data(), c.bytes.size(), &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    if (!c.bytes.empty()) {
      EXPECT_EQ(Texture::fromBytes(c.bytes.data(), c.bytes.size(), c.what), nullptr) << c.what;
    }
  }
}

}  // namespace
}  // namespace eng
