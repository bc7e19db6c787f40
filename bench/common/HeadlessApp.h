#pragma once
// The application the frame benchmarks run: headless, on SDL's software renderer (the renderer
// the frame targets are set for), at the design size.
#include <SDL.h>

#include <cstdio>
#include <memory>

#include "engine/app/Application.h"

namespace bench {

// The started application, or null (with the reason on standard error) when it cannot start.
inline std::unique_ptr<eng::Application> startHeadlessApp() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  eng::AppOptions options;
  options.headless = true;
  auto app = std::make_unique<eng::Application>(options);
  if (!app->ok()) {
    std::fprintf(stderr, "cannot start: %s\n", app->error().c_str());
    return nullptr;
  }
  return app;
}

}  // namespace bench
