#include "engine/render/PngDecode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace eng {
namespace {

// Frees libpng's simplified reader on every way out.
struct ImageReader {
  png_image image{};
  ImageReader() { image.version = PNG_IMAGE_VERSION; }
  ~ImageReader() { png_image_free(&image); }
  ImageReader(const ImageReader&) = delete;
  ImageReader& operator=(const ImageReader&) = delete;
};

// The row-by-row reader: the bytes still to read and the last error. libpng leaves its
// functions by longjmp on an error, so the functions that call it (readHeader, readRows) hold
// no objects with destructors.
struct RowReader {
  const png_byte* next = nullptr;
  std::size_t left = 0;
  char error[128] = "";
  png_structp png = nullptr;
  png_infop info = nullptr;
  RowReader() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    if (png) info = png_create_info_struct(png);
  }
  ~RowReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  static void onError(png_structp png, png_const_charp message) {
    auto* self = static_cast<RowReader*>(png_get_error_ptr(png));
    std::snprintf(self->error, sizeof self->error, "%s", message ? message : "damaged PNG");
    png_longjmp(png, 1);
  }
  static void onWarning(png_structp, png_const_charp) {}
  static void onRead(png_structp png, png_bytep out, png_size_t n) {
    auto* self = static_cast<RowReader*>(png_get_io_ptr(png));
    if (n > self->left) png_error(png, "read beyond end of data");
    std::memcpy(out, self->next, n);
    self->next += n;
    self->left -= n;
  }
};

// Reads the header and sets the reader up to give 8-bit RGBA rows. False on a damaged file, or
// when the file cannot be read row by row with the same result as the whole-picture reader
// (`plain` false then, with no error).
bool readHeader(RowReader& r, png_uint_32& w, png_uint_32& h, bool& plain) {
  plain = false;
  // NOLINTNEXTLINE(cert-err52-cpp): libpng reports its errors by longjmp, nothing else
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, RowReader::onRead);
  png_read_info(r.png, r.info);
  w = png_get_image_width(r.png, r.info);
  h = png_get_image_height(r.png, r.info);
  const int depth = png_get_bit_depth(r.png, r.info);
  const int type = png_get_color_type(r.png, r.info);
  if (depth > 8 || png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE ||
      png_get_valid(r.png, r.info, PNG_INFO_gAMA | PNG_INFO_cHRM | PNG_INFO_iCCP))
    return true;
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
  png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);  // no effect where there is alpha already
  png_read_update_info(r.png, r.info);
  plain = png_get_rowbytes(r.png, r.info) == png_size_t(w) * 4;
  return true;
}

bool readRows(RowReader& r, png_byte* first, png_uint_32 w, int rows) {
  // NOLINTNEXTLINE(cert-err52-cpp): libpng reports its errors by longjmp, nothing else
  if (setjmp(png_jmpbuf(r.png))) return false;
  for (int y = 0; y < rows; ++y) png_read_row(r.png, first + std::size_t(y) * w * 4, nullptr);
  return true;
}

bool tooLarge(png_uint_32 w, png_uint_32 h) {
  return w > png_uint_32(kMaxPngSide) || h > png_uint_32(kMaxPngSide) ||
         (long long)(w) * (long long)(h) > kMaxPngPixels;
}

std::string tooLargeReason(png_uint_32 w, png_uint_32 h) {
  return "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large";
}

}  // namespace

bool looksLikePng(const void* bytes, std::size_t size) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes && size >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

std::optional<Pixels> decodePng(const void* bytes, std::size_t size, std::string* why, int rows) {
  auto fail = [why](const std::string& reason) -> std::optional<Pixels> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (!looksLikePng(bytes, size)) return fail("not a PNG file");
  if (rows > 0) {
    // Only the top rows: read row by row and stop there.
    RowReader r;
    if (!r.png || !r.info) return fail("out of memory");
    r.next = static_cast<const png_byte*>(bytes);
    r.left = size;
    png_uint_32 w = 0, h = 0;
    bool plain = false;
    if (!readHeader(r, w, h, plain)) return fail(r.error);
    if (w == 0 || h == 0) return fail("a picture without pixels");
    if (tooLarge(w, h)) return fail(tooLargeReason(w, h));
    if (plain && png_uint_32(rows) < h) {
      Pixels pixels(int(w), rows);
      if (!readRows(r, pixels.data.data(), w, rows)) return fail(r.error);
      return pixels;
    }
  }
  ImageReader reader;
  png_image& image = reader.image;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return fail(image.message);
  if (image.width == 0 || image.height == 0) return fail("a picture without pixels");
  if (tooLarge(image.width, image.height)) return fail(tooLargeReason(image.width, image.height));
  // 8 bits a channel, R G B A, straight alpha.
  image.format = PNG_FORMAT_RGBA;
  Pixels pixels(int(image.width), int(image.height));
  if (!png_image_finish_read(&image, nullptr, pixels.data.data(), int(image.width) * 4, nullptr))
    return fail(image.message);
  if (rows > 0 && rows < pixels.height) {
    // A file that cannot stop early: its top rows kept, the rest given back.
    Pixels top(pixels.width, rows);
    std::copy_n(pixels.data.begin(), top.data.size(), top.data.begin());
    return top;
  }
  return pixels;
}

}  // namespace eng
