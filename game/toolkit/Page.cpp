#include "game/toolkit/Page.h"

#include "engine/display/Stage.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"

namespace pairora {

Page::Page(int gameWidth, int gameHeight, int parentWidth, int parentHeight,
           FileList atlasFileNames, FileList skeletonFileNames,
           const std::shared_ptr<Page>& prevPage, const std::shared_ptr<Page>& nextPage)
    : Container(gameWidth, gameHeight, parentWidth, parentHeight),
      atlasFileNames_(std::move(atlasFileNames)),
      skeletonFileNames_(std::move(skeletonFileNames)),
      prevPage_(prevPage),
      nextPage_(nextPage) {
  stageHooks_ += connect(eng::Event::ADDED_TO_STAGE, [this](eng::Event&) { addedToStage(); });
  // Keys reach the page only while it is on the stage, however it left it.
  stageHooks_ += connect(eng::Event::REMOVED_FROM_STAGE, [this](eng::Event&) { stopKeys(); });
}

Page::~Page() = default;

void Page::load(std::function<void()> compFunc) {
  struct Pending {
    bool atlases = true;
    bool skeletons = true;
    bool called = false;
    std::function<void()> done;
  };
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(compFunc);
  // Runs only while this is the page's current load.
  auto [loading, guardedFinish] = eng::guard([pending] {
    if (pending->atlases && pending->skeletons && !pending->called) {
      pending->called = true;
      if (pending->done) pending->done();
    }
  });
  loading_ = std::move(loading);
  // A plain variable for the lambdas below to capture: clang 14 cannot capture a structured
  // binding.
  auto finishIfDone = std::move(guardedFinish);

  // Both flags are cleared before either loading starts, so a loading that completes at once
  // cannot finish the whole load early.
  if (atlasFileNames_) {
    pending->atlases = false;
    assetHelper_ = std::make_unique<AssetHelper>(1);
  }
  if (skeletonFileNames_) {
    pending->skeletons = false;
    skeletonHelper_ = std::make_unique<SkeletonHelper>(1);
  }
  if (atlasFileNames_) {
    assetHelper_->loadAssets(
        [pending, finishIfDone] {
          pending->atlases = true;
          finishIfDone();
        },
        *atlasFileNames_);
  }
  if (skeletonFileNames_) {
    skeletonHelper_->loadAssets(
        [pending, finishIfDone] {
          pending->skeletons = true;
          finishIfDone();
        },
        *skeletonFileNames_);
  }
  finishIfDone();
}

void Page::goPrev() {
  if (auto page = prevPage(); page && pageManagable_) pageManagable_->openPage(page);
}

void Page::goNext() {
  if (auto page = nextPage(); page && pageManagable_) pageManagable_->openPage(page);
}

void Page::addedToStage() {
  stopKeys();
  if (eng::Stage* s = stage()) {
    keys_ = s->connect<eng::KeyboardEvent>(eng::Event::KEY_DOWN,
                                           [this](eng::KeyboardEvent& e) { onKeyDown(e); });
  }
}

void Page::stopKeys() { keys_.reset(); }

void Page::close() {
  stopKeys();
  whileShown_.clear();
  tweens_.clear();
  if (assetHelper_) assetHelper_->dispose();
  if (skeletonHelper_) skeletonHelper_->dispose();
  removeChildren(0, -1, true);
  removeFromParent();
}

}  // namespace pairora
