#include "game/toolkit/Panel.h"

namespace pairora {

Panel::Panel(int newWidth, int newHeight) : width_(newWidth), height_(newHeight) {
  listenForAdded();
}

Panel::~Panel() = default;

void Panel::listenForAdded() {
  stageHook_ = connect(eng::Event::ADDED_TO_STAGE, [this](eng::Event&) { onAdded(); });
}

void Panel::onAdded() {
  stageHook_ = connect(eng::Event::REMOVED_FROM_STAGE, [this](eng::Event&) { onRemoved(); });
  addedToStage();
}

void Panel::onRemoved() {
  listenForAdded();
  onStage_.clear();
  if (tweens_) tweens_->clear();
  removedFromStage();
}

eng::TweenGroup& Panel::tweens() {
  if (!tweens_) tweens_ = std::make_unique<eng::TweenGroup>();
  return *tweens_;
}

void Panel::removedFromStage() { removeChildren(0, -1, true); }

void Panel::close() { removeFromParent(); }

}  // namespace pairora
