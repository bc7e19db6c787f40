#pragma once
// A display object with children, drawn in child order (the last child on top).
//
// Adding a child that already has a parent moves it. "added" (bubbling) goes to the child when
// it is added and "removed" (bubbling) when it is removed; when the child's subtree enters or
// leaves the stage, "addedToStage" / "removedFromStage" go to every object of it, parent before
// children. Removal events are sent before the child is detached, so stage() is still set in
// their listeners. Listeners may change the tree while these events run.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace eng {

class DisplayObjectContainer : public DisplayObject {
 public:
  DisplayObjectContainer() = default;
  ~DisplayObjectContainer() override;

  // Adds on top and returns the child (typed as given).
  template <class T>
  std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
    addChildAt(child, numChildren());
    return child;
  }
  // index is clamped to [0, numChildren]. Adding self or an ancestor is refused (warning).
  virtual DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);

  // Removes a child (not found: nothing happens, null returned); returns it.
  DisplayObjectPtr removeChild(const DisplayObject* child, bool dispose = false);
  DisplayObjectPtr removeChild(const DisplayObjectPtr& child, bool dispose = false) {
    return removeChild(child.get(), dispose);
  }
  virtual DisplayObjectPtr removeChildAt(int index, bool dispose = false);
  // Removes the children in [begin, end]; end -1 means the last one.
  void removeChildren(int begin = 0, int end = -1, bool dispose = false);

  // Negative indices count from the end (-1: the topmost). Null when out of range.
  DisplayObjectPtr getChildAt(int index) const;
  DisplayObjectPtr getChildByName(std::string_view name) const;
  int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
  void setChildIndex(const DisplayObject* child, int index);
  void swapChildren(const DisplayObject* a, const DisplayObject* b);
  void swapChildrenAt(int a, int b);
  // Stable sort by `less`.
  void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);
  int numChildren() const { return int(children_.size()); }
  // True when `object` is this container or lies anywhere below it.
  bool contains(const DisplayObject* object) const;
  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  Rect getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;
  void dispose() override;

  // Sends `event` to this object and every object below it, parent before children. The list
  // of receivers is taken first, so listeners may change the tree meanwhile.
  void broadcastEvent(Event& event);

 protected:
  // Hit test of the children only (top first), for subclasses that add their own conditions.
  DisplayObject* hitTestChildren(const Point& localPoint);
  // Renders the children only.
  void renderChildren(Painter& painter);

 private:
  friend class DisplayObject;
  std::vector<DisplayObjectPtr> children_;
};

using DisplayObjectContainerPtr = std::shared_ptr<DisplayObjectContainer>;

}  // namespace eng
