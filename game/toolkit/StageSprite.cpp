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
  stageHook_ = connect(eng::Event::ADDED_TO_STAGE, [this](eng::Event&) {
    if (needRemovedFromStageListener_) {
      stageHook_ = connect(eng::Event::REMOVED_FROM_STAGE, [this](eng::Event&) {
        listenForAdded();
        removedFromStage();
      });
    } else {
      stageHook_.reset();
    }
    addedToStage();
  });
}

}  // namespace pairora
