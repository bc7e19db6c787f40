#include "engine/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/display/Stage.h"
#include "engine/render/Painter.h"

namespace eng {
namespace {

// Lists an object before its descendants, which gives the parent-first order of notifications and
// broadcasts. The shared pointers keep the objects alive even if a listener detaches them.
void collectSubtree(const DisplayObjectPtr& object, std::vector<DisplayObjectPtr>& out) {
  out.push_back(object);
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(object.get()))
    for (const auto& child : c->children()) collectSubtree(child, out);
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children can outlive the container through other owners, and their plain parent pointer would
  // then dangle.
  for (auto& c : children_)
    if (c && c->parent() == this) c->setParent(nullptr);
}

// "addedToStage" goes to every object of the subtree that is on the stage and has not had it,
// "removedFromStage" to every one that had it; the per-object flag keeps notifications paired
// however listeners reshape the tree. The stage's frame listeners follow the same flag.
// The objects to notify are listed, each held alive, in one list kept between calls, so that
// adding or removing a child allocates nothing once it has grown. Listeners may add or remove
// children meanwhile: those notifications list theirs past this one's and take them off again.
// The events too are made once, one for each level of notifications inside notifications,
// and set afresh from a model before each dispatch ("removedFromStage" is too long a name for a
// string to hold without allocating).
static void notifyStage(const DisplayObjectPtr& subtree, bool added, Stage& stage) {
  thread_local std::vector<DisplayObjectPtr> objects;
  thread_local std::vector<std::unique_ptr<Event>> events[2];
  thread_local std::size_t level = 0;
  thread_local const Event models[2] = {Event(Event::REMOVED_FROM_STAGE),
                                        Event(Event::ADDED_TO_STAGE)};
  const std::size_t begin = objects.size();
  collectSubtree(subtree, objects);
  const std::size_t end = objects.size();
  struct Unlist {
    std::size_t from;
    ~Unlist() {
      objects.erase(objects.begin() + std::ptrdiff_t(from), objects.end());
      --level;
    }
  } unlist{begin};
  std::vector<std::unique_ptr<Event>>& kept = events[added ? 1 : 0];
  while (kept.size() <= level) kept.push_back(std::make_unique<Event>(models[added ? 1 : 0]));
  Event& e = *kept[level++];
  for (std::size_t i = begin; i < end; ++i) {
    DisplayObject* o = objects[i].get();
    if (added && (o->isDisposed() || !o->stage())) continue;
    if (o->stageNotified() == added) continue;
    o->markStageNotified(added);
    stage.updateFrameListener(*o);
    e = models[added ? 1 : 0];
    o->dispatchEvent(e);
  }
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
  if (!child) return child;
  if (child.get() == this || child->isAncestorOf(this)) {
    log::warn("display: a container cannot hold itself or its ancestor");
    return child;
  }
  if (dynamic_cast<Stage*>(child.get())) {
    log::warn("display: the stage cannot be a child");
    return child;
  }
  // A move within the same container only reorders: no events are sent. addChild passes
  // numChildren(), which is one too many here, so the index is lowered to the last place.
  if (child->parent() == this) {
    setChildIndex(child.get(), std::min(index, numChildren() - 1));
    return child;
  }
  if (child->parent()) child->parent()->removeChild(child.get(), false);
  // Listeners of the removal may have placed it elsewhere again.
  if (child->parent()) child->parent()->removeChild(child.get(), false);
  if (child->parent()) {
    log::warn("display: a child kept being re-added elsewhere while it was moved; left there");
    return child;
  }
  // Clamping waits until the removals are over, because their listeners may have changed the
  // number of children.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  child->setParent(this);
  setRequiresRedraw();
  Event added(Event::ADDED, true);
  child->dispatchEvent(added);
  // A listener of "added" may have removed the child again, in which case the stage events are not
  // sent from here.
  if (child->parent() == this)
    if (Stage* s = stage()) notifyStage(child, true, *s);
  return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObject* child, bool dispose) {
  const int i = getChildIndex(child);
  if (i < 0) return nullptr;
  return removeChildAt(i, dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index, bool dispose) {
  if (index < 0 || index >= numChildren()) return nullptr;
  // This copy keeps the child alive once the list has let go of it, for the disposal and the
  // return value.
  DisplayObjectPtr child = children_[std::size_t(index)];
  Event removed(Event::REMOVED, true);
  child->dispatchEvent(removed);
  if (child->parent() == this)
    if (Stage* s = stage()) notifyStage(child, false, *s);
  // Listeners may have moved children around (or taken this one elsewhere already).
  const auto it = std::find(children_.begin(), children_.end(), child);
  // When a listener has already removed the child, that inner call did the unlinking, and clearing
  // the parent here could cut its link to a new container.
  if (it != children_.end()) {
    children_.erase(it);
    child->setParent(nullptr);
    setRequiresRedraw();
  }
  if (dispose) child->dispose();
  return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
  if (end < 0 || end >= numChildren()) end = numChildren() - 1;
  begin = std::max(begin, 0);
  // Each removal shifts the rest down, so the same index is used again: with five children, 1 to 3
  // removes index 1 three times and leaves the first and last. The bound is tested each time
  // because listeners may remove more.
  for (int n = end - begin + 1; n > 0 && begin < numChildren(); --n) removeChildAt(begin, dispose);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0) index += numChildren();
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[std::size_t(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name() == name) return c;
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return int(i);
  return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
  const int old = getChildIndex(child);
  if (old < 0) {
    log::warn("display: setChildIndex of an object that is not a child");
    return;
  }
  // The index is the final position, counted after the child is taken out: moving A to 2 in A B C
  // D gives B C A D.
  index = std::clamp(index, 0, numChildren() - 1);
  if (index == old) return;
  DisplayObjectPtr keep = children_[std::size_t(old)];
  children_.erase(children_.begin() + old);
  children_.insert(children_.begin() + index, std::move(keep));
  setRequiresRedraw();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
  const int ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) {
    log::warn("display: swapChildren of an object that is not a child");
    return;
  }
  swapChildrenAt(ia, ib);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
  if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren() || a == b) return;
  std::swap(children_[std::size_t(a)], children_[std::size_t(b)]);
  setRequiresRedraw();
}

void DisplayObjectContainer::sortChildren(
    const std::function<bool(const DisplayObject&, const DisplayObject&)>& less) {
  // `less` must be a strict ordering, false for equal objects, as std::stable_sort requires. Equal
  // children keep their drawing order.
  std::stable_sort(
      children_.begin(), children_.end(),
      [&](const DisplayObjectPtr& x, const DisplayObjectPtr& y) { return less(*x, *y); });
  setRequiresRedraw();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
  return isAncestorOf(object);
}

Rect DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
  if (children_.empty()) return DisplayObject::getBounds(targetSpace);
  // Starting from the first child keeps an empty rectangle at the origin from stretching the
  // union. Invisible children count too.
  Rect r = children_.front()->getBounds(targetSpace);
  for (std::size_t i = 1; i < children_.size(); ++i)
    r = r.unionWith(children_[i]->getBounds(targetSpace));
  return r;
}

DisplayObject* DisplayObjectContainer::hitTestChildren(const Point& localPoint) {
  for (int i = numChildren() - 1; i >= 0; --i) {
    DisplayObject* c = children_[std::size_t(i)].get();
    if (!c->visible() || !c->touchable()) continue;
    // A copy is inverted, as the child's cached matrix must stay intact. For a child at x 50, the
    // point x 70 becomes 20 in its space.
    Matrix m = c->transformationMatrix();
    if (!m.invert()) continue;  // collapsed to nothing
    if (DisplayObject* hit = c->hitTest(m.transformPoint(localPoint))) return hit;
  }
  return nullptr;
}

DisplayObject* DisplayObjectContainer::hitTest(const Point& localPoint) {
  if (!visible() || !touchable()) return nullptr;
  return hitTestChildren(localPoint);
}

void DisplayObjectContainer::renderChildren(Painter& painter) {
  // By index with a held reference: a child's rendering may change the list.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const DisplayObjectPtr child = children_[i];
    painter.renderObject(*child);
  }
}

void DisplayObjectContainer::render(Painter& painter) { renderChildren(painter); }

void DisplayObjectContainer::dispose() {
  // The list is emptied before any child is disposed, so code running then finds no half-released
  // children. This path sends no removal events.
  std::vector<DisplayObjectPtr> kids = std::move(children_);
  children_.clear();
  for (auto& c : kids) {
    c->setParent(nullptr);
    c->dispose();
  }
  DisplayObject::dispose();
}

void DisplayObjectContainer::broadcastEvent(Event& event) {
  std::vector<DisplayObjectPtr> objects;
  const DisplayObjectPtr self = weak_from_this().lock();
  if (!self) return;  // only shared objects take part in the display list
  collectSubtree(self, objects);
  for (auto& o : objects) {
    // Pass an event that does not bubble: dispatchEvent would carry a bubbling one from each
    // receiver up through its parents again.
    event.resetPropagation();  // stopping concerns one receiver only
    o->dispatchEvent(event);
  }
}

}  // namespace eng
