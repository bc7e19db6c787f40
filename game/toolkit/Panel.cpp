#include "game/toolkit/Panel.h"

namespace pairora {

Panel::Panel(int newWidth, int newHeight) : width_(newWidth), height_(newHeight) {
  listenForAdded();
}

Panel::~Panel() = default;

void Panel::listenForAdded() {
  addedId_ = addEventListener(eng::Event::ADDED_TO_STAGE, [this](eng::Event&) { onAdded(); });
}

void Panel::onAdded() {
  removeEventListener(eng::Event::ADDED_TO_STAGE, addedId_);
  addedId_ = 0;
  removedId_ =
      addEventListener(eng::Event::REMOVED_FROM_STAGE, [this](eng::Event&) { onRemoved(); });
  addedToStage();
}

void Panel::onRemoved() {
  removeEventListener(eng::Event::REMOVED_FROM_STAGE, removedId_);
  removedId_ = 0;
  listenForAdded();
  removedFromStage();
}

void Panel::removedFromStage() { removeChildren(0, -1, true); }

void Panel::close() { removeFromParent(); }

}  // namespace pairora
