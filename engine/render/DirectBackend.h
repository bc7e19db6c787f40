#pragma once
// The painter's back-end for the window's own pixels: when SDL's software renderer draws into a
// window surface whose pixels the painter can write itself, pictures are copied and blended
// straight into them (SoftwareBlend.h), which is faster than SDL's blitters. Only draws marked
// direct (DrawCommand::direct) come here; they show exactly what SDL would draw, to within the
// rounding of the blend arithmetic.
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareBlend.h"

struct SDL_Renderer;

namespace eng {

class DirectBackend {
 public:
  // Looks for the window's pixels behind the renderer's current target (w x h): found when the
  // target is a window surface of 32-bit 0x??RRGGBB pixels, unscaled and without a viewport.
  void find(SDL_Renderer* renderer, int w, int h);
  void forget() { frame_.pixels = nullptr; }
  bool found() const { return frame_.pixels != nullptr; }
  // The window's pixels found (null when none): a new block means the last frame is gone.
  const void* pixels() const { return frame_.pixels; }

  // Carries one direct command out (whole or its parts).
  void execute(const DrawCommand& command, const DrawPart* parts);

 private:
  blend::Target frame_;
};

}  // namespace eng
