#pragma once
// A fixed viewport that clips a list and lets the player drag it along one axis: a quarter of
// the viewport of overscroll while dragging, a short fling on release, a snap back inside the
// bounds. Entries outside the viewport are hidden; entries in view that offer load() get it.
#include <memory>

#include "engine/anim/Tween.h"
#include "engine/geom/Point.h"
#include "engine/geom/Rect.h"
#include "game/toolkit/ListSymbolContainer.h"
#include "game/toolkit/Panel.h"

namespace eng {
class TouchEvent;
}

namespace pairora {

struct ScrollerDirection {
  static constexpr int HORIZONTAL = 1;
  static constexpr int VERTICAL = 2;
};

class Scroller : public Panel {
 public:
  // A touch that moves further than this (scroller units) from where it went down drags.
  static constexpr float DRAG_THRESHOLD = 4;
  static constexpr double SNAP_DURATION = 0.5;

  // Note the order of the margins, which differs from ListSymbolContainer's.
  Scroller(int w, int h, int direction, int symbolNumInLine, int hGap, int vGap,
           int paddingLeft = 0, int paddingTop = 0, int paddingRight = 0, int paddingBottom = 0);
  ~Scroller() override;

  void addSymbol(const eng::DisplayObjectPtr& symbol);
  // Empties the list and moves it back to (0, 0).
  void clear();
  // refresh() of every entry that has one, then visibility.
  void refresh();
  void refreshSymbolContent();
  void hideOutSymbols();
  bool isSymbolInViewPort(const eng::DisplayObject& dispObj) const;
  eng::DisplayObjectPtr findSymbol(const nlohmann::json& id) const {
    return content_->findSymbolByID(id);
  }
  eng::DisplayObjectPtr findSymbolAt(int idx) const { return content_->findSymbolAt(idx); }

  // The release step: fling by the last movement (whole units), snap inside the bounds.
  void stop(int dX, int dY);
  // The drag step: the list follows the finger within the overscroll limit.
  void scrollHolder();

  const ListSymbolContainerPtr& content() const { return content_; }
  const eng::Rect& viewPort() const { return viewPort_; }
  bool scrolled() const { return scrolled_; }
  bool enableScroll() const { return enableScroll_; }
  void setEnableScroll(bool on) { enableScroll_ = on; }
  int direction() const { return direction_; }

  // Empty parts of the viewport take touches too (the list's backing); nothing outside it does.
  eng::DisplayObject* hitTest(const eng::Point& localPoint) override;

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  bool horizontal() const { return direction_ == ScrollerDirection::HORIZONTAL; }
  int contentWidth() const;
  int contentHeight() const;
  void onTouch(eng::TouchEvent& event);
  void stopTween();

  eng::Rect viewPort_;
  int direction_;
  ListSymbolContainerPtr content_;
  bool enableScroll_ = true;
  bool scrolled_ = false;
  eng::Point touchDown_;
  eng::Point touchNow_;
  eng::Point contentAtDown_;
  eng::Point lastMovement_;
  eng::TweenGroup tweens_;  // the fling and snap, which end with the scroller
  eng::TweenPtr tween_;
  eng::Connection touch_;  // while on the stage
  // hideOutSymbols' list of the entries as they were when it began, kept from call to call so
  // that a scroll step allocates nothing.
  std::vector<eng::DisplayObjectPtr> entriesNow_;
};

using ScrollerPtr = std::shared_ptr<Scroller>;

}  // namespace pairora
