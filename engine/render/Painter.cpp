#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Damage.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SoftwareBlend.h"
#include "engine/render/SoftwareCopies.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureData.h"

namespace eng {
namespace {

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

// A quad drawn as two triangles, texture coordinates u0..u1, v0..v1.
void setQuad(DrawCommand& c, const Corners& k, float u0, float v0, float u1, float v1) {
  for (int i = 0; i < 4; ++i) c.quad.x[i] = k.p[i].x, c.quad.y[i] = k.p[i].y;
  c.quad.u0 = u0, c.quad.v0 = v0, c.quad.u1 = u1, c.quad.v1 = v1;
  c.at = PixelRect::around(k.l, k.t, k.r, k.b);
}

// Mixes v into the identity h (never 0: 0 is an unknown content).
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  std::uint64_t x = h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return (x ^ (x >> 31)) | 1;
}

std::uint64_t bitsOf(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// A picture's pixels as they are now.
std::uint64_t contentOf(const TextureData& d) { return mix(mix(1, d.id()), d.version()); }

// A turned picture: its pixels and the map that places them.
std::uint64_t contentOf(const TextureData& d, const blend::Mapping& m) {
  std::uint64_t h = contentOf(d);
  for (double v : {m.s00, m.t00, m.dsx, m.dsy, m.dtx, m.dty}) h = mix(h, bitsOf(v));
  for (int v : {m.stride, m.w, m.h, m.x0, m.y0, m.boxW, int(m.stepS), int(m.stepT)})
    h = mix(h, std::uint64_t(std::uint32_t(v)));
  return h;
}

// Solid draws: their colour and place are in the command itself.
constexpr std::uint64_t kSolidContent = 2;

std::uint8_t toByte(float v) {
  const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
  return std::uint8_t(std::lround(c * 255.0f));
}

}  // namespace

Painter::Painter() {
  sdl_.use(render::renderer());
  states_.resize(16);
}

Painter::~Painter() {
  while (!targets_.empty()) endTarget();
  flushWaiting();
  startWaiting(false);
}

bool Painter::waitsFor(const TextureData& data) const {
  return !waiting_.empty() && data.waitingDraws() == this;
}

void Painter::startWaiting(bool on) {
  on = on && sdl_.software();
  if (on == waitingOn_) return;
  if (!on) flushWaiting();
  waitingOn_ = on;
}

// --- the state stack ----------------------------------------------------------------------------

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
  if (!waitingOn_) sdl_.setClip(states_[std::size_t(depth_)].clip);
}

void Painter::renderObject(Drawable& object, const Matrix& parentToTarget, float alpha) {
  pushState(parentToTarget, alpha);
  object.drawOn(*this);
  popState();
}

// --- frames -------------------------------------------------------------------------------------

void Painter::measureCoverage(bool on) {
  measureCoverage_ = on;
  if (!on) coverage_ = {};
}

void Painter::drawOnlyChanges(bool on) {
  onlyChanges_ = on;
  if (!on) shownValid_ = false;
}

void Painter::renderFrame(Drawable& root, std::uint32_t background) {
  renderFrame(root, background, Matrix(), Rect(0, 0, 1e9f, 1e9f));
}

void Painter::renderFrame(Drawable& root, std::uint32_t background, const Matrix& rootToTarget,
                          const Rect& clip) {
  drawCalls_ = 0;
  stats_ = FrameStats{};
  while (!targets_.empty()) endTarget();
  startWaiting(false);
  frameFlushes_ = 0;
  partialFrame_ = false;
  building_.clear();
  sdl_.use(render::renderer());  // follows a change of the device's renderer
  if (!sdl_.renderer()) return;
  if (sdl_.software())
    if (SoftwareCopies* copies = render::detail::softwareCopies()) copies->beginFrame();
  framed_ = true;
  int w = 0, h = 0;
  sdl_.outputSize(w, h);
  const Rect bounds(0, 0, float(w), float(h));
  depth_ = 0;
  states_[0] = State{Matrix(), 1, bounds};
  if (measureCoverage_) {
    coverage_.assign(std::size_t(w) * std::size_t(h), 0);
    stats_.blendCoverage = 0;
  }
  sdl_.startTarget(bounds, true);
  sdl_.forgetQueued();
  if (sdl_.software())
    direct_.find(sdl_.renderer(), w, h);
  else
    direct_.forget();
  inStage_ = true;
  startWaiting(true);
  DrawCommand clear;
  clear.kind = DrawCommand::Kind::Clear;
  clear.direct = directNow();
  clear.r = std::uint8_t(background >> 16), clear.g = std::uint8_t(background >> 8),
  clear.b = std::uint8_t(background);
  clear.at = PixelRect{0, 0, w, h};
  clear.clip = bounds;
  clear.content = kSolidContent;
  submit(clear);
  states_[0] = State{rootToTarget, 1, bounds.intersection(clip)};
  applyClip();
  root.drawOn(*this);
  inStage_ = false;
  frameEnding_ = true;
  startWaiting(false);
  frameEnding_ = false;
  // The frame as drawn, for the next one to be held against (only when all of it waited: a
  // frame drawn at once leaves nothing to compare).
  shown_.swap(building_);
  shownValid_ = frameFlushes_ > 0 && direct_.found();
  shownPixels_ = direct_.pixels();
  shownTarget_ = PixelRect{0, 0, w, h};
  if (partialFrame_) {
    for (const PixelRect& r : damage_) unshown_.push_back(r);
  } else {
    unshownWhole_ = true;
  }
  direct_.forget();
}

void Painter::present() {
  flushWaiting();
  if (unshownWhole_) {
    sdl_.present();
  } else {
    sdl_.presentParts(unshown_);
  }
  unshown_.clear();
  unshownWhole_ = false;
}

Pixels Painter::readPixels() {
  flushWaiting();
  if (!sdl_.renderer()) return {};
  int w = int(sdl_.targetBounds().width), h = int(sdl_.targetBounds().height);
  if (targets_.empty()) sdl_.outputSize(w, h);
  return sdl_.readPixels(w, h);
}

// --- draws
// ----------------------------------------------------------------------------------------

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
  SDL_Renderer* renderer = sdl_.renderer();
  if (!renderer) return;
  const State& s = states_[std::size_t(depth_)];
  const std::uint8_t alpha = toByte(s.alpha);
  if (alpha == 0) return;
  TextureData* data = texture.data();
  if (!data || texture.disposed()) return;
  const Matrix& m = s.matrix;
  const Rect& region = texture.region();
  const bool software = sdl_.software();
  DrawCommand c;
  c.r = std::uint8_t(tint >> 16), c.g = std::uint8_t(tint >> 8), c.b = std::uint8_t(tint),
  c.a = alpha;
  c.sampling = smoothing ? Sampling::Linear : Sampling::Nearest;
  c.clip = s.clip;
  // A picture of the software copies, covering c.at pixel for pixel.
  auto submitPicture = [&](const SoftwareCopies::Picture& picture) {
    c.texture = picture.texture;
    c.mods = picture.mods;
    c.content = picture.content;
    c.source = picture.pixels;
    c.direct = directNow();
    c.src = PixelRect{0, 0, c.at.w, c.at.h};
    c.split = true;
    if (alpha == 255 && !picture.core.isEmpty()) c.core = c.at.part(picture.core);
    submit(c);
  };

  if (m.isAxisAligned()) {
    const float x0 = m.a * dest.x + m.tx, x1 = m.a * dest.right() + m.tx;
    const float y0 = m.d * dest.y + m.ty, y1 = m.d * dest.bottom() + m.ty;
    const float l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1),
                b = std::max(y0, y1);
    if (!overlaps(l, t, r, b, s.clip)) return;
    c.mods = data->mods();
    c.src = PixelRect{int(region.x), int(region.y), int(region.width), int(region.height)};
    c.dst = Rect(l, t, r - l, b - t);
    c.flipX = x1 < x0;
    c.flipY = y1 < y0;
    const bool flipped = c.flipX || c.flipY;
    c.kind = flipped ? DrawCommand::Kind::CopyEx : DrawCommand::Kind::Copy;
    // The software renderer places whole pixels: where and how large it draws.
    c.at = PixelRect{int(c.dst.x), int(c.dst.y), int(c.dst.width), int(c.dst.height)};
    if (software) {
      // Blending an opaque picture at full alpha changes nothing; copying is faster.
      c.blend = alpha != 255 || !texture.isOpaque();
      const bool unscaled = c.at.w == c.src.w && c.at.h == c.src.h;
      if (unscaled && !flipped) {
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
      } else if (!data->isTarget()) {
        SoftwareCopies* copies = render::detail::softwareCopies();
        SoftwareCopies::Picture copy;
        if (copies && !flipped)
          copy = copies->scaled(renderer, *data, region, c.at.w, c.at.h, smoothing, !directNow());
        // Drawn into the window's pixels: stretched there this frame rather than by SDL, which
        // would need the whole picture as a texture of its own.
        if (copies && !copy.ok() && directNow()) {
          auto stretch = [&] {
            return copies->stretched(renderer, *data, region, c.at.w, c.at.h, smoothing, c.flipX,
                                     c.flipY, waitingOn_);
          };
          copy = stretch();
          // Every scratch picture waits with a draw (a board of cards turning at once): the
          // draws go out now and free them, rather than the whole picture going to SDL.
          if (!copy.ok() && copies->scratchesHeld()) {
            flushWaiting();
            copy = stretch();
          }
        }
        if (copy.ok()) {
          c.kind = DrawCommand::Kind::Copy;
          c.flipX = c.flipY = false;
          c.dst.width = float(c.at.w), c.dst.height = float(c.at.h);
          submitPicture(copy);
          return;
        }
      }
    }
    // Drawn through SDL: the texture's GPU copy, uploaded now if its pixels changed (a draw
    // into the window's own pixels needs none).
    if (!c.direct) {
      c.texture = data->gpuTexture();
      if (!c.texture) return;
    }
    c.data = data;
    c.content = contentOf(*data);
    submit(c);
    return;
  }

  const Corners k = cornersOf(m, dest);
  if (!overlaps(k.l, k.t, k.r, k.b, s.clip)) return;
  if (software && !data->isTarget()) {
    // The software renderer's triangles cost far more per pixel than a blit.
    blend::Mapping map;
    int ax = 0, ay = 0, aw = 0, ah = 0;
    if (SoftwareCopies::mapping(data->pixels(), region, dest, m, s.clip, map, ax, ay, aw, ah)) {
      if (aw <= 0 || ah <= 0) return;  // nothing of it is visible
      c.at = PixelRect{ax, ay, aw, ah};
      c.dst = Rect(float(ax), float(ay), float(aw), float(ah));
      c.sampling = Sampling::Unchanged;
      if (directNow()) {
        // Mapped and blended into the window's pixels in one pass when the frame ends; the
        // texture's pixels stay as they are until then.
        c.map = map;
        c.direct = true;
        c.split = true;
        c.src = PixelRect{0, 0, aw, ah};
        c.data = data;
        c.content = contentOf(*data, map);
        submit(c);
        return;
      }
      if (SoftwareCopies* copies = render::detail::softwareCopies()) {
        const SoftwareCopies::Picture mapped =
            copies->transformed(renderer, map, aw, ah, waitingOn_);
        if (mapped.ok()) {
          submitPicture(mapped);
          return;
        }
      }
    }
  }
  SDL_Texture* gpu = data->gpuTexture();
  if (!gpu) return;
  c.kind = DrawCommand::Kind::Geometry;
  c.texture = gpu;
  c.mods = data->mods();
  const float iw = 1.0f / float(data->width()), ih = 1.0f / float(data->height());
  setQuad(c, k, region.x * iw, region.y * ih, region.right() * iw, region.bottom() * ih);
  c.data = data;
  c.content = contentOf(*data);
  submit(c);
}

void Painter::fillRect(const Rect& rect, std::uint32_t rgb) {
  if (!sdl_.renderer()) return;
  const State& s = states_[std::size_t(depth_)];
  const std::uint8_t alpha = toByte(s.alpha);
  if (alpha == 0) return;
  const Matrix& m = s.matrix;
  DrawCommand c;
  c.r = std::uint8_t(rgb >> 16), c.g = std::uint8_t(rgb >> 8), c.b = std::uint8_t(rgb), c.a = alpha;
  c.clip = s.clip;
  c.content = kSolidContent;
  if (m.isAxisAligned()) {
    const float x0 = m.a * rect.x + m.tx, x1 = m.a * rect.right() + m.tx;
    const float y0 = m.d * rect.y + m.ty, y1 = m.d * rect.bottom() + m.ty;
    const float l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1),
                b = std::max(y0, y1);
    if (!overlaps(l, t, r, b, s.clip)) return;
    c.kind = DrawCommand::Kind::Fill;
    c.dst = Rect(l, t, r - l, b - t);
    // As the software renderer fills: whole pixels, at least one.
    c.at = PixelRect{int(l), int(t), std::max(int(r - l), 1), std::max(int(b - t), 1)};
    submit(c);
    return;
  }
  const Corners k = cornersOf(m, rect);
  if (!overlaps(k.l, k.t, k.r, k.b, s.clip)) return;
  c.kind = DrawCommand::Kind::Geometry;
  setQuad(c, k, 0, 0, 0, 0);
  submit(c);
}

// --- carrying draws out
// ---------------------------------------------------------------------------

void Painter::submit(DrawCommand& command) {
  if (command.kind != DrawCommand::Kind::Clear) ++drawCalls_;
  if (!waitingOn_) {
    execute(command, nullptr);
    return;
  }
  if (command.data) command.data->markWaiting(this);
  waiting_.add(command);
}

void Painter::execute(const DrawCommand& c, const DrawPart* parts) {
  if (c.direct && direct_.found()) {
    // Into the window's pixels: after whatever SDL still holds back.
    sdl_.finishQueued();
    direct_.execute(c, parts);
    return;
  }
  sdl_.execute(c, parts);
}

void Painter::execute(const DrawCommand& c, const DrawPart* parts, const PixelRect& area,
                      bool whole) {
  if ((c.direct && direct_.found()) || whole) {
    execute(c, parts);
    return;
  }
  // Drawn by SDL in a part of the window only: its clip says where (the hiding pass has kept
  // its parts there already).
  DrawCommand inArea = c;
  inArea.clip =
      c.clip.intersection(Rect(float(area.x), float(area.y), float(area.w), float(area.h)));
  if (!inArea.clip.isEmpty()) sdl_.execute(inArea, parts);
}

void Painter::flushWaiting() {
  if (waiting_.empty()) return;
  const Rect& bounds = sdl_.targetBounds();
  const PixelRect target{0, 0, int(bounds.width), int(bounds.height)};
  // Textures marked for this list are free to change again.
  for (const DrawCommand& c : waiting_.commands())
    if (c.data) c.data->markWaiting(nullptr);
  // Only what changed since the last frame, when the whole frame waited in this list and the
  // window's pixels still hold the last frame (a clear that ignores the clip must be the
  // painter's own).
  const bool partial = frameEnding_ && frameFlushes_ == 0 && onlyChanges_ && !measureCoverage_ &&
                       shownValid_ && direct_.found() && direct_.pixels() == shownPixels_ &&
                       target == shownTarget_ && waiting_.commands().front().direct;
  ++frameFlushes_;
  if (partial) {
    findDamage(shown_, waiting_.commands(), target, damage_);
    partialFrame_ = !(damage_.size() == 1 && damage_.front() == target);
  } else {
    damage_.assign(1, target);
  }
  for (const PixelRect& area : damage_) {
    waiting_.hide(area);
    const bool whole = area == target;
    for (const DrawCommand& c : waiting_.commands()) {
      count(c);
      execute(c, waiting_.parts(), area, whole);
    }
  }
  building_.insert(building_.end(), waiting_.commands().begin(), waiting_.commands().end());
  waiting_.clear();
  if (SoftwareCopies* copies = render::detail::softwareCopies()) copies->waitingDone();
}

void Painter::count(const DrawCommand& c) {
  const Rect& bounds = sdl_.targetBounds();
  const int w = int(bounds.width);
  auto add = [&](const PixelRect& r, bool blended) {
    if (r.empty()) return;
    (blended ? stats_.blendedPixels : stats_.copiedPixels) += r.area();
    if (!blended || coverage_.size() != std::size_t(w) * std::size_t(bounds.height)) return;
    for (int y = r.y; y < r.bottom(); ++y) {
      std::uint8_t* row = coverage_.data() + std::size_t(y) * std::size_t(w);
      for (int x = r.x; x < r.right(); ++x) {
        stats_.blendCoverage += 1 - row[x];
        row[x] = 1;
      }
    }
  };
  using Kind = DrawCommand::Kind;
  const bool blends =
      c.kind == Kind::Fill ? c.a != 255 : c.kind != Kind::Clear && (c.blend || c.a != 255);
  if (c.whole) {
    add(c.seen, blends);
    return;
  }
  const DrawPart* parts = waiting_.parts();
  for (std::uint32_t i = c.first; i < c.first + c.count; ++i)
    add(parts[i].rect, blends && !parts[i].opaque);
}

// --- render textures
// ------------------------------------------------------------------------------

void Painter::beginTarget(RenderTexture& target, bool clear) {
  // Draws into a texture happen at once, after whatever waits for the window.
  startWaiting(false);
  target.data()->flushWaitingDraws();
  SDL_Texture* gpu = sdl_.renderer() ? target.data()->targetTexture() : nullptr;
  targets_.push_back(TargetFrame{sdl_.target(), depth_, sdl_.targetBounds(), gpu != nullptr});
  if (std::size_t(depth_ + 1) >= states_.size()) states_.resize(states_.size() * 2);
  ++depth_;
  if (!gpu) {
    // Nothing can be drawn: an empty clip culls everything until endTarget.
    states_[std::size_t(depth_)] = State{Matrix(), 1, Rect(0, 0, 0, 0)};
    return;
  }
  sdl_.setTarget(gpu);
  const Rect bounds(0, 0, float(target.pixelWidth()), float(target.pixelHeight()));
  states_[std::size_t(depth_)] = State{Matrix(), 1, bounds};
  // A new target starts without a clip; the draw colour is set again on next use.
  sdl_.startTarget(bounds, false);
  if (clear) sdl_.clear(0, 0, 0, 0);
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
  sdl_.setTarget(frame.previous);
  // A painter that only drew into textures leaves the previous target's clip to its owner;
  // otherwise SDL restores or resets the clip with the target, so it is stated again.
  const bool restateClip = framed_ || !targets_.empty();
  sdl_.returnToTarget(frame.bounds, restateClip);
  if (!restateClip) return;
  if (targets_.empty() && inStage_) startWaiting(true);
  applyClip();
}

}  // namespace eng
