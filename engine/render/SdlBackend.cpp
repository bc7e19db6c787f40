#include "engine/render/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/TextureMods.h"

namespace eng {

static_assert(int(Sampling::Nearest) == SDL_ScaleModeNearest &&
              int(Sampling::Linear) == SDL_ScaleModeLinear);
static_assert(sizeof(PixelRect) == sizeof(SDL_Rect) &&
              offsetof(PixelRect, x) == offsetof(SDL_Rect, x) &&
              offsetof(PixelRect, y) == offsetof(SDL_Rect, y) &&
              offsetof(PixelRect, w) == offsetof(SDL_Rect, w) &&
              offsetof(PixelRect, h) == offsetof(SDL_Rect, h));

void SdlBackend::use(SDL_Renderer* renderer) {
  renderer_ = renderer;
  if (renderer_ == knownRenderer_) return;
  knownRenderer_ = renderer_;
  SDL_RendererInfo info;
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
              (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlBackend::outputSize(int& w, int& h) const {
  w = h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
}

SDL_Texture* SdlBackend::target() const {
  return renderer_ ? SDL_GetRenderTarget(renderer_) : nullptr;
}

void SdlBackend::setTarget(SDL_Texture* target) { SDL_SetRenderTarget(renderer_, target); }

void SdlBackend::startTarget(const Rect& bounds, bool frame) {
  targetBounds_ = bounds;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipApplied_ = false;
  drawColorKnown_ = false;
  if (frame) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlBackend::returnToTarget(const Rect& bounds, bool restateClip) {
  targetBounds_ = bounds;
  drawColorKnown_ = false;
  clipApplied_ = restateClip;
  if (restateClip) appliedClip_ = Rect(-1, -1, -1, -1);
}

void SdlBackend::setClip(const Rect& c) {
  if (!renderer_) return;
  if (c == targetBounds_) {
    if (clipApplied_) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      clipApplied_ = false;
    }
    return;
  }
  if (clipApplied_ && c == appliedClip_) return;
  const SDL_Rect r{int(c.x), int(c.y), std::max(0, int(c.width)), std::max(0, int(c.height))};
  SDL_RenderSetClipRect(renderer_, &r);
  appliedClip_ = c;
  clipApplied_ = true;
}

void SdlBackend::setDrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const std::uint32_t packed =
      (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
  if (drawColorKnown_ && packed == drawColor_) return;
  SDL_SetRenderDrawColor(renderer_, r, g, b, a);
  drawColor_ = packed;
  drawColorKnown_ = true;
}

void SdlBackend::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  setDrawColor(r, g, b, a);
  SDL_RenderClear(renderer_);
}

void SdlBackend::execute(const DrawCommand& c, const DrawPart* parts) {
  using Kind = DrawCommand::Kind;
  static const int indices[6] = {0, 1, 2, 2, 1, 3};
  queued_ = true;
  if (c.kind != Kind::Clear) setClip(c.clip);
  const int scaleMode = int(c.sampling);
  switch (c.kind) {
    case Kind::Clear:
      setDrawColor(c.r, c.g, c.b, 255);
      SDL_RenderClear(renderer_);
      return;
    case Kind::Fill:
      setDrawColor(c.r, c.g, c.b, c.a);
      if (c.whole) {
        const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.width, c.dst.height};
        SDL_RenderFillRectF(renderer_, &dst);
        return;
      }
      for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
        const PixelRect& p = parts[i].rect;
        const SDL_Rect r{p.x, p.y, p.w, p.h};
        SDL_RenderFillRect(renderer_, &r);
      }
      return;
    case Kind::Geometry: {
      // The colour comes from the vertices; the texture's own mods stay neutral.
      if (c.texture) c.mods->apply(c.texture, 255, 255, 255, 255, true, scaleMode);
      const SDL_Color colour{c.r, c.g, c.b, c.a};
      const DrawCommand::Quad& q = c.quad;
      const float us[4] = {q.u0, q.u1, q.u0, q.u1}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
      SDL_Vertex v[4];
      for (int i = 0; i < 4; ++i) v[i] = {{q.x[i], q.y[i]}, colour, {us[i], vs[i]}};
      SDL_RenderGeometry(renderer_, c.texture, v, 4, indices, 6);
      return;
    }
    case Kind::CopyEx: {
      c.mods->apply(c.texture, c.r, c.g, c.b, c.a, c.blend, scaleMode);
      const SDL_Rect src{c.src.x, c.src.y, c.src.w, c.src.h};
      const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.width, c.dst.height};
      const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
      SDL_RenderCopyExF(renderer_, c.texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
      return;
    }
    case Kind::Copy:
      if (c.whole) {
        c.mods->apply(c.texture, c.r, c.g, c.b, c.a, c.blend, scaleMode);
        const SDL_Rect src{c.src.x, c.src.y, c.src.w, c.src.h};
        const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.width, c.dst.height};
        SDL_RenderCopyF(renderer_, c.texture, &src, &dst);
        return;
      }
      for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
        const DrawPart& part = parts[i];
        const PixelRect& p = part.rect;
        c.mods->apply(c.texture, c.r, c.g, c.b, c.a, c.blend && !part.opaque, scaleMode);
        const SDL_Rect src{c.src.x + p.x - c.at.x, c.src.y + p.y - c.at.y, p.w, p.h};
        const SDL_Rect dst{p.x, p.y, p.w, p.h};
        SDL_RenderCopy(renderer_, c.texture, &src, &dst);
      }
      return;
  }
}

void SdlBackend::finishQueued() {
  if (!queued_) return;
  SDL_RenderFlush(renderer_);
  queued_ = false;
}

void SdlBackend::present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

void SdlBackend::presentParts(const std::vector<PixelRect>& parts) {
  if (!renderer_) return;
  SDL_RenderFlush(renderer_);
  queued_ = false;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  if (!window || parts.empty()) return;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the same four ints (asserted)
  SDL_UpdateWindowSurfaceRects(window, reinterpret_cast<const SDL_Rect*>(parts.data()),
                               int(parts.size()));
}

Pixels SdlBackend::readPixels(int w, int h) {
  Pixels p(w, h);
  if (!renderer_ || p.empty()) return p;
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, p.data.data(), w * 4);
  return p;
}

}  // namespace eng
