#include "game/toolkit/LoaderPanel.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

LoaderPanel::LoaderPanel(int newWidth, int newHeight, FileList fileNames)
    : Panel(newWidth, newHeight),
      assetHelper_(std::make_unique<AssetHelper>(1)),
      fileNames_(std::move(fileNames)) {}

LoaderPanel::~LoaderPanel() = default;

void LoaderPanel::addedToStage() {
  Panel::addedToStage();
  const int visit = ++*visit_;
  if (!fileNames_) {
    show();
    return;
  }
  std::weak_ptr<int> alive = visit_;
  try {
    assetHelper_->loadAssets(
        [this, alive, visit] {
          const auto current = alive.lock();
          if (current && *current == visit) show();
        },
        *fileNames_);
  } catch (const std::exception& e) {
    // A wrongly named asset: nothing was loaded and the panel stays empty.
    eng::log::error(e.what());
  }
}

void LoaderPanel::removedFromStage() {
  ++*visit_;
  assetHelper_->dispose();
  Panel::removedFromStage();
}

}  // namespace pairora
