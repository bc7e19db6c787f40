#pragma once
// A light node with the two stage hooks and the screen's pixel size. Unlike Panel it keeps its
// children when it leaves the stage.
#include <memory>

#include "engine/display/Sprite.h"

namespace pairora {

class StageSprite : public eng::Sprite {
 public:
  explicit StageSprite(bool needDispose = false, bool needRemovedFromStageListener = true);
  ~StageSprite() override;

  int screenWidth() const;
  int screenHeight() const;
  bool needDispose() const { return needDispose_; }
  bool needRemovedFromStageListener() const { return needRemovedFromStageListener_; }

 protected:
  virtual void addedToStage() {}
  virtual void removedFromStage() {}

 private:
  void listenForAdded();

  bool needDispose_;
  bool needRemovedFromStageListener_;
  eng::Connection stageHook_;  // "addedToStage" while off the stage, "removedFromStage" while on
};

}  // namespace pairora
