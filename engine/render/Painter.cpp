#include "engine/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/display/DisplayObject.h"
#include "engine/display/FragmentFilter.h"
#include "engine/display/Stage.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/OpaqueCore.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SoftwareBlend.h"
#include "engine/render/SoftwareCopies.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureData.h"
#include "engine/render/TextureMods.h"

namespace eng {

struct Painter::PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
  long area() const { return empty() ? 0 : long(w) * long(h); }
  // `r` (whole pixels, relative to this one) in the same space as this one.
  PixelRect part(const Rect& r) const {
    return {x + int(r.x), y + int(r.y), int(r.width), int(r.height)};
  }
  // The whole pixels the box (l, t) - (r, b) touches.
  static PixelRect around(float l, float t, float r, float b) {
    const int x0 = int(std::floor(l)), y0 = int(std::floor(t));
    return {x0, y0, int(std::ceil(r)) - x0, int(std::ceil(b)) - y0};
  }
};

struct Painter::Command {
  enum class Kind : std::uint8_t { Clear, Copy, CopyEx, Geometry, Fill };
  Kind kind = Kind::Copy;
  bool blend = true;
  bool split = false;   // an unscaled copy: parts of it can be drawn alone
  bool whole = true;    // after the hiding pass: drawn as one (else its parts, maybe none)
  bool direct = false;  // drawn by the painter itself into the window's pixels
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  int scaleMode = -1;
  int flip = 0;
  SDL_Texture* texture = nullptr;
  TextureMods* mods = nullptr;
  SDL_Rect src{0, 0, 0, 0};
  SDL_FRect dst{0, 0, 0, 0};
  PixelRect at;    // the whole pixels it covers, before the clip
  PixelRect core;  // opaque part of `at` (target pixels), may be empty
  PixelRect seen;  // what of `at` the clip leaves (after the hiding pass)
  Rect clip;
  blend::Source source;                // the picture's pixels (direct draws), `src` within them
  std::uint32_t first = 0, count = 0;  // its parts in parts_
  SDL_Vertex v[4];
};

struct Painter::Part {
  PixelRect rect;
  bool opaque;  // inside the opaque core: copied without blending
};

namespace {

// Pieces that are worth their own draw call, and how far a draw is cut up.
constexpr long kMinHiderArea = 1024;
constexpr std::size_t kMaxParts = 48;
constexpr std::size_t kMaxHiders = 96;

// The painter whose draws are waiting now (one window frame at a time).
Painter* waitingPainter = nullptr;

bool overlaps(float l, float t, float r, float b, const Rect& clip) {
  return r > clip.x && b > clip.y && l < clip.right() && t < clip.bottom() && r > l && b > t;
}

// A local rectangle carried to the target by a rotating or skewing matrix: its corners
// (top-left, top-right, bottom-left, bottom-right) and the box around them.
struct Corners {
  Point p[4];
  float l, t, r, b;
};

Corners cornersOf(const Matrix& m, const Rect& rect) {
  Corners k{
      {m.transformPoint(rect.x, rect.y), m.transformPoint(rect.right(), rect.y),
       m.transformPoint(rect.x, rect.bottom()), m.transformPoint(rect.right(), rect.bottom())},
      0,
      0,
      0,
      0};
  const Point* p = k.p;
  k.l = std::min({p[0].x, p[1].x, p[2].x, p[3].x}),
  k.r = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  k.t = std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
  k.b = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  return k;
}

// The two triangles of a quad drawn by SDL_RenderGeometry, texture coordinates u0..u1, v0..v1.
void quadVertices(SDL_Vertex (&v)[4], const Corners& k, SDL_Color col, float u0, float v0, float u1,
                  float v1) {
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) v[i] = {{k.p[i].x, k.p[i].y}, col, {us[i], vs[i]}};
}

std::uint8_t toByte(float v) {
  const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
  return std::uint8_t(std::lround(c * 255.0f));
}

template <class R>
R intersect(const R& a, const R& b) {
  R o;
  o.x = std::max(a.x, b.x);
  o.y = std::max(a.y, b.y);
  o.w = std::min(a.x + a.w, b.x + b.w) - o.x;
  o.h = std::min(a.y + a.h, b.y + b.h) - o.y;
  if (o.w <= 0 || o.h <= 0) o.w = o.h = 0;
  return o;
}

bool contains(const auto& outer, const auto& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Replaces `part` by what is left of it outside `hole` (up to four pieces), appended to `out`.
template <class R>
void cutOut(const R& part, const R& hole, std::vector<R>& out) {
  const R in = intersect(part, hole);
  if (in.w <= 0) {
    out.push_back(part);
    return;
  }
  if (in.y > part.y) out.push_back(R{part.x, part.y, part.w, in.y - part.y});
  if (in.y + in.h < part.y + part.h)
    out.push_back(R{part.x, in.y + in.h, part.w, part.y + part.h - in.y - in.h});
  if (in.x > part.x) out.push_back(R{part.x, in.y, in.x - part.x, in.h});
  if (in.x + in.w < part.x + part.w)
    out.push_back(R{in.x + in.w, in.y, part.x + part.w - in.x - in.w, in.h});
}

}  // namespace

namespace render::detail {
void beforeGpuChange(TextureData& data) {
  if (waitingPainter && waitingPainter->waitsFor(data)) waitingPainter->flushWaiting();
}
}  // namespace render::detail

Painter::Painter() : renderer_(render::renderer()) {
  states_.resize(16);
  followRenderer();
}

Painter::~Painter() {
  while (!targets_.empty()) endTarget();
  flushWaiting();
  startWaiting(false);
}

void Painter::followRenderer() {
  if (renderer_ == knownRenderer_) return;
  knownRenderer_ = renderer_;
  SDL_RendererInfo info;
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
              (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool Painter::waitsFor(const TextureData& data) const {
  return !waiting_.empty() && data.waitingBatch() == batch_;
}

void Painter::startWaiting(bool on) {
  on = on && software_;
  if (on == waitingOn_) return;
  if (!on) flushWaiting();
  waitingOn_ = on;
  if (on) {
    if (waitingPainter && waitingPainter != this) waitingPainter->startWaiting(false);
    waitingPainter = this;
  } else if (waitingPainter == this) {
    waitingPainter = nullptr;
  }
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
  const bool clipChanged =
      !(states_[std::size_t(depth_)].clip == states_[std::size_t(depth_ - 1)].clip);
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
  // Waiting draws carry their clip; SDL's is set when they are carried out.
  if (!waitingOn_) setClip(states_[std::size_t(depth_)].clip);
}

void Painter::setClip(const Rect& c) {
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

void Painter::setDrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const std::uint32_t packed =
      (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
  if (drawColorKnown_ && packed == drawColor_) return;
  SDL_SetRenderDrawColor(renderer_, r, g, b, a);
  drawColor_ = packed;
  drawColorKnown_ = true;
}

void Painter::renderStage(Stage& stage) {
  drawCalls_ = 0;
  while (!targets_.empty()) endTarget();
  startWaiting(false);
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
  findFramePixels(w, h);
  inStage_ = true;
  startWaiting(true);
  Command clear;
  clear.kind = Command::Kind::Clear;
  clear.direct = directNow();
  const std::uint32_t c = stage.color();
  clear.r = std::uint8_t(c >> 16), clear.g = std::uint8_t(c >> 8), clear.b = std::uint8_t(c);
  clear.at = PixelRect{0, 0, w, h};
  clear.clip = targetBounds_;
  submit(clear, nullptr);
  renderObject(stage);
  inStage_ = false;
  startWaiting(false);
  frame_.pixels = nullptr;
}

void Painter::findFramePixels(int w, int h) {
  frame_.pixels = nullptr;
  sdlDrew_ = false;
  if (!software_ || SDL_GetRenderTarget(renderer_)) return;
  // SDL's software renderer on a window draws into the window's surface.
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || SDL_MUSTLOCK(surface) || surface->w != w || surface->h != h || !surface->pixels)
    return;
  const SDL_PixelFormat* f = surface->format;
  if (f->BytesPerPixel != 4 || f->Rmask != 0xFF0000 || f->Gmask != 0xFF00 || f->Bmask != 0xFF)
    return;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  SDL_Rect viewport{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer_, &viewport);
  if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0 || viewport.w != w ||
      viewport.h != h)
    return;
  frame_ =
      blend::Target{static_cast<std::uint32_t*>(surface->pixels), surface->pitch, f->Amask != 0};
}

void Painter::present() {
  flushWaiting();
  if (renderer_) SDL_RenderPresent(renderer_);
}

Pixels Painter::readPixels() {
  flushWaiting();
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
  renderOwnContent(object);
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
  renderOwnContent(object);
  popState();
}

void Painter::renderOwnContent(DisplayObject& object) {
  if (object.filter())
    object.filter()->render(object, *this);
  else
    object.render(*this);
}

void Painter::drawTexture(const Texture& texture, std::uint32_t tint, bool smoothing) {
  drawTexture(texture, Rect(0, 0, texture.width(), texture.height()), tint, smoothing);
}

void Painter::drawTexture(const Texture& texture, const Rect& dest, std::uint32_t tint,
                          bool smoothing) {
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

void Painter::drawRegion(const Texture& texture, const Rect& dest, std::uint32_t tint,
                         bool smoothing) {
  if (!renderer_) return;
  const State& s = states_[std::size_t(depth_)];
  const std::uint8_t alpha = toByte(s.alpha);
  if (alpha == 0) return;
  TextureData* data = texture.data();
  if (!data || texture.disposed()) return;
  const Matrix& m = s.matrix;
  const Rect& region = texture.region();
  Command c;
  c.r = std::uint8_t(tint >> 16), c.g = std::uint8_t(tint >> 8), c.b = std::uint8_t(tint),
  c.a = alpha;
  c.scaleMode = smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  c.clip = s.clip;
  // A picture of the software copies, covering c.at pixel for pixel.
  auto submitPicture = [&](const SoftwareCopies::Picture& picture) {
    c.texture = picture.texture;
    c.mods = picture.mods;
    c.source = picture.pixels;
    c.direct = directNow();
    c.src = SDL_Rect{0, 0, c.at.w, c.at.h};
    c.split = true;
    if (alpha == 255 && !picture.core.isEmpty()) c.core = c.at.part(picture.core);
    submit(c, nullptr);
  };

  if (m.isAxisAligned()) {
    const float x0 = m.a * dest.x + m.tx, x1 = m.a * dest.right() + m.tx;
    const float y0 = m.d * dest.y + m.ty, y1 = m.d * dest.bottom() + m.ty;
    const float l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1),
                b = std::max(y0, y1);
    if (!overlaps(l, t, r, b, s.clip)) return;
    SDL_Texture* gpu = data->gpuTexture();
    if (!gpu) return;
    c.texture = gpu;
    c.mods = data->mods();
    c.src = SDL_Rect{int(region.x), int(region.y), int(region.width), int(region.height)};
    c.dst = SDL_FRect{l, t, r - l, b - t};
    c.flip = (x1 < x0 ? SDL_FLIP_HORIZONTAL : 0) | (y1 < y0 ? SDL_FLIP_VERTICAL : 0);
    c.kind = c.flip == 0 ? Command::Kind::Copy : Command::Kind::CopyEx;
    // The software renderer places whole pixels: where and how large it draws.
    c.at = PixelRect{int(c.dst.x), int(c.dst.y), int(c.dst.w), int(c.dst.h)};
    if (software_) {
      // Blending an opaque picture at full alpha changes nothing; copying is faster.
      c.blend = alpha != 255 || !texture.isOpaque();
      const bool unscaled = c.at.w == c.src.w && c.at.h == c.src.h;
      if (unscaled && c.flip == 0) {
        c.split = true;
        if (directNow() && !data->isTarget()) {
          const Pixels& px = data->pixels();
          if (px.width == data->width() && !px.empty()) {
            c.source = blend::Source{px.data.data(), px.width * 4, blend::Order::RGBA};
            c.direct = true;
          }
        }
        if (alpha == 255) {
          const Rect core = texture.opaqueCore();
          if (!core.isEmpty()) c.core = c.at.part(core);
        }
      } else if (c.flip == 0 && !data->isTarget()) {
        SoftwareCopies* copies = render::detail::softwareCopies();
        const SoftwareCopies::Picture copy =
            copies
                ? copies->scaled(renderer_, *data, region, c.at.w, c.at.h, smoothing, !directNow())
                : SoftwareCopies::Picture{};
        if (copy.ok()) {
          c.dst.w = float(c.at.w), c.dst.h = float(c.at.h);
          submitPicture(copy);
          return;
        }
      }
    }
    submit(c, data);
    return;
  }

  const Corners k = cornersOf(m, dest);
  if (!overlaps(k.l, k.t, k.r, k.b, s.clip)) return;
  SDL_Texture* gpu = data->gpuTexture();
  if (!gpu) return;
  if (software_ && !data->isTarget()) {
    // The software renderer's triangles cost far more per pixel than a blit.
    if (SoftwareCopies* copies = render::detail::softwareCopies()) {
      const SoftwareCopies::Picture mapped =
          copies->transformed(renderer_, *data, region, dest, m, s.clip, waitingOn_, !directNow(),
                              c.at.x, c.at.y, c.at.w, c.at.h);
      if (mapped.ok() || c.at.empty()) {
        if (c.at.empty()) return;  // nothing of it is visible
        c.dst = SDL_FRect{float(c.at.x), float(c.at.y), float(c.at.w), float(c.at.h)};
        c.scaleMode = -1;
        submitPicture(mapped);
        return;
      }
    }
  }
  // Geometry takes its colour from the vertices; the texture's own mods stay neutral.
  c.kind = Command::Kind::Geometry;
  c.texture = gpu;
  c.mods = data->mods();
  const float iw = 1.0f / float(data->width()), ih = 1.0f / float(data->height());
  const float u0 = region.x * iw, u1 = region.right() * iw, v0 = region.y * ih,
              v1 = region.bottom() * ih;
  quadVertices(c.v, k, SDL_Color{c.r, c.g, c.b, alpha}, u0, v0, u1, v1);
  c.at = PixelRect::around(k.l, k.t, k.r, k.b);
  submit(c, data);
}

void Painter::fillRect(const Rect& rect, std::uint32_t rgb) {
  if (!renderer_) return;
  const State& s = states_[std::size_t(depth_)];
  const std::uint8_t alpha = toByte(s.alpha);
  if (alpha == 0) return;
  const Matrix& m = s.matrix;
  Command c;
  c.r = std::uint8_t(rgb >> 16), c.g = std::uint8_t(rgb >> 8), c.b = std::uint8_t(rgb), c.a = alpha;
  c.clip = s.clip;
  if (m.isAxisAligned()) {
    const float x0 = m.a * rect.x + m.tx, x1 = m.a * rect.right() + m.tx;
    const float y0 = m.d * rect.y + m.ty, y1 = m.d * rect.bottom() + m.ty;
    const float l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1),
                b = std::max(y0, y1);
    if (!overlaps(l, t, r, b, s.clip)) return;
    c.kind = Command::Kind::Fill;
    c.dst = SDL_FRect{l, t, r - l, b - t};
    // As the software renderer fills: whole pixels, at least one.
    c.at = PixelRect{int(l), int(t), std::max(int(r - l), 1), std::max(int(b - t), 1)};
    submit(c, nullptr);
    return;
  }
  const Corners k = cornersOf(m, rect);
  if (!overlaps(k.l, k.t, k.r, k.b, s.clip)) return;
  c.kind = Command::Kind::Geometry;
  quadVertices(c.v, k, SDL_Color{c.r, c.g, c.b, alpha}, 0, 0, 0, 0);
  c.at = PixelRect::around(k.l, k.t, k.r, k.b);
  submit(c, nullptr);
}

// --- the draw list ----------------------------------------------------------------------------

void Painter::submit(Command& command, TextureData* data) {
  if (command.kind != Command::Kind::Clear) ++drawCalls_;
  if (!waitingOn_) {
    execute(command);
    return;
  }
  if (data) data->markWaiting(batch_);
  waiting_.push_back(command);
}

void Painter::execute(const Command& c) {
  static const int indices[6] = {0, 1, 2, 2, 1, 3};
  if (c.direct && frame_.pixels) {
    // Into the window's pixels: after whatever SDL still holds back.
    if (sdlDrew_) {
      SDL_RenderFlush(renderer_);
      sdlDrew_ = false;
    }
    if (c.kind == Command::Kind::Clear) {
      if (c.whole)
        blend::fill(frame_, c.seen.x, c.seen.y, c.seen.w, c.seen.h,
                    (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
      return;
    }
    auto draw = [&](const PixelRect& p, bool opaque) {
      blend::draw(frame_, p.x, p.y, c.source, c.src.x + p.x - c.at.x, c.src.y + p.y - c.at.y, p.w,
                  p.h, c.blend && !opaque, c.r, c.g, c.b, c.a);
    };
    if (c.whole)
      draw(c.seen, !c.blend);
    else
      for (std::uint32_t i = c.first; i < c.first + c.count; ++i)
        draw(parts_[i].rect, parts_[i].opaque);
    return;
  }
  sdlDrew_ = true;
  if (c.kind != Command::Kind::Clear) setClip(c.clip);
  switch (c.kind) {
    case Command::Kind::Clear:
      setDrawColor(c.r, c.g, c.b, 255);
      SDL_RenderClear(renderer_);
      return;
    case Command::Kind::Fill:
      setDrawColor(c.r, c.g, c.b, c.a);
      if (c.whole) {
        SDL_RenderFillRectF(renderer_, &c.dst);
        return;
      }
      for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
        const PixelRect& p = parts_[i].rect;
        const SDL_Rect r{p.x, p.y, p.w, p.h};
        SDL_RenderFillRect(renderer_, &r);
      }
      return;
    case Command::Kind::Geometry:
      if (c.texture) c.mods->apply(c.texture, 255, 255, 255, 255, true, c.scaleMode);
      SDL_RenderGeometry(renderer_, c.texture, c.v, 4, indices, 6);
      return;
    case Command::Kind::CopyEx:
      c.mods->apply(c.texture, c.r, c.g, c.b, c.a, c.blend, c.scaleMode);
      SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, 0, nullptr, SDL_RendererFlip(c.flip));
      return;
    case Command::Kind::Copy:
      if (c.whole) {
        c.mods->apply(c.texture, c.r, c.g, c.b, c.a, c.blend, c.scaleMode);
        SDL_RenderCopyF(renderer_, c.texture, &c.src, &c.dst);
        return;
      }
      for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
        const Part& part = parts_[i];
        const PixelRect& p = part.rect;
        c.mods->apply(c.texture, c.r, c.g, c.b, c.a, c.blend && !part.opaque, c.scaleMode);
        const SDL_Rect src{c.src.x + p.x - c.at.x, c.src.y + p.y - c.at.y, p.w, p.h};
        const SDL_Rect dst{p.x, p.y, p.w, p.h};
        SDL_RenderCopy(renderer_, c.texture, &src, &dst);
      }
      return;
  }
}

void Painter::hide() {
  hiders_.clear();
  parts_.clear();
  const PixelRect target{0, 0, int(targetBounds_.width), int(targetBounds_.height)};
  for (std::size_t i = waiting_.size(); i-- > 0;) {
    Command& c = waiting_[i];
    const PixelRect clip{int(c.clip.x), int(c.clip.y), int(c.clip.width), int(c.clip.height)};
    // SDL's clear ignores the clip.
    const PixelRect seen =
        intersect(c.at, c.kind == Command::Kind::Clear ? target : intersect(clip, target));
    c.seen = seen;
    c.whole = true;
    if (seen.empty()) {
      c.whole = false;
      c.count = 0;
      continue;
    }
    const bool covered = std::any_of(hiders_.begin(), hiders_.end(),
                                     [&](const PixelRect& h) { return contains(h, seen); });
    if (covered) {
      c.whole = false;
      c.count = 0;
    } else if (c.split) {
      // What later opaque draws leave of it, then its opaque core apart.
      pieces_.assign(1, seen);
      std::vector<PixelRect>& next = spare_;
      bool cut = false;
      for (const PixelRect& h : hiders_) {
        if (intersect(h, seen).area() < kMinHiderArea) continue;
        next.clear();
        for (const PixelRect& p : pieces_) cutOut(p, h, next);
        if (next.size() > kMaxParts) break;
        pieces_.swap(next);
        cut = true;
      }
      const bool coreApart = c.blend && !intersect(c.core, seen).empty();
      if (cut || coreApart) {
        c.whole = false;
        c.first = std::uint32_t(parts_.size());
        for (const PixelRect& p : pieces_) {
          const PixelRect in = coreApart ? intersect(p, c.core) : PixelRect{};
          if (in.area() < kMinHiderArea / 4) {
            parts_.push_back(Part{p, !c.blend});
            continue;
          }
          parts_.push_back(Part{in, true});
          next.clear();
          cutOut(p, in, next);
          for (const PixelRect& q : next) parts_.push_back(Part{q, false});
        }
        c.count = std::uint32_t(parts_.size()) - c.first;
      }
    }
    // What it hides of the draws before it.
    if (hiders_.size() >= kMaxHiders || c.a != 255) continue;
    PixelRect hider;
    if (c.kind == Command::Kind::Clear || c.kind == Command::Kind::Fill ||
        (c.kind == Command::Kind::Copy && !c.blend))
      hider = seen;
    else if (c.kind == Command::Kind::Copy)
      hider = intersect(c.core, seen);
    if (hider.area() >= kMinHiderArea) hiders_.push_back(hider);
  }
}

void Painter::flushWaiting() {
  if (waiting_.empty()) return;
  hide();
  ++batch_;  // textures marked for this list are free again
  for (const Command& c : waiting_) execute(c);
  waiting_.clear();
}

void Painter::beginTarget(RenderTexture& target, bool clear) {
  // Draws into a texture happen at once, after whatever waits for the window.
  startWaiting(false);
  render::detail::beforeGpuChange(*target.data());
  SDL_Texture* gpu = renderer_ ? target.data()->targetTexture() : nullptr;
  targets_.push_back(TargetFrame{renderer_ ? SDL_GetRenderTarget(renderer_) : nullptr, depth_,
                                 targetBounds_, gpu != nullptr});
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
  if (!frame.switched) {
    if (targets_.empty() && inStage_) startWaiting(true);
    return;
  }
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
  if (targets_.empty() && inStage_) startWaiting(true);
  applyClip();
}

}  // namespace eng
