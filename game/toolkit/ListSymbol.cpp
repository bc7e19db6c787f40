#include "game/toolkit/ListSymbol.h"

#include <nlohmann/json.hpp>

#include "engine/display/TouchEvent.h"

namespace pairora {

ListSymbol::ListSymbol(int newWidth, int newHeight) : Panel(newWidth, newHeight) {}

nlohmann::json ListSymbol::id() const { return nullptr; }

int ListSymbol::idx() const { return parent() ? parent()->getChildIndex(this) : -1; }

void ListSymbol::addedToStage() {
  Panel::addedToStage();
  touch_ = connect<eng::TouchEvent>(eng::Event::TOUCH, [this](eng::TouchEvent& e) {
    if (e.getTouch(this, eng::TouchPhase::Began)) showTouchBegan();
    if (e.getTouch(this, eng::TouchPhase::Ended)) showTouchEnded();
  });
}

void ListSymbol::removedFromStage() {
  touch_.reset();
  Panel::removedFromStage();
}

}  // namespace pairora
