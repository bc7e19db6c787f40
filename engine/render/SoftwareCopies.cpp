#include "engine/render/SoftwareCopies.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/TextureData.h"

namespace eng {
namespace {

constexpr Uint32 kScratchFormat = SDL_PIXELFORMAT_ARGB8888;

// Indices i >= 0 where f0 + i * df lies in [0, limit), widened by one on each side (the caller
// tests every pixel exactly; this only narrows the loop).
void narrow(double f0, double df, double limit, double& lo, double& hi) {
  if (std::fabs(df) < 1e-12) {
    if (f0 < -1 || f0 > limit + 1) lo = hi = 0;
    return;
  }
  double a = -f0 / df, b = (limit - f0) / df;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a - 1);
  hi = std::min(hi, b + 1);
}

}  // namespace

std::size_t SoftwareCopies::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::uint64_t>()(k.id);
  for (std::uint64_t v : {std::uint64_t(k.version), std::uint64_t(unsigned(k.rx)), std::uint64_t(unsigned(k.ry)),
                          std::uint64_t(unsigned(k.rw)), std::uint64_t(unsigned(k.rh)), std::uint64_t(unsigned(k.w)),
                          std::uint64_t(unsigned(k.h)), std::uint64_t(k.smooth)})
    h = h * 1000003u ^ std::hash<std::uint64_t>()(v);
  return h;
}

void SoftwareCopies::Mods::apply(SDL_Texture* texture, std::uint8_t nr, std::uint8_t ng, std::uint8_t nb,
                                 std::uint8_t na, bool nblend) {
  if (nr != r || ng != g || nb != b) {
    SDL_SetTextureColorMod(texture, nr, ng, nb);
    r = nr, g = ng, b = nb;
  }
  if (na != a) {
    SDL_SetTextureAlphaMod(texture, na);
    a = na;
  }
  const int mode = nblend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (mode != blend) {
    SDL_SetTextureBlendMode(texture, SDL_BlendMode(mode));
    blend = mode;
  }
}

bool SoftwareCopies::follow(SDL_Renderer* renderer) {
  const unsigned gen = render::detail::generation();
  if (renderer != renderer_ || gen != generation_) {
    // Made on a renderer that is gone or no longer ours: SDL frees those with their renderer.
    entries_.clear();
    index_.clear();
    asked_.clear();
    bytes_ = 0;
    scratch_ = nullptr;
    scratchW_ = scratchH_ = 0;
    renderer_ = renderer;
    generation_ = gen;
  }
  return renderer_ != nullptr;
}

void SoftwareCopies::release() {
  if (renderer_ && generation_ == render::detail::generation()) {
    for (Entry& e : entries_) SDL_DestroyTexture(e.texture);
    if (scratch_) SDL_DestroyTexture(scratch_);
  }
  entries_.clear();
  index_.clear();
  asked_.clear();
  bytes_ = 0;
  scratch_ = nullptr;
  scratchW_ = scratchH_ = 0;
  renderer_ = nullptr;
}

void SoftwareCopies::beginFrame() {
  ++frame_;
  while (!entries_.empty() && frame_ - entries_.back().lastUsed > kMaxIdleFrames) drop(std::prev(entries_.end()));
  for (auto it = asked_.begin(); it != asked_.end();) {
    if (frame_ - it->second > 2)
      it = asked_.erase(it);
    else
      ++it;
  }
}

void SoftwareCopies::drop(List::iterator it) {
  if (renderer_ && generation_ == render::detail::generation()) SDL_DestroyTexture(it->texture);
  bytes_ -= it->bytes;
  index_.erase(it->key);
  entries_.erase(it);
}

bool SoftwareCopies::makeRoom(std::size_t bytes) {
  if (bytes > kBudgetBytes) return false;
  while (bytes_ + bytes > kBudgetBytes && !entries_.empty()) {
    if (entries_.back().lastUsed == frame_) return false;  // everything left is in use now
    drop(std::prev(entries_.end()));
  }
  return bytes_ + bytes <= kBudgetBytes;
}

SDL_Texture* SoftwareCopies::scaled(SDL_Renderer* renderer, TextureData& data, const Rect& region, int w, int h,
                                    bool smooth, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                                    bool blend) {
  if (!follow(renderer) || w <= 0 || h <= 0 || long(w) * long(h) > kMaxCopyPixels) return nullptr;
  const Key key{data.id(),        data.version(),         int(region.x), int(region.y), int(region.width),
                int(region.height), w, h, smooth};
  auto found = index_.find(key);
  if (found == index_.end()) {
    // Made the second frame it is asked for: a size that changes every frame is never copied.
    auto [asked, fresh] = asked_.try_emplace(key, frame_);
    if (fresh || asked->second == frame_) return nullptr;
    asked_.erase(asked);
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    if (!makeRoom(bytes)) return nullptr;
    SDL_Texture* texture = make(renderer, data, key);
    if (!texture) return nullptr;
    entries_.push_front(Entry{key, texture, bytes, frame_, Mods{}});
    found = index_.emplace(key, entries_.begin()).first;
    bytes_ += bytes;
  } else if (found->second != entries_.begin()) {
    entries_.splice(entries_.begin(), entries_, found->second);
  }
  Entry& e = *found->second;
  e.lastUsed = frame_;
  e.mods.apply(e.texture, r, g, b, a, blend);
  return e.texture;
}

SDL_Texture* SoftwareCopies::make(SDL_Renderer* renderer, TextureData& data, const Key& key) const {
  const Pixels& px = data.pixels();
  if (px.empty() || key.rx < 0 || key.ry < 0 || key.rw <= 0 || key.rh <= 0 || key.rx + key.rw > px.width ||
      key.ry + key.rh > px.height)
    return nullptr;
  const Uint32 format = render::detail::textureFormat();
  void* first = const_cast<std::uint8_t*>(px.data.data()) + (std::size_t(key.ry) * std::size_t(px.width) + std::size_t(key.rx)) * 4;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(first, key.rw, key.rh, 32, px.width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* source = view ? SDL_ConvertSurfaceFormat(view, format, 0) : nullptr;
  SDL_Surface* scaled = source ? SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, format) : nullptr;
  SDL_Texture* texture = nullptr;
  if (scaled) {
    const int rc = key.smooth ? SDL_SoftStretchLinear(source, nullptr, scaled, nullptr)
                              : SDL_SoftStretch(source, nullptr, scaled, nullptr);
    if (rc == 0) texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, key.w, key.h);
    if (texture && SDL_UpdateTexture(texture, nullptr, scaled->pixels, scaled->pitch) != 0) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
    }
  }
  if (!texture) log::warn(std::string("render: cannot make a scaled copy: ") + SDL_GetError());
  SDL_FreeSurface(scaled);
  SDL_FreeSurface(source);
  SDL_FreeSurface(view);
  return texture;
}

bool SoftwareCopies::ensureScratch(SDL_Renderer* renderer, int w, int h) {
  if (scratch_ && w <= scratchW_ && h <= scratchH_) return true;
  if (scratch_ && generation_ == render::detail::generation()) SDL_DestroyTexture(scratch_);
  scratchW_ = std::max(w, scratchW_);
  scratchH_ = std::max(h, scratchH_);
  scratch_ = SDL_CreateTexture(renderer, kScratchFormat, SDL_TEXTUREACCESS_STREAMING, scratchW_, scratchH_);
  scratchMods_ = Mods{};
  if (!scratch_) {
    scratchW_ = scratchH_ = 0;
    return false;
  }
  return true;
}

bool SoftwareCopies::drawTransformed(SDL_Renderer* renderer, TextureData& data, const Rect& region, const Rect& dest,
                                     const Matrix& m, const Rect& clip, std::uint8_t r, std::uint8_t g,
                                     std::uint8_t b, std::uint8_t a) {
  if (!follow(renderer) || !(dest.width != 0) || !(dest.height != 0)) return false;
  const Pixels& px = data.pixels();
  const int rx = int(region.x), ry = int(region.y), rw = int(region.width), rh = int(region.height);
  if (px.empty() || rw <= 0 || rh <= 0 || rx < 0 || ry < 0 || rx + rw > px.width || ry + rh > px.height) return false;

  // The visible part of the bounding box, in whole target pixels.
  const Point p0 = m.transformPoint(dest.x, dest.y), p1 = m.transformPoint(dest.right(), dest.y);
  const Point p2 = m.transformPoint(dest.x, dest.bottom()), p3 = m.transformPoint(dest.right(), dest.bottom());
  const float left = std::max(std::floor(std::min({p0.x, p1.x, p2.x, p3.x})), clip.x);
  const float top = std::max(std::floor(std::min({p0.y, p1.y, p2.y, p3.y})), clip.y);
  const float right = std::min(std::ceil(std::max({p0.x, p1.x, p2.x, p3.x})), clip.right());
  const float bottom = std::min(std::ceil(std::max({p0.y, p1.y, p2.y, p3.y})), clip.bottom());
  if (!(right > left) || !(bottom > top)) return true;  // nothing of it is visible
  const int x0 = int(left), y0 = int(top), bw = int(right) - x0, bh = int(bottom) - y0;
  if (long(bw) * long(bh) > kMaxCopyPixels) return false;

  // Target pixel centre -> texel: the inverse of m, then dest -> region, in double.
  const double ma = m.a, mb = m.b, mc = m.c, md = m.d, mtx = m.tx, mty = m.ty;
  const double det = ma * md - mb * mc;
  if (det == 0 || !std::isfinite(det)) return false;
  const double ia = md / det, ib = -mb / det, ic = -mc / det, id = ma / det;
  const double itx = -(ia * mtx + ic * mty), ity = -(ib * mtx + id * mty);
  const double dx = dest.x, dy = dest.y;
  const double kx = double(rw) / double(dest.width), ky = double(rh) / double(dest.height);
  const double dsx = ia * kx, dsy = ic * kx, dtx = ib * ky, dty = id * ky;
  const double s00 = (ia * (x0 + 0.5) + ic * (y0 + 0.5) + itx - dx) * kx;
  const double t00 = (ib * (x0 + 0.5) + id * (y0 + 0.5) + ity - dy) * ky;

  if (!ensureScratch(renderer, bw, bh)) return false;
  void* locked = nullptr;
  int pitch = 0;
  const SDL_Rect area{0, 0, bw, bh};
  if (SDL_LockTexture(scratch_, &area, &locked, &pitch) != 0) return false;
  const std::uint8_t* texels = px.data.data();
  const std::size_t stride = std::size_t(px.width);
  for (int y = 0; y < bh; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) + std::ptrdiff_t(y) * pitch);
    const double s0 = s00 + y * dsy, t0 = t00 + y * dty;
    double lo = 0, hi = bw;
    narrow(s0, dsx, rw, lo, hi);
    narrow(t0, dtx, rh, lo, hi);
    const int i0 = std::clamp(int(std::floor(lo)), 0, bw), i1 = std::clamp(int(std::ceil(hi)), i0, bw);
    std::memset(out, 0, std::size_t(i0) * 4);
    for (int i = i0; i < i1; ++i) {
      const double s = s0 + i * dsx, t = t0 + i * dtx;
      if (s < 0 || t < 0 || s >= rw || t >= rh) {
        out[i] = 0;
        continue;
      }
      std::uint32_t rgba;  // bytes R, G, B, A
      std::memcpy(&rgba, texels + ((std::size_t(ry) + std::size_t(t)) * stride + std::size_t(rx) + std::size_t(s)) * 4, 4);
      const std::uint8_t* c = reinterpret_cast<const std::uint8_t*>(&rgba);
      out[i] = (std::uint32_t(c[3]) << 24) | (std::uint32_t(c[0]) << 16) | (std::uint32_t(c[1]) << 8) | c[2];
    }
    std::memset(out + i1, 0, std::size_t(bw - i1) * 4);
  }
  SDL_UnlockTexture(scratch_);
  scratchMods_.apply(scratch_, r, g, b, a, true);
  const SDL_Rect dst{x0, y0, bw, bh};
  SDL_RenderCopy(renderer, scratch_, &area, &dst);
  return true;
}

}  // namespace eng
