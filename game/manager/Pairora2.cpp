#include "game/manager/Pairora2.h"

#include <algorithm>
#include <cctype>

#include "engine/app/Application.h"
#include "engine/asset/Package.h"
#include "engine/core/Log.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/render/Texture.h"
#include "game/conf/GameConfig.h"
#include "game/core/helper/ApplicationHelper.h"
#include "game/manager/Main.h"
#include "game/toolkit/asset/PackageRoot.h"

namespace pairora {

double Pairora2::frameRateFor(const std::string& rendererDescription) {
  std::string lower = rendererDescription;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return lower.find("software") != std::string::npos ? SOFTWARE_FPS : GameConfig::FPS;
}

Pairora2::Pairora2(eng::DisplayObjectContainer& stage, int screenWidth, int screenHeight)
    : splashTimer_(ApplicationHelper::isWindow() ? SPLASH_MS_ON_WINDOWS : SPLASH_MS, 1) {
  main_ = std::make_shared<Main>();
  stage.addChild(main_);
  PackageRoot::ensureDefault();

  std::string error;
  if (auto* app = eng::Application::current()) {
    if (auto icon = eng::package::readFile(WINDOW_ICON_PATH, &error))
      app->setWindowIcon(*icon);
    else
      eng::log::warn("no window icon: " + error);
  }
  if (auto bytes = eng::package::readFile(SPLASH_PATH, &error)) {
    if (auto texture = eng::Texture::fromBytes(bytes->data(), bytes->size(), "splash")) {
      splash_ = std::make_shared<eng::Image>(texture);
      splash_->setName("splash");
      splash_->setSmoothing(true);
      const float scale = static_cast<float>(screenWidth) / GameConfig::GAME_WIDTH;
      splash_->setScale(scale);
      splash_->setPosition((screenWidth - texture->width() * scale) / 2,
                           (screenHeight - texture->height() * scale) / 2);
      splash_->setTouchable(false);
      stage.addChild(splash_);
    }
  } else {
    eng::log::warn("no splash picture: " + error);
  }

  splashTimer_.onComplete = [this] { removeSplash(); };
  splashTimer_.start();
}

Pairora2::~Pairora2() {
  splashTimer_.stop();
  removeSplash();
}

void Pairora2::removeSplash() {
  if (!splash_) return;
  splash_->removeFromParent(true);
  splash_.reset();
}

}  // namespace pairora
