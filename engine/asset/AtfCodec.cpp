#include "engine/asset/AtfCodec.h"

#include <zlib.h>

#include <cstring>
#include <limits>

namespace eng::atf {
namespace {

constexpr std::uint8_t kMagic[4] = {'P', 'A', 'T', 'F'};
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kFormatRgba8 = 1;
constexpr std::uint8_t kCompressionZlib = 1;

void putU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t getU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

template <class T>
std::optional<T> failWith(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

std::uint32_t crcOf(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const uInt n = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, p, n);
    p += n;
    left -= n;
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

bool looksLikeAtf(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

std::optional<std::vector<std::uint8_t>> encode(std::uint32_t width, std::uint32_t height,
                                                std::span<const std::uint8_t> rgba,
                                                std::string* error) {
  using Out = std::vector<std::uint8_t>;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    return failWith<Out>(error, "picture size out of range");
  const std::size_t rawSize = std::size_t{width} * height * 4;
  if (rgba.size() != rawSize) return failWith<Out>(error, "pixel buffer does not match the size");

  uLongf packedSize = compressBound(static_cast<uLong>(rawSize));
  Out file(kHeaderSize + packedSize);
  if (compress2(file.data() + kHeaderSize, &packedSize, rgba.data(), static_cast<uLong>(rawSize),
                Z_BEST_COMPRESSION) != Z_OK)
    return failWith<Out>(error, "zlib could not compress the pixels");
  file.resize(kHeaderSize + packedSize);

  std::memcpy(file.data(), kMagic, 4);
  file[4] = kVersion;
  file[5] = kFormatRgba8;
  file[6] = kCompressionZlib;
  file[7] = 0;
  putU32(&file[8], width);
  putU32(&file[12], height);
  putU32(&file[16], static_cast<std::uint32_t>(packedSize));
  putU32(&file[20], crcOf(rgba));
  return file;
}

std::optional<Image> decode(std::span<const std::uint8_t> file, std::string* error) {
  if (file.size() < kHeaderSize) return failWith<Image>(error, "file shorter than its header");
  if (!looksLikeAtf(file)) return failWith<Image>(error, "not an .atf file (wrong magic)");
  if (file[4] != kVersion) return failWith<Image>(error, "unknown .atf version");
  if (file[5] != kFormatRgba8) return failWith<Image>(error, "unknown .atf pixel format");
  if (file[6] != kCompressionZlib) return failWith<Image>(error, "unknown .atf compression");

  Image image;
  image.width = getU32(&file[8]);
  image.height = getU32(&file[12]);
  const std::uint32_t packedSize = getU32(&file[16]);
  const std::uint32_t crc = getU32(&file[20]);
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide)
    return failWith<Image>(error, ".atf picture size out of range");
  if (file.size() - kHeaderSize < packedSize)
    return failWith<Image>(error, ".atf payload is short");

  const std::size_t rawSize = std::size_t{image.width} * image.height * 4;
  // zlib never packs better than about 1032 to 1: a larger claim is refused before allocating.
  if (rawSize > std::size_t{packedSize} * 1032 + 1024)
    return failWith<Image>(error, ".atf payload too small for its picture size");
  image.rgba.resize(rawSize);

  // Inflate with one extra byte of room, so a stream longer than announced is caught.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return failWith<Image>(error, "zlib could not start");
  std::uint8_t spare = 0;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): zlib only reads next_in
  z.next_in = const_cast<Bytef*>(file.data() + kHeaderSize);
  z.avail_in = packedSize;
  z.next_out = image.rgba.data();
  z.avail_out = static_cast<uInt>(rawSize);
  int rc = inflate(&z, Z_FINISH);
  std::size_t produced = rawSize - z.avail_out;
  if (rc != Z_STREAM_END && z.avail_out == 0) {
    z.next_out = &spare;
    z.avail_out = 1;
    rc = inflate(&z, Z_FINISH);
    produced += 1 - z.avail_out;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END || produced != rawSize)
    return failWith<Image>(error, ".atf stream does not inflate to width x height x 4 bytes");
  if (crcOf(image.rgba) != crc) return failWith<Image>(error, ".atf pixels fail their CRC");
  return image;
}

}  // namespace eng::atf
