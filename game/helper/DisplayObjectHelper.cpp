#include "game/helper/DisplayObjectHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "engine/asset/PictureCache.h"
#include "engine/display/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/text/TextField.h"
#include "game/data/Item.h"
#include "game/helper/StringHelper.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

namespace {

// Signed distance from (px, py) to a rectangle (x, y, w, h) with circular corners of radius r:
// negative inside.
double roundRectDistance(double px, double py, double x, double y, double w, double h, double r) {
  const double hw = w / 2;
  const double hh = h / 2;
  r = std::clamp(r, 0.0, std::min(hw, hh));
  const double qx = std::abs(px - (x + hw)) - (hw - r);
  const double qy = std::abs(py - (y + hh)) - (hh - r);
  // hypot only in the corners: along the straight edges the distance is one coordinate.
  const double outside = qx > 0 && qy > 0 ? std::hypot(qx, qy) : std::max(std::max(qx, qy), 0.0);
  const double inside = std::min(std::max(qx, qy), 0.0);
  return outside + inside - r;
}

// Coverage of a pixel by the region where the distance is negative, from the distance at its
// centre: a one-pixel ramp across the edge.
double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

std::uint8_t channel(std::uint32_t rgb, int shift) {
  return static_cast<std::uint8_t>((rgb >> shift) & 0xFF);
}

}  // namespace

eng::Pixels DisplayObjectHelper::roundRectPixels(int w, int h, std::uint32_t col, double alpha,
                                                 double rounded, std::uint32_t lineCol,
                                                 int lineThickness) {
  eng::Pixels pixels(w, h);
  if (pixels.empty()) return pixels;
  alpha = std::clamp(std::isfinite(alpha) ? alpha : 0.0, 0.0, 1.0);
  const double radius = std::max(0.0, rounded) / 2;

  // With an outline the shape's path is inset by half the thickness (cut to a whole pixel) and
  // shrunk by the thickness, so that the stroke, centred on the path, stays inside w x h.
  const int t = std::max(0, lineThickness);
  const double inset = static_cast<double>(t / 2);
  const double pathW = w - t;
  const double pathH = h - t;
  const double halfStroke = t / 2.0;

  const auto put = [&pixels](int px, int py, std::uint32_t rgb, double a) {
    std::uint8_t* p =
        &pixels.data[(static_cast<std::size_t>(py) * static_cast<std::size_t>(pixels.width) +
                      static_cast<std::size_t>(px)) *
                     4];
    p[0] = channel(rgb, 16);
    p[1] = channel(rgb, 8);
    p[2] = channel(rgb, 0);
    p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
  };
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      const double d = roundRectDistance(px + 0.5, py + 0.5, inset, inset, pathW, pathH, radius);
      const double fillA = coverage(d) * alpha;
      const double strokeA = t > 0 ? coverage(std::abs(d) - halfStroke) : 0.0;
      if (strokeA <= 0) {
        if (fillA > 0) put(px, py, col, fillA);
        continue;
      }
      if (strokeA >= 1) {
        put(px, py, lineCol, 1);
        continue;
      }
      // The opaque stroke over the fill, on the anti-aliased rims only.
      const double outA = strokeA + fillA * (1 - strokeA);
      const auto mix = [&](int shift) {
        const double v =
            (channel(lineCol, shift) * strokeA + channel(col, shift) * fillA * (1 - strokeA)) /
            outA;
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
      };
      put(px, py, (mix(16) << 16) | (mix(8) << 8) | mix(0), outA);
    }
  }
  return pixels;
}

eng::TexturePtr DisplayObjectHelper::makeRoundRectTexture(int w, int h, std::uint32_t col,
                                                          double alpha, double rounded,
                                                          std::uint32_t lineCol,
                                                          int lineThickness) {
  // Drawn once per shape and kept (the shared picture cache): pages and windows ask for the same
  // few every time they open.
  const std::string key = "roundRect " + std::to_string(w) + "x" + std::to_string(h) + " " +
                          std::to_string(col) + " " + std::to_string(alpha) + " " +
                          std::to_string(rounded) + " " + std::to_string(lineCol) + " " +
                          std::to_string(lineThickness);
  return eng::asset::PictureCache::shared().made(key, [&] {
    return eng::Texture::fromPixels(
        roundRectPixels(w, h, col, alpha, rounded, lineCol, lineThickness), "roundRect");
  });
}

eng::TexturePtr DisplayObjectHelper::makeCostBtnTexture(AssetHelper& assetHelper,
                                                        const std::string& btnAssetName,
                                                        std::optional<ItemQty> cost,
                                                        AssetHelper* itemAssetHelper) {
  const eng::TexturePtr faceTexture = assetHelper.getTexture(btnAssetName);
  if (!faceTexture) return nullptr;
  auto result = eng::RenderTexture::make(static_cast<int>(faceTexture->width()),
                                         static_cast<int>(faceTexture->height()), btnAssetName);
  auto face = std::make_shared<eng::Image>(faceTexture);
  result->draw(*face);
  face->dispose();
  if (!cost) return result;

  const Item* item = cost->item();
  if (item && itemAssetHelper) {
    if (auto iconTexture = itemAssetHelper->getTexture(item->tKey())) {
      auto icon = std::make_shared<eng::Image>(iconTexture);
      icon->alignPivot();
      icon->setScale(0.4f);
      icon->setPosition(42, 38);
      result->draw(*icon);
      icon->dispose();
    }
  }

  // The amount, with a shadow 2 pixels down and right.
  const std::string amount = StringHelper::getDigitString(std::abs(cost->qty));
  struct Pass {
    std::uint32_t color;
    float x, y;
  };
  for (const Pass pass : {Pass{0x00398C, 77, 26}, Pass{0xFFFFFF, 75, 24}}) {
    auto text = std::make_shared<eng::TextField>(120, 30, amount, "num_2", 30, pass.color);
    text->setHAlign(eng::HAlign::Left);
    text->setPosition(pass.x, pass.y);
    result->draw(*text);
    text->dispose();
  }
  return result;
}

eng::TexturePtr DisplayObjectHelper::makeLabelBtnTexture(AssetHelper& assetHelper,
                                                         const std::string& btnAssetName,
                                                         const std::string& label) {
  const eng::TexturePtr faceTexture = assetHelper.getTexture(btnAssetName);
  if (!faceTexture) return nullptr;
  const float w = faceTexture->width();
  auto result = eng::RenderTexture::make(static_cast<int>(w),
                                         static_cast<int>(faceTexture->height()), btnAssetName);
  auto face = std::make_shared<eng::Image>(faceTexture);
  result->draw(*face);
  face->dispose();
  // As the amount of a cost: white with a shadow 2 pixels down and right, centred.
  for (const auto& [color, dx] : {std::pair<std::uint32_t, float>{0x00398C, 2}, {0xFFFFFF, 0}}) {
    auto text = std::make_shared<eng::TextField>(w - 20, 30, label, "num_2", 30, color);
    text->setHAlign(eng::HAlign::Center);
    text->setPosition(10 + dx, 24 + dx);
    result->draw(*text);
    text->dispose();
  }
  return result;
}

eng::TexturePtr DisplayObjectHelper::makeColorMatrixTexture(const eng::Texture& source,
                                                            const std::array<float, 20>& m,
                                                            const std::string& suffix) {
  eng::Pixels px = source.pixels();
  for (std::size_t i = 0; i + 3 < px.data.size(); i += 4) {
    const float r = px.data[i], g = px.data[i + 1], b = px.data[i + 2], a = px.data[i + 3];
    for (int c = 0; c < 4; ++c) {
      const float v =
          m[5 * c] * r + m[5 * c + 1] * g + m[5 * c + 2] * b + m[5 * c + 3] * a + m[5 * c + 4];
      px.data[i + static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
    }
  }
  auto made = eng::Texture::fromPixels(std::move(px), source.name() + suffix);
  made->setPivot(source.pivot());
  return made;
}

}  // namespace pairora
