#pragma once
// Draws what it is given (Drawable.h: the display list's objects) on the device's SDL renderer
// (RenderDevice.h).
//
// The painter keeps a stack of states (matrix: local -> target pixels, alpha, clip rectangle);
// a drawable pushes its transform and alpha and draws its content with drawTexture / fillRect
// in its local coordinates. What cannot be seen (alpha 0, outside the clip or the target) is
// skipped before it becomes a draw: nothing that is skipped costs a draw call.
//
// Every draw becomes a command (DrawList.h) carried out by a back-end: SDL's renderer
// (SdlBackend.h), where axis-aligned pictures go through SDL_RenderCopyF and rotated or skewed
// ones through SDL_RenderGeometry, and SDL state is only set when it changes; or the window's
// own pixels (DirectBackend.h).
//
// On SDL's software renderer, where every pixel costs, opaque pictures drawn at full alpha are
// copied without blending, pictures drawn at the same scaled size frame after frame are drawn
// from a scaled copy, and rotated pictures are mapped on the CPU and blitted (SoftwareCopies.h).
// The draws of a window frame wait in a draw list until the frame ends: then whatever a later
// opaque picture (or the opaque core of one, OpaqueCore.h) covers is left out of the earlier
// draws, and opaque cores are copied without blending. What shows is the same; changing or
// freeing a texture a waiting draw uses carries the list out first (WaitingDraws.h). The list
// is also held against the last frame's: where they draw the same, the window keeps its pixels,
// and only the rest is drawn again and shown (Damage.h).
#include <concepts>
#include <cstdint>
#include <vector>

#include "engine/geom/Matrix.h"
#include "engine/geom/Rect.h"
#include "engine/render/DirectBackend.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/Pixels.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/WaitingDraws.h"

struct SDL_Texture;

namespace eng {

class Texture;
class RenderTexture;
class TextureData;

class Painter final : public WaitingDraws {
 public:
  // Uses the device's renderer (render::renderer()).
  Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  ~Painter();

  // A whole frame: clears to `background` (0xRRGGBB) and draws `root` on the current target
  // (the window) of the device's renderer at that moment. Draw calls are counted from zero for
  // each frame.
  void renderFrame(Drawable& root, std::uint32_t background);
  // The same with `root` placed by `rootToTarget` and its drawing kept inside `clip` (target
  // pixels): a stage shown letterboxed in a window of another shape. The clear still covers
  // the whole target, so the bars show `background`.
  void renderFrame(Drawable& root, std::uint32_t background, const Matrix& rootToTarget,
                   const Rect& clip);
  void present();
  // The pixels of the current target (the window's frame, or a render texture being drawn).
  Pixels readPixels();

  // Draws `object` with its own transform and alpha on top of the current state. Called with
  // the object's own type (a display object), the call goes straight to it.
  template <std::derived_from<Drawable> Object>
  void renderObject(Object& object) {
    object.drawOn(*this);
  }
  // Draws `object` as if its parent space were `parentToTarget` (render textures).
  void renderObject(Drawable& object, const Matrix& parentToTarget, float alpha);
  // Draws `object` with `localToTarget` in place of its own transform (render textures with a
  // matrix); its alpha times `alpha` applies.
  template <std::derived_from<Drawable> Object>
  void renderContent(Object& object, const Matrix& localToTarget, float alpha) {
    object.drawContentOn(*this, localToTarget, alpha);
  }

  // --- for a drawable's content, in its local coordinates -------------------------------------
  // The texture at (0, 0), at its size (its frame: trimmed parts stay empty).
  void drawTexture(const Texture& texture, std::uint32_t tint = 0xFFFFFF, bool smoothing = true);
  // The texture stretched over `dest` (its frame maps onto dest).
  void drawTexture(const Texture& texture, const Rect& dest, std::uint32_t tint, bool smoothing);
  // A solid rectangle of colour 0xRRGGBB at the current alpha.
  void fillRect(const Rect& rect, std::uint32_t rgb);

  const Matrix& matrix() const { return states_[depth_].matrix; }
  float alpha() const { return states_[depth_].alpha; }
  // Pushes a transform (local -> current space) and an alpha factor; pop with popState.
  void pushState(const Matrix& local, float alphaFactor = 1.0f);
  void popState();
  // Narrows the clip to a local rectangle (its bounding box in target pixels when rotated).
  // Returns false when nothing stays visible; pop with popClip either way.
  bool pushClip(const Rect& localRect);
  void popClip();
  // False when a local rectangle lies entirely outside the clip (or the target).
  bool isVisible(const Rect& localRect) const;

  // Redirects drawing into a render texture until endTarget (nestable). clear: wipe it first.
  void beginTarget(RenderTexture& target, bool clear);
  void endTarget();

  // Draw calls issued since the frame began (renderFrame).
  int drawCalls() const { return drawCalls_; }

  // What the window's frame drew since it began, after the hiding pass (SDL's software renderer
  // only: elsewhere the pixel counts stay 0). For benchmarks.
  struct FrameStats {
    long copiedPixels = 0;   // written without blending (clears, fills and opaque pictures)
    long blendedPixels = 0;  // blended, counted once per draw that blends them
    // Pixels under at least one blended draw; -1 unless measureCoverage is on.
    long blendCoverage = -1;
  };
  const FrameStats& frameStats() const { return stats_; }
  // Counts blendCoverage from the next frame on (costs a byte per window pixel and some time).
  // Frames that count it are drawn whole.
  void measureCoverage(bool on);

  // On SDL's software renderer on a window, a frame draws and shows again only where its
  // draws differ from the last frame's (Damage.h); off, every frame is drawn whole. On by
  // default.
  void drawOnlyChanges(bool on);
  // The window's pixels may no longer hold the last frame (the window was uncovered): the next
  // frame draws and shows everything.
  void redrawAll() { shownValid_ = false; }
  // What the window's last frame drew again: its damage (Damage.h), or the whole target.
  const std::vector<PixelRect>& redrawn() const { return damage_; }

  // Carries out the draws waiting in the list (the frame's end does it; so do changes to a
  // texture they use).
  void flushWaiting() override;
  // A waiting draw uses `data`.
  bool waitsFor(const TextureData& data) const;

 private:
  struct State {
    Matrix matrix;
    float alpha = 1;
    Rect clip;  // target pixels
  };
  struct TargetFrame {
    SDL_Texture* previous = nullptr;
    int depth = 0;
    Rect bounds;
    bool switched = false;  // false when the target could not be used (nothing is drawn)
  };

  void applyClip();
  void drawRegion(const Texture& texture, const Rect& dest, std::uint32_t tint, bool smoothing);
  void submit(DrawCommand& command);
  void execute(const DrawCommand& command, const DrawPart* parts);
  void startWaiting(bool on);
  // Draws wait for the frame's end and the window's pixels can be drawn into directly.
  bool directNow() const { return waitingOn_ && direct_.found(); }

  SdlBackend sdl_;
  DirectBackend direct_;
  DrawList waiting_;
  std::vector<State> states_;  // grows to the deepest nesting once, never shrinks
  int depth_ = 0;
  std::vector<TargetFrame> targets_;
  bool framed_ = false;  // has drawn a frame on the window (not only into textures)
  int drawCalls_ = 0;
  FrameStats stats_;
  std::vector<std::uint8_t> coverage_;  // a byte per window pixel: under a blended draw
  bool measureCoverage_ = false;
  void count(const DrawCommand& command);
  bool waitingOn_ = false;  // draws wait for the frame's end
  bool inStage_ = false;

  // Drawing only what changed: the last window frame's draws (and the pixels it lies in), this
  // frame's so far (its draws may go out in several flushes), what this frame draws again, and
  // what has been drawn but not yet shown.
  void execute(const DrawCommand& command, const DrawPart* parts, const PixelRect& area,
               bool whole);
  bool onlyChanges_ = true;
  std::vector<DrawCommand> shown_, building_;
  bool shownValid_ = false;
  const void* shownPixels_ = nullptr;
  PixelRect shownTarget_;
  std::vector<PixelRect> damage_;
  int frameFlushes_ = 0;
  bool frameEnding_ = false;  // the flush at a window frame's end
  bool partialFrame_ = false;
  std::vector<PixelRect> unshown_;
  bool unshownWhole_ = true;
};

}  // namespace eng
