#include "game/toolkit/Scroller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/display/DisplayTweens.h"
#include "engine/display/TouchEvent.h"
#include "game/toolkit/ListSymbol.h"

namespace pairora {

namespace {

// Bounds of an entry in the scroller's space. A Panel counts by its declared size, so an entry
// whose content is not built yet is still found in or out of view.
eng::Rect boundsIn(const eng::DisplayObject& object, const eng::DisplayObject* space) {
  if (const auto* panel = dynamic_cast<const Panel*>(&object))
    return object.getTransformationMatrix(space).transformRect(
        eng::Rect(0, 0, panel->width(), panel->height()));
  return object.getBounds(space);
}

}  // namespace

Scroller::Scroller(int w, int h, int direction, int symbolNumInLine, int hGap, int vGap,
                   int paddingLeft, int paddingTop, int paddingRight, int paddingBottom)
    : Panel(w, h),
      viewPort_(0, 0, static_cast<float>(w), static_cast<float>(h)),
      direction_(direction),
      content_(std::make_shared<ListSymbolContainer>(direction, symbolNumInLine, hGap, vGap,
                                                     paddingTop, paddingBottom, paddingLeft,
                                                     paddingRight)) {
  setClipRect(viewPort_);
}

Scroller::~Scroller() = default;

void Scroller::stopTween() {
  if (tween_) tween_->kill();
  tween_.reset();
}

int Scroller::contentWidth() const {
  return static_cast<int>(std::max(content_->width(), viewPort_.width));
}
int Scroller::contentHeight() const {
  return static_cast<int>(std::max(content_->height(), viewPort_.height));
}

void Scroller::addSymbol(const eng::DisplayObjectPtr& symbol) {
  if (!symbol) return;
  content_->addSymbol(symbol);
  symbol->setVisible(isSymbolInViewPort(*symbol));
}

void Scroller::clear() {
  stopTween();
  content_->clear();
  content_->setPosition(0, 0);
}

void Scroller::refreshSymbolContent() {
  const std::vector<eng::DisplayObjectPtr> entries = content_->children();
  for (const auto& entry : entries) {
    if (auto* refreshable = dynamic_cast<IRefreshableSymbol*>(entry.get())) refreshable->refresh();
  }
}

void Scroller::refresh() {
  refreshSymbolContent();
  hideOutSymbols();
}

bool Scroller::isSymbolInViewPort(const eng::DisplayObject& dispObj) const {
  return boundsIn(dispObj, this).intersects(viewPort_);
}

void Scroller::hideOutSymbols() {
  // The entries as they are now, each held while an entry loads (a load may change the list);
  // the list is taken out of the member while in use, so a call inside a load gets one of its
  // own.
  std::vector<eng::DisplayObjectPtr> entries;
  entries.swap(entriesNow_);
  entries.assign(content_->children().begin(), content_->children().end());
  for (const auto& entry : entries) {
    const bool inView = isSymbolInViewPort(*entry);
    entry->setVisible(inView);
    if (inView) {
      if (auto* loadable = dynamic_cast<ILoadableSymbol*>(entry.get())) loadable->load();
    }
  }
  entries.clear();
  if (entriesNow_.capacity() < entries.capacity()) entriesNow_.swap(entries);
}

void Scroller::scrollHolder() {
  const bool h = horizontal();
  const float view = h ? viewPort_.width : viewPort_.height;
  const float limit = 0.25f * view;
  const float lowest = view - static_cast<float>(h ? contentWidth() : contentHeight()) - limit;
  float at = h ? contentAtDown_.x + (touchNow_.x - touchDown_.x)
               : contentAtDown_.y + (touchNow_.y - touchDown_.y);
  if (at > limit) {
    at = limit;
  } else if (at < lowest) {
    at = lowest;
  }
  if (h) {
    content_->setX(at);
  } else {
    content_->setY(at);
  }
  hideOutSymbols();
}

void Scroller::stop(int dX, int dY) {
  const int d = horizontal() ? dX : dY;
  const double view = horizontal() ? viewPort_.width : viewPort_.height;
  const int size = horizontal() ? contentWidth() : contentHeight();
  const double now = horizontal() ? content_->x() : content_->y();

  const double v = std::trunc(d * 36 * 0.25);
  double target = std::trunc(now + v + 0.5 * (2 * v) * 0.5 * 0.5);
  bool clamped = false;
  if (size > view) {
    if (target > 0) {
      target = 0;
      clamped = true;
    } else if (target < view - size) {
      target = view - size;
      clamped = true;
    }
  } else {
    target = 0;
    clamped = true;
  }
  if (std::abs(d) < 5 && !clamped) return;

  stopTween();
  using eng::dtween::Prop;
  tween_ = eng::dtween::to(content_, SNAP_DURATION, {{horizontal() ? Prop::X : Prop::Y, target}},
                           tweens_);
  tween_->onUpdate([this] { hideOutSymbols(); });
}

void Scroller::onTouch(eng::TouchEvent& event) {
  const std::vector<const eng::Touch*> touches = event.getTouches(this);
  if (touches.size() != 1) return;
  const eng::Touch& touch = *touches.front();
  switch (touch.phase) {
    case eng::TouchPhase::Began:
      // A new touch takes the list from a fling still running.
      stopTween();
      scrolled_ = false;
      contentAtDown_ = {content_->x(), content_->y()};
      touchDown_ = touchNow_ = touch.getLocation(this);
      lastMovement_ = {0, 0};
      break;
    case eng::TouchPhase::Moved:
      if (!enableScroll_) break;
      touchNow_ = touch.getLocation(this);
      lastMovement_ = touch.getMovement(this);
      if (scrolled_) {
        scrollHolder();
      } else if (eng::Point::distance(touchNow_, touchDown_) > DRAG_THRESHOLD) {
        scrolled_ = true;
      }
      break;
    case eng::TouchPhase::Ended:
      if (scrolled_) stop(static_cast<int>(lastMovement_.x), static_cast<int>(lastMovement_.y));
      break;
    case eng::TouchPhase::Stationary:
      break;
  }
}

eng::DisplayObject* Scroller::hitTest(const eng::Point& localPoint) {
  if (!visible() || !touchable() || !viewPort_.contains(localPoint)) return nullptr;
  eng::DisplayObject* hit = Panel::hitTest(localPoint);
  return hit ? hit : this;
}

void Scroller::addedToStage() {
  Panel::addedToStage();
  // The list keeps the offset it had when it left (owners call clear() to reset it).
  contentAtDown_ = {0, 0};
  addChild(content_);
  touch_ = connect<eng::TouchEvent>(eng::Event::TOUCH, [this](eng::TouchEvent& e) { onTouch(e); });
}

void Scroller::removedFromStage() {
  touch_.reset();
  stopTween();
  content_->clear();
  removeChild(content_.get());
  Panel::removedFromStage();
}

}  // namespace pairora
