#pragma once
// The title strip several windows put on top of themselves: one 68-unit-high picture made of a
// left cap, a middle piece repeated with a 2-unit overlap and a right cap flush with the right
// edge, an optional label centred at the top, and an optional close button whose action the
// owning window wires.
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/render/Pixels.h"

namespace pairora {

class AssetHelper;

class PanelHeader : public eng::Sprite {
 public:
  static constexpr int HEIGHT = 68;
  static constexpr int OVERLAP = 2;
  static constexpr int CLOSE_RIGHT = 20;  // close button: in from the right edge
  static constexpr int CLOSE_TOP = 5;

  // An empty labelAssetName means no label; an empty closeBtnAssetName no close button. The
  // close button always shows the picture "closeBtn".
  PanelHeader(int width, AssetHelper& assetHelper, const std::string& leftAssetName,
              const std::string& midAssetName, const std::string& rightAssetName,
              const std::string& labelAssetName, const std::string& closeBtnAssetName);
  ~PanelHeader() override;

  // The close button, or null.
  const eng::ButtonPtr& closeBtn() const { return closeBtn_; }
  // The strip picture (owned by the header, disposed with it).
  const eng::TexturePtr& texture() const { return texture_; }

  // Where the middle pieces start, left to right, for a strip of this width.
  static std::vector<int> middlePositions(int width, int leftWidth, int midWidth, int rightWidth);

  void dispose() override;

 private:
  eng::TexturePtr texture_;
  eng::ButtonPtr closeBtn_;
};

}  // namespace pairora
