#pragma once
// The painter's back-end on SDL's renderer: carries draw commands (DrawList.h) out with
// SDL_RenderCopyF, SDL_RenderGeometry and friends, and keeps SDL's state (clip, draw colour) as
// it last set it, so that it is only set again when it changes. Also the few renderer calls of
// a frame (targets, size, reading pixels, presenting).
#include <cstdint>
#include <vector>

#include "engine/geom/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/render/Pixels.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class SdlBackend {
 public:
  SDL_Renderer* renderer() const { return renderer_; }
  // Follows a change of renderer; true when it is SDL's software one.
  void use(SDL_Renderer* renderer);
  bool software() const { return software_; }

  // The size of the renderer's current target (0 x 0 without a renderer).
  void outputSize(int& w, int& h) const;
  SDL_Texture* target() const;
  void setTarget(SDL_Texture* target);

  // A new target of `bounds` is in use: no clip, draw colour unknown. frame: also the blend
  // mode of the window's frame.
  void startTarget(const Rect& bounds, bool frame);
  // Back to a target of `bounds` after drawing into another one; the draw colour is set again
  // on next use. restateClip: SDL restored or reset the clip with the target, so the clip is set
  // again before the next draw; else the target's clip is left as its owner set it.
  void returnToTarget(const Rect& bounds, bool restateClip);
  const Rect& targetBounds() const { return targetBounds_; }

  // The clip in target pixels (the target's bounds: none).
  void setClip(const Rect& clip);
  // Clears the target to a colour (ignoring the clip).
  void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

  // Carries one command out (whole or its parts).
  void execute(const DrawCommand& command, const DrawPart* parts);
  // Makes SDL finish what it holds back of earlier draws, before someone else draws into the
  // same pixels.
  void finishQueued();
  // Nothing drawn by SDL is held back (a new frame).
  void forgetQueued() { queued_ = false; }

  void present();
  // Shows only these parts of the window's frame (SDL's software renderer on a window; the
  // rest of the window keeps what it shows). Nothing when there are none.
  void presentParts(const std::vector<PixelRect>& parts);
  // The pixels of the current target, w x h.
  Pixels readPixels(int w, int h);

 private:
  void setDrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Renderer* knownRenderer_ = nullptr;
  bool software_ = false;
  Rect targetBounds_;
  Rect appliedClip_{-1, -1, -1, -1};
  bool clipApplied_ = false;
  std::uint32_t drawColor_ = 0;
  bool drawColorKnown_ = false;
  bool queued_ = false;  // SDL drew since finishQueued
};

}  // namespace eng
