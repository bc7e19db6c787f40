#pragma once
// The stage a page of the game is measured on, prepared as the game's Main prepares it: the
// seeded draws, the design canvas, the card faces' and the skeletons' clocks advanced every
// frame, and the fonts, the lobby sky and the shared atlases the title page loads.
#include <cstdio>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/Connection.h"
#include "engine/core/Random.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/manager/GameManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/Viewport.h"

namespace bench {

// Returns the clocks' subscription (keep it for the run); nothing, with the reason on standard
// error, when the fonts or the atlases did not arrive within 600 frames.
inline std::optional<eng::Connection> prepareGamePageStage(eng::Application& app) {
  eng::Random::app().seed(7);
  pairora::Viewport::set(app.stage()->stageWidth(), app.stage()->stageHeight());
  eng::Connection clocks = app.stage()->connect<eng::EnterFrameEvent>(
      eng::Event::ENTER_FRAME, [](eng::EnterFrameEvent& e) {
        pairora::GameManager::current().animationClock().advanceTime(e.passedTime());
        eng::skeleton::clock().advanceTime(e.passedTime());
      });
  bool fonts = false, shared = false;
  auto& assets = pairora::GameAssetManager::current();
  assets.loadFonts([&fonts] { fonts = true; });
  assets.loadBG_2();
  assets.loadAssets([&shared] { shared = true; });
  for (int i = 0; i < 600 && !(fonts && shared); ++i) app.advanceFrames(1);
  if (!(fonts && shared)) {
    std::fprintf(stderr, "the fonts or the shared atlases did not load\n");
    return std::nullopt;
  }
  app.advanceFrames(10);
  return clocks;
}

}  // namespace bench
