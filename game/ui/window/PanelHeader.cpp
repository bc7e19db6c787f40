#include "game/ui/window/PanelHeader.h"

#include <algorithm>
#include <cmath>

#include "game/conf/GameConfig.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {
namespace {

// Draws src over dst with its top-left corner at (x, y), straight alpha, source over.
void drawOver(eng::Pixels& dst, const eng::Pixels& src, int x, int y) {
  for (int sy = 0; sy < src.height; ++sy) {
    for (int sx = 0; sx < src.width; ++sx) {
      const int dx = x + sx;
      const int dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
      const std::uint32_t s = src.at(sx, sy);
      const double sa = (s & 0xFF) / 255.0;
      if (sa <= 0) continue;
      const std::uint32_t d = dst.at(dx, dy);
      const double da = (d & 0xFF) / 255.0;
      const double oa = sa + da * (1 - sa);
      auto channel = [&](int shift) {
        const double sc = double((s >> shift) & 0xFF);
        const double dc = double((d >> shift) & 0xFF);
        return std::uint32_t(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
      };
      dst.set(dx, dy,
              (channel(24) << 24) | (channel(16) << 16) | (channel(8) << 8) |
                  std::uint32_t(std::lround(oa * 255)));
    }
  }
}

eng::Pixels picture(const eng::TexturePtr& texture) {
  return texture ? texture->pixels() : eng::Pixels();
}

}  // namespace

std::vector<int> PanelHeader::middlePositions(int width, int leftWidth, int midWidth,
                                              int rightWidth) {
  std::vector<int> out;
  const int step = midWidth - OVERLAP;
  if (step <= 0) return out;  // a piece no wider than the overlap would never advance
  for (int x = leftWidth - OVERLAP; x < width - rightWidth; x += step) out.push_back(x);
  return out;
}

PanelHeader::PanelHeader(int width, AssetHelper& assetHelper, const std::string& leftAssetName,
                         const std::string& midAssetName, const std::string& rightAssetName,
                         const std::string& labelAssetName, const std::string& closeBtnAssetName) {
  const eng::Pixels left = picture(assetHelper.getTexture(leftAssetName));
  const eng::Pixels mid = picture(assetHelper.getTexture(midAssetName));
  const eng::Pixels right = picture(assetHelper.getTexture(rightAssetName));

  eng::Pixels strip(std::max(width, 0), HEIGHT);
  drawOver(strip, left, 0, 0);
  if (!mid.empty())
    for (int x : middlePositions(width, left.width, mid.width, right.width))
      drawOver(strip, mid, x, 0);
  drawOver(strip, right, width - right.width, 0);
  if (!labelAssetName.empty()) {
    const eng::Pixels label = picture(assetHelper.getTexture(labelAssetName));
    drawOver(strip, label, (width - label.width) / 2, 0);
  }
  texture_ = eng::Texture::fromPixels(std::move(strip), "panelHeader");
  addChild(std::make_shared<eng::Image>(texture_));

  if (!closeBtnAssetName.empty()) {
    if (eng::TexturePtr face = assetHelper.getTexture("closeBtn")) {
      closeBtn_ = std::make_shared<eng::Button>(face);
      closeBtn_->setName("closeBtn");
      closeBtn_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
      closeBtn_->setPosition(float(width) - face->width() - CLOSE_RIGHT, CLOSE_TOP);
      addChild(closeBtn_);
    }
  }
}

PanelHeader::~PanelHeader() = default;

void PanelHeader::dispose() {
  if (texture_) texture_->dispose();
  closeBtn_.reset();
  eng::Sprite::dispose();
}

}  // namespace pairora
