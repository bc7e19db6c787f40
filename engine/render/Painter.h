#pragma once
// Draws display objects on the device's SDL renderer (RenderDevice.h).
//
// The painter keeps a stack of states (matrix: local -> target pixels, alpha, clip rectangle);
// renderObject pushes an object's transform and alpha, skips what cannot be seen (invisible,
// alpha 0, outside the clip or the target) and draws. Nothing that is skipped costs a draw
// call. Objects draw their own content in DisplayObject::render with drawTexture / fillRect, in
// their local coordinates.
//
// Axis-aligned pictures go through SDL_RenderCopyF, rotated or skewed ones through
// SDL_RenderGeometry. SDL state (colour and alpha mod, scale mode, clip, draw colour) is only
// set when it changes.
//
// On SDL's software renderer, where every pixel costs, opaque pictures drawn at full alpha are
// copied without blending, pictures drawn at the same scaled size frame after frame are drawn
// from a scaled copy, and rotated pictures are mapped on the CPU and blitted (SoftwareCopies.h).
// The draws of a window frame wait in a list until the frame ends: then whatever a later opaque
// picture (or the opaque core of one, OpaqueCore.h) covers is left out of the earlier draws,
// and opaque cores are copied without blending. What shows is the same; changing or freeing a
// texture a waiting draw uses carries the list out first.
#include <cstdint>
#include <vector>

#include "engine/geom/Matrix.h"
#include "engine/geom/Rect.h"
#include "engine/render/Pixels.h"
#include "engine/render/SoftwareBlend.h"

struct SDL_Renderer;

namespace eng {

class DisplayObject;
class Stage;
class Texture;
class RenderTexture;
class TextureData;
struct TextureMods;

class Painter {
 public:
  // Uses the device's renderer (render::renderer()).
  Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  ~Painter();  // out of line: the draw list holds types of Painter.cpp

  // A whole frame: clears to the stage colour and draws the stage on the current target (the
  // window) of the device's renderer at that moment. Draw calls are counted from zero for each
  // frame.
  void renderStage(Stage& stage);
  void present();
  // The pixels of the current target (the window's frame, or a render texture being drawn).
  Pixels readPixels();

  // Draws `object` with its own transform and alpha on top of the current state.
  void renderObject(DisplayObject& object);
  // Draws `object` as if its parent space were `parentToTarget` (render textures).
  void renderObject(DisplayObject& object, const Matrix& parentToTarget, float alpha);
  // Draws `object` with `localToTarget` in place of its own transform (render textures with a
  // matrix); its alpha times `alpha` applies.
  void renderContent(DisplayObject& object, const Matrix& localToTarget, float alpha);

  // --- for DisplayObject::render, in the object's local coordinates ---------------------------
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

  // Draw calls issued since the frame began (renderStage).
  int drawCalls() const { return drawCalls_; }

  // Carries out the draws waiting in the list (the frame's end does it; so do changes to a
  // texture they use).
  void flushWaiting();
  // A waiting draw uses `data`.
  bool waitsFor(const TextureData& data) const;

 private:
  struct State {
    Matrix matrix;
    float alpha = 1;
    Rect clip;  // target pixels
  };
  struct TargetFrame {
    void* previous;  // SDL_Texture*
    int depth;
    Rect bounds;
    bool switched;  // false when the target could not be used (nothing is drawn)
  };

  struct Command;    // one draw, carried out at once or at the end of the frame
  struct Part;       // a piece of a waiting draw that still shows
  struct PixelRect;  // whole target pixels

  void renderOwnContent(DisplayObject& object);  // through its filter, if it has one
  void applyClip();
  void setClip(const Rect& c);
  void setDrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  void drawRegion(const Texture& texture, const Rect& dest, std::uint32_t tint, bool smoothing);
  void followRenderer();  // notes whether the renderer is SDL's software one
  void submit(Command& command, TextureData* data);
  void execute(const Command& command);
  void hide();  // the hiding pass over the waiting list, back to front
  void startWaiting(bool on);

  SDL_Renderer* renderer_;
  SDL_Renderer* knownRenderer_ = nullptr;
  bool software_ = false;
  std::vector<State> states_;  // grows to the deepest nesting once, never shrinks
  int depth_ = 0;
  std::vector<TargetFrame> targets_;
  Rect targetBounds_;
  Rect appliedClip_{-1, -1, -1, -1};
  bool clipApplied_ = false;
  bool framed_ = false;  // has drawn a frame on the window (not only into textures)
  std::uint32_t drawColor_ = 0;
  bool drawColorKnown_ = false;
  int drawCalls_ = 0;
  std::vector<Command> waiting_;
  std::vector<Part> parts_;
  std::vector<PixelRect> hiders_;
  std::vector<PixelRect> pieces_, spare_;  // scratch of the hiding pass
  bool waitingOn_ = false;                 // draws wait for the frame's end
  // The window's own pixels, when the software renderer draws into a window surface the
  // painter can draw into itself (faster than SDL's blitters): null pixels otherwise.
  blend::Target frame_;
  bool sdlDrew_ = false;  // SDL drew since the painter last drew itself
  bool directNow() const { return frame_.pixels && waitingOn_; }
  void findFramePixels(int w, int h);
  bool inStage_ = false;
  std::uint64_t batch_ = 1;
};

}  // namespace eng
