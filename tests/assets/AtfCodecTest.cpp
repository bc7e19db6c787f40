#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "engine/asset/AtfCodec.h"

namespace {

std::vector<std::uint8_t> pixels(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < px.size(); ++i)
    px[i] = static_cast<std::uint8_t>((i * 37 + i / 7) & 0xFF);
  return px;
}

void putU32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A file whose header is honest about a stream of `raw` bytes (used for the wrong-size case).
std::vector<std::uint8_t> fileWithStream(std::uint32_t w, std::uint32_t h,
                                         const std::vector<std::uint8_t>& raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> f(24 + n);
  compress(f.data() + 24, &n, raw.data(), static_cast<uLong>(raw.size()));
  f.resize(24 + n);
  std::memcpy(f.data(), "PATF", 4);
  f[4] = 1;
  f[5] = 1;
  f[6] = 1;
  f[7] = 0;
  putU32(f, 8, w);
  putU32(f, 12, h);
  putU32(f, 16, static_cast<std::uint32_t>(n));
  putU32(f, 20, static_cast<std::uint32_t>(crc32(0, raw.data(), static_cast<uInt>(raw.size()))));
  return f;
}

}  // namespace

TEST(AtfCodec, PixelsReadBackExactly) {
  for (auto [w, h] : {std::pair{1u, 1u}, {3u, 5u}, {64u, 17u}}) {
    const auto px = pixels(w, h);
    auto file = eng::atf::encode(w, h, px);
    ASSERT_TRUE(file);
    EXPECT_TRUE(eng::atf::looksLikeAtf(*file));
    std::string error;
    auto image = eng::atf::decode(*file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, w);
    EXPECT_EQ(image->height, h);
    EXPECT_EQ(image->rgba, px);
  }
}

TEST(AtfCodec, EncodeRefusesMismatchedBuffer) {
  EXPECT_FALSE(eng::atf::encode(2, 2, std::vector<std::uint8_t>(15)));
  EXPECT_FALSE(eng::atf::encode(0, 2, {}));
}

TEST(AtfCodec, DecodeRefusesDamagedFiles) {
  const auto px = pixels(8, 4);
  const auto good = *eng::atf::encode(8, 4, px);
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>()> make;
  };
  const Case cases[] = {
      {"too short for a header",
       [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 10); }},
      {"wrong magic",
       [&] {
         auto f = good;
         f[0] = 'X';
         return f;
       }},
      {"wrong version",
       [&] {
         auto f = good;
         f[4] = 2;
         return f;
       }},
      {"wrong pixel format",
       [&] {
         auto f = good;
         f[5] = 2;
         return f;
       }},
      {"wrong compression",
       [&] {
         auto f = good;
         f[6] = 0;
         return f;
       }},
      {"payload shorter than announced",
       [&] {
         auto f = good;
         f.pop_back();
         return f;
       }},
      {"stream too short for the size",
       [&] {
         auto f = good;
         putU32(f, 12, 5);
         return f;
       }},
      {"stream longer than the size", [&] { return fileWithStream(8, 3, px); }},
      {"crc mismatch",
       [&] {
         auto f = good;
         f[20] ^= 1;
         return f;
       }},
      {"garbage stream",
       [&] {
         auto f = good;
         for (std::size_t i = 24; i < f.size(); ++i) f[i] = 0x55;
         return f;
       }},
      {"huge size with a tiny payload",
       [&] {
         auto f = good;
         putU32(f, 8, 16384);
         putU32(f, 12, 16384);
         return f;
       }},
      {"size over the limit",
       [&] {
         auto f = good;
         putU32(f, 8, 100000);
         return f;
       }},
      {"zero width",
       [&] {
         auto f = good;
         putU32(f, 8, 0);
         return f;
       }},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(eng::atf::decode(c.make(), &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}
