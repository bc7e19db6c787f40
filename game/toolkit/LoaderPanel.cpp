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
  loading_.reset();
  if (!fileNames_) {
    show();
    return;
  }
  auto [loading, showOnce] = eng::guard([this] { show(); });
  loading_ = std::move(loading);
  try {
    assetHelper_->loadAssets(std::move(showOnce), *fileNames_);
  } catch (const std::exception& e) {
    // A wrongly named asset: nothing was loaded and the panel stays empty.
    eng::log::error(e.what());
  }
}

void LoaderPanel::removedFromStage() {
  loading_.reset();
  assetHelper_->dispose();
  Panel::removedFromStage();
}

}  // namespace pairora
