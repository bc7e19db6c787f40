#include "engine/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/display/DisplayObject.h"
#include "engine/display/FragmentFilter.h"
#include "engine/display/Stage.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SoftwareCopies.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureData.h"

namespace eng {
namespace {

bool overlaps(float l, float t, float r, float b, const Rect& clip) {
  return r > clip.x && b > clip.y && l < clip.right() && t < clip.bottom() && r > l && b > t;
}

std::uint8_t toByte(float v) {
  const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
  return std::uint8_t(std::lround(c * 255.0f));
}

}  // namespace

Painter::Painter() : renderer_(render::renderer()) {
  states_.resize(16);
  followRenderer();
}

void Painter::followRenderer() {
  if (renderer_ == knownRenderer_) return;
  knownRenderer_ = renderer_;
  SDL_RendererInfo info;
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Painter::~Painter() {
  while (!targets_.empty()) endTarget();
}

void Painter::pushState(const Matrix& local, float alphaFactor) {
  if (std::size_t(depth_ + 1) >= states_.size()) states_.resize(states_.size() * 2);
  const State& top = states_[std::size_t(depth_)];
  State& next = states_[std::size_t(depth_ + 1)];
  next.matrix = Matrix::multiply(local, top.matrix);
  next.alpha = top.alpha * alphaFactor;
  next.clip = top.clip;
  ++depth_;
}

void Painter::popState() {
  if (depth_ <= 0) return;
  const bool clipChanged = !(states_[std::size_t(depth_)].clip == states_[std::size_t(depth_ - 1)].clip);
  --depth_;
  if (clipChanged) applyClip();
}

bool Painter::pushClip(const Rect& localRect) {
  pushState(Matrix(), 1);
  State& s = states_[std::size_t(depth_)];
  const Rect g = s.matrix.transformRect(localRect);
  // Whole pixels, as SDL clips.
  const float l = std::round(g.x), t = std::round(g.y);
  const float r = std::round(g.right()), b = std::round(g.bottom());
  s.clip = s.clip.intersection(Rect(l, t, r - l, b - t));
  applyClip();
  return !s.clip.isEmpty();
}

void Painter::popClip() { popState(); }

bool Painter::isVisible(const Rect& localRect) const {
  const State& s = states_[std::size_t(depth_)];
  const Rect g = s.matrix.transformRect(localRect);
  return overlaps(g.x, g.y, g.right(), g.bottom(), s.clip);
}

void Painter::applyClip() {
  if (!renderer_) return;
  const Rect& c = states_[std::size_t(depth_)].clip;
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

void Painter::setDrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const std::uint32_t packed = (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
  if (drawColorKnown_ && packed == drawColor_) return;
  SDL_SetRenderDrawColor(renderer_, r, g, b, a);
  drawColor_ = packed;
  drawColorKnown_ = true;
}

void Painter::renderStage(Stage& stage) {
  drawCalls_ = 0;
  while (!targets_.empty()) endTarget();
  renderer_ = render::renderer();  // follows a change of the device's renderer
  if (!renderer_) return;
  followRenderer();
  if (software_)
    if (SoftwareCopies* copies = render::detail::softwareCopies()) copies->beginFrame();
  framed_ = true;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  targetBounds_ = Rect(0, 0, float(w), float(h));
  depth_ = 0;
  states_[0] = State{Matrix(), 1, targetBounds_};
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipApplied_ = false;
  drawColorKnown_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const std::uint32_t c = stage.color();
  setDrawColor(std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 255);
  SDL_RenderClear(renderer_);
  renderObject(stage);
}

void Painter::present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

Pixels Painter::readPixels() {
  if (!renderer_) return {};
  int w = int(targetBounds_.width), h = int(targetBounds_.height);
  if (targets_.empty()) SDL_GetRendererOutputSize(renderer_, &w, &h);
  Pixels p(w, h);
  if (p.empty()) return p;
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, p.data.data(), w * 4);
  return p;
}

void Painter::renderObject(DisplayObject& object) {
  if (!object.visible() || !(object.alpha() > 0)) return;
  const Matrix& m = object.transformationMatrix();
  if (m.determinant() == 0) return;  // collapsed to a line or a point
  pushState(m, object.alpha());
  if (object.filter())
    object.filter()->render(object, *this);
  else
    object.render(*this);
  popState();
}

void Painter::renderObject(DisplayObject& object, const Matrix& parentToTarget, float alpha) {
  pushState(parentToTarget, alpha);
  renderObject(object);
  popState();
}

void Painter::renderContent(DisplayObject& object, const Matrix& localToTarget, float alpha) {
  if (!object.visible() || !(alpha * object.alpha() > 0)) return;
  pushState(localToTarget, alpha * object.alpha());
  if (object.filter())
    object.filter()->render(object, *this);
  else
    object.render(*this);
  popState();
}

void Painter::drawTexture(const Texture& texture, std::uint32_t tint, bool smoothing) {
  drawTexture(texture, Rect(0, 0, texture.width(), texture.height()), tint, smoothing);
}

void Painter::drawTexture(const Texture& texture, const Rect& dest, std::uint32_t tint, bool smoothing) {
  const Rect& region = texture.region();
  if (region.isEmpty()) return;
  const float tw = texture.width(), th = texture.height();
  if (!(tw > 0) || !(th > 0)) return;
  const float sx = dest.width / tw, sy = dest.height / th;
  Rect r = dest;
  if (const auto& frame = texture.frame()) {
    r = Rect(dest.x - frame->x * sx, dest.y - frame->y * sy, region.width * sx, region.height * sy);
  }
  drawRegion(texture, r, tint, smoothing);
}

void Painter::drawRegion(const Texture& texture, const Rect& dest, std::uint32_t tint, bool smoothing) {
  if (!renderer_) return;
  const State& s = states_[std::size_t(depth_)];
  const std::uint8_t alpha = toByte(s.alpha);
  if (alpha == 0) return;
  TextureData* data = texture.data();
  if (!data || texture.disposed()) return;
  const Matrix& m = s.matrix;
  const Rect& region = texture.region();
  const std::uint8_t tr = std::uint8_t(tint >> 16), tg = std::uint8_t(tint >> 8), tb = std::uint8_t(tint);

  if (m.isAxisAligned()) {
    const float x0 = m.a * dest.x + m.tx, x1 = m.a * dest.right() + m.tx;
    const float y0 = m.d * dest.y + m.ty, y1 = m.d * dest.bottom() + m.ty;
    const float l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
    if (!overlaps(l, t, r, b, s.clip)) return;
    SDL_Texture* gpu = data->gpuTexture();
    if (!gpu) return;
    const SDL_Rect src{int(region.x), int(region.y), int(region.width), int(region.height)};
    const SDL_FRect dst{l, t, r - l, b - t};
    const int flip = (x1 < x0 ? SDL_FLIP_HORIZONTAL : 0) | (y1 < y0 ? SDL_FLIP_VERTICAL : 0);
    // Blending an opaque picture at full alpha changes nothing; the software renderer copies
    // faster without it.
    const bool blend = !software_ || alpha != 255 || !texture.isOpaque();
    if (software_ && flip == 0 && !data->isTarget()) {
      // The software renderer places whole pixels: the size it would draw at.
      const int w = int(dst.w), h = int(dst.h);
      if (w != src.w || h != src.h) {
        SoftwareCopies* copies = render::detail::softwareCopies();
        if (SDL_Texture* copy = copies ? copies->scaled(renderer_, *data, region, w, h, smoothing, tr, tg, tb, alpha, blend)
                                       : nullptr) {
          const SDL_FRect at{l, t, float(w), float(h)};
          SDL_RenderCopyF(renderer_, copy, nullptr, &at);
          ++drawCalls_;
          return;
        }
      }
    }
    data->applyMods(tr, tg, tb, alpha, smoothing, blend);
    if (flip == 0)
      SDL_RenderCopyF(renderer_, gpu, &src, &dst);
    else
      SDL_RenderCopyExF(renderer_, gpu, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    ++drawCalls_;
    return;
  }

  const Point p0 = m.transformPoint(dest.x, dest.y), p1 = m.transformPoint(dest.right(), dest.y);
  const Point p2 = m.transformPoint(dest.x, dest.bottom()), p3 = m.transformPoint(dest.right(), dest.bottom());
  const float l = std::min({p0.x, p1.x, p2.x, p3.x}), r = std::max({p0.x, p1.x, p2.x, p3.x});
  const float t = std::min({p0.y, p1.y, p2.y, p3.y}), b = std::max({p0.y, p1.y, p2.y, p3.y});
  if (!overlaps(l, t, r, b, s.clip)) return;
  SDL_Texture* gpu = data->gpuTexture();
  if (!gpu) return;
  if (software_ && !data->isTarget()) {
    // The software renderer's triangles cost far more per pixel than a blit.
    SoftwareCopies* copies = render::detail::softwareCopies();
    if (copies && copies->drawTransformed(renderer_, *data, region, dest, m, s.clip, tr, tg, tb, alpha)) {
      ++drawCalls_;
      return;
    }
  }
  // Geometry takes its colour from the vertices; the texture's own mods stay neutral.
  data->applyMods(255, 255, 255, 255, smoothing);
  const float iw = 1.0f / float(data->width()), ih = 1.0f / float(data->height());
  const float u0 = region.x * iw, u1 = region.right() * iw, v0 = region.y * ih, v1 = region.bottom() * ih;
  const SDL_Color col{tr, tg, tb, alpha};
  const SDL_Vertex v[4] = {{{p0.x, p0.y}, col, {u0, v0}},
                           {{p1.x, p1.y}, col, {u1, v0}},
                           {{p2.x, p2.y}, col, {u0, v1}},
                           {{p3.x, p3.y}, col, {u1, v1}}};
  static const int indices[6] = {0, 1, 2, 2, 1, 3};
  SDL_RenderGeometry(renderer_, gpu, v, 4, indices, 6);
  ++drawCalls_;
}

void Painter::fillRect(const Rect& rect, std::uint32_t rgb) {
  if (!renderer_) return;
  const State& s = states_[std::size_t(depth_)];
  const std::uint8_t alpha = toByte(s.alpha);
  if (alpha == 0) return;
  const Matrix& m = s.matrix;
  const std::uint8_t cr = std::uint8_t(rgb >> 16), cg = std::uint8_t(rgb >> 8), cb = std::uint8_t(rgb);
  if (m.isAxisAligned()) {
    const float x0 = m.a * rect.x + m.tx, x1 = m.a * rect.right() + m.tx;
    const float y0 = m.d * rect.y + m.ty, y1 = m.d * rect.bottom() + m.ty;
    const float l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
    if (!overlaps(l, t, r, b, s.clip)) return;
    setDrawColor(cr, cg, cb, alpha);
    const SDL_FRect dst{l, t, r - l, b - t};
    SDL_RenderFillRectF(renderer_, &dst);
    ++drawCalls_;
    return;
  }
  const Point p0 = m.transformPoint(rect.x, rect.y), p1 = m.transformPoint(rect.right(), rect.y);
  const Point p2 = m.transformPoint(rect.x, rect.bottom()), p3 = m.transformPoint(rect.right(), rect.bottom());
  const float l = std::min({p0.x, p1.x, p2.x, p3.x}), r = std::max({p0.x, p1.x, p2.x, p3.x});
  const float t = std::min({p0.y, p1.y, p2.y, p3.y}), b = std::max({p0.y, p1.y, p2.y, p3.y});
  if (!overlaps(l, t, r, b, s.clip)) return;
  const SDL_Color col{cr, cg, cb, alpha};
  const SDL_Vertex v[4] = {{{p0.x, p0.y}, col, {0, 0}},
                           {{p1.x, p1.y}, col, {0, 0}},
                           {{p2.x, p2.y}, col, {0, 0}},
                           {{p3.x, p3.y}, col, {0, 0}}};
  static const int indices[6] = {0, 1, 2, 2, 1, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
  ++drawCalls_;
}

void Painter::beginTarget(RenderTexture& target, bool clear) {
  SDL_Texture* gpu = renderer_ ? target.data()->targetTexture() : nullptr;
  targets_.push_back(TargetFrame{renderer_ ? SDL_GetRenderTarget(renderer_) : nullptr, depth_, targetBounds_,
                                 gpu != nullptr});
  if (std::size_t(depth_ + 1) >= states_.size()) states_.resize(states_.size() * 2);
  ++depth_;
  if (!gpu) {
    // Nothing can be drawn: an empty clip culls everything until endTarget.
    states_[std::size_t(depth_)] = State{Matrix(), 1, Rect(0, 0, 0, 0)};
    return;
  }
  SDL_SetRenderTarget(renderer_, gpu);
  targetBounds_ = Rect(0, 0, float(target.pixelWidth()), float(target.pixelHeight()));
  states_[std::size_t(depth_)] = State{Matrix(), 1, targetBounds_};
  // A new target starts without a clip; the draw colour is re-set on next use.
  clipApplied_ = false;
  drawColorKnown_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (clear) {
    setDrawColor(0, 0, 0, 0);
    SDL_RenderClear(renderer_);
  }
  target.data()->markDrawnInto();
}

void Painter::endTarget() {
  if (targets_.empty()) return;
  const TargetFrame frame = targets_.back();
  targets_.pop_back();
  depth_ = frame.depth;
  if (!frame.switched) return;
  SDL_SetRenderTarget(renderer_, static_cast<SDL_Texture*>(frame.previous));
  targetBounds_ = frame.bounds;
  drawColorKnown_ = false;
  if (!framed_ && targets_.empty()) {
    // A painter that only drew into textures leaves the previous target's clip to its owner.
    clipApplied_ = false;
    return;
  }
  // SDL restores or resets the clip with the target; state it again.
  clipApplied_ = true;
  appliedClip_ = Rect(-1, -1, -1, -1);
  applyClip();
}

}  // namespace eng
