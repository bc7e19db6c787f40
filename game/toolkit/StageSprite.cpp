#include "game/toolkit/StageSprite.h"

#include "game/toolkit/Viewport.h"

namespace pairora {

StageSprite::StageSprite(bool needDispose, bool needRemovedFromStageListener)
    : needDispose_(needDispose), needRemovedFromStageListener_(needRemovedFromStageListener) {
  listenForAdded();
}

StageSprite::~StageSprite() = default;

int StageSprite::screenWidth() const { return Viewport::width(); }
int StageSprite::screenHeight() const { return Viewport::height(); }

void StageSprite::listenForAdded() {
  addedId_ = addEventListener(eng::Event::ADDED_TO_STAGE, [this](eng::Event&) {
    removeEventListener(eng::Event::ADDED_TO_STAGE, addedId_);
    addedId_ = 0;
    if (needRemovedFromStageListener_) {
      removedId_ = addEventListener(eng::Event::REMOVED_FROM_STAGE, [this](eng::Event&) {
        removeEventListener(eng::Event::REMOVED_FROM_STAGE, removedId_);
        removedId_ = 0;
        listenForAdded();
        removedFromStage();
      });
    }
    addedToStage();
  });
}

}  // namespace pairora
