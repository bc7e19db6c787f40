#pragma once
// What the painter draws (Painter.h): something that places itself on the painter's current
// state (its transform, its alpha, whether it shows at all) and then draws its content in its own
// coordinates with drawTexture / fillRect. The display list's objects are drawables; the painter
// knows nothing else of them.
namespace eng {

class Painter;
struct Matrix;

class Drawable {
 public:
  // Draws it with its own transform and alpha on top of the painter's current state; nothing
  // when it is hidden, fully transparent or collapsed.
  virtual void drawOn(Painter& painter) = 0;
  // Draws its content with `localToTarget` in place of its own transform; its own alpha times
  // `alpha` applies.
  virtual void drawContentOn(Painter& painter, const Matrix& localToTarget, float alpha) = 0;

 protected:
  Drawable() = default;
  Drawable(const Drawable&) = default;
  Drawable& operator=(const Drawable&) = default;
  ~Drawable() = default;  // never owned through a Drawable
};

}  // namespace eng
