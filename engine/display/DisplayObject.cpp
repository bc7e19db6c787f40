/*
 * Turns one node's transform, alpha, filter and parent link into matrices, bounds, drawing and
 * event delivery. Transform setters mark the cached matrix stale and then, like those for alpha
 * and visibility, mark the filters of the ancestors, whose pictures include this node.
 * transformationMatrix rebuilds the matrix on the next read, and getTransformationMatrix chains
 * such matrices through the tree; bounds, size setters and point conversion all rest on it.
 * Drawing pushes a matrix and alpha on the painter, draws through the filter or render, and pops
 * them again. Events travel from the target up a chain of parents fixed before the first listener
 * runs.
 */
#include "engine/display/DisplayObject.h"

#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/FragmentFilter.h"
#include "engine/display/Stage.h"
#include "engine/render/Painter.h"

namespace eng {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

// --- transform ------------------------------------------------------------------------------

void DisplayObject::transformChanged() {
  // Marking starts at the parent, not here: moving a node changes what its ancestors have cached,
  // while its own content stays the same.
  matrixDirty_ = true;
  parentRequiresRedraw();
}

// Setting an equal value costs nothing and leaves cached pictures valid. NaN differs even from
// itself, so setting it marks the matrix stale every time.
#define ENG_SET_TRANSFORM(field, value) \
  do {                                  \
    if ((field) != (value)) {           \
      (field) = (value);                \
      transformChanged();               \
    }                                   \
  } while (false)

void DisplayObject::setX(float v) { ENG_SET_TRANSFORM(x_, v); }
void DisplayObject::setY(float v) { ENG_SET_TRANSFORM(y_, v); }
void DisplayObject::setPosition(float px, float py) {
  setX(px);
  setY(py);
}
void DisplayObject::setScaleX(float v) { ENG_SET_TRANSFORM(scaleX_, v); }
void DisplayObject::setScaleY(float v) { ENG_SET_TRANSFORM(scaleY_, v); }
void DisplayObject::setScale(float both) {
  setScaleX(both);
  setScaleY(both);
}
void DisplayObject::setPivotX(float v) { ENG_SET_TRANSFORM(pivotX_, v); }
void DisplayObject::setPivotY(float v) { ENG_SET_TRANSFORM(pivotY_, v); }
void DisplayObject::setPivot(float px, float py) {
  setPivotX(px);
  setPivotY(py);
}

void DisplayObject::setRotation(float radians) {
  constexpr float pi = std::numbers::pi_v<float>;
  if (std::isfinite(radians)) {
    // fmod keeps the sign and leaves a value within one turn, so one correction is enough: 3.5 pi
    // becomes 1.5 pi, then -0.5 pi. Exactly -pi becomes pi. Infinite and NaN angles skip this and
    // are stored as given.
    radians = std::fmod(radians, 2 * pi);
    if (radians > pi) radians -= 2 * pi;
    if (radians <= -pi) radians += 2 * pi;
  }
  ENG_SET_TRANSFORM(rotation_, radians);
}
#undef ENG_SET_TRANSFORM

void DisplayObject::alignPivot(float fx, float fy) {
  // Bounds in the node's own space do not depend on its transform, so the old pivot has no
  // influence. With bounds x -10 and width 40, fx 0.5 gives pivot 10. x_ and y_ stay, so the
  // picture shifts in the parent.
  const Rect b = getBounds(this);
  setPivot(b.x + b.width * fx, b.y + b.height * fy);
}

const Matrix& DisplayObject::transformationMatrix() const {
  if (matrixDirty_) {
    matrixDirty_ = false;
    if (rotation_ == 0) {
      // The translation is chosen so that the pivot lands on (x_, y_): with x 100, pivotX 10 and
      // scaleX 2 it is 80, and local x 10 maps to 80 + 20 = 100.
      matrix_ = Matrix(scaleX_, 0, 0, scaleY_, x_ - pivotX_ * scaleX_, y_ - pivotY_ * scaleY_);
    } else {
      const float cs = std::cos(rotation_), sn = std::sin(rotation_);
      const float a = scaleX_ * cs, b = scaleX_ * sn, c = -scaleY_ * sn, d = scaleY_ * cs;
      matrix_ = Matrix(a, b, c, d, x_ - pivotX_ * a - pivotY_ * c, y_ - pivotX_ * b - pivotY_ * d);
    }
  }
  return matrix_;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
  if (targetSpace == this) return Matrix();
  if (targetSpace && targetSpace == parent_) return transformationMatrix();
  // Up to the nearest common ancestor (or past the base when there is none).
  const DisplayObject* common = nullptr;
  if (targetSpace) {
    // Climbing from the target and comparing each step with this node's whole chain finds the
    // nearest shared ancestor first. The cost is the product of the two depths.
    for (const DisplayObject* t = targetSpace; t && !common; t = t->parent_) {
      for (const DisplayObject* s = this; s; s = s->parent_) {
        if (s == t) {
          common = t;
          break;
        }
      }
    }
  }
  // Matrices are concatenated from the inside out, the node's own first. The target's chain is
  // then inverted to come back down: for siblings at x 30 and x 10, local 0 becomes 30 in the
  // parent and 20 in the target.
  Matrix up;
  for (const DisplayObject* s = this; s != common; s = s->parent_)
    up.concat(s->transformationMatrix());
  if (targetSpace == common) return up;
  Matrix targetUp;
  for (const DisplayObject* t = targetSpace; t != common; t = t->parent_)
    targetUp.concat(t->transformationMatrix());
  targetUp.invert();
  return up.concat(targetUp);
}

// --- appearance -----------------------------------------------------------------------------

void DisplayObject::setAlpha(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  // NaN fails both comparisons of the clamp and passes through it. It must be replaced before the
  // equality test, which it could never satisfy.
  if (!(v == v)) v = 0;  // NaN
  if (v == alpha_) return;
  alpha_ = v;
  parentRequiresRedraw();
}

void DisplayObject::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  parentRequiresRedraw();
}

void DisplayObject::setFilter(FragmentFilterPtr filter) {
  if (filter == filter_) return;
  // The replaced filter is disposed even if the caller still holds it. The new one is marked for
  // redraw so that it does not show a picture made earlier.
  if (filter_) filter_->dispose();
  filter_ = std::move(filter);
  if (filter_) filter_->setRequiresRedraw();
  parentRequiresRedraw();
}

void DisplayObject::setRequiresRedraw() {
  if (FragmentFilter::liveCount() == 0) return;
  // A parent takes precedence; the redraw owner is followed only from a node without one, and the
  // climb then continues through the owner's ancestors. Owner links must not form a ring, or this
  // loop would not end.
  for (DisplayObject* o = this; o; o = o->parent_ ? o->parent_ : o->redrawOwner_)
    if (o->filter_) o->filter_->setRequiresRedraw();
}

void DisplayObject::parentRequiresRedraw() {
  if (parent_)
    parent_->setRequiresRedraw();
  else if (redrawOwner_)
    redrawOwner_->setRequiresRedraw();
}

// --- tree -----------------------------------------------------------------------------------

DisplayObject* DisplayObject::base() {
  DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

const DisplayObject* DisplayObject::base() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

DisplayObject* DisplayObject::root() {
  for (DisplayObject* o = this; o; o = o->parent_) {
    if (o->parent_ && dynamic_cast<Stage*>(o->parent_)) return o;
  }
  return nullptr;
}

// Testing the topmost ancestor is enough, because addChildAt refuses a Stage as a child.
Stage* DisplayObject::stage() const {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): a const object still names its stage
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(base()));
}

void DisplayObject::removeFromParent(bool dispose) {
  if (parent_) {
    // The parent may hold the last reference, so this object can be gone when the call returns;
    // nothing here may touch it afterwards.
    parent_->removeChild(this, dispose);
  } else if (dispose) {
    this->dispose();
  }
}

bool DisplayObject::isAncestorOf(const DisplayObject* other) const {
  for (const DisplayObject* o = other; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

// --- geometry -------------------------------------------------------------------------------

Rect DisplayObject::boundsOfLocalRect(const Rect& local, const DisplayObject* targetSpace) const {
  return getTransformationMatrix(targetSpace).transformRect(local);
}

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  // A plain node has no content and counts as a zero-sized rectangle at its local origin, so its
  // width and height are 0.
  return boundsOfLocalRect(Rect(0, 0, 0, 0), targetSpace);
}

DisplayObject* DisplayObject::hitTest(const Point&) { return nullptr; }

Point DisplayObject::localToGlobal(const Point& local) const {
  return getTransformationMatrix(nullptr).transformPoint(local);
}

Point DisplayObject::globalToLocal(const Point& global) const {
  return getTransformationMatrix(nullptr).inverted().transformPoint(global);
}

float DisplayObject::width() const { return getBounds(parent_).width; }
float DisplayObject::height() const { return getBounds(parent_).height; }

void DisplayObject::setWidth(float w) {
  float actual;
  // The size at scale 1 is derived from the present one: width 50 at scale 0.5 gives 100, so
  // asking for 200 sets scale 2. A zero or non-finite scale cannot be divided out and is first set
  // to 1. The scale is left alone when the measured size is 0.
  if (scaleX_ == 0 || !std::isfinite(scaleX_)) {
    setScaleX(1);
    actual = width();
  } else {
    actual = std::fabs(width() / scaleX_);
  }
  if (actual != 0) setScaleX(w / actual);
}

void DisplayObject::setHeight(float h) {
  float actual;
  if (scaleY_ == 0 || !std::isfinite(scaleY_)) {
    setScaleY(1);
    actual = height();
  } else {
    actual = std::fabs(height() / scaleY_);
  }
  if (actual != 0) setScaleY(h / actual);
}

// --- rendering ------------------------------------------------------------------------------

void DisplayObject::drawOn(Painter& painter) {
  if (!visible_ || !(alpha_ > 0)) return;
  const Matrix& m = transformationMatrix();
  if (m.determinant() == 0) return;  // collapsed to a line or a point
  painter.pushState(m, alpha_);
  if (filter_)
    filter_->render(*this, painter);
  else
    render(painter);
  painter.popState();
}

// The caller's matrix takes the place of the node's own transform, but the node's alpha still
// counts: 0.5 passed in with alpha_ 0.5 draws at 0.25.
void DisplayObject::drawContentOn(Painter& painter, const Matrix& localToTarget, float alpha) {
  if (!visible_ || !(alpha * alpha_ > 0)) return;
  painter.pushState(localToTarget, alpha * alpha_);
  if (filter_)
    filter_->render(*this, painter);
  else
    render(painter);
  painter.popState();
}

// --- life -----------------------------------------------------------------------------------

void DisplayObject::listenersChanged(const std::string& type) {
  // Before the node has been notified of the stage there is nothing to report: notifyStage calls
  // updateFrameListener itself once it has set the flag.
  if (!stageNotified_ || type != Event::ENTER_FRAME) return;
  if (Stage* s = stage()) s->updateFrameListener(*this);
}

void DisplayObject::dispose() {
  removeEventListeners();
  if (filter_) {
    filter_->dispose();
    filter_.reset();
  }
  disposed_ = true;
}

void DisplayObject::dispatchEvent(Event& event) {
  event.target_ = this;
  // Keep every object of the chain alive while listeners run (they may drop the last owner).
  const DisplayObjectPtr self = weak_from_this().lock();
  if (!event.bubbles() || !parent_) {
    event.currentTarget_ = this;
    eventReached(event);
    if (!event.isImmediatePropagationStopped()) invokeListeners(event);
    return;
  }
  // The chain as it is now, each object kept alive; held on the stack unless it is unusually
  // deep, so that a bubbling event (a child added or removed) allocates nothing.
  struct Link {
    DisplayObject* object = nullptr;
    DisplayObjectPtr keep;
  };
  constexpr std::size_t kStackLinks = 16;
  std::size_t depth = 0;
  for (const DisplayObject* o = this; o; o = o->parent_) ++depth;
  std::array<Link, kStackLinks> stackLinks;
  std::vector<Link> heapLinks;
  if (depth > kStackLinks) heapLinks.resize(depth);
  const std::span<Link> chain =
      depth > kStackLinks ? std::span<Link>(heapLinks) : std::span<Link>(stackLinks).first(depth);
  std::size_t n = 0;
  // Listeners that move a node while the event bubbles do not change who receives it, since the
  // parents are read here once. Sixteen links fit on the stack; a seventeenth moves the chain to
  // the heap.
  for (DisplayObject* o = this; o; o = o->parent_) chain[n++] = {o, o->weak_from_this().lock()};
  for (const Link& link : chain) {
    DisplayObject* o = link.object;
    event.currentTarget_ = o;
    o->eventReached(event);
    if (!event.isImmediatePropagationStopped()) o->invokeListeners(event);
    if (event.isPropagationStopped()) break;
  }
  for (Link& link : chain) link.keep.reset();  // from the target up, as they were taken
}

}  // namespace eng
