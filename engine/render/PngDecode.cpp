#include "engine/render/PngDecode.h"

#include <png.h>

#include <cstring>

namespace eng {
namespace {

// Frees libpng's reader state on every way out.
struct ImageReader {
  png_image image{};
  ImageReader() { image.version = PNG_IMAGE_VERSION; }
  ~ImageReader() { png_image_free(&image); }
  ImageReader(const ImageReader&) = delete;
  ImageReader& operator=(const ImageReader&) = delete;
};

}  // namespace

bool looksLikePng(const void* bytes, std::size_t size) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes && size >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

std::optional<Pixels> decodePng(const void* bytes, std::size_t size, std::string* why) {
  auto fail = [why](const std::string& reason) -> std::optional<Pixels> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (!looksLikePng(bytes, size)) return fail("not a PNG file");
  ImageReader reader;
  png_image& image = reader.image;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return fail(image.message);
  if (image.width == 0 || image.height == 0 || image.width > unsigned(kMaxPngSide) ||
      image.height > unsigned(kMaxPngSide) ||
      (long long)(image.width) * (long long)(image.height) > kMaxPngPixels)
    return fail("a picture of " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + " pixels is too large");
  // 8 bits a channel, R G B A, straight alpha.
  image.format = PNG_FORMAT_RGBA;
  Pixels pixels(int(image.width), int(image.height));
  if (!png_image_finish_read(&image, nullptr, pixels.data.data(), int(image.width) * 4, nullptr))
    return fail(image.message);
  return pixels;
}

}  // namespace eng
