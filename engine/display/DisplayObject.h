#pragma once
// The base of every node of the display list.
//
// Ownership: nodes are std::shared_ptr (make them with std::make_shared); a container owns its
// children and a child knows its parent by a plain pointer. Removing a node from its parent
// without disposing it leaves it fully reusable; dispose() is final and releases what the node
// owns (listeners, filter, children of containers).
//
// Coordinates: a node's transform maps its local space into its parent's space:
// translate(-pivot), scale, rotate (radians, clockwise on screen), translate(x, y).
#include <memory>
#include <string>

#include "engine/display/EventDispatcher.h"
#include "engine/geom/Matrix.h"
#include "engine/geom/Point.h"
#include "engine/geom/Rect.h"
#include "engine/render/Drawable.h"

namespace eng {

class DisplayObject;
class DisplayObjectContainer;
class Stage;
class Painter;
class FragmentFilter;
using DisplayObjectPtr = std::shared_ptr<DisplayObject>;
using FragmentFilterPtr = std::shared_ptr<FragmentFilter>;

class DisplayObject : public EventDispatcher,
                      public Drawable,
                      public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  ~DisplayObject() override;

  // --- transform ----------------------------------------------------------------------------
  float x() const { return x_; }
  float y() const { return y_; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  float pivotX() const { return pivotX_; }
  float pivotY() const { return pivotY_; }
  float rotation() const { return rotation_; }  // radians
  void setX(float v);
  void setY(float v);
  void setPosition(float px, float py);
  void setScaleX(float v);
  void setScaleY(float v);
  void setScale(float both);  // scaleX and scaleY
  void setPivotX(float v);
  void setPivotY(float v);
  void setPivot(float px, float py);
  // Puts the pivot at the centre of the local bounds (or at the given fractions of them).
  void alignPivot(float fx = 0.5f, float fy = 0.5f);
  void setRotation(float radians);  // kept in (-pi, pi]

  // Local space -> parent space. Cached; recomputed only after a transform property changed.
  const Matrix& transformationMatrix() const;
  // Local space -> targetSpace (null: stage space, or the root's space when off stage).
  Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;

  // --- appearance ---------------------------------------------------------------------------
  float alpha() const { return alpha_; }
  void setAlpha(float v);  // clamped to [0, 1]
  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool touchable() const { return touchable_; }
  void setTouchable(bool v) { touchable_ = v; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Rendered into a cached picture, processed and drawn from the cache (see FragmentFilter).
  const FragmentFilterPtr& filter() const { return filter_; }
  void setFilter(FragmentFilterPtr filter);

  // --- tree ---------------------------------------------------------------------------------
  DisplayObjectContainer* parent() const { return parent_; }
  // The topmost ancestor (this when it has no parent).
  DisplayObject* base();
  const DisplayObject* base() const;
  // The child of the stage this object lives under (null when off stage or the stage itself).
  DisplayObject* root();
  // The stage when this object is on it, else null.
  Stage* stage() const;
  // Removes this object from its parent (if any), optionally disposing it.
  void removeFromParent(bool dispose = false);
  // True when this object is `other` or one of other's ancestors.
  bool isAncestorOf(const DisplayObject* other) const;
  DisplayObjectPtr ptr() { return shared_from_this(); }

  // --- geometry -----------------------------------------------------------------------------
  // Bounds in targetSpace (null: stage space); the box around the transformed local bounds.
  virtual Rect getBounds(const DisplayObject* targetSpace) const;
  // The object under localPoint (this or a descendant), or null. Invisible and untouchable
  // objects, and points outside a clip rectangle, are never hit; alpha does not matter.
  virtual DisplayObject* hitTest(const Point& localPoint);
  Point localToGlobal(const Point& local) const;
  Point globalToLocal(const Point& global) const;

  // Width and height of the bounds in the parent's space. Setting them changes the scale.
  // Virtual so that nodes with a declared size can report it.
  virtual float width() const;
  virtual float height() const;
  virtual void setWidth(float w);
  virtual void setHeight(float h);

  // --- rendering ----------------------------------------------------------------------------
  // What the painter calls (Drawable.h): skips the object when it cannot be seen (invisible,
  // alpha 0, scaled to nothing), else pushes its transform and alpha and draws its content,
  // through its filter when it has one.
  void drawOn(Painter& painter) final;
  void drawContentOn(Painter& painter, const Matrix& localToTarget, float alpha) final;
  // Draws this object's own content in local coordinates (the painter already holds this
  // object's transform and alpha). Containers draw their children here.
  virtual void render(Painter& painter) {}
  // Tells cached pictures (filters on this object or an ancestor) that the content changed.
  // Subclasses call it when what they draw changes; transform setters do it for the parent.
  void setRequiresRedraw();
  // For an object drawn as part of `owner` without being its child (a button's label): its
  // changes reach the owner's cached pictures as a child's would. Null ends it.
  void setRedrawOwner(DisplayObject* owner) { redrawOwner_ = owner; }

  // --- life ---------------------------------------------------------------------------------
  // Releases listeners and the filter; containers dispose their children. Not undone.
  virtual void dispose();
  bool isDisposed() const { return disposed_; }

  void dispatchEvent(Event& event) override;

 protected:
  // Called on each object an event reaches (target, then ancestors while it bubbles) before
  // that object's listeners, so built-in behaviour (buttons) survives removeEventListeners().
  virtual void eventReached(Event& event) {}
  // An object on the stage that starts or stops listening for "enterFrame" tells the stage.
  void listenersChanged(const std::string& type) override;
  // Bounds of a local rectangle (the object's content) in targetSpace.
  Rect boundsOfLocalRect(const Rect& local, const DisplayObject* targetSpace) const;
  void parentRequiresRedraw();

 public:
  // Stage notification bookkeeping (used by containers): whether "addedToStage" was delivered
  // and "removedFromStage" not yet.
  bool stageNotified() const { return stageNotified_; }
  void markStageNotified(bool on) { stageNotified_ = on; }

 private:
  friend class DisplayObjectContainer;
  friend class Stage;
  void setParent(DisplayObjectContainer* parent) { parent_ = parent; }
  void transformChanged();

  float x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, pivotX_ = 0, pivotY_ = 0, rotation_ = 0;
  float alpha_ = 1;
  bool visible_ = true;
  bool touchable_ = true;
  bool disposed_ = false;
  mutable bool matrixDirty_ = false;
  bool stageNotified_ = false;  // addedToStage delivered and removedFromStage not yet
  mutable Matrix matrix_;
  std::string name_;
  DisplayObjectContainer* parent_ = nullptr;
  DisplayObject* redrawOwner_ = nullptr;
  FragmentFilterPtr filter_;
};

}  // namespace eng
