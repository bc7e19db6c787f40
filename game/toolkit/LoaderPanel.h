#pragma once
// A Panel that loads its own atlases before it shows its content and frees them when it leaves
// the stage. Subclasses with atlases of their own build in show(); those using atlases loaded
// elsewhere build in addedToStage() after the base.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/toolkit/Panel.h"

namespace pairora {

class AssetHelper;

class LoaderPanel : public Panel {
 public:
  using FileList = std::optional<std::vector<std::string>>;
  static constexpr int NO_SIZE = -999;

  explicit LoaderPanel(int newWidth = NO_SIZE, int newHeight = NO_SIZE,
                       FileList fileNames = std::nullopt);
  ~LoaderPanel() override;

  AssetHelper& assetHelper() const { return *assetHelper_; }
  const FileList& fileNames() const { return fileNames_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;
  // Runs once the panel's atlases are loaded (at once without any).
  virtual void show() {}

 private:
  std::unique_ptr<AssetHelper> assetHelper_;
  FileList fileNames_;
  // The completion of this stay's loading: leaving the stage ends it, so a loading that
  // completes after the panel left (or left and came back) shows nothing.
  eng::Connection loading_;
};

using LoaderPanelPtr = std::shared_ptr<LoaderPanel>;

}  // namespace pairora
