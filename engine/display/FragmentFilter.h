#pragma once
// A filter: the object it is set on is rendered into a cached picture (in its own local space,
// at the resolution it is shown at), the picture is processed on the CPU, and the result is
// drawn with the object's transform and alpha. The cache is redrawn only when the object's
// content changed (anything below it that calls setRequiresRedraw, which every property setter
// of the engine does), when its on-screen scale changed, or when the filter's settings changed.
// An unchanged filtered object costs one draw call.
#include <memory>

#include "engine/geom/Rect.h"
#include "engine/render/Pixels.h"

namespace eng {

class DisplayObject;
class Painter;
class Texture;
class RenderTexture;

class FragmentFilter {
 public:
  FragmentFilter();
  FragmentFilter(const FragmentFilter&) = delete;
  FragmentFilter& operator=(const FragmentFilter&) = delete;
  virtual ~FragmentFilter();

  // Marks the cached picture stale.
  void setRequiresRedraw() { dirty_ = true; }
  bool requiresRedraw() const { return dirty_; }
  // Frees the cache (it is made again if the filter is used again).
  void dispose();

  // Draws `object` filtered; called by the painter in place of the object's own rendering.
  void render(DisplayObject& object, Painter& painter);

  // Times the cache has been redrawn (tests check that an unchanged object is not redrawn).
  int redrawCount() const { return redraws_; }
  // Filters alive now (display objects skip redraw bookkeeping while there are none).
  static int liveCount();

 protected:
  // Room the effect needs around the object's bounds, in the object's local units.
  virtual float padding() const { return 0; }
  // Turns the picture of the object (straight alpha) into what is drawn. `scale` is picture
  // pixels per local unit, for effects sized in local units.
  virtual void process(Pixels& picture, float scale) = 0;

 private:
  std::shared_ptr<RenderTexture> canvas_;  // the object as rendered
  std::shared_ptr<Texture> output_;        // the processed picture
  Rect area_;                              // local rectangle the picture covers
  float scale_ = 0;
  bool dirty_ = true;
  int redraws_ = 0;
};

}  // namespace eng
