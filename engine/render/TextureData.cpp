/*
 * Keeps a picture as CPU pixels and as an SDL texture, and copies the content across when one side
 * is out of date. cpuValid_ tells that the CPU pixels are current, gpuStale_ that the texture
 * needs an upload, and premultiplied_ which form a render target's colours are in. The texture is
 * made on demand and belongs to one renderer generation. Waiting draws are flushed before the
 * pixels are replaced or the texture is updated or destroyed, so they still show the old content.
 */
#include "engine/render/TextureData.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/OpaqueCore.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareCopies.h"
#include "engine/render/WaitingDraws.h"

namespace eng {
namespace {

void premultiply(Pixels& p) {
  std::uint8_t* d = p.data.data();
  for (std::size_t i = 0, n = p.data.size(); i < n; i += 4) {
    const unsigned a = d[i + 3];
    if (a == 255) continue;
    // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    d[i] = std::uint8_t((d[i] * a + 127) / 255);
    d[i + 1] = std::uint8_t((d[i + 1] * a + 127) / 255);
    d[i + 2] = std::uint8_t((d[i + 2] * a + 127) / 255);
  }
}

void unpremultiply(Pixels& p) {
  std::uint8_t* d = p.data.data();
  for (std::size_t i = 0, n = p.data.size(); i < n; i += 4) {
    const unsigned a = d[i + 3];
    if (a == 255) continue;
    // No colour can be recovered at alpha 0, and the division below would be by zero.
    if (a == 0) {
      d[i] = d[i + 1] = d[i + 2] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      // The inverse, also rounded, but not exact: 100 at alpha 128 comes back as 199, not 200. A
      // colour above its alpha would pass 255 (60 at alpha 50 gives 306), hence the limit.
      const unsigned v = (d[i + c] * 255u + a / 2) / a;
      d[i + c] = std::uint8_t(v > 255 ? 255 : v);
    }
  }
}

// Ids start at 1 and are not reused, so copies kept under a dead picture's id cannot match a later
// one. The counter has no lock.
std::uint64_t nextId() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

TextureData::TextureData(int width, int height, bool target)
    : pixels_(width, height),
      width_(pixels_.width),
      height_(pixels_.height),
      target_(target),
      id_(nextId()) {}

TextureData::TextureData(Pixels pixels)
    : pixels_(std::move(pixels)),
      width_(pixels_.width),
      height_(pixels_.height),
      target_(false),
      id_(nextId()) {
  // Later code indexes the buffer by width and height, so a mismatch is turned into an empty
  // picture here. A 4 x 4 picture needs exactly 64 bytes.
  if (pixels_.data.size() != std::size_t(width_) * std::size_t(height_) * 4) {
    log::warn("texture: pixel buffer does not match its size; texture left empty");
    pixels_ = Pixels();
    width_ = height_ = 0;
  }
}

TextureData::~TextureData() {
  flushWaitingDraws();
  releaseGpu(false);
  if (SoftwareCopies* copies = render::detail::softwareCopies()) copies->dropCopiesOf(id_);
}

void TextureData::handOver() { waiting_->flushWaiting(); }

void TextureData::flushWaitingDraws() {
  if (waiting_) waiting_->flushWaiting();
}

void TextureData::dispose() {
  flushWaitingDraws();
  releaseGpu(false);
  pixels_ = Pixels();
  disposed_ = true;
  cpuValid_ = false;
  // A new version makes opacity found for the old content count as out of date.
  ++version_;
  if (SoftwareCopies* copies = render::detail::softwareCopies()) copies->dropCopiesOf(id_);
}

// Guards the direct reads below: only a non-empty region wholly inside a valid, non-target picture
// passes.
bool TextureData::regionReadable(int x, int y, int w, int h) const {
  if (target_ || disposed_ || !cpuValid_ || w <= 0 || h <= 0) return false;
  if (x < 0 || y < 0 || x + w > width_ || y + h > height_) return false;
  return pixels_.data.size() == std::size_t(width_) * std::size_t(height_) * 4;
}

bool TextureData::regionOpaque(int x, int y, int w, int h) const {
  if (!regionReadable(x, y, w, h)) return false;
  for (int row = y; row < y + h; ++row) {
    // The + 3 starts at the first pixel's alpha byte, and steps of 4 stay on alpha.
    const std::uint8_t* p =
        pixels_.data.data() + (std::size_t(row) * std::size_t(width_) + std::size_t(x)) * 4 + 3;
    for (int i = 0; i < w; ++i, p += 4)
      if (*p != 255) return false;
  }
  return true;
}

void TextureData::releaseGpu(bool keepContent) {
  if (!gpu_) return;
  flushWaitingDraws();
  const bool current = generation_ == render::detail::generation();
  // A target's drawn content may exist only in the texture, so it has to be read back before the
  // texture is destroyed.
  if (keepContent && current && target_ && !cpuValid_) readBack();
  // A texture of an earlier generation went with its renderer; destroying it again would use a
  // dead pointer.
  if (current) SDL_DestroyTexture(gpu_);
  gpu_ = nullptr;
  gpuStale_ = true;
  render::detail::untrack(this);
}

bool TextureData::ensureGpu() {
  if (disposed_ || width_ <= 0 || height_ <= 0) return false;
  SDL_Renderer* r = render::renderer();
  if (!r) return false;
  const unsigned gen = render::detail::generation();
  if (gpu_ && generation_ != gen) {
    // Made on a renderer that is gone (it released its textures): start over.
    gpu_ = nullptr;
    render::detail::untrack(this);
  }
  if (!gpu_) {
    gpu_ = SDL_CreateTexture(r, render::detail::textureFormat(),
                             target_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, width_,
                             height_);
    if (!gpu_) {
      log::warn(std::string("texture: cannot make a GPU texture: ") + SDL_GetError());
      return false;
    }
    generation_ = gen;
    render::detail::track(this);
    SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
    // The new texture has none of the remembered mods, so they are forgotten and only the blend
    // mode just set is recorded.
    mods_.forget();
    mods_.blend = SDL_BLENDMODE_BLEND;
    gpuStale_ = true;
  }
  // Without valid CPU pixels there is nothing to upload, yet the texture is still usable, as for a
  // target about to be drawn on.
  if (gpuStale_ && cpuValid_) upload();
  return true;
}

void TextureData::upload() {
  flushWaitingDraws();
  const Uint32 format = render::detail::textureFormat();
  const int pitch = width_ * 4;
  if (format == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(gpu_, nullptr, pixels_.data.data(), pitch);
  } else {
    // Converted a band of rows at a time through one buffer kept for every upload, so that an
    // upload allocates nothing once the buffer has grown (to a band, not to a whole atlas).
    static std::vector<std::uint8_t> band;
    constexpr std::size_t kBandBytes = std::size_t(256) << 10;
    // At 1024 pixels wide a row is 4096 bytes, so a band holds 64 rows, and a height of 1000 takes
    // 16 bands, the last of 40 rows. A row larger than the band size still goes through, one at a
    // time.
    const int rows = std::max(1, int(kBandBytes / std::size_t(pitch)));
    if (band.size() < std::size_t(rows) * std::size_t(pitch))
      band.resize(std::size_t(rows) * std::size_t(pitch));
    for (int y = 0; y < height_; y += rows) {
      const int h = std::min(rows, height_ - y);
      SDL_ConvertPixels(width_, h, SDL_PIXELFORMAT_RGBA32,
                        pixels_.data.data() + std::size_t(y) * std::size_t(pitch), pitch, format,
                        band.data(), pitch);
      const SDL_Rect area{0, y, width_, h};
      SDL_UpdateTexture(gpu_, &area, band.data(), pitch);
    }
  }
  gpuStale_ = false;
}

bool TextureData::readBack() {
  SDL_Renderer* r = render::renderer();
  if (!r || !gpu_) return false;
  if (pixels_.width != width_ || pixels_.height != height_) pixels_ = Pixels(width_, height_);
  // Reading works on the current render target, so this one is bound for the read and the previous
  // one put back, on failure too.
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, gpu_);
  const int rc =
      SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data.data(), width_ * 4);
  SDL_SetRenderTarget(r, previous);
  if (rc != 0) {
    log::warn(std::string("render texture: cannot read pixels: ") + SDL_GetError());
    return false;
  }
  cpuValid_ = true;
  // Both sides now hold the same content, so no upload is due.
  gpuStale_ = false;
  return true;
}

Rect TextureData::regionOpaqueCore(int x, int y, int w, int h) const {
  if (!regionReadable(x, y, w, h)) return {};
  return findOpaqueCore(
      pixels_.data.data() + (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4, width_ * 4,
      w, h);
}

SDL_Texture* TextureData::gpuTexture() {
  if (!ensureGpu()) return nullptr;
  // Red 255 at alpha 128 blended into an empty target is stored as 128. Drawn like that it would
  // be multiplied by alpha again and come out too dark, so it is first turned back to 255.
  if (target_ && premultiplied_) {
    // Blending into a transparent target leaves premultiplied colours; images draw straight.
    if (!cpuValid_) readBack();
    unpremultiply(pixels_);
    premultiplied_ = false;
    upload();
  }
  return gpu_;
}

SDL_Texture* TextureData::targetTexture() {
  if (!target_ || !ensureGpu()) return nullptr;
  // The reverse of gpuTexture: drawing on a target continues in premultiplied form. The flag saves
  // the conversion while draws on it follow one another.
  if (!premultiplied_) {
    if (!cpuValid_) readBack();
    premultiply(pixels_);
    premultiplied_ = true;
    upload();
  }
  return gpu_;
}

const Pixels& TextureData::pixels() {
  if (target_ && gpu_ && !cpuValid_) readBack();
  if (premultiplied_ && cpuValid_) {
    unpremultiply(pixels_);
    premultiplied_ = false;
    // The texture still holds the premultiplied colours; the next ensureGpu uploads the straight
    // ones.
    gpuStale_ = true;
  }
  return pixels_;
}

void TextureData::setPixels(Pixels pixels) { swapPixels(pixels); }

void TextureData::swapPixels(Pixels& pixels) {
  if (target_ || disposed_) return;
  flushWaitingDraws();
  const bool resized = pixels.width != width_ || pixels.height != height_;
  std::swap(pixels_, pixels);
  width_ = pixels_.width;
  height_ = pixels_.height;
  cpuValid_ = true;
  gpuStale_ = true;
  ++version_;
  // An SDL texture has a fixed size, so a new size needs a new one. At the same size it is kept
  // and refilled on the next ensureGpu.
  if (resized) releaseGpu(false);
}

}  // namespace eng
