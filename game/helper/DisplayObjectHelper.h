#pragma once
// Textures generated at run time: rounded rectangles (backgrounds, bars, cards, invisible touch
// areas) and buy buttons with their cost printed on them. The caller owns what it gets and
// disposes it when its object leaves the stage.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/Pixels.h"
#include "engine/render/Texture.h"
#include "game/data/ItemQty.h"

namespace pairora {

class AssetHelper;

struct DisplayObjectHelper {
  // A w x h texture holding a rectangle filled with col (0xRRGGBB) at alpha, its corners
  // rounded by an ellipse `rounded` wide and high. With lineThickness > 0 an opaque outline of
  // lineCol that thick is drawn, the whole stroke inside w x h. Edges are anti-aliased. Shared:
  // drawn once per shape and kept (eng::asset::PictureCache), never to be changed.
  static eng::TexturePtr makeRoundRectTexture(int w, int h, std::uint32_t col, double alpha,
                                              double rounded = 20, std::uint32_t lineCol = 0,
                                              int lineThickness = 0);
  // The pixels of the same picture.
  static eng::Pixels roundRectPixels(int w, int h, std::uint32_t col, double alpha,
                                     double rounded = 20, std::uint32_t lineCol = 0,
                                     int lineThickness = 0);

  // A copy of `source` with every pixel (straight alpha) put through a 4 x 5 colour matrix
  // (the layout of ColorMatrixFilter), named after the source plus `suffix`, with its pivot.
  // Made once, it costs nothing per frame, where the filter would redraw the picture.
  static eng::TexturePtr makeColorMatrixTexture(const eng::Texture& source,
                                                const std::array<float, 20>& matrix,
                                                const std::string& suffix);

  // The button face btnAssetName of assetHelper, with the cost's amount printed on it when a
  // cost is given, and the cost's item icon from itemAssetHelper (the item atlas) when one is
  // given. Null when the face is missing.
  static eng::TexturePtr makeCostBtnTexture(AssetHelper& assetHelper,
                                            const std::string& btnAssetName,
                                            std::optional<ItemQty> cost = std::nullopt,
                                            AssetHelper* itemAssetHelper = nullptr);
  // The button face btnAssetName of assetHelper with a word printed in its middle, in the
  // cost's style (an offer that costs no item: "FREE"). Null when the face is missing.
  static eng::TexturePtr makeLabelBtnTexture(AssetHelper& assetHelper,
                                             const std::string& btnAssetName,
                                             const std::string& label);
};

}  // namespace pairora
