/*
 * Builds textures from pixels, files, encoded bytes, surfaces or other textures, and answers
 * questions about their size, opacity and pixels. The loaders feed one another: a file becomes
 * bytes, bytes are decoded, and the result ends in fromPixels, which makes a root around a new
 * TextureData. Sub-textures and aliases point to the same data and add only a region, a frame and
 * a link to their parent, so disposing the root reaches them all.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/PngDecode.h"
#include "engine/render/TextureData.h"

namespace eng {

Texture::Texture(std::shared_ptr<TextureData> data, TexturePtr parent, Rect region,
                 std::optional<Rect> frame, std::string name)
    : data_(std::move(data)),
      parent_(std::move(parent)),
      region_(region),
      frame_(frame),
      name_(std::move(name)) {}

Texture::~Texture() = default;

TexturePtr Texture::fromPixels(Pixels pixels, std::string name) {
  auto data = std::make_shared<TextureData>(std::move(pixels));
  // The size is read back from the data, since its constructor falls back to 0 x 0 when the buffer
  // does not fit the stated size.
  const Rect region(0, 0, float(data->width()), float(data->height()));
  return std::make_shared<Texture>(std::move(data), nullptr, region, std::nullopt, std::move(name));
}

TexturePtr Texture::fromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  // Already RGBA bytes: copied once, row by row; anything else is converted first.
  SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    log::warn("texture: cannot convert picture " + name + ": " + SDL_GetError());
    return nullptr;
  }
  Pixels pixels(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Rows go one at a time because a surface's pitch may exceed w * 4 bytes, while Pixels is
  // tightly packed.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&pixels.data[std::size_t(y) * std::size_t(rgba->w) * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch,
                std::size_t(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  // Only a surface converted here is freed; the one passed in stays the caller's.
  if (rgba != surface) SDL_FreeSurface(rgba);
  return fromPixels(std::move(pixels), std::move(name));
}

TexturePtr Texture::fromFile(const std::filesystem::path& file, std::string name) {
  if (name.empty()) name = file.filename().string();
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that could not be opened has failed without reaching its end. An empty one passes this
  // test and gets its own message below.
  if (!in && !in.eof()) {
    log::warn("texture: cannot read " + file.string());
    return nullptr;
  }
  if (bytes.empty()) {
    log::warn("texture: cannot read " + file.string() + ": no picture data");
    return nullptr;
  }
  return fromBytes(bytes.data(), bytes.size(), std::move(name));
}

TexturePtr Texture::fromBytes(const void* bytes, std::size_t size, std::string name) {
  // The upper limit is there because SDL_RWFromConstMem takes the length as an int.
  if (!bytes || size == 0 || size > std::size_t(INT32_MAX)) {
    log::warn("texture: no picture data for " + name);
    return nullptr;
  }
  // A PNG is decoded straight into the pixels the texture keeps.
  if (looksLikePng(bytes, size)) {
    std::string why;
    std::optional<Pixels> pixels = decodePng(bytes, size, &why);
    if (!pixels) {
      log::warn("texture: cannot decode " + name + ": " + why);
      return nullptr;
    }
    return fromPixels(std::move(*pixels), std::move(name));
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
  // The 1 makes SDL_image close the stream, on failure too, so only the surface is left to free.
  // fromSurface copies its pixels, so it can go right after.
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) {
    log::warn("texture: cannot decode " + name + ": " + IMG_GetError());
    return nullptr;
  }
  TexturePtr t = fromSurface(surface, std::move(name));
  SDL_FreeSurface(surface);
  return t;
}

TexturePtr Texture::fromTexture(const TexturePtr& parent, const Rect& region,
                                std::optional<Rect> frame, std::string name) {
  if (!parent) return nullptr;
  // The region is given in the parent's pixels; keep it inside the parent's region.
  const Rect& pr = parent->region_;
  Rect r(pr.x + region.x, pr.y + region.y, region.width, region.height);
  // Cut to the parent: with a parent region at 10, 10 of 50 x 50, a request for 40, 0 of 20 x 20
  // moves to 50, 10 and keeps only 10 x 20. The frame is not adjusted to the cut.
  r = r.intersection(pr);
  if (r.isEmpty()) r = Rect(pr.x, pr.y, 0, 0);
  return std::make_shared<Texture>(parent->data_, parent, r, frame, std::move(name));
}

TexturePtr Texture::alias(std::string name) const {
  // An alias of a root hangs off that root, so disposing the alias never frees the pixels.
  TexturePtr parent = isRoot() ? std::const_pointer_cast<Texture>(shared_from_this()) : parent_;
  auto t = std::make_shared<Texture>(data_, std::move(parent), region_, frame_, std::move(name));
  t->pivot_ = pivot_;
  // The mark is copied as it is now, but shared_ is not: the alias of a shared texture can be
  // disposed, which marks just the alias.
  t->disposed_ = disposed_;
  return t;
}

float Texture::width() const { return frame_ ? frame_->width : region_.width; }
float Texture::height() const { return frame_ ? frame_->height : region_.height; }

bool Texture::disposed() const {
  if (disposed_ || !data_ || data_->disposed()) return true;
  // Disposing a sub-texture marks only itself, so those cut from it learn of it by walking up the
  // parents.
  return parent_ && parent_->disposed();
}

void Texture::dispose() {
  if (shared_) return;
  disposed_ = true;
  if (isRoot() && data_) data_->dispose();
}

void Texture::findOpacity() const {
  // Comparing versions is enough even though the region counts too: a root's region changes only
  // in swapPixels, where the data raises its version.
  if (opaqueVersion_ == data_->version()) return;
  const int x = int(region_.x), y = int(region_.y), w = int(region_.width), h = int(region_.height);
  opaque_ = data_->regionOpaque(x, y, w, h);
  opaqueCore_ = opaque_ ? Rect(0, 0, float(w), float(h)) : data_->regionOpaqueCore(x, y, w, h);
  opaqueVersion_ = data_->version();
}

bool Texture::isOpaque() const {
  if (!data_ || disposed()) return false;
  findOpacity();
  return opaque_;
}

Rect Texture::opaqueCore() const {
  if (!data_ || disposed()) return {};
  findOpacity();
  return opaqueCore_;
}

Pixels Texture::pixels() const {
  if (disposed()) return {};
  const Pixels& all = data_->pixels();
  const int w = int(std::lround(width())), h = int(std::lround(height()));
  Pixels out(w, h);
  if (all.empty()) return out;
  // The region lands at -frame.x, -frame.y inside the frame.
  const int ox = frame_ ? int(std::lround(-frame_->x)) : 0;
  const int oy = frame_ ? int(std::lround(-frame_->y)) : 0;
  const int rx = int(region_.x), ry = int(region_.y);
  const int rw = int(region_.width), rh = int(region_.height);
  for (int y = 0; y < rh; ++y) {
    const int ty = y + oy, sy = y + ry;
    // The target test cuts a region that sticks out of its frame. The source test matters when the
    // root was given a smaller picture after this region was cut.
    if (ty < 0 || ty >= h || sy < 0 || sy >= all.height) continue;
    for (int x = 0; x < rw; ++x) {
      const int tx = x + ox, sx = x + rx;
      if (tx < 0 || tx >= w || sx < 0 || sx >= all.width) continue;
      std::memcpy(&out.data[(std::size_t(ty) * std::size_t(w) + std::size_t(tx)) * 4],
                  &all.data[(std::size_t(sy) * std::size_t(all.width) + std::size_t(sx)) * 4], 4);
    }
  }
  return out;
}

void Texture::setPixels(Pixels pixels) { swapPixels(pixels); }

void Texture::swapPixels(Pixels& pixels) {
  if (!isRoot() || !data_ || data_->isTarget()) return;
  data_->swapPixels(pixels);
  // Only the root's own region follows the new size.
  region_ = Rect(0, 0, float(data_->width()), float(data_->height()));
}

}  // namespace eng
