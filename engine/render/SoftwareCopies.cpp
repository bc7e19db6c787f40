#include "engine/render/SoftwareCopies.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/OpaqueCore.h"
#include "engine/render/TextureData.h"

namespace eng {
namespace {

constexpr Uint32 kScratchFormat = SDL_PIXELFORMAT_RGBA32;  // bytes R, G, B, A, as texture pixels

}  // namespace

std::size_t SoftwareCopies::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::uint64_t>()(k.id);
  for (std::uint64_t v :
       {std::uint64_t(k.version), std::uint64_t(unsigned(k.rx)), std::uint64_t(unsigned(k.ry)),
        std::uint64_t(unsigned(k.rw)), std::uint64_t(unsigned(k.rh)), std::uint64_t(unsigned(k.w)),
        std::uint64_t(unsigned(k.h)), std::uint64_t(k.smooth)})
    h = h * 1000003u ^ std::hash<std::uint64_t>()(v);
  return h;
}

void SoftwareCopies::SurfaceFree::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

SDL_Surface* SoftwareCopies::view(SurfaceView& kept, void* pixels, int w, int h, int pitch) {
  const SDL_Surface* k = kept.get();
  if (!k || k->pixels != pixels || k->w != w || k->h != h || k->pitch != pitch)
    kept.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, kScratchFormat));
  return kept.get();
}

bool SoftwareCopies::follow(SDL_Renderer* renderer) {
  const unsigned gen = render::detail::generation();
  if (renderer != renderer_ || gen != generation_) {
    // Made on a renderer that is gone or no longer ours: SDL frees those with their renderer.
    for (Entry& e : entries_) e.texture = nullptr;
    forget();
    renderer_ = renderer;
    generation_ = gen;
    windowFormat_ = 0;
    // The pixels the software renderer draws into on a window: its window surface.
    if (SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr) {
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        if (SDL_Surface* surface = SDL_GetWindowSurface(window))
          if (surface->format->BytesPerPixel == 4 &&
              !SDL_ISPIXELFORMAT_INDEXED(surface->format->format))
            windowFormat_ = surface->format->format;
    }
  }
  return renderer_ != nullptr;
}

void SoftwareCopies::free(Entry& e) {
  if (e.texture && renderer_ && generation_ == render::detail::generation())
    SDL_DestroyTexture(e.texture);
  e.texture = nullptr;
  if (e.surface) SDL_FreeSurface(e.surface);
  e.surface = nullptr;
}

void SoftwareCopies::forget() {
  for (Entry& e : entries_) free(e);
  entries_.clear();
  index_.clear();
  spare_.clear();
  spareNodes_.clear();
  asked_.clear();
  bytes_ = 0;
  scratches_.clear();
  scratchesUsed_ = 1;
}

void SoftwareCopies::release() {
  if (renderer_ && generation_ == render::detail::generation()) {
    for (auto& sc : scratches_)
      if (sc->texture) SDL_DestroyTexture(sc->texture);
  }
  forget();
  renderer_ = nullptr;
}

void SoftwareCopies::beginFrame() {
  ++frame_;
  waitingDone();
  // A scratch picture keeps the size it grew to; one long unused, or a large one unused for a
  // frame, gives its memory back.
  for (auto& sc : scratches_) {
    const std::uint64_t idle = frame_ - sc->lastUsed;
    const bool large = sc->pixels.size() * sizeof(std::uint32_t) > kKeptScratchBytes;
    if (!sc->pixels.empty() && (idle > kMaxIdleFrames || (large && idle > 1))) {
      sc->into.reset();
      sc->from.reset();
      sc->stride = sc->rows = 0;
      sc->pixels = {};
    }
  }
  if (someGone_) {
    someGone_ = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
      auto next = std::next(it);
      if (it->gone) drop(it);
      it = next;
    }
  }
  while (!entries_.empty() && frame_ - entries_.back().lastUsed > kMaxIdleFrames)
    drop(std::prev(entries_.end()));
  std::erase_if(asked_, [this](const Asked& a) { return frame_ - a.frame > 2; });
}

void SoftwareCopies::dropCopiesOf(std::uint64_t id) {
  for (Entry& e : entries_)
    if (e.key.id == id) e.gone = someGone_ = true;
}

void SoftwareCopies::drop(List::iterator it) {
  free(*it);
  bytes_ -= it->bytes;
  if (auto node = index_.extract(it->key); !node.empty()) spareNodes_.push_back(std::move(node));
  spare_.splice(spare_.begin(), entries_, it);
}

bool SoftwareCopies::makeRoom(std::size_t bytes) {
  if (bytes > kBudgetBytes) return false;
  while (bytes_ + bytes > kBudgetBytes && !entries_.empty()) {
    if (entries_.back().lastUsed == frame_) return false;  // everything left is in use now
    drop(std::prev(entries_.end()));
  }
  return bytes_ + bytes <= kBudgetBytes;
}

SoftwareCopies::Picture SoftwareCopies::scaled(SDL_Renderer* renderer, TextureData& data,
                                               const Rect& region, int w, int h, bool smooth,
                                               bool texture) {
  if (!follow(renderer) || w <= 0 || h <= 0 || long(w) * long(h) > kMaxCopyPixels) return {};
  const Key key{data.id(),
                data.version(),
                int(region.x),
                int(region.y),
                int(region.width),
                int(region.height),
                w,
                h,
                smooth};
  auto found = index_.find(key);
  if (found == index_.end()) {
    // Made the second frame it is asked for: a size that changes every frame is never copied.
    const auto asked =
        std::find_if(asked_.begin(), asked_.end(), [&key](const Asked& a) { return a.key == key; });
    if (asked == asked_.end()) {
      asked_.push_back({key, frame_});
      return {};
    }
    if (asked->frame == frame_) return {};
    *asked = asked_.back();  // the order does not matter
    asked_.pop_back();
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    if (!makeRoom(bytes)) return {};
    Entry entry;
    entry.key = key;
    entry.serial = ++serials_;
    if (!make(data, entry)) return {};
    entry.bytes = bytes;
    if (spare_.empty()) {
      entries_.push_front(entry);
    } else {
      entries_.splice(entries_.begin(), spare_, spare_.begin());
      entries_.front() = entry;
    }
    if (spareNodes_.empty()) {
      found = index_.emplace(key, entries_.begin()).first;
    } else {
      Index::node_type node = std::move(spareNodes_.back());
      spareNodes_.pop_back();
      node.key() = key;
      node.mapped() = entries_.begin();
      found = index_.insert(std::move(node)).position;
    }
    bytes_ += bytes;
  } else if (found->second != entries_.begin()) {
    entries_.splice(entries_.begin(), entries_, found->second);
  }
  Entry& e = *found->second;
  e.lastUsed = frame_;
  if (texture && !textureOf(e)) return {};
  return Picture{
      e.texture, &e.mods, e.core,
      blend::Source{static_cast<const std::uint8_t*>(e.surface->pixels), e.surface->pitch, e.order},
      e.serial << 1};
}

bool SoftwareCopies::textureOf(Entry& e) {
  if (e.texture) return true;
  // A second copy of the pixels, on the renderer; counted against the budget.
  const std::size_t bytes = std::size_t(e.key.w) * std::size_t(e.key.h) * 4;
  e.texture = SDL_CreateTexture(renderer_, e.surface->format->format, SDL_TEXTUREACCESS_STATIC,
                                e.key.w, e.key.h);
  if (e.texture &&
      SDL_UpdateTexture(e.texture, nullptr, e.surface->pixels, e.surface->pitch) != 0) {
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  if (!e.texture) return false;
  e.mods.forget();
  e.bytes += bytes;
  bytes_ += bytes;
  return true;
}

bool SoftwareCopies::make(TextureData& data, Entry& entry) const {
  const Key& key = entry.key;
  const Pixels& px = data.pixels();
  if (px.empty() || key.rx < 0 || key.ry < 0 || key.rw <= 0 || key.rh <= 0 ||
      key.rx + key.rw > px.width || key.ry + key.rh > px.height)
    return false;
  // An opaque picture is kept in the format of the window's pixels, where copying it is a plain
  // memory copy.
  const bool opaque = data.regionOpaque(key.rx, key.ry, key.rw, key.rh);
  const Uint32 format = opaque && windowFormat_ ? windowFormat_ : Uint32(SDL_PIXELFORMAT_ARGB8888);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): SDL only reads a surface it is handed
  void* first = const_cast<std::uint8_t*>(px.data.data()) +
                (std::size_t(key.ry) * std::size_t(px.width) + std::size_t(key.rx)) * 4;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(first, key.rw, key.rh, 32, px.width * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* source = view ? SDL_ConvertSurfaceFormat(view, format, 0) : nullptr;
  SDL_Surface* scaled =
      source ? SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, format) : nullptr;
  bool ok = false;
  if (scaled) {
    ok = (key.smooth ? SDL_SoftStretchLinear(source, nullptr, scaled, nullptr)
                     : SDL_SoftStretch(source, nullptr, scaled, nullptr)) == 0;
    // The blend loops read 0x??RRGGBB words.
    ok = ok && scaled->format->Rmask == 0xFF0000 && scaled->format->Gmask == 0xFF00 &&
         scaled->format->Bmask == 0xFF;
  }
  if (ok) {
    entry.surface = scaled;
    entry.order = opaque ? blend::Order::XRGB : blend::Order::ARGB;
    if (opaque)
      entry.core = Rect(0, 0, float(key.w), float(key.h));
    else if (SDL_BYTEORDER == SDL_LIL_ENDIAN)  // alpha is the fourth byte of 0xAARRGGBB
      entry.core = findOpaqueCore(static_cast<const std::uint8_t*>(scaled->pixels), scaled->pitch,
                                  key.w, key.h);
  } else {
    log::warn(std::string("render: cannot make a scaled copy: ") + SDL_GetError());
    SDL_FreeSurface(scaled);
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(view);
  return ok;
}

SoftwareCopies::Scratch* SoftwareCopies::scratch(int w, int h, bool keep) {
  if (scratches_.empty()) scratches_.push_back(std::make_unique<Scratch>());
  std::size_t index = 0;
  if (keep) {
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * sizeof(std::uint32_t);
    if (scratchesUsed_ >= kMaxScratches ||
        (scratchesUsed_ > 1 && heldScratchBytes_ + bytes > kMaxHeldScratchBytes)) {
      scratchRefused_ = true;
      return nullptr;
    }
    heldScratchBytes_ += bytes;
    index = scratchesUsed_++;
    while (scratches_.size() <= index) scratches_.push_back(std::make_unique<Scratch>());
  }
  // Not in use by a waiting draw: kept ones are handed out once a frame, [0] is drawn at once.
  Scratch& sc = *scratches_[index];
  sc.w = w;
  sc.h = h;
  sc.pixels.resize(std::size_t(w) * std::size_t(h));
  sc.lastUsed = frame_;
  return &sc;
}

SoftwareCopies::Picture SoftwareCopies::stretched(SDL_Renderer* renderer, TextureData& data,
                                                  const Rect& region, int w, int h, bool smooth,
                                                  bool flipX, bool flipY, bool keep) {
  if (!follow(renderer) || w <= 0 || h <= 0 || long(w) * long(h) > kMaxCopyPixels) return {};
  const Pixels& px = data.pixels();
  const int rx = int(region.x), ry = int(region.y), rw = int(region.width), rh = int(region.height);
  if (px.empty() || rx < 0 || ry < 0 || rw <= 0 || rh <= 0 || rx + rw > px.width ||
      ry + rh > px.height)
    return {};
  Scratch* sc = scratch(w, h, keep);
  if (!sc) return {};
  // The frame grows to hold the picture, and starts again at its size when it has grown past
  // four times what it holds.
  if (w > sc->stride || h > sc->rows || long(sc->stride) * long(sc->rows) > 4L * w * h) {
    const bool fresh = long(std::max(w, sc->stride)) * long(std::max(h, sc->rows)) > 4L * w * h;
    sc->stride = fresh ? w : std::max(w, sc->stride);
    sc->rows = fresh ? h : std::max(h, sc->rows);
  }
  sc->pixels.resize(std::size_t(sc->stride) * std::size_t(sc->rows));
  const int stride = sc->stride;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): SDL only reads a surface it is handed
  void* first = const_cast<std::uint8_t*>(px.data.data()) +
                (std::size_t(ry) * std::size_t(px.width) + std::size_t(rx)) * 4;
  SDL_Surface* from = view(sc->from, first, rw, rh, px.width * 4);
  SDL_Surface* into = view(sc->into, sc->pixels.data(), stride, sc->rows, stride * 4);
  const SDL_Rect area{0, 0, w, h};
  const bool ok = from && into &&
                  (smooth ? SDL_SoftStretchLinear(from, nullptr, into, &area)
                          : SDL_SoftStretch(from, nullptr, into, &area)) == 0;
  if (!ok) return {};
  std::uint32_t* rows = sc->pixels.data();
  if (flipX)
    for (int y = 0; y < h; ++y)
      std::reverse(rows + std::ptrdiff_t(y) * stride, rows + std::ptrdiff_t(y) * stride + w);
  if (flipY)
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(rows + std::ptrdiff_t(y) * stride, rows + std::ptrdiff_t(y) * stride + w,
                       rows + std::ptrdiff_t(h - 1 - y) * stride);
  // Its pixels follow from the picture's and the stretch alone.
  std::uint64_t content = 0xC0FFEEull;
  for (std::uint64_t v :
       {data.id(), std::uint64_t(data.version()), std::uint64_t(unsigned(rx)),
        std::uint64_t(unsigned(ry)), std::uint64_t(unsigned(rw)), std::uint64_t(unsigned(rh)),
        std::uint64_t(unsigned(w)), std::uint64_t(unsigned(h)),
        std::uint64_t(smooth) | std::uint64_t(flipX) << 1 | std::uint64_t(flipY) << 2})
    content = (content ^ v) * 0x100000001B3ull + (content >> 29);
  return Picture{
      nullptr,
      &sc->mods,
      {},
      blend::Source{reinterpret_cast<const std::uint8_t*>(rows), stride * 4, blend::Order::RGBA},
      content | 1};
}

bool SoftwareCopies::scratchTexture(SDL_Renderer* renderer, Scratch& sc) {
  if (!sc.texture || sc.w > sc.textureW || sc.h > sc.textureH) {
    if (sc.texture) SDL_DestroyTexture(sc.texture);
    sc.textureW = std::max(sc.w, sc.textureW);
    sc.textureH = std::max(sc.h, sc.textureH);
    sc.texture = SDL_CreateTexture(renderer, kScratchFormat, SDL_TEXTUREACCESS_STREAMING,
                                   sc.textureW, sc.textureH);
    sc.mods.forget();
    if (!sc.texture) {
      sc.textureW = sc.textureH = 0;
      return false;
    }
  }
  const SDL_Rect area{0, 0, sc.w, sc.h};
  return SDL_UpdateTexture(sc.texture, &area, sc.pixels.data(), sc.w * 4) == 0;
}

bool SoftwareCopies::mapping(const Pixels& px, const Rect& region, const Rect& dest,
                             const Matrix& m, const Rect& clip, blend::Mapping& out, int& atX,
                             int& atY, int& atW, int& atH) {
  atX = atY = atW = atH = 0;
  out = blend::Mapping{};
  if (!(dest.width != 0) || !(dest.height != 0)) return false;
  const int rx = int(region.x), ry = int(region.y), rw = int(region.width), rh = int(region.height);
  if (px.empty() || rw <= 0 || rh <= 0 || rx < 0 || ry < 0 || rx + rw > px.width ||
      ry + rh > px.height)
    return false;

  // The visible part of the bounding box, in whole target pixels.
  const Point p0 = m.transformPoint(dest.x, dest.y), p1 = m.transformPoint(dest.right(), dest.y);
  const Point p2 = m.transformPoint(dest.x, dest.bottom()),
              p3 = m.transformPoint(dest.right(), dest.bottom());
  const float left = std::max(std::floor(std::min({p0.x, p1.x, p2.x, p3.x})), clip.x);
  const float top = std::max(std::floor(std::min({p0.y, p1.y, p2.y, p3.y})), clip.y);
  const float right = std::min(std::ceil(std::max({p0.x, p1.x, p2.x, p3.x})), clip.right());
  const float bottom = std::min(std::ceil(std::max({p0.y, p1.y, p2.y, p3.y})), clip.bottom());
  if (!(right > left) || !(bottom > top)) return true;  // nothing is visible: `at` stays empty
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
  blend::Mapping map;
  map.texels = px.data.data() + (std::size_t(ry) * std::size_t(px.width) + std::size_t(rx)) * 4;
  map.stride = px.width;
  map.w = rw, map.h = rh;
  map.x0 = x0, map.y0 = y0, map.boxW = bw;
  map.dsx = ia * kx, map.dsy = ic * kx, map.dtx = ib * ky, map.dty = id * ky;
  map.s00 = (ia * (x0 + 0.5) + ic * (y0 + 0.5) + itx - dx) * kx;
  map.t00 = (ib * (x0 + 0.5) + id * (y0 + 0.5) + ity - dy) * ky;
  if (!blend::mappable(map)) return false;
  map.setSteps();
  out = map;
  atX = x0, atY = y0, atW = bw, atH = bh;
  return true;
}

SoftwareCopies::Picture SoftwareCopies::transformed(SDL_Renderer* renderer,
                                                    const blend::Mapping& map, int bw, int bh,
                                                    bool keep) {
  if (!follow(renderer) || !map.ok() || bw <= 0 || bh <= 0) return {};
  Scratch* sc = scratch(bw, bh, keep);
  if (!sc) return {};
  std::uint32_t* const rows = sc->pixels.data();
  const int pitch = bw * 4;
  // Texel words copied as they are (bytes R, G, B, A): the scratch picture has the texture's order.
  const auto* texels = reinterpret_cast<const std::uint32_t*>(map.texels);
  const std::size_t stride = std::size_t(map.stride);
  const auto width = std::uint32_t(map.w), height = std::uint32_t(map.h);
  for (int y = 0; y < bh; ++y) {
    std::uint32_t* out = rows + std::ptrdiff_t(y) * bw;
    const blend::MappedRow row = blend::mappedRow(map, y);
    std::memset(out, 0, std::size_t(row.i0) * 4);
    std::int32_t fs = row.s, ft = row.t;
    for (int i = row.i0; i < row.i1; ++i) {
      const auto sx = std::uint32_t(fs >> 16), ty = std::uint32_t(ft >> 16);  // negative: huge
      fs = std::int32_t(std::uint32_t(fs) + std::uint32_t(map.stepS));
      ft = std::int32_t(std::uint32_t(ft) + std::uint32_t(map.stepT));
      out[i] = (sx < width && ty < height) ? texels[ty * stride + sx] : 0u;
    }
    std::memset(out + row.i1, 0, std::size_t(bw - row.i1) * 4);
  }
  if (!scratchTexture(renderer, *sc)) return {};
  return Picture{
      sc->texture,
      &sc->mods,
      {},
      blend::Source{reinterpret_cast<const std::uint8_t*>(rows), pitch, blend::Order::RGBA}};
}

}  // namespace eng
